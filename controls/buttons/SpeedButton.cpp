/*
 * The widget side of a button. setLook stores the whole look and turns it into the tool button's
 * checked state, icon, text, style and auto-raise. paintEvent reads that stored look to choose
 * among three drawings: a full picture painted alone, a picture with a caption laid out by hand,
 * or the plain QToolButton paint. User input leaves the widget only through three callbacks: a
 * completed click, a left press, and a move driven by tMouseFollower.
 */
#include "controls/buttons/SpeedButton.h"

#include "controls/MouseFollower.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace zembrio {

tLogoSpeedButton::tLogoSpeedButton(QWidget* parent) : QToolButton(parent)
{
    // Checkable so the style can draw the checked (down) face. Because nextCheckState does
    // nothing, a click never toggles it and only setLook changes it.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    // clicked fires only for a press and release over the button. With no onPushed set, the push
    // is dropped.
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
    // The icon size follows the picture, so a 16x24 image is shown at 16x24 rather than at the
    // style's default icon size.
    if (picture)
        setIconSize(look.picture.size());
    setText(look.fullPicture ? QString() : look.caption);
    // The tool-button look knows a picture beside or above its caption; right and bottom fall back to those.
    Qt::ToolButtonStyle style = Qt::ToolButtonTextOnly;
    // These styles matter for sizing and for the base paint path; when both a picture and a
    // caption exist, paintEvent draws them itself. Example: caption "Go" with layout 3 gives
    // TextUnderIcon, while layout 1 gives TextBesideIcon.
    if (picture && !look.fullPicture)
        style = look.caption.isEmpty()  ? Qt::ToolButtonIconOnly
                : look.layout >= 2      ? Qt::ToolButtonTextUnderIcon
                                        : Qt::ToolButtonTextBesideIcon;
    else if (picture)
        style = Qt::ToolButtonIconOnly;
    setToolButtonStyle(style);
    // A full picture is always auto-raised, so no raised frame shows around it.
    setAutoRaise(look.flat || look.fullPicture);
    update();
}

void tLogoSpeedButton::beginMove()
{
    tMouseFollower::start(this, [this](QPoint to) {
        if (onMoved)
            onMoved(to);
    });
}

bool tLogoSpeedButton::moving() const
{
    return tMouseFollower::following(this);
}

void tLogoSpeedButton::mousePressEvent(QMouseEvent* event)
{
    // The press is reported before the base class sees it, with the position relative to the
    // button's top-left. The base call still runs so the click sequence and clicked signal keep
    // working.
    if (event->button() == Qt::LeftButton && onLeftPress)
        onLeftPress(event->position().toPoint());
    QToolButton::mousePressEvent(event);
}

void tLogoSpeedButton::paintEvent(QPaintEvent* event)
{
    const bool picture = !m_look.picture.isNull();
    if (picture && m_look.fullPicture) {
        // Full picture: the picture is the whole button; pressed, it shifts by a pixel like a sunken face.
        QPainter painter(this);
        const int shift = isDown() || isChecked() ? 1 : 0;
        // Drawing into rect() scales the picture to the button's whole size.
        painter.drawImage(rect().translated(shift, shift), m_look.picture);
        return;
    }
    if (picture && !m_look.caption.isEmpty()) {
        paintPictureAndCaption();
        return;
    }
    QToolButton::paintEvent(event);
}

// The tool-button look has no picture right of or below the caption, and puts one beside it at the
// left edge: the style draws the face alone, and picture and caption go on it centred together, in the
// order the layout says.
void tLogoSpeedButton::paintPictureAndCaption()
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With text and icon cleared, the style draws only the empty face; the two parts are then
    // drawn on top of it.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    QRect area = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    const int margin = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    area.adjust(margin, margin, -margin, -margin);
    // Pressed or checked, the content moves by the style's own press offset, matching the face.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

    const QSize pictureSize = m_look.picture.size();
    // The caption is measured by its advance width and the font's line height.
    const QSize textSize(fontMetrics().horizontalAdvance(m_look.caption), fontMetrics().height());
    const bool across = m_look.layout == kPictureLeft || m_look.layout == kPictureRight;
    const bool pictureFirst = m_look.layout == kPictureLeft || m_look.layout == kPictureAbove;
    const QSize first = pictureFirst ? pictureSize : textSize;
    const QSize second = pictureFirst ? textSize : pictureSize;
    // Each part centred across the line they share; together centred along it.
    const QSize whole = across ? QSize(first.width() + kPictureSpacing + second.width(),
                                       std::max(first.height(), second.height()))
                               : QSize(std::max(first.width(), second.width()),
                                       first.height() + kPictureSpacing + second.height());
    // Centres the combined block in the area. Example: a 60x24 area and a 40x16 block put the
    // corner at (10, 4) inside the area.
    const QPoint corner(area.left() + (area.width() - whole.width()) / 2,
                        area.top() + (area.height() - whole.height()) / 2);
    // along is the offset along the shared line; across that line, each part is centred on the
    // block.
    auto place = [&](QSize size, int along) {
        return across ? QRect(QPoint(corner.x() + along, corner.y() + (whole.height() - size.height()) / 2), size)
                      : QRect(QPoint(corner.x() + (whole.width() - size.width()) / 2, corner.y() + along), size);
    };
    const QRect firstRect = place(first, 0);
    // Example: layout 1 (picture right) with text 30x14 and picture 16x16 gives a 50x16 block. The
    // text sits at along 0, one pixel down; the picture sits at along 34.
    const QRect secondRect =
        place(second, (across ? first.width() : first.height()) + kPictureSpacing);
    const QRect pictureRect = pictureFirst ? firstRect : secondRect;
    const QRect textRect = pictureFirst ? secondRect : firstRect;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // Going through a QIcon in Disabled mode gives the greyed picture when the button is disabled.
    painter.drawPixmap(pictureRect.topLeft(), QIcon(QPixmap::fromImage(m_look.picture)).pixmap(pictureSize, mode));
    style()->drawItemText(&painter, textRect, Qt::AlignCenter, palette(), isEnabled(), m_look.caption,
                          QPalette::ButtonText);
}

} // namespace zembrio
