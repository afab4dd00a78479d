// Window objects: the Logo side of a top-level window. A window holds pages, shows one of them (the
// current page) and runs the page primitives on it. The main window is the instance of the class
// "mainwindow"; pages made outside any window are shown in it.
#pragma once

#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zembrio {

class TLogoWinCtl;
class tSurface;
struct tMenuCommands;
class tlogopage;

inline constexpr int kWindowWidth = 500, kWindowHeight = 400;

class tSplitwindow : public tcontainerobject, public tVisibleObject {
public:
    tSplitwindow();
    ~tSplitwindow() override;
    const char* ClassName() const override { return "window"; }
    bool isWindowKind() const override { return true; }
    void AfterCreation() override;
    void KindCleanUp() override;
    void ForgetProject() override;
    void controlChanged() override;

    // --- pages (under the interpreter lock) ---
    const std::vector<tlogopage*>& pages() const { return m_pages; }
    tlogopage* currentPage() const { return m_current; }
    // Adds a page made in the window (or, for the main window, outside any window) and shows it.
    void addPage(tlogopage* page);
    // Forgets a page that goes; when it was shown, the next one (after the last: the first) is.
    void removePage(tlogopage* page);
    // Shows the page and makes it current; the page that stops being shown hears "onHidePage" and the
    // new one "onShowPage", unless quietly (a project load tells the page itself once all is made).
    void showPage(tlogopage* page, bool quietly = false);
    // The surface of the current page (any thread), or nullptr.
    std::shared_ptr<tSurface> currentSurface() const;

    // The size "newpage" gives new pages.
    int naturalWidth = 796, naturalHeight = 499;
    std::string title;
    bool titleFollowsProject = false;
    int64_t borderColour = -1; // -1: the system's face colour
    int64_t parentHandle = 0;
    tValue prompt, readlistPrompt;               // of the text-input primitives
    std::shared_ptr<tMenuCommands> menuCommands; // what the items of the menu bar run

    // The form (GUI thread only; nullptr while there is no application to show windows).
    TLogoWinCtl* form() const { return m_form; }

protected:
    virtual void makeForm();
    // The form's title (UTF-8): the window's caption, or the project's name when it has none.
    std::string formCaption() const;
    // The form's mouse crossings fire the window's events; onClose runs when the user closes it.
    void wireForm(std::function<void()> onClose);
    void dropForm();
    TLogoWinCtl* m_form = nullptr;

private:
    void pageListChanged();

    std::vector<tlogopage*> m_pages; // table order; pages are counted by the objects table
    tlogopage* m_current = nullptr;
    mutable std::mutex m_shownLock;   // the surface shown, for threads without the interpreter lock
    std::shared_ptr<tSurface> m_shown;
};

// The main window: made once at start-up; it becomes the global main-window reference.
class tpluginwindow : public tSplitwindow {
public:
    ~tpluginwindow() override;
    const char* ClassName() const override { return "mainwindow"; }
    void AfterCreation() override;
    void KindCleanUp() override;

protected:
    void makeForm() override;
};

// The object as a window; erInitGraphic when it is none.
tSplitwindow& windowOf(tmultiobject* o);

// The window that shows the page: the window around it, else the main window; nullptr when none.
tSplitwindow* windowOfPage(tmultiobject* page);

// Whether the widgets of windows can be made now (an application object and its GUI thread).
bool canShowWindows();

// For the start-up and the project loading: the notice of a window's form. (A window's startup procedure
// is started by the project loader's startStartupProcedure.)
void showWindowNotice(tmultiobject* window, const std::string& text);
void hideWindowNotice(tmultiobject* window);

} // namespace zembrio
