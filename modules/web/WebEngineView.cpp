// The web module: the browser of web windows on the browser engine. It is a shared library of its own
// that the runtime opens when the first web window is made; everything it shares with the runtime is
// the view of controls/web/WebView.h.
//
// Web content gets no more than a browser tab would give it, and less: every permission it asks for
// (camera, microphone, location, notifications, screen capture, files, protocol handlers, full screen)
// is refused, downloads are cancelled before anything is written, new windows are refused, and one
// off-the-record profile keeps nothing on disk between runs. The engine's own rule that pages from the
// network cannot read file: addresses is kept.
#include "controls/web/WebView.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace zembrio {

namespace {

QtMessageHandler gPreviousHandler = nullptr;

// The engine tells, on every start, what it was set up to do (no sandbox as root, no GPU where there is
// none): the runtime asked for that itself, and a project's standard error is no place for it.
void quietEngineStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString text = message.trimmed();
    if (text == QLatin1String("Sandboxing disabled by user.") || text == QLatin1String("No suitable graphics backend found"))
        return;
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

// One profile for every web window of the program, made on first use and kept to the end (pages must go
// before their profile; the profile's are all gone by then).
QWebEngineProfile* sharedProfile()
{
    static QWebEngineProfile* const profile = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
        gPreviousHandler = qInstallMessageHandler(quietEngineStart);
        auto* p = new QWebEngineProfile; // no storage name: off the record
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QObject::connect(p, &QWebEngineProfile::downloadRequested,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        return p;
    }();
    return profile;
}

class tRefusingPage final : public QWebEnginePage {
public:
    explicit tRefusingPage(QObject* parent) : QWebEnginePage(sharedProfile(), parent)
    {
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
        connect(this, &QWebEnginePage::fullScreenRequested,
                [](QWebEngineFullScreenRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fileSystemAccessRequested,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested,
                [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    }

protected:
    // A link or a script that asks for a new window gets none: such links do nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

class tEngineView final : public tWebView {
public:
    tEngineView(QWidget* parent, tWebViewEvents events) : m_view(new QWebEngineView(parent))
    {
        auto* page = new tRefusingPage(m_view);
        m_view->setPage(page);
        // Main-frame loads only: frames and scripts' requests start no load of the page.
        QObject::connect(page, &QWebEnginePage::loadStarted, m_view, [e = events.loadStarted] {
            if (e)
                e();
        });
        QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [e = events.loadFinished](bool ok) {
            if (e)
                e(ok);
        });
        QObject::connect(page, &QWebEnginePage::titleChanged, m_view, [e = events.titleChanged](const QString& t) {
            if (e)
                e(t);
        });
    }

    ~tEngineView() override
    {
        // The view goes with its parent too; whichever comes first.
        delete m_view.data();
    }

    QWidget* widget() override { return m_view; }
    void navigate(const QUrl& url) override { m_view->setUrl(url); }
    QUrl location() override { return m_view->url(); }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    void stop() override { m_view->stop(); }

private:
    QPointer<QWebEngineView> m_view;
};

} // namespace

} // namespace zembrio

extern "C" __attribute__((visibility("default"))) zembrio::tWebView* zembrioMakeWebView1(QWidget* parent,
                                                                                         zembrio::tWebViewEvents events)
{
    return new zembrio::tEngineView(parent, std::move(events));
}
