// Push buttons, switches and tool buttons. The object keeps a mirror of its settings that processes read
// and write; the GUI thread keeps the widget and the push rules, so a push never waits for the
// interpreter lock. A push runs the button's events as processes; the GUI side remembers the process a
// push started, which is what "still running" means for the next push.
#pragma once

#include "core/values/LogoObject.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <QImage>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QWidget;

namespace zembrio {

class tButtonControl;

inline constexpr int kButtonWidth = 27, kButtonHeight = 28;

struct tButtonSettings {
    std::string caption; // in the code page
    bool captionGiven = false;
    int style = 0;       // where the picture sits: 0 left, 1 right, 2 top, 3 bottom
    bool down = false;
    bool allUp = true;
    bool flat = false;
    bool fullPicture = false;
    int group = 0;       // 0: no group
    bool isSwitch = false;
    bool useWho = false;
    bool userCanStop = false;
    bool oneShot = false;
    QImage picture;      // null: none
};

class tlogobutton : public tControlObject, public tVisibleObject {
public:
    explicit tlogobutton(bool tool);
    ~tlogobutton() override;

    bool isTool() const { return m_tool; }
    tButtonSettings settings() const;
    // Changes the settings (any process), then the widget follows.
    template <class Change>
    void changeSettings(Change&& c)
    {
        changeSettingsOnly(std::function<void(tButtonSettings&)>(std::forward<Change>(c)));
        controlChanged();
    }
    void changeSettingsOnly(const std::function<void(tButtonSettings&)>& c);
    // Sets the pressed state as the project asks: the group follows, no event runs.
    void setDown(bool down);

    tValue pictureValue; // what "picture" was set to; under the interpreter lock

    void AfterCreation() override;
    void KindCleanUp() override;
    void controlChanged() override;

    const std::shared_ptr<tButtonControl>& control() const { return m_control; }

private:
    const bool m_tool;
    std::shared_ptr<tButtonControl> m_control;
};

class tlogoswitch final : public tlogobutton {
public:
    tlogoswitch() : tlogobutton(false) {}
    const char* ClassName() const override { return "button"; }
};

class tlogotoolbut final : public tlogobutton {
public:
    tlogotoolbut() : tlogobutton(true) {}
    const char* ClassName() const override { return "toolbutton"; }
};

class tLogoControlPrototype;
// The two halves of the size as properties of their own, for the kinds whose controls have them.
void registerWidthAndHeight(tLogoControlPrototype* cls);

// GUI thread: a push by the user, as the widget reports it.
void pushButton(tlogoobject* button);
// GUI thread: ends the tool mode (the Esc key, another tool taking over).
void endToolMode();
// GUI thread: runs the active tool's "onTool" for the pressed object in "@toolaction"; a one-shot tool
// ends its tool mode afterwards. False when no tool is active.
bool startToolActionFor(tlogoobject* object, std::function<void()> done = {});

} // namespace zembrio
