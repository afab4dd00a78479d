// The browser inside a web window, as the web module makes it (the module links the browser engine; the
// runtime opens it on the first web window, so that projects without one never load the engine). This
// header is all the two share: a view with the few things a web window asks of a browser, and the
// notifications it gives. GUI thread only.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace zembrio {

struct tWebViewEvents {
    std::function<void()> loadStarted;            // the page (not a frame in it) began to load
    std::function<void(bool ok)> loadFinished;    // that load ended, or failed
    std::function<void(const QString&)> titleChanged;
};

class tWebView {
public:
    virtual ~tWebView() = default;
    // The view's widget, a child of the parent the view was made with.
    virtual QWidget* widget() = 0;
    virtual void navigate(const QUrl& url) = 0;
    // Where the view is now.
    virtual QUrl location() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
};

// The module's one entry point; the number in its name changes whenever this header does, so that a
// module left over from another build is refused instead of called wrongly.
inline constexpr char kWebViewMakerName[] = "zembrioMakeWebView1";
using tWebViewMaker = tWebView* (*)(QWidget* parent, tWebViewEvents events);

} // namespace zembrio
