// Draws the default turtle shapes and writes them as a graphic file: 24 frames, one per 15 degrees
// clockwise with frame 1 pointing up; each frame one picture 24 pixels high and 15 to 23 wide, in
// palette colours, with a solid mask and a delay of 100. Run it by hand when the drawing changes:
//   zembrio-turtle resources/turtle/TURTLE.lgf
#include "graphics/images/LogoImage.h"
#include "graphics/lgf/ImageChunks.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <fstream>

using namespace zembrio;

namespace {

constexpr int kFrames = 24;
constexpr int kHeight = 24;
constexpr int kMinWidth = 15, kMaxWidth = 23;
const QPointF kHotspot(7.5, 13.5); // the centre of pixel (7, 13) in frame 1

struct tPart {
    QPainterPath path;
    QColor colour;
};

// The turtle pointing up, in the 15 x 24 box of frame 1.
std::vector<tPart> turtleParts()
{
    const QColor light(0x00, 0xFF, 0x00), dark(0x00, 0x80, 0x00); // palette 10 and 2
    auto ellipse = [](double cx, double cy, double rx, double ry) {
        QPainterPath p;
        p.addEllipse(QPointF(cx, cy), rx, ry);
        return p;
    };
    QPainterPath tail;
    tail.moveTo(6, 20);
    tail.lineTo(9, 20);
    tail.lineTo(7.5, 24);
    tail.closeSubpath();
    return {
        {ellipse(2, 9, 2, 2), light},   {ellipse(13, 9, 2, 2), light}, // front legs
        {ellipse(2, 18, 2, 2), light},  {ellipse(13, 18, 2, 2), light}, // back legs
        {tail, light},
        {ellipse(7.5, 3, 2.5, 3), light},                              // head
        {ellipse(7.5, 13.5, 5.5, 7.5), dark},                          // shell
        {ellipse(7.5, 13.5, 2.5, 4), light},                           // its plate
    };
}

tPictureRef drawFrame(const std::vector<tPart>& parts, double degrees)
{
    QTransform turn;
    turn.translate(kHotspot.x(), kHotspot.y());
    turn.rotate(degrees); // clockwise on a y-down picture
    turn.translate(-kHotspot.x(), -kHotspot.y());
    QRectF bounds;
    for (const tPart& part : parts)
        bounds = bounds.united(turn.map(part.path).boundingRect());
    const double scale = std::min({1.0, kHeight / bounds.height(), kMaxWidth / bounds.width()});
    const int width = std::clamp(static_cast<int>(std::ceil(bounds.width() * scale - 1e-6)), kMinWidth, kMaxWidth);

    QTransform place;
    place.translate((width - bounds.width() * scale) / 2 - bounds.left() * scale,
                    (kHeight - bounds.height() * scale) / 2 - bounds.top() * scale);
    place.scale(scale, scale);
    const QTransform all = turn * place;

    QImage canvas(width, kHeight, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false); // palette colours only
    painter.setPen(Qt::NoPen);
    for (const tPart& part : parts) {
        painter.setBrush(part.colour);
        painter.drawPath(all.map(part.path));
    }
    painter.end();

    QImage image(width, kHeight, QImage::Format_RGB32);
    QImage mask(width, kHeight, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = canvas.pixel(x, y);
            const bool clear = qAlpha(p) == 0;
            image.setPixel(x, y, clear ? qRgb(0, 0, 0) : (p | 0xFF000000u));
            mask.setPixel(x, y, clear ? 1 : 0);
        }
    const QPointF hot = all.map(kHotspot);
    return std::make_shared<tLogoPicture>(image, mask, static_cast<int>(std::floor(hot.x())),
                                          static_cast<int>(std::floor(hot.y())), 100);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zembrio-turtle OUT.lgf\n");
        return 2;
    }
    const std::vector<tPart> parts = turtleParts();
    std::vector<tLogoFrame> frames;
    for (int k = 0; k < kFrames; ++k)
        frames.push_back(tLogoFrame{{drawFrame(parts, 15.0 * k)}});
    tRef<tLogoImage> image(new tLogoImage(std::move(frames)));
    std::vector<uint8_t> file;
    appendImage(file, *image, 0);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return out ? 0 : 1;
}
