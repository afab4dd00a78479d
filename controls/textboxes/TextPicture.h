// The picture face of a text box: what the page shows of the box while nobody edits it. It is drawn by an
// on-surface record of its own, so it takes its place in the page's stacking order, in snapshots and in
// stamps like a turtle's shape.
#pragma once

#include "graphics/images/Picture.h"
#include "graphics/surfaces/ObjectList.h"
#include "runtime/events/GrObjectEvents.h"

#include <QColor>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>

class QTextDocument;

namespace zembrio {

class tSurface;

// Renders a copy of the document (the live one belongs to the edit face) into a picture of the size,
// wrapped at its width or not; nullptr for an empty size. A transparent picture keeps only the letters: they are drawn without
// smoothing, so each pixel is either letter or page (alpha of at least 128 counts as letter). GUI thread.
tPictureRef renderTextPicture(const QTextDocument& document, QSize size, QColor background, bool transparent,
                              bool wrap);

class tLogoTextParams final : public tSurfaceRecord {
public:
    tLogoTextParams(tlogoobject* box, std::shared_ptr<tSurface> surface);
    ~tLogoTextParams() override;

    tPixelRect bounds() const override { return m_bounds; }
    bool shown() const override { return m_shown && m_picture; }
    int kind() const override { return kRectRecord; }
    void paint(QImage& dest, int originX, int originY) override;
    bool hitTest(int x, int y) const override;
    void mousePress(int button, int x, int y, int shift) override;
    void mouseMove(int x, int y, int shift) override;
    void mouseRelease(int button, int x, int y, int shift) override;
    void mouseClick() override;
    void mouseEnter() override;
    void mouseLeave() override;
    tlogoobject* object() const override { return m_box; }
    std::string name() const override;
    void detach() override;

    std::shared_ptr<tSurface> surface() const { return m_surface.lock(); }
    // A new picture at the pixel position, shown or not; the old and the new area are repainted.
    void show(tPictureRef picture, int left, int top, bool shown);
    tPictureRef picture() const;
    // The box is erased: the record leaves its surface.
    void release();
    // "startMove" on the picture face: the box's top-left follows the pointer (moved is told each new
    // top-left) until a button goes down or up. GUI thread.
    void startMove(std::function<void(int left, int top)> moved);

private:
    void setBounds(tPixelRect bounds);

    tlogoobject* m_box; // nullptr once released; under the canvas lock
    std::weak_ptr<tSurface> m_surface;
    // Under the canvas lock.
    tPictureRef m_picture;
    tPixelRect m_bounds;
    bool m_shown = false;
    // GUI thread.
    std::shared_ptr<tLogoGrObject> m_mouse;
    std::function<void(int, int)> m_following;
};

} // namespace zembrio
