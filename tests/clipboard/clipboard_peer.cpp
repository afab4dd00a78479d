// Another program on the desktop's clipboard, for the tests that check what the runtime's clipboard
// content looks like from outside and what it makes of other programs' content.
//
//   clipboard_peer get KIND FILE   waits (at most 10 s) until the clipboard holds KIND, writes it to FILE
//   clipboard_peer put KIND FILE   puts FILE there, says "ready" on standard output, and stays until
//                                  another program takes the clipboard (at most 20 s)
//
// KIND is "text" (UTF-8), "image" (a PNG file) or a MIME type (the bytes as they are).
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

namespace {

bool holds(const QMimeData* data, const QString& kind)
{
    if (!data)
        return false;
    if (kind == "text")
        return data->hasText();
    if (kind == "image")
        return data->hasImage();
    return data->hasFormat(kind);
}

QByteArray contentOf(const QMimeData& data, const QString& kind)
{
    if (kind == "text")
        return data.text().toUtf8();
    if (kind == "image") {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(data.imageData()).save(&buffer, "PNG");
        return png;
    }
    return data.data(kind);
}

int get(const QString& kind, const QString& path)
{
    for (int waited = 0; waited < 10000; waited += 50) {
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(); holds(data, kind)) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly))
                return 2;
            out.write(contentOf(*data, kind));
            return 0;
        }
        QTimer timer;
        timer.start(50);
        QEventLoop wait;
        QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
        wait.exec();
    }
    std::fprintf(stderr, "clipboard_peer: the clipboard never held %s\n", qPrintable(kind));
    return 1;
}

int put(QGuiApplication& app, const QString& kind, const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = in.readAll();
    auto* data = new QMimeData;
    if (kind == "text")
        data->setText(QString::fromUtf8(bytes));
    else if (kind == "image")
        data->setImageData(QImage::fromData(bytes, "PNG"));
    else
        data->setData(kind, bytes);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [&] {
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: clipboard_peer get|put KIND FILE\n");
        return 2;
    }
    const QString verb = argv[1], kind = argv[2], path = argv[3];
    if (verb == "get")
        return get(kind, path);
    if (verb == "put")
        return put(app, kind, path);
    return 2;
}
