#include "net/NetObject.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/process/InterpreterLock.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "net/NetSession.h"
#include "net/NetThread.h"
#include "net/NetValues.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/ProjectSource.h"
#include "shell/project/ProjectLoader.h"
#include "shell/project/SavedObjectForms.h"

#include <chrono>
#include <optional>
#include <span>

namespace zembrio {

namespace {

// A connection, a "users" or an "info" answer that does not come within this time is given up.
constexpr std::chrono::seconds kAnswerTimeout{10};

tNameCode onReceive() { return Intern("\xB7onReceive"); }
tNameCode onReceiveObject() { return Intern("\xB7onReceiveObject"); }
tNameCode onStatusChanged() { return Intern("\xB7onStatusChanged"); }

// The event a message raises: an object its own, everything else (a run request that may not run too)
// "onReceive".
tNameCode eventOf(char type)
{
    return type == 'o' ? onReceiveObject() : onReceive();
}

// Starts a process that runs body as the object (the main object for none); done is called once it has
// ended. Network thread.
void startProcess(tInprocType kind, std::string name, tlogoobject* object, std::function<void()> done,
                  std::function<void(tProcessState&)> body)
{
    auto process = std::make_shared<tNativeProcess>(kind, std::move(name), std::move(body));
    process->object = object;
    process->completion = std::move(done);
    tLogoprocess::start(process);
}

constexpr std::string_view kReplyOk = "OK";
constexpr std::string_view kReplyValue = "OK: ";

// Waits with the lock released until the event is signalled (true) or the time is up (false); a stop
// request ends the wait and the process.
bool waitReleased(tProcessState& ps, tEvent& event, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ps.stopRequested())
            throw eTerminateException(0);
        if (event.isSignalled())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        tLockReleased released(ps);
        if (tLogoprocess* process = ps.process) {
            process->pauseEvent.wait();
            tEvent::waitAny(event, process->stopEvent, left);
        } else {
            // Threads without a process record have no stop event to wake them.
            event.wait(std::min(left, std::chrono::milliseconds(20)));
        }
    }
}

void replaceAll(std::string& text, std::string_view marker, const std::string& by)
{
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size()))
        text.replace(at, marker.size(), by);
}

// The text of a status: its dictionary entry with the markers filled, or "errorconnecting" followed by
// the entry for the kind of failure.
std::string statusText(const tNetMailbox::tStatus& status)
{
    const std::string& key = status.front();
    if (key == "errorconnecting" && status.size() > 1)
        return projectTextOr("text", key, key) + " " + projectTextOr("text", status[1], status[1]);
    std::string text = projectTextOr("text", key, key);
    const std::string first = status.size() > 1 ? status[1] : std::string();
    const std::string second = status.size() > 2 ? status[2] : std::string();
    replaceAll(text, "%s1", first);
    replaceAll(text, "%s2", second);
    replaceAll(text, "%s", first);
    return text;
}

// The reply text of a run that ended with the error: the value the instructions produced, or the error.
std::string replyOfError(eLogoException& e)
{
    if (e.number == erWhatToDo && e.culprit) {
        std::string text(kReplyValue);
        e.culprit->PrintForm(false, text);
        return text;
    }
    if (e.processKind == ipNone)
        e.processKind = ipNetworkRun;
    Format(e);
    return Caption(e, appTextOr("ErrorCaptions", "ipNetworkRun", "Error")) + ": " + FirstLineJoined(e, ", ");
}

} // namespace

tLogoNet::tLogoNet() : m_mailbox(std::make_shared<tNetMailbox>()) {}

tLogoNet::~tLogoNet()
{
    m_mailbox->close();
    if (tNetSession* session = std::exchange(m_session, nullptr))
        postToNetThread([session] { delete session; });
}

void tLogoNet::AfterCreation()
{
    m_name = name();
}

void tLogoNet::BeforeDestruction()
{
    // No delivery starts from now on; one that started already finds nothing to take.
    m_mailbox->close();
}

void tLogoNet::KindCleanUp()
{
    m_mailbox->close();
    if (tNetSession* session = std::exchange(m_session, nullptr))
        runInNetThread([session] { delete session; });
}

tNetSession& tLogoNet::session()
{
    if (m_session)
        return *m_session;
    std::shared_ptr<tNetMailbox> mailbox = m_mailbox;
    const std::string name = m_name;
    tNetSession::tStarter starter;
    // Both run in the network thread. Each starts a process of the object that takes what waits, one
    // after the other, under the interpreter lock, and runs the handler for each (nothing once the object
    // is being erased): one process for a run of messages, not one for each.
    starter.message = [this, mailbox, name](char type, std::function<void()> done) {
        if (type == 'r' && mailbox->runEnabled) {
            startProcess(ipNetworkRun, "@receive", nullptr, std::move(done), [this, mailbox](tProcessState& ps) {
                if (!mailbox->closed())
                    runRequest(ps);
            });
            return;
        }
        const tNameCode event = eventOf(type);
        startProcess(ipEvent, eventProcessName(name, event), this, std::move(done),
                     [this, mailbox, event](tProcessState& ps) {
                         tValue handler;
                         while (!mailbox->closed() && takeMessage(event, handler))
                             runEventHere(ps, this, event, handler.get());
                     });
    };
    starter.status = [this, mailbox, name](std::function<void()> done) {
        startProcess(ipEvent, eventProcessName(name, onStatusChanged()), this, std::move(done),
                     [this, mailbox](tProcessState& ps) {
                         tValue handler;
                         while (!mailbox->closed() && takeStatus(handler))
                             runEventHere(ps, this, onStatusChanged(), handler.get());
                     });
    };
    // The session is a QObject of the network thread: made there.
    runInNetThread([&] { m_session = new tNetSession(mailbox, std::move(starter)); });
    return *m_session;
}

std::string tLogoNet::networkNickname() const
{
    if (!m_nickname.empty())
        return m_nickname;
    return primaryName("param", m_mode == mdServer ? "server" : "client");
}

void tLogoNet::setMode(tMode mode)
{
    if (mode != m_mode)
        disconnect();
    m_mode = mode;
}

void tLogoNet::setPort(tProcessState* ps, int port)
{
    const bool reconnect = ps && connected() && port != m_port;
    m_port = port;
    if (reconnect) {
        disconnect();
        connect(*ps);
    }
}

void tLogoNet::setNickname(std::string nickname)
{
    m_nickname = std::move(nickname);
    if (m_session && connected()) {
        tNetSession* session = m_session;
        runInNetThread([&] { session->changeNickname(networkNickname()); });
    }
}

void tLogoNet::connect(tProcessState& ps)
{
    if (m_mode == mdNone)
        return;
    tNetSession& s = session();
    if (m_mode == mdServer) {
        tNetSession::tListen result = tNetSession::tListen::failed;
        const std::string nickname = networkNickname();
        runInNetThread([&] { result = s.listen(static_cast<uint16_t>(m_port), nickname); });
        if (result == tNetSession::tListen::otherServer)
            throw eLogoException(erServerStart);
        if (result == tNetSession::tListen::failed)
            throw eLogoException(erServerSetting);
        return;
    }
    if (m_host.empty())
        throw eLogoException(erServerMissing);
    const std::string nickname = networkNickname();
    runInNetThread([&] { s.connectTo(m_host, static_cast<uint16_t>(m_port), nickname); });
    // The host's name is looked up and the connection made meanwhile, with the lock released.
    if (!waitReleased(ps, m_mailbox->linkSettled, kAnswerTimeout)
        || m_mailbox->link() != tNetMailbox::tLink::registered) {
        disconnect();
        throw eLogoException(erServerConnect);
    }
}

void tLogoNet::disconnect()
{
    if (!m_session)
        return;
    tNetSession* session = m_session;
    runInNetThread([session] { session->stop(); });
}

void tLogoNet::abort()
{
    disconnect();
    while (m_mailbox->popMessage()) {
    }
    while (m_mailbox->popStatus()) {
    }
    message = tValue();
    sender = tValue();
    objectBytes.clear();
    status.clear();
}

void tLogoNet::send(char type, std::vector<std::string> recipients, std::string body)
{
    if (!connected() || !m_session)
        throw eLogoException(erNoConnection);
    tNetMessage m{type, {std::string()}, std::move(body)};
    for (std::string& r : recipients)
        m.strings.push_back(std::move(r));
    tNetSession* session = m_session;
    postToNetThread([session, m = std::move(m)]() mutable { session->send(std::move(m)); });
}

void tLogoNet::waitAnswer(tProcessState& ps)
{
    waitReleased(ps, m_mailbox->answered, kAnswerTimeout);
}

std::vector<std::string> tLogoNet::users(tProcessState& ps)
{
    if (!connected() || !m_session)
        return {};
    tNetSession* session = m_session;
    if (m_mode == mdServer) {
        std::vector<std::string> names;
        runInNetThread([&] { names = session->names(); });
        return names;
    }
    m_mailbox->expectAnswer('v');
    postToNetThread([session] { session->ask('U', {}); });
    waitAnswer(ps);
    return m_mailbox->takeAnswer().value_or(std::vector<std::string>{});
}

std::vector<std::string> tLogoNet::info(tProcessState& ps, const std::string& name)
{
    if (!connected() || !m_session)
        return {};
    tNetSession* session = m_session;
    std::vector<std::string> strings;
    if (m_mode == mdServer) {
        runInNetThread([&] { strings = session->info(name); });
    } else {
        m_mailbox->expectAnswer('g');
        postToNetThread([session, name] { session->ask('F', name); });
        waitAnswer(ps);
        strings = m_mailbox->takeAnswer().value_or(std::vector<std::string>{});
    }
    // One string (an empty one) says the name is unknown.
    return strings.size() > 1 ? strings : std::vector<std::string>{};
}

void tLogoNet::receiveObject(tProcessState& ps, tlogoobject* parameters)
{
    if (objectBytes.empty())
        return;
    const std::string bytes = objectBytes;
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    checkSavedObjectText(readProjectSource(file).text);
    loadProjectBytes(ps, file, std::string(), parameters, false, runEnabled());
}

bool tLogoNet::takeMessage(tNameCode event, tValue& handler)
{
    const char type = m_mailbox->frontType();
    if (!type || (type == 'r' && runEnabled()) || eventOf(type) != event)
        return false;
    std::optional<tNetMessage> m = m_mailbox->popMessage();
    if (!m)
        return false;
    handler = tValue();
    sender = tValue();
    const std::string from = m->strings.empty() ? std::string() : m->strings.front();
    if (m->type == 'o') {
        objectBytes = std::move(m->body);
    } else {
        tValue value = valueOfBody(m->type, m->body);
        // A run request we may not run arrives as a list, and the requester hears why nothing ran.
        if (m->type == 'r')
            reply(from, appTextOr("ErrorCaptions", "ipNetworkRun", "") + ": " + primaryName("dict", "runEnabled")
                            + " \"" + primaryName("other", "false"));
        if (!value)
            return true;
        message = value;
    }
    sender = tValue(makeLongLivedWord(from));
    handler = eventHandler(this, event);
    return true;
}

bool tLogoNet::takeStatus(tValue& handler)
{
    std::optional<tNetMailbox::tStatus> s = m_mailbox->popStatus();
    if (!s)
        return false;
    status = statusText(*s);
    handler = eventHandler(this, onStatusChanged());
    return true;
}

void tLogoNet::runRequest(tProcessState& ps)
{
    std::optional<tNetMessage> m = m_mailbox->popMessage();
    if (!m)
        return;
    std::string text(kReplyOk);
    try {
        tRef<tLogoList> instructions = ReadList(m->body, false);
        // The instructions run as the main window, as a project's own text does.
        std::optional<tAskFrameScope> asWindow;
        if (tmultiobject* window = mainWindowObject())
            asWindow.emplace(ps, window);
        RunTopLevel(ps, instructions.get());
    } catch (eLogoException& e) {
        text = replyOfError(e);
    }
    reply(m->strings.front(), text);
}

void tLogoNet::reply(const std::string& requester, const std::string& text)
{
    if (!connected() || !m_session)
        return;
    const char type = text.starts_with(kReplyValue) ? 'l' : 'w';
    send(type, {requester}, text);
}

} // namespace zembrio
