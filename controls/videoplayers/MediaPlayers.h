// Media players: controls that play a video or a sound file on their page, with a bar of buttons, a seek
// bar and a volume slider. The object keeps what processes set before the control exists and opens
// files; the record (PlayerParams.h) owns the control in the GUI thread and keeps the copy of its state
// that the properties read.
#pragma once

#include "controls/frame/FrameProperties.h"
#include "controls/videoplayers/PlayerParams.h"
#include "core/process/ProcessState.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <memory>
#include <string>

namespace zembrio {

class tlogovideo final : public tControlObject, public tVisibleObject, public tFramedObject {
public:
    tlogovideo();
    ~tlogovideo() override;
    const char* ClassName() const override { return "mediaplayer"; }

    // Opens the file unless it is the one open (names compare without regard to case). Waits for the
    // engine with the interpreter lock given up; error 42 when it cannot be found (silent while a
    // project loads) or played; after a failure the player has no file.
    void openFile(tProcessState& ps, const std::string& name);
    void showBar(bool shown);
    // Before the control exists: what it takes when it is made.
    void setWanted(const std::string& fileName) { m_wantedFile = fileName; }
    void setWantedBar(bool shown) { m_wantedBar = shown; }
    bool made() const { return m_made; }

    void AfterCreation() override;
    void BeforeDestruction() override;
    void KindCleanUp() override;
    void controlChanged() override;
    tFrameMirror& frameMirror() override { return *m_params->frame; }
    void frameChanged() override;
    // The size setters, and only they, mark the player as sized by hand.
    void resizeTo(int width, int height) override;
    // The width or the height alone.
    void setSide(bool width, int n);

    const std::shared_ptr<tPlayerParams>& params() const { return m_params; }
    // The GUI side, for the commands every widget control has.
    const std::shared_ptr<tPlayerParams>& control() const { return m_params; }

private:
    std::shared_ptr<tPlayerParams> m_params;
    // Under the interpreter lock:
    bool m_made = false;
    std::string m_wantedFile;
    bool m_wantedBar = true;
    int m_givenWidth = 0, m_givenHeight = 0; // before it is made; 0: not given
};

} // namespace zembrio
