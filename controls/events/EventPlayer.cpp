#include "controls/events/EventPlayer.h"

#include "controls/dialogs/DialogDriver.h"
#include "controls/screen/Screen.h"
#include "controls/windows/Keyboard.h"
#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/NameCompare.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/ObjectList.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "platform/ProcessContexts.h"
#include "runtime/keys/KeyNames.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <deque>
#include <utility>
#include <optional>

namespace zembrio {

namespace {

using namespace std::chrono_literals;

// "idle": the project is quiet once no process has run or asked to for this long.
constexpr auto kQuietTime = 100ms;
constexpr auto kQuietLook = 2ms;
constexpr auto kDoubleClickGap = 100ms;

Qt::MouseButton qtButtonOf(tScriptButton button)
{
    switch (button) {
    case tScriptButton::right:
        return Qt::RightButton;
    case tScriptButton::middle:
        return Qt::MiddleButton;
    case tScriptButton::left:
        break;
    }
    return Qt::LeftButton;
}

tgrScreen* currentScreen()
{
    const std::shared_ptr<tSurface> page = currentPage();
    return page ? screenShowing(*page) : nullptr;
}

void postKey(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, modifiers, text));
}

// Each character as the key that types it.
void postTyping(QWidget* target, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&c, 1);
        const QString upper = typed.toUpper();
        postKey(target, upper.size() == 1 ? int(upper.front().unicode()) : int(Qt::Key_unknown), Qt::NoModifier,
                typed);
    }
}

// Qt gives focus on a press only when the press comes from the window system; a played one gives it the
// same way: to the first widget from the one under the pointer outwards that takes focus by clicks.
void giveClickFocus(QWidget* target)
{
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

// Where keys go: to the focused widget of the active window. Where none is active (the offscreen
// platform once a dialog has closed, which gives the activation back to nobody), the window that shows
// the page becomes active first, as a person would click into it: a text box takes keys only in an
// active window.
QWidget* keyTarget(tgrScreen* screen)
{
    QWidget* window = QApplication::activeWindow();
    if (!window || !window->isVisible()) {
        if (!screen)
            return nullptr;
        window = screen->window();
        window->activateWindow();
    }
    return window->focusWidget() ? window->focusWidget() : window;
}

// What a dialog says, for a report: its caption and its first line of text.
std::string dialogSays(QDialog& dialog)
{
    QString says = dialog.windowTitle();
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty()) {
            says += QStringLiteral(": ") + label->text().section(QLatin1Char('\n'), 0, 0);
            break;
        }
    return says.toStdString();
}

// Answers the dialog as a person would: the button of the answer code, or the text typed over the
// dialog's line and Enter. Empty, or what is wrong.
std::string answerDialog(QDialog& dialog, const tScriptStep& step)
{
    if (step.quoted) {
        auto* edit = dialog.findChild<QLineEdit*>();
        if (!edit)
            return "the dialog \"" + dialogSays(dialog) + "\" takes no text";
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll(); // typing replaces the text it offers
        if (step.text.empty())
            postKey(edit, Qt::Key_Delete, Qt::NoModifier, {});
        postTyping(edit, QString::fromStdString(step.text));
        postKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        return {};
    }
    const int code = std::stoi(step.text);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->property(kAnswerCodeProperty).toInt() == code) {
            button->click();
            return {};
        }
    // The dialogs that take text have OK and Cancel.
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons()) {
            const QDialogButtonBox::ButtonRole role = box->buttonRole(button);
            if ((code == 1 && role == QDialogButtonBox::AcceptRole) || (code == 2 && role == QDialogButtonBox::RejectRole)) {
                button->click();
                return {};
            }
        }
    return "the dialog \"" + dialogSays(dialog) + "\" has no button that answers " + step.text;
}

} // namespace

// What the script does in the GUI thread: the mouse it holds, and the dialogs and answers waiting for
// each other.
struct tEventPlayer::tGuiSide {
    Qt::MouseButtons held;
    QPointer<QWidget> grabber; // gets every mouse event while a button is held, as with a real mouse
    std::deque<QPointer<QDialog>> openDialogs;
    std::deque<tScriptStep> answers; // played before their dialog opened
    int lastLine = 0;
    // Read by the script's thread: a process that waits for a dialog holds up every other one until
    // the script answers it, so the project counts as idle meanwhile.
    std::atomic<bool> dialogWaits{false};

    void forgetClosedDialogs()
    {
        std::erase_if(openDialogs, [](const QPointer<QDialog>& dialog) { return !dialog || !dialog->isVisible(); });
        dialogWaits = !openDialogs.empty();
    }

    // Empty, or what is wrong.
    std::string mouse(QEvent::Type type, const tScriptStep& step, Qt::MouseButton button)
    {
        tgrScreen* screen = currentScreen();
        if (!screen)
            return "no page is shown";
        const QPoint onScreen = screen->contentsRect().topLeft() + QPoint(step.x, step.y);
        const QPoint global = screen->mapToGlobal(onScreen);
        QWidget* target = held ? grabber.data() : nullptr;
        if (!target) {
            target = screen->childAt(onScreen);
            if (!target)
                target = screen;
        }
        // Without a button held only widgets that follow the mouse hear it move.
        if (type == QEvent::MouseMove && !held && !target->hasMouseTracking())
            return {};
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            if (type == QEvent::MouseButtonPress)
                giveClickFocus(target);
            held |= button;
            grabber = target;
        } else if (type == QEvent::MouseButtonRelease) {
            held &= ~button;
        } else {
            button = Qt::NoButton;
        }
        const QPointF local = target->mapFromGlobal(QPointF(global));
        const QPointF inWindow = target->window()->mapFromGlobal(QPointF(global));
        QCoreApplication::postEvent(target, new QMouseEvent(type, local, inWindow, QPointF(global), button, held,
                                                            QApplication::keyboardModifiers()));
        if (!held)
            grabber = nullptr;
        return {};
    }

    // The centre of the topmost thing on the current page's surface (a turtle, a text box's face) with
    // the name, in page pixels; else the page's object, whose controls a process looks through.
    std::optional<QPoint> recordCentre(const std::string& name, tlogoobject*& page)
    {
        tgrScreen* screen = currentScreen();
        if (!screen)
            return std::nullopt;
        page = screen->owner();
        tObjectList& objects = screen->surface().objects();
        std::lock_guard lock(objects.lock());
        const std::vector<tRecordRef>& records = objects.recordsLocked();
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            if ((*r)->shown() && sameName((*r)->name(), name)) {
                const tPixelRect b = (*r)->bounds();
                return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            }
        return std::nullopt;
    }

    std::string key(const tScriptStep& step)
    {
        tKeyDescriptor descriptor;
        std::string name;
        size_t unknown = 0;
        try {
            if (!utf8ToCodePage(step.text, name, unknown))
                throw eLogoException(erUnknownKeyMenu);
            descriptor = parseKeyWord(tValue(makeWord(name)).get());
        } catch (const eLogoException&) {
            return "no key is named \"" + step.text + "\"";
        }
        QWidget* target = keyTarget(currentScreen());
        if (!target)
            return "no window takes keys";
        const tQtKey key = qtKeyOf(descriptor);
        postKey(target, key.qtKey, Qt::KeyboardModifiers(key.modifiers), QString::fromStdString(key.text));
        return {};
    }

    std::string type(const tScriptStep& step)
    {
        QWidget* target = keyTarget(currentScreen());
        if (!target)
            return "no window takes keys";
        postTyping(target, QString::fromStdString(step.text));
        return {};
    }

    std::string snapshot(const tScriptStep& step)
    {
        const std::shared_ptr<tSurface> page = currentPage();
        if (!page)
            return "no page to write to " + step.text;
        return writeSnapshot(*page, step.text) ? std::string() : "cannot write " + step.text;
    }

    // The answer goes to the dialog that waits longest, or waits for the next one.
    std::string answer(const tScriptStep& step)
    {
        forgetClosedDialogs();
        if (openDialogs.empty()) {
            answers.push_back(step);
            return {};
        }
        // Out of the queue first: the answer closes the dialog, which looks through the queue as it goes.
        const QPointer<QDialog> dialog = openDialogs.front();
        openDialogs.pop_front();
        const std::string problem = answerDialog(*dialog, step);
        if (!problem.empty())
            openDialogs.push_front(dialog);
        dialogWaits = !openDialogs.empty();
        return problem;
    }

    // A dialog opened: answered when an answer waits for it, else kept for the next one.
    std::string dialogOpened(QDialog& dialog)
    {
        std::string problem;
        if (!answers.empty()) {
            const tScriptStep step = answers.front();
            answers.pop_front();
            problem = answerDialog(dialog, step);
            if (problem.empty())
                return {};
        }
        // Not answered: it waits for the next answer, or for the end of the script.
        openDialogs.push_back(&dialog);
        dialogWaits = true;
        QObject::connect(&dialog, &QDialog::finished, &dialog, [this] { forgetClosedDialogs(); });
        return problem;
    }
};

tEventPlayer::tEventPlayer(std::vector<tScriptStep> steps, std::function<void(const std::string&)> report)
    : m_steps(std::move(steps)), m_report(std::move(report)), m_gui(std::make_unique<tGuiSide>())
{
}

tEventPlayer::~tEventPlayer()
{
    if (m_thread.joinable())
        stop();
}

void tEventPlayer::start()
{
    setDialogDriver([this](QDialog& dialog) {
        const std::string problem = m_gui->dialogOpened(dialog);
        if (!problem.empty()) {
            fail(m_gui->lastLine, problem, tOutcome::scriptProblem);
            requestStop();
        }
    });
    m_thread = std::thread([this] { play(); });
}

void tEventPlayer::stop()
{
    requestStop();
    waitServingGuiRequests([this] { return finished(); });
    if (m_thread.joinable())
        m_thread.join();
    setDialogDriver({});
    // Out of the queue first: closing a dialog looks through the queue.
    const std::deque<QPointer<QDialog>> left = std::exchange(m_gui->openDialogs, {});
    m_gui->dialogWaits = false;
    for (const QPointer<QDialog>& dialog : left)
        if (dialog && dialog->isVisible()) {
            m_report("after line " + std::to_string(m_gui->lastLine) + ": nobody answered the dialog \""
                     + dialogSays(*dialog) + "\"; it was answered as Esc would");
            dialog->reject();
        }
}

void tEventPlayer::play()
{
    if (waitForLoad())
        for (const tScriptStep& step : m_steps)
            if (!playStep(step))
                break;
    m_finished = true;
}

bool tEventPlayer::pause(std::chrono::milliseconds time)
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, time, [this] { return m_stopRequested; });
}

// The actions wait until the project has loaded: before, there is no page to click on.
bool tEventPlayer::waitForLoad()
{
    for (;;) {
        bool loading = false;
        for (const std::shared_ptr<tLogoprocess>& process : processRegistry().snapshot())
            loading = loading || process->kind() == ipInitialLoad || process->kind() == ipCleaning;
        if (!loading)
            return true;
        if (!pause(kQuietLook))
            return false;
    }
}

bool tEventPlayer::waitUntilIdle()
{
    // What was posted before (a click) has started its processes once the GUI thread gets here.
    runInGuiThread([] {});
    tGlobalLock& lock = globalLock();
    const tGlobalLock::tTakeWatch watch(lock);
    auto quietSince = std::chrono::steady_clock::now();
    uint64_t takes = watch.takes();
    while (!m_gui->dialogWaits && std::chrono::steady_clock::now() - quietSince < kQuietTime) {
        if (!pause(kQuietLook))
            return false;
        const uint64_t now = watch.takes();
        if (lock.busy() || now != takes || contextsAtWork()) {
            quietSince = std::chrono::steady_clock::now();
            takes = now;
        }
    }
    return true;
}

void tEventPlayer::fail(int line, const std::string& problem, tOutcome outcome)
{
    m_report("line " + std::to_string(line) + ": " + problem);
    if (outcome == tOutcome::scriptProblem || m_outcome == tOutcome::played)
        m_outcome = outcome;
}

void tEventPlayer::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        if (m_process)
            m_process->requestStop();
    }
    m_wake.notify_all();
}

bool tEventPlayer::stopRequested()
{
    std::lock_guard lock(m_mutex);
    return m_stopRequested;
}

bool tEventPlayer::runProcess(const char* name, std::function<void(tProcessState&)> body)
{
    auto process = std::make_shared<tNativeProcess>(ipCode, name, std::move(body));
    {
        std::lock_guard lock(m_mutex);
        if (m_stopRequested)
            return false;
        m_process = process;
    }
    tLogoprocess::start(process);
    process->waitUntilFinished();
    std::lock_guard lock(m_mutex);
    m_process.reset();
    return !m_stopRequested;
}

// Runs the expression as a process in the main window's context, as a check the user typed there would.
bool tEventPlayer::check(const tScriptStep& step)
{
    bool held = false;
    std::string failure;
    if (!runProcess("@expect", [&](tProcessState& ps) {
        try {
            // Scripts are UTF-8; Logo reads the code page.
            const tRef<tLogoList> instructions = ReadList(utf8ToCodePageLossy(step.text), false);
            if (tmultiobject* window = mainWindowObject())
                ps.currentObject = window;
            held = EvaluateInstructions(ps, instructions.get())->AsBool();
        } catch (eLogoException& e) {
            Format(e);
            failure = codePageToUtf8(FirstLineJoined(e, " "));
        }
    }))
        return false;
    if (!failure.empty())
        fail(step.line, "the check " + step.text + " failed: " + failure, tOutcome::checkFailed);
    else if (!held)
        fail(step.line, "the check " + step.text + " is false", tOutcome::checkFailed);
    return true;
}

// A named object's centre: a thing on the page's surface, else a control placed on the page, whose
// place only a process may read.
std::optional<QPoint> tEventPlayer::centreOf(const std::string& name)
{
    tlogoobject* page = nullptr;
    std::optional<QPoint> centre;
    runInGuiThread([&] { centre = m_gui->recordCentre(name, page); });
    if (centre || !page)
        return centre;
    runProcess("@clickname", [&](tProcessState&) {
        auto* object = dynamic_cast<tmultiobject*>(page);
        tcontainerobject* container = object ? object->asContainer() : nullptr;
        if (!container)
            return;
        for (tmultiobject* child : container->children())
            if (tVisibleObject* visible = visibleObject(child); visible && sameName(child->name(), name)) {
                const tControlState state = visible->state();
                centre = QPoint(state.left + state.width / 2, state.top + state.height / 2);
                return;
            }
    });
    return centre;
}

bool tEventPlayer::playStep(const tScriptStep& step)
{
    // The process that waits for a dialog holds the interpreter lock: no other process runs, not even the
    // one a check or a name needs, until the script answers it.
    if ((step.action == tScriptAction::expect || step.named) && m_gui->dialogWaits) {
        fail(step.line, "a dialog waits for an answer; answer it first", tOutcome::scriptProblem);
        return false;
    }
    if (step.action == tScriptAction::click && step.named) {
        const std::optional<QPoint> centre = centreOf(utf8ToCodePageLossy(step.text));
        if (stopRequested())
            return false;
        if (!centre) {
            fail(step.line, "the current page shows nothing named " + step.text, tOutcome::scriptProblem);
            return false;
        }
        tScriptStep at = step;
        at.named = false;
        at.x = centre->x();
        at.y = centre->y();
        return playStep(at);
    }
    using Gui = tGuiSide;
    const Qt::MouseButton button = qtButtonOf(step.button);
    const auto mouse = [&](std::initializer_list<QEvent::Type> types, Qt::MouseButton pressed) {
        return inGui(step, [&](Gui& gui) {
            std::string problem;
            for (QEvent::Type type : types)
                if (problem.empty())
                    problem = gui.mouse(type, step, pressed);
            return problem;
        });
    };
    switch (step.action) {
    case tScriptAction::wait:
        return pause(std::chrono::milliseconds(step.milliseconds));
    case tScriptAction::idle:
        return waitUntilIdle();
    case tScriptAction::expect:
        return check(step);
    case tScriptAction::click:
        return mouse({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, button);
    case tScriptAction::doubleClick:
        // The second click comes a moment after the first, as a person's does: an object hears no press
        // while the event of its last one still starts.
        return mouse({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, Qt::LeftButton) && pause(kDoubleClickGap)
               && mouse({QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}, Qt::LeftButton);
    case tScriptAction::press:
        return mouse({QEvent::MouseButtonPress}, button);
    case tScriptAction::move:
        return mouse({QEvent::MouseMove}, Qt::NoButton);
    case tScriptAction::release:
        return mouse({QEvent::MouseButtonRelease}, button);
    case tScriptAction::key:
        return inGui(step, [&](Gui& gui) { return gui.key(step); });
    case tScriptAction::type:
        return inGui(step, [&](Gui& gui) { return gui.type(step); });
    case tScriptAction::answer:
        return inGui(step, [&](Gui& gui) { return gui.answer(step); });
    case tScriptAction::snapshot:
        return inGui(step, [&](Gui& gui) { return gui.snapshot(step); });
    }
    return true;
}

bool tEventPlayer::inGui(const tScriptStep& step, const std::function<std::string(tGuiSide&)>& action)
{
    std::string problem;
    runInGuiThread([&] {
        m_gui->lastLine = step.line;
        problem = action(*m_gui);
    });
    if (problem.empty())
        return true;
    fail(step.line, problem, tOutcome::scriptProblem);
    return false;
}

} // namespace zembrio
