// "setmousecursor": the project's mouse cursor, shown over the main window and the pages in it (a page
// shows its own sizing cursors over the handles of a selection and goes back to this one).
#include "controls/CursorOfPicture.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "core/errors/LogoException.h"
#include "graphics/images/CursorFiles.h"
#include "graphics/images/LogoImage.h"
#include "platform/GuiThread.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MainWindowRef.h"

#include <optional>
#include <string>

namespace zembrio {

namespace {

// The runtime's cursor table. 0 to 21 are the desktop's standard shapes; 22 is the cross of arrows an
// object shows while the user moves it; the numbers after it have no shape of their own and show the arrow.
constexpr Qt::CursorShape kCursorTable[] = {
    Qt::ArrowCursor,     Qt::UpArrowCursor,    Qt::CrossCursor,      Qt::WaitCursor,        Qt::IBeamCursor,
    Qt::SizeVerCursor,   Qt::SizeHorCursor,    Qt::SizeBDiagCursor,  Qt::SizeFDiagCursor,   Qt::SizeAllCursor,
    Qt::BlankCursor,     Qt::SplitVCursor,     Qt::SplitHCursor,     Qt::PointingHandCursor, Qt::ForbiddenCursor,
    Qt::WhatsThisCursor, Qt::BusyCursor,       Qt::OpenHandCursor,   Qt::ClosedHandCursor,  Qt::DragCopyCursor,
    Qt::DragMoveCursor,  Qt::DragLinkCursor,   Qt::SizeAllCursor,    Qt::ArrowCursor,       Qt::ArrowCursor,
    Qt::ArrowCursor,     Qt::ArrowCursor,      Qt::ArrowCursor,      Qt::ArrowCursor,       Qt::ArrowCursor,
    Qt::ArrowCursor,     Qt::ArrowCursor,      Qt::ArrowCursor,      Qt::ArrowCursor,       Qt::ArrowCursor,
    Qt::ArrowCursor,     Qt::ArrowCursor,      Qt::ArrowCursor,      Qt::ArrowCursor,       Qt::ArrowCursor,
};
constexpr int32_t kLastCursorNumber = static_cast<int32_t>(std::size(kCursorTable)) - 1;

// What the input asks for: a shape, a picture, or (neither) the window's default.
struct tCursorChoice {
    std::optional<Qt::CursorShape> shape;
    tPictureRef picture;
};

tCursorChoice choiceOf(tlogoobject* v)
{
    if (v->IsList()) {
        if (!v->IsEmpty())
            throw eLogoException(erExpectImage, v);
        return {};
    }
    if (tLogoImage* image = imageCast(v)) {
        // An image without pictures still chooses: the plain arrow, not whatever the window shows by default.
        if (!image->firstPicture())
            return {Qt::ArrowCursor, nullptr};
        return {std::nullopt, image->frames.front().pictures.front()};
    }
    if (v->IsNumber())
        return {kCursorTable[v->AsIntegerInRange(0, kLastCursorNumber)], nullptr};
    if (!v->IsWord())
        throw eLogoException(erExpectImage, v);
    std::string name;
    v->AsText(name);
    return {std::nullopt, cursorOfFileName(name)};
}

tlogoobject* setMouseCursor(tArgs& a)
{
    const tCursorChoice choice = choiceOf(a[0]);
    auto* window = dynamic_cast<tSplitwindow*>(mainWindowObject());
    if (!window || !canShowWindows())
        return nullptr;
    const bool colour = options().colourCursor != 0;
    runInGuiThread([&] {
        TLogoWinCtl* form = window->form();
        if (!form)
            return;
        if (choice.picture)
            form->setCursor(cursorOfPicture(*choice.picture, colour));
        else if (choice.shape)
            form->setCursor(*choice.shape);
        else
            form->unsetCursor();
    });
    return nullptr;
}

constexpr tPrimitiveEntry kMouseCursor[] = {
    {"setmousecursor", 1, false, setMouseCursor},
};

const tPrimitiveFamily family(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) { r.add(kMouseCursor); });

} // namespace

} // namespace zembrio
