// Any bytes read as a drawing list (nested lists of words and numbers) must compile, place, draw, answer
// hit tests and become a picture, or end in a Logo error: never a crash, a hang or a huge allocation.
// Every input runs as a process already asked to stop, so a list that claims endless work ends after a
// few thousand steps.
#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "core/reader/Reader.h"
#include "graphics/drawing/DrawingList.h"
#include "tests/support/LogoTestWorld.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace zembrio;

namespace {

testing::tLogoTestWorld& world()
{
    static testing::tLogoTestWorld* w = [] {
        auto* made = new testing::tLogoTestWorld; // lives for the whole fuzzing run
        for (const char* key : {"penup", "pendown", "polygon", "penColour", "fillColour", "fillPattern", "penWidth",
                                "penPattern", "circle", "filledcircle", "ellipse", "filledellipse", "dot", "point",
                                "pos", "heading", "outline", "drawspline", "drawvectors", "font", "label", "label2",
                                "forward", "back", "right", "left", "repeat"})
            made->dict.setProject("dict", key, std::string(key));
        made->ps.requestStop();
        return made;
    }();
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    testing::tLogoTestWorld& w = world();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tProcessScope scope(w.ps);
    try {
        tValue list(ReadList(text, false).get());
        tDrawingList drawing(list.get());
        drawing.place(32.5, 31, 30, 1.5, 0.5);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            drawing.draw(painter);
        }
        for (int i = 0; i < 64; i += 7)
            drawing.hitTest(i, 63 - i);
        drawing.picture();
        drawing.place(-1e9, 1e9, -725.5, 1e6, -3);
        drawing.hitTest(0, 0);
    } catch (const eLogoException&) {
    } catch (const eTerminateException&) {
    }
    return 0;
}
