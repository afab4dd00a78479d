// The button control: a light child widget drawn with the style's tool-button look. It only shows what
// it is told (caption, picture, down, flat) and reports the user's pushes; the push rules live with the
// button objects, because whether a push counts depends on the processes the button runs.
#pragma once

#include <QImage>
#include <QString>
#include <QToolButton>

#include <functional>

namespace zembrio {

// Where the picture sits by the caption (the button's "style").
inline constexpr int kPictureLeft = 0, kPictureRight = 1, kPictureAbove = 2, kPictureBelow = 3;
// Between picture and caption, in pixels.
inline constexpr int kPictureSpacing = 4;

struct tButtonLook {
    QString caption;
    QImage picture;           // null: none
    int layout = 0;           // where the picture sits by the caption: 0 left, 1 right, 2 top, 3 bottom
    bool flat = false;
    bool fullPicture = false; // the picture fills the button, no caption, flat
    bool down = false;
};

class tLogoSpeedButton : public QToolButton {
public:
    explicit tLogoSpeedButton(QWidget* parent);

    void setLook(const tButtonLook& look);
    const tButtonLook& look() const { return m_look; }
    // What the caption shows (empty in full-picture mode).
    QString shownCaption() const { return text(); }

    // The pointer goes to the centre and the button follows the mouse until a mouse button goes down
    // or up.
    void beginMove();
    bool moving() const;

    // A completed push by the user (press and release over the button).
    std::function<void()> onPushed;
    // A left press, from the button's top-left corner.
    std::function<void(QPoint)> onLeftPress;
    // The button's new top-left in its parent after a move.
    std::function<void(QPoint)> onMoved;

protected:
    // The down state is the button object's decision, never the widget's own toggle.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintPictureAndCaption();

    tButtonLook m_look;
};

} // namespace zembrio
