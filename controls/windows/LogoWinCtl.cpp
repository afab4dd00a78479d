/*
 * Builds the top-level form of a Logo window: a framed page area filling a zero-margin vertical
 * layout, a label laid over the whole form for notices, and a menu bar made on demand. The form
 * watches key events for the whole application and passes those aimed at any widget inside it to
 * handleLogoKey with its own key translator. Pointer crossing and closing are reported through
 * onMouseCrossing and onClose, each only when set.
 */
#include "controls/windows/LogoWinCtl.h"

#include "controls/screen/Screen.h"
#include "controls/windows/Keyboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace zembrio {

tcenteringpanel::tcenteringpanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void tcenteringpanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Each screen child is re-centred after the frame has taken its new size, so the centring uses
    // the new geometry.
    for (QObject* child : children())
        if (auto* screen = dynamic_cast<tgrScreen*>(child))
            screen->recentre();
}

TLogoWinCtl::TLogoWinCtl(const QString& caption) : QWidget(nullptr), m_keys(std::make_unique<tKeyTranslator>())
{
    setWindowTitle(caption);
    // 32767 is the largest widget size Qt allows, so the form has no upper bound.
    setMaximumSize(32767, 32767);
    resize(584, 396);
    setFocusPolicy(Qt::StrongFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_pageArea = new tcenteringpanel(this);
    m_layout->addWidget(m_pageArea);
    // The notice is never added to the layout: it floats over everything and is sized by hand in
    // showNotice and resizeEvent.
    m_notice = new QLabel(this);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setAutoFillBackground(true);
    m_notice->hide();
    // Installed on the application so keys reach the filter before whichever child has focus; the
    // destructor removes it again.
    qApp->installEventFilter(this);
}

TLogoWinCtl::~TLogoWinCtl()
{
    qApp->removeEventFilter(this);
}

void TLogoWinCtl::showNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setGeometry(rect());
    m_notice->show();
    m_notice->raise();
}

void TLogoWinCtl::hideNotice()
{
    m_notice->hide();
    // m_ready is never cleared in this file, so any later notice leaves the window ready.
    m_ready = true;
}

bool TLogoWinCtl::noticeShown() const
{
    return !m_notice->isHidden();
}

QMenuBar* TLogoWinCtl::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        // setMenuBar puts the bar above the page area, which shrinks by the bar's height.
        m_layout->setMenuBar(m_menuBar);
    }
    return m_menuBar;
}

void TLogoWinCtl::removeMenuBar()
{
    if (m_menuBar) {
        // Detached from the layout before deletion, so the layout keeps no pointer to the deleted
        // bar.
        m_layout->setMenuBar(nullptr);
        delete m_menuBar;
        m_menuBar = nullptr;
    }
}

QSize TLogoWinCtl::sizeForPageArea(QSize client) const
{
    const QMargins frame = m_pageArea->contentsMargins();
    const int bar = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    // For a 400x300 client, margins of 1 on each side and a bar hint 20 high give 402x322.
    return {client.width() + frame.left() + frame.right(), client.height() + frame.top() + frame.bottom() + bar};
}

bool TLogoWinCtl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events for non-widgets and for widgets of other windows pass on untouched; window() matches
    // any widget nested in this form.
    if (!widget || widget->window() != this)
        return false;
    // A key taken here goes no further, so no key is seen twice on its way up to the parents.
    return handleLogoKey(QApplication::focusWidget(), *static_cast<QKeyEvent*>(event), *m_keys);
}

void TLogoWinCtl::enterEvent(QEnterEvent* event)
{
    if (onMouseCrossing)
        onMouseCrossing(true);
    QWidget::enterEvent(event);
}

void TLogoWinCtl::leaveEvent(QEvent* event)
{
    if (onMouseCrossing)
        onMouseCrossing(false);
    QWidget::leaveEvent(event);
}

void TLogoWinCtl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_notice->isHidden())
        m_notice->setGeometry(rect());
}

void TLogoWinCtl::contextMenuEvent(QContextMenuEvent* event)
{
    // The form itself has no context menu.
    event->accept();
}

void TLogoWinCtl::closeEvent(QCloseEvent* event)
{
    if (onClose)
        onClose();
    QWidget::closeEvent(event);
}

} // namespace zembrio
