// The form behind every Logo window: the page area that holds (and centres) the pages, a notice that
// covers everything while a project loads, an optional menu bar, and the keys typed into it, which go to
// the key queue and the key menus. GUI thread only.
#pragma once

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenuBar;
class QVBoxLayout;

namespace zembrio {

class tKeyTranslator;

// The parent of the pages: every page that wants it stays centred when the area changes size.
class tcenteringpanel : public QFrame {
public:
    explicit tcenteringpanel(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class TLogoWinCtl : public QWidget {
public:
    // Hidden and without parent; the owner places, sizes and shows it.
    explicit TLogoWinCtl(const QString& caption);
    ~TLogoWinCtl() override;

    tcenteringpanel* pageArea() const { return m_pageArea; }

    void showNotice(const QString& text);
    // Hides the notice; the window is ready from the first time on.
    void hideNotice();
    bool noticeShown() const;
    bool ready() const { return m_ready; }

    // The menu bar, made when first asked for; removeMenuBar drops it.
    QMenuBar* menuBar();
    void removeMenuBar();

    // The outer size that gives the page area this client size.
    QSize sizeForPageArea(QSize client) const;

    // The pointer entering (true) or leaving the window.
    std::function<void(bool entered)> onMouseCrossing;
    // The user closes the window.
    std::function<void()> onClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_layout;
    tcenteringpanel* m_pageArea;
    QLabel* m_notice;
    QMenuBar* m_menuBar = nullptr;
    bool m_ready = false;
    std::unique_ptr<tKeyTranslator> m_keys;
};

} // namespace zembrio
