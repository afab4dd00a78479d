// A control moved by the user at the program's asking ("startMove"): the pointer goes to the widget's
// centre, and the centre stays under the pointer until a mouse button goes down or up. The press or
// release that ends the move, and the rest of that click, are the move's own: the widget and what lies
// under it never see them. Any widget can be moved this way. GUI thread only.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

namespace zembrio {

class tMouseFollower final : public QObject {
public:
    // moved is told the widget's new top-left in its parent when the move ends. A widget without a
    // parent does not move; asking again while it moves changes nothing.
    static void start(QWidget* widget, std::function<void(QPoint)> moved);
    // Whether the widget follows the mouse now.
    static bool following(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit tMouseFollower(QWidget* widget);
    void begin(std::function<void(QPoint)> moved);
    void endMove();
    void letGo();

    QWidget* const m_widget; // the parent: the follower goes with it
    bool m_following = false;
    bool m_holding = false;       // the move has ended; the buttons of its last click are still down
    bool m_tracked = false;       // the widget's own mouse tracking, given back at the end
    std::function<void(QPoint)> m_moved;
};

} // namespace zembrio
