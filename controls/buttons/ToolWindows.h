// Tool windows: panels docked to an edge of the window that holds them, stacked by their order, holding
// buttons and other objects. The panel is the child host of the objects made in the tool window.
#pragma once

#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <QSize>

#include <memory>
#include <mutex>

class QObject;
class QWidget;

namespace zembrio {

class tToolPanel;

inline constexpr int kToolWindowWidth = 100, kToolWindowHeight = 34;

// Edges, as the alignment words number them.
enum tDockEdge : int { deTop = 1, deBottom = 2, deLeft = 3, deRight = 4 };

struct tDockSettings {
    int align = deTop;
    double order = 0;
};

class ttoolwindow final : public tcontainerobject, public tVisibleObject {
public:
    ttoolwindow();
    ~ttoolwindow() override;
    const char* ClassName() const override { return "toolwindow"; }

    tDockSettings dock() const;
    // A new edge or order: the panel is docked again. Turning between a horizontal and a vertical edge
    // hides the panel, fires "onTurnToolBar", and shows it again if it was shown.
    void setDock(int align, double order, bool orderGiven);

    void AfterCreation() override;
    void KindCleanUp() override;
    void controlChanged() override;
    // The size asked for: docking stretches one side of it to the edge, the other stays.
    void resizeTo(int width, int height) override;

    // GUI thread: the panel, where the objects of the tool window live; nullptr before it exists.
    QWidget* panel() const;

private:
    QSize wantedSize() const;

    mutable std::mutex m_lock;
    tDockSettings m_dock; // under m_lock
    int m_wantedWidth = kToolWindowWidth, m_wantedHeight = kToolWindowHeight; // under m_lock
    bool m_made = false;  // under the interpreter lock
    std::shared_ptr<tToolPanel> m_panel;
};

// GUI thread: the tool window whose panel the widget is; nullptr for any other widget.
tmultiobject* toolWindowOfPanel(const QObject* widget);

// GUI thread: the widget that holds the child controls of a container: a tool window's panel, else what
// the windows say.
QWidget* controlHostOf(tlogoobject* container);

} // namespace zembrio
