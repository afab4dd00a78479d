/*
 * Renders a text document into a picture, either opaque on a background or as letters with a
 * one-bit mask, and keeps that picture as a record on a drawing surface. tLogoTextParams holds the
 * picture, its pixel bounds and the shown flag under the surface's canvas lock, and show replaces
 * all three at once. Mouse events go to a graphics object built for the box. While startMove is
 * following the pointer, moves reposition the box instead, and the next press or release ends the
 * follow.
 */
#include "controls/textboxes/TextPicture.h"

#include "graphics/images/ImageMemory.h"
#include "graphics/surfaces/Surface.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MultiObject.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace zembrio {

namespace {

void drawDocument(QTextDocument& document, QImage& image)
{
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    // Drawing is clipped to the image, and text without a colour of its own is drawn black.
    context.clip = QRectF(0, 0, image.width(), image.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
}

// Letters without smoothing: every pixel is letter or background, so the mask keeps their exact shape.
void withoutSmoothing(QTextDocument& document)
{
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontStyleStrategy(QFont::NoAntialias);
    all.mergeCharFormat(format);
}

} // namespace

tPictureRef renderTextPicture(const QTextDocument& document, QSize size, QColor background, bool transparent,
                              bool wrap)
{
    // QSize::isEmpty is true when either side is zero or less, so such a size gives no picture.
    if (size.isEmpty())
        return nullptr;
    std::unique_ptr<QTextDocument> copy(document.clone());
    // A text width of -1 turns wrapping off, so long lines run past the right edge and are
    // clipped.
    copy->setTextWidth(wrap ? size.width() : -1);
    if (!transparent) {
        QImage image = newImage(size.width(), size.height(), QImage::Format_RGB32);
        image.fill(background);
        drawDocument(*copy, image);
        // An opaque picture fills its whole rectangle and is given a null mask.
        return std::make_shared<const tLogoPicture>(image, QImage());
    }
    withoutSmoothing(*copy);
    // The letters go onto a fully transparent image, so their alpha alone tells letter from page.
    QImage letters = newImage(size.width(), size.height(), QImage::Format_ARGB32);
    letters.fill(Qt::transparent);
    drawDocument(*copy, letters);
    QImage mask = newImage(size.width(), size.height(), QImage::Format_Mono);
    // Index 0 is black and index 1 is white. Letters get 0 and the page gets 1.
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < letters.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(letters.constScanLine(y));
        // Alpha of 128 or more becomes index 0: alpha 255 gives 0, and alpha 0 gives 1.
        for (int x = 0; x < letters.width(); ++x)
            mask.setPixel(x, y, qAlpha(row[x]) >= 128 ? 0 : 1);
    }
    // The colour image loses its alpha, so transparency now lives only in the mask.
    return std::make_shared<const tLogoPicture>(letters.convertToFormat(QImage::Format_RGB32), mask);
}

// The mouse object is made here for the box with the plain event sink, and release resets it.
tLogoTextParams::tLogoTextParams(tlogoobject* box, std::shared_ptr<tSurface> surface)
    : m_box(box), m_surface(surface), m_mouse(std::make_shared<tLogoGrObject>(box, plainGrEventSink(), nullptr))
{
}

tLogoTextParams::~tLogoTextParams() = default;

std::string tLogoTextParams::name() const
{
    // Only a tmultiobject box has a name. Other boxes, and a released one (a null pointer), give
    // an empty string.
    auto* o = dynamic_cast<tmultiobject*>(m_box);
    return o ? o->name() : std::string();
}

void tLogoTextParams::detach()
{
    // Only the surface link goes; the box and the mouse object stay until release.
    m_surface.reset();
}

void tLogoTextParams::release()
{
    // The record leaves the object list first, and then m_box is cleared under the canvas lock
    // that guards it. Without a surface there is no lock to take.
    if (std::shared_ptr<tSurface> s = surface()) {
        s->objects().remove(this);
        std::lock_guard canvas(s->canvasLock());
        m_box = nullptr;
    } else {
        m_box = nullptr;
    }
    m_mouse.reset();
}

// Its caller here, show, holds the canvas lock. When shown, both areas are repainted: moving from
// (0,0,10,10) to (50,50,60,60) invalidates both rectangles.
void tLogoTextParams::setBounds(tPixelRect bounds)
{
    std::shared_ptr<tSurface> s = surface();
    if (s && m_shown)
        s->invalidate(m_bounds);
    m_bounds = bounds;
    if (s && m_shown)
        s->invalidate(m_bounds);
}

void tLogoTextParams::show(tPictureRef picture, int left, int top, bool shown)
{
    std::shared_ptr<tSurface> s = surface();
    if (!s)
        return;
    {
        std::lock_guard canvas(s->canvasLock());
        // A null picture gives empty bounds at (left, top).
        const int w = picture ? picture->width() : 0, h = picture ? picture->height() : 0;
        m_picture = std::move(picture);
        m_shown = m_shown || shown; // the old area is repainted too when it goes
        setBounds({left, top, left + w, top + h});
        m_shown = shown;
    }
    // This runs outside the lock, because the record under the pointer may have changed.
    s->objects().recheckHover();
}

tPictureRef tLogoTextParams::picture() const
{
    std::shared_ptr<tSurface> s = surface();
    // Without a surface there is no canvas lock to take.
    if (!s)
        return m_picture;
    std::lock_guard canvas(s->canvasLock());
    return m_picture;
}

void tLogoTextParams::paint(QImage& dest, int originX, int originY)
{
    // Bounds are in page pixels, and subtracting the origin places the picture within dest.
    if (m_picture)
        drawMasked(dest, *m_picture, m_bounds.left - originX, m_bounds.top - originY);
}

bool tLogoTextParams::hitTest(int x, int y) const
{
    // The point is relative to the picture's top-left: a 40×20 picture hits for 0 ≤ x < 40 and 0 ≤
    // y < 20.
    return m_picture && x >= 0 && y >= 0 && x < m_picture->width() && y < m_picture->height();
}

void tLogoTextParams::startMove(std::function<void(int, int)> moved)
{
    std::shared_ptr<tSurface> s = surface();
    if (!s || !m_mouse)
        return;
    m_following = std::move(moved);
    // Mouse events now come to this record by capture, and m_following turns them into moves.
    s->objects().capture(this, true);
}

void tLogoTextParams::mousePress(int button, int x, int y, int shift)
{
    // The press that ends a move is the move's own.
    if (std::exchange(m_following, nullptr))
        return;
    if (m_mouse)
        m_mouse->buttonPress(grButton(button), {x, y}, grShift(shift));
}

void tLogoTextParams::mouseMove(int x, int y, int shift)
{
    // The point is relative to the picture. For bounds (100,50,140,70), a pointer at (30,15)
    // reports top-left (100+30-20, 50+15-10) = (110,55).
    if (m_following) {
        // The centre stays under the pointer.
        m_following(m_bounds.left + x - (m_bounds.right - m_bounds.left) / 2,
                    m_bounds.top + y - (m_bounds.bottom - m_bounds.top) / 2);
        return;
    }
    if (m_mouse)
        m_mouse->mouseMove({x, y}, grShift(shift));
}

void tLogoTextParams::mouseRelease(int button, int x, int y, int shift)
{
    // A release also ends a follow and is swallowed, just like a press.
    if (std::exchange(m_following, nullptr))
        return;
    if (m_mouse)
        m_mouse->buttonRelease(grButton(button), {x, y}, grShift(shift));
}

void tLogoTextParams::mouseClick()
{
    if (m_mouse)
        m_mouse->click();
}

void tLogoTextParams::mouseEnter()
{
    if (m_mouse)
        m_mouse->mouseEnter();
}

void tLogoTextParams::mouseLeave()
{
    if (m_mouse)
        m_mouse->mouseLeave();
}

} // namespace zembrio
