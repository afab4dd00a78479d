#include "controls/buttons/SpeedButton.h"

#include <QCursor>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace zembrio {

tLogoSpeedButton::tLogoSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPushed)
            onPushed();
    });
}

void tLogoSpeedButton::setLook(const tButtonLook& look)
{
    m_look = look;
    setChecked(look.down);
    const bool picture = !look.picture.isNull();
    setIcon(picture ? QIcon(QPixmap::fromImage(look.picture)) : QIcon());
    if (picture)
        setIconSize(look.picture.size());
    setText(look.fullPicture ? QString() : look.caption);
    // The tool-button look knows a picture beside or above its caption; right and bottom fall back to those.
    Qt::ToolButtonStyle style = Qt::ToolButtonTextOnly;
    if (picture && !look.fullPicture)
        style = look.caption.isEmpty()  ? Qt::ToolButtonIconOnly
                : look.layout >= 2      ? Qt::ToolButtonTextUnderIcon
                                        : Qt::ToolButtonTextBesideIcon;
    else if (picture)
        style = Qt::ToolButtonIconOnly;
    setToolButtonStyle(style);
    setAutoRaise(look.flat || look.fullPicture);
    update();
}

void tLogoSpeedButton::beginMove()
{
    if (!parentWidget())
        return;
    m_moving = true;
    setMouseTracking(true);
    grabMouse();
    QCursor::setPos(mapToGlobal(rect().center()));
}

void tLogoSpeedButton::endMove()
{
    m_moving = false;
    setMouseTracking(false);
    releaseMouse();
    if (onMoved)
        onMoved(pos());
}

void tLogoSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (m_moving) {
        endMove();
        return; // the press that ends a move is no push
    }
    if (event->button() == Qt::LeftButton && onLeftPress)
        onLeftPress(event->position().toPoint());
    QToolButton::mousePressEvent(event);
}

void tLogoSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_moving) {
        endMove();
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

void tLogoSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_moving) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    // The centre stays under the pointer.
    const QPoint centre = parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
    move(centre - rect().center());
}

void tLogoSpeedButton::paintEvent(QPaintEvent* event)
{
    if (!m_look.fullPicture || m_look.picture.isNull()) {
        QToolButton::paintEvent(event);
        return;
    }
    // Full picture: the picture is the whole button; pressed, it shifts by a pixel like a sunken face.
    QPainter painter(this);
    const int shift = isDown() || isChecked() ? 1 : 0;
    painter.drawImage(rect().translated(shift, shift), m_look.picture);
}

} // namespace zembrio
