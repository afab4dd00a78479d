// "systemmetrics": sizes of the screen and of the parts of windows, under the numbers projects pass
// (those of the platform the projects were written on), and the cell of the fixed system font.
#include "core/errors/LogoException.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/GuiThread.h"
#include "runtime/PrimitiveFamily.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <string>

namespace zembrio {

namespace {

// Numbers missing from this list, such as 9, 10 or 18, reach the default case and answer 0.
enum tMetric : int32_t {
    kScreenWidth = 0, kScreenHeight = 1, kVScrollWidth = 2, kHScrollHeight = 3, kCaptionHeight = 4,
    kBorderWidth = 5, kBorderHeight = 6, kDialogFrameWidth = 7, kDialogFrameHeight = 8,
    kIconWidth = 11, kIconHeight = 12, kCursorWidth = 13, kCursorHeight = 14, kMenuHeight = 15,
    kFullScreenWidth = 16, kFullScreenHeight = 17, kMousePresent = 19, kVScrollArrowHeight = 20,
    kHScrollArrowWidth = 21, kFrameWidth = 32, kFrameHeight = 33, kMouseButtons = 43,
    kSmallIconWidth = 49, kSmallIconHeight = 50, kVirtualWidth = 78, kVirtualHeight = 79, kMonitors = 80,
};

// Where nothing can be asked (no application object): the usual values of a desktop.
constexpr int kDefaultScrollBar = 16, kDefaultCaption = 20, kDefaultFontWidth = 8, kDefaultFontHeight = 16;

int styleMetric(QStyle::PixelMetric metric, int fallback)
{
    // A QStyle exists only with a widget application; a core or GUI-only application gets the
    // fallback.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return fallback;
    return QApplication::style()->pixelMetric(metric);
}

// GUI thread. Numbers the table does not know answer 0, as the platform does for unknown numbers.
int metric(int32_t n)
{
    // Screens need only a QGuiApplication. Without one, every rectangle is a null QRect, so the
    // screen and virtual sizes answer 0.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                    : nullptr;
    const QRect whole = screen ? screen->geometry() : QRect();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect virtualScreen = screen ? screen->virtualGeometry() : QRect();
    // The title bar height is asked once and serves the caption height, the menu height and the
    // full-screen height.
    const int caption = styleMetric(QStyle::PM_TitleBarHeight, kDefaultCaption);
    switch (n) {
    case kScreenWidth: return whole.width();
    case kScreenHeight: return whole.height();
    case kVScrollWidth:
    case kHScrollHeight:
    case kVScrollArrowHeight:
    // The scroll bar widths, heights and arrow sizes all answer the same style extent.
    case kHScrollArrowWidth: return styleMetric(QStyle::PM_ScrollBarExtent, kDefaultScrollBar);
    case kCaptionHeight: return caption;
    case kBorderWidth:
    case kBorderHeight: return 1;
    case kDialogFrameWidth:
    case kDialogFrameHeight: return 3;
    case kIconWidth:
    case kIconHeight: return styleMetric(QStyle::PM_LargeIconSize, 32);
    case kCursorWidth:
    case kCursorHeight: return 32;
    case kMenuHeight: return caption;
    case kFullScreenWidth: return available.width();
    // The available height minus one caption: 1040 available with a caption of 20 gives 1020.
    // Without a screen the answer is 0 rather than minus the caption.
    case kFullScreenHeight: return screen ? available.height() - caption : 0;
    case kMousePresent: return 1;
    case kFrameWidth:
    case kFrameHeight: return 4;
    case kMouseButtons: return 3;
    case kSmallIconWidth:
    case kSmallIconHeight: return styleMetric(QStyle::PM_SmallIconSize, 16);
    case kVirtualWidth: return virtualScreen.width();
    case kVirtualHeight: return virtualScreen.height();
    // Counts every screen, not only the primary one.
    case kMonitors: return screen ? int(QGuiApplication::screens().size()) : 0;
    default: return 0;
    }
}

// GUI thread: the size of the letter "X" in the fixed system font.
QSize fixedFontCell()
{
    // The fixed system font needs a GUI application; otherwise the usual 8 by 16 cell answers.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {kDefaultFontWidth, kDefaultFontHeight};
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return {metrics.horizontalAdvance(QLatin1Char('X')), metrics.height()};
}

tlogoobject* systemMetrics(tArgs& a)
{
    int answer = 0;
    // A word that reads as a number, such as "4", takes the numeric path below. Only other words
    // are names.
    if (a[0]->IsWord() && !a[0]->IsNumber()) {
        std::string word;
        a[0]->AsText(word);
        // CYSPEEDBAR answers 0 without going to the GUI thread.
        if (sameName(word, "CYSPEEDBAR"))
            return makeInt(0);
        const bool width = sameName(word, "CXFONT");
        // Any name other than these three is refused.
        if (!width && !sameName(word, "CYFONT"))
            throw eLogoException(erBadValue, a[0]);
        // The Qt queries run in the GUI thread. The answer is captured by reference and read once
        // runInGuiThread has returned.
        runInGuiThread([&] {
            const QSize cell = fixedFontCell();
            answer = width ? cell.width() : cell.height();
        });
        return makeInt(answer);
    }
    // Anything that is not a plain word is read as the metric's number.
    const int32_t n = a[0]->AsInteger();
    runInGuiThread([&] { answer = metric(n); });
    return makeInt(answer);
}

constexpr tPrimitiveEntry kMetrics[] = {
    {"systemmetrics", 1, false, systemMetrics},
};

// The family registers the primitive in its catalogue section when it is built during static
// initialisation.
const tPrimitiveFamily metrics(tCatalogueSection::popupMediaAndDiagnostics,
                               [](tPrimitiveRegistrar& r) { r.add(kMetrics); });

} // namespace

} // namespace zembrio
