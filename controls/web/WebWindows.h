// Web windows: a web page shown inside a page or a window, in a frame of the control's own (ControlFrame.h).
// The object keeps what processes read: the common mirror, the frame's mirror, and a copy of the address
// and of the page's title under a small lock (the GUI thread writes the title when the browser reports
// it). The control (GUI thread) keeps the frame and the browser view from the web module (WebModule.h).
// Page loads fire "onBegin" and "onComplete", one process at a time and each begin with its complete
// (LoadEvents.h).
#pragma once

#include "controls/frame/FrameProperties.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <memory>
#include <string>

namespace zembrio {

class tWebControl;

// The size of a web window that is given none.
inline constexpr int kWebWindowWidth = 514, kWebWindowHeight = 370;

class tWebWindow final : public tControlObject, public tVisibleObject, public tFramedObject {
public:
    tWebWindow();
    ~tWebWindow() override;
    const char* ClassName() const override { return "web"; }

    void AfterCreation() override;
    void BeforeDestruction() override;
    void KindCleanUp() override;
    void controlChanged() override;
    // Each side is clamped into 1 … 16384 once the window is made (a 0 in its creation list means the
    // size it has without one).
    void resizeTo(int width, int height) override;

    tFrameMirror& frameMirror() override;
    void frameChanged() override;

    // The stored address becomes the text, the title is cleared and the browser goes there.
    void setAddress(std::string address);
    // The browser's location, which becomes the stored address.
    std::string address();
    std::string title() const;
    enum class tStep { back, forward };
    void step(tStep step);

    const std::shared_ptr<tWebControl>& control() const { return m_control; }

private:
    // Raises error 83 when the window was made without its browser (the web module missing).
    void requireBrowser() const;

    std::shared_ptr<tWebControl> m_control;
    bool m_made = false; // under the interpreter lock
};

} // namespace zembrio
