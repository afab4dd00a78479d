// Sliders: controls with which the user chooses a whole number in a range by dragging a thumb. The object
// keeps the settings that processes read and write (range, value, orientation, thumb, colour); the GUI
// thread keeps the widget, which reports the user's moves. Every change of the value fires "onChange" and
// a release after a drag that changed it "onChanged", each as a process of the slider, one at a time
// (SliderEvents.h).
#pragma once

#include "controls/sliders/SliderModel.h"
#include "core/primitives/Colours.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <functional>
#include <memory>
#include <optional>

namespace zembrio {

class tSliderControl;

struct tSliderSettings {
    tSliderModel model;
    bool vertical = false;
    int thumbLength = kSliderThumbLength;
    tColour colour = 0;
    bool transparent = false;
};

// The colour of the platform's control faces, as RGB, taken once at start-up: a new slider's colour.
tColour sliderFaceColour();

class tSlider final : public tControlObject, public tVisibleObject {
public:
    tSlider();
    ~tSlider() override;
    const char* ClassName() const override { return "slider"; }

    tSliderSettings settings() const;
    // Changes the settings (any process), then the widget follows.
    void changeSettings(const std::function<void(tSliderSettings&)>& change);

    // Value, min and max are set as one triple: each given part replaces the present one, the range is
    // put in order and the value clamped; a change fires "onChange" once the slider is made. Inside a
    // state list the parts wait for the list's end.
    enum tPart : uint8_t { ptValue, ptMin, ptMax };
    void setPart(tPart part, int32_t n);

    // The width or the height alone; a side set so, or by the size, keeps the default from replacing it.
    void setSide(bool width, int n);

    void beginStatePairs() override;
    void endStatePairs() override;
    void AfterCreation() override;
    void BeforeDestruction() override;
    void KindCleanUp() override;
    void controlChanged() override;
    void resizeTo(int width, int height) override;

    const std::shared_ptr<tSliderControl>& control() const { return m_control; }

private:
    void setTriple(const std::optional<int32_t> parts[3]);

    std::shared_ptr<tSliderControl> m_control;
    // Under the interpreter lock:
    int m_stateLists = 0;                // the depth of state lists being applied
    std::optional<int32_t> m_waiting[3]; // the parts they gave, by tPart
    bool m_widthGiven = false, m_heightGiven = false;
};

} // namespace zembrio
