#include "controls/clipboard/SystemClipboard.h"

#include "controls/clipboard/ClipboardFormats.h"
#include "core/errors/LogoException.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "shell/clipboard/ClipboardContent.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>

namespace zembrio {

namespace {

// What the runtime put there last: Qt hands out this very object until another program takes the
// clipboard, and deletes it then.
QPointer<QMimeData> gOurs;

const QMimeData* current()
{
    return QGuiApplication::clipboard()->mimeData();
}

bool isOurs(const QMimeData* data)
{
    return data && data == gOurs.data();
}

void replaceContent(QMimeData* data)
{
    gOurs = data;
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray bytesOf(std::span<const uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Another program's bytes: anything beyond the cap is error 59 rather than memory spent on it.
QByteArray cappedData(const QMimeData& data, const QString& mimeType, uint64_t cap)
{
    QByteArray bytes = data.data(mimeType);
    if (uint64_t(bytes.size()) > cap)
        throw eLogoException(erClipboard);
    return bytes;
}

void putContainer(const std::vector<uint8_t>& container, bool besidePicture)
{
    runInGuiThread([&] {
        auto* data = new QMimeData;
        if (const QMimeData* present = current(); besidePicture && present && present->hasImage())
            data->setImageData(present->imageData());
        data->setData(QLatin1String(kImagesMimeType), bytesOf(container));
        replaceContent(data);
    });
}

std::optional<std::vector<uint8_t>> container()
{
    std::optional<std::vector<uint8_t>> out;
    runInGuiThread([&] {
        const QMimeData* data = current();
        if (!data || !data->hasFormat(QLatin1String(kImagesMimeType)))
            return;
        const QByteArray bytes = cappedData(*data, QLatin1String(kImagesMimeType), kClipboardContainerCap);
        out.emplace(bytes.begin(), bytes.end());
    });
    return out;
}

bool holdsPicture()
{
    bool holds = false;
    runInGuiThread([&] {
        const QMimeData* data = current();
        holds = data && data->hasImage();
    });
    return holds;
}

// Line breaks as the desktop writes them; the code page's characters as UTF-8.
void putText(const std::string& text)
{
    QString utf = QString::fromStdString(codePageToUtf8(text));
    utf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    runInGuiThread([&] {
        auto* data = new QMimeData;
        data->setText(utf);
        replaceContent(data);
    });
}

std::optional<std::string> text()
{
    std::optional<std::string> out;
    runInGuiThread([&] {
        const QMimeData* data = current();
        if (!data || !data->hasText())
            return;
        const QString utf = data->text();
        if (uint64_t(utf.size()) > kClipboardTextCap)
            throw eLogoException(erClipboard);
        out = utf8ToCodePageLossy(utf.toStdString());
    });
    return out;
}

void putPicture(const tPictureRef& picture)
{
    runInGuiThread([&] {
        auto* data = new QMimeData;
        data->setImageData(picture->sprite());
        replaceContent(data);
    });
}

// A picture another program put there arrives as a picture file: read with the pixel budget, as any
// picture file. Our own comes back as it was put.
QImage clipboardImage()
{
    const QMimeData* data = current();
    if (!data || !data->hasImage())
        return {};
    if (isOurs(data))
        return qvariant_cast<QImage>(data->imageData());
    for (const char* format : {"png", "bmp", "jpeg", "gif"}) {
        const QString mimeType = QStringLiteral("image/") + QLatin1String(format);
        if (!data->hasFormat(mimeType))
            continue;
        const QByteArray bytes = cappedData(*data, mimeType, kPictureFileCap);
        tReadFrames read = readWithQt({reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())}, format);
        if (!read.frames.empty())
            return read.frames.front();
    }
    return {};
}

tPictureRef picture()
{
    QImage image;
    runInGuiThread([&] { image = clipboardImage(); });
    if (image.isNull())
        return nullptr;
    return std::make_shared<const tLogoPicture>(image, maskFromAlpha(image));
}

} // namespace

void connectSystemClipboard()
{
    if (!QGuiApplication::clipboard())
        return;
    setClipboardStore({putContainer, container, holdsPicture, putText, text});
    setClipboardPictureStore({putPicture, picture});
}

void keepClipboardAfterExit()
{
    // Qt hands the content over when the application object goes; without content of ours, or where no
    // other program could ask for it, the application object stays (taking it down costs time).
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QGuiApplication::clipboard()->ownsClipboard())
        return;
    setClipboardStore({});
    setClipboardPictureStore({});
    delete QCoreApplication::instance();
}

} // namespace zembrio
