// Text boxes: formatted text on a page. The object keeps the common mirror that processes read; its
// control (TextBoxControl.h) keeps the document and the two faces in the GUI thread, where every
// property is read and changed.
#pragma once

#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <memory>

namespace zembrio {

class tTextControl;

inline constexpr int kTextBoxWidth = 100, kTextBoxHeight = 100;

class ttext final : public tControlObject, public tVisibleObject {
public:
    ttext();
    ~ttext() override;
    const char* ClassName() const override { return "textbox"; }

    void AfterCreation() override;
    void BeforeDestruction() override;
    void KindCleanUp() override;
    void controlChanged() override;

    const std::shared_ptr<tTextControl>& control() const { return m_control; }

private:
    std::shared_ptr<tTextControl> m_control;
};

// The box behind an object, or nullptr.
ttext* textBoxCast(tlogoobject* object);

} // namespace zembrio
