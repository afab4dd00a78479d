// "clipboard": the formats the clipboard holds, ours by name, the standard ones by number.
#include "controls/clipboard/ClipboardFormats.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "platform/GuiThread.h"
#include "runtime/PrimitiveFamily.h"
#include "shell/clipboard/ClipboardContent.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <variant>

namespace zembrio {

namespace {

using tFormat = std::variant<int, std::string>;

// The entry "clipboard" lists for a MIME type: our container type by its format name, plain text
// and two image types by the standard numbers, any other type as its own name. Both "image/png"
// and "application/x-qt-image" give 8.
tFormat formatOf(const QString& mimeType)
{
    if (mimeType == QLatin1String(kImagesMimeType))
        return std::string(kImagesFormatName);
    if (mimeType == QLatin1String("text/plain"))
        return kTextFormatNumber;
    if (mimeType == QLatin1String("image/png") || mimeType == QLatin1String("application/x-qt-image"))
        return kBitmapFormatNumber;
    return mimeType.toStdString();
}

// First-seen order is kept; a format equal to one in the list (same kind and value) is skipped,
// since several MIME types can map to one entry.
void addOnce(std::vector<tFormat>& formats, const tFormat& format)
{
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        formats.push_back(format);
}

// GUI thread: what the desktop's clipboard holds, in its order.
std::vector<tFormat> systemFormats()
{
    std::vector<tFormat> formats;
    // Without a GUI application object there is no desktop clipboard to ask, so the list stays
    // empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return formats;
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QString& mimeType : data->formats())
            addOnce(formats, formatOf(mimeType));
    return formats;
}

tlogoobject* clipboard(tArgs&)
{
    std::vector<tFormat> formats;
    // The desktop's clipboard is read only in the GUI thread; the task fills formats by reference
    // there.
    runInGuiThread([&] { formats = systemFormats(); });
    // What the runtime keeps itself where no desktop clipboard holds it.
    if (!systemClipboardConnected()) {
        // The runtime's own content is added after anything already found, each format at most
        // once.
        if (projectFromClipboard())
            addOnce(formats, std::string(kImagesFormatName));
        if (clipboardPicture())
            addOnce(formats, kBitmapFormatNumber);
        if (clipboardText())
            addOnce(formats, kTextFormatNumber);
    }
    tListBuilder list;
    for (const tFormat& format : formats) {
        // Standard formats become integers and named ones words in the output list.
        const tValue item(std::holds_alternative<int>(format) ? static_cast<tlogoobject*>(makeInt(std::get<int>(format)))
                                                              : makeWord(std::get<std::string>(format)));
        list.append(item.get());
    }
    return freshList(list);
}

constexpr tPrimitiveEntry kClipboard[] = {
    {"clipboard", 0, false, clipboard},
};

// Registers the table under the system-services section of the catalogue.
const tPrimitiveFamily clipboardFormats(tCatalogueSection::systemServices, [](tPrimitiveRegistrar& r) { r.add(kClipboard); });

} // namespace

} // namespace zembrio
