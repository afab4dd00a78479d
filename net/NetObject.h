// Net objects: a runtime's participant in a network of runtimes, as a server that the others connect to
// or as a client of one. The object keeps its settings and what was received last (under the
// interpreter lock); its session in the network thread keeps the sockets; the mailbox between them holds
// what arrived until a process of the object takes it, one message and one status text at a time.
#pragma once

#include "net/NetFrames.h"
#include "net/NetMailbox.h"
#include "runtime/objects/MultiObject.h"

#include <memory>
#include <string>
#include <vector>

namespace zembrio {

class tNetSession;

class tLogoNet final : public tControlObject {
public:
    enum tMode : uint8_t { mdNone, mdClient, mdServer };

    tLogoNet();
    ~tLogoNet() override;
    const char* ClassName() const override { return "net"; }

    void AfterCreation() override;
    void BeforeDestruction() override;
    void KindCleanUp() override;

    // --- settings ---
    tMode mode() const { return m_mode; }
    void setMode(tMode mode);
    int port() const { return m_port; }
    // Reconnects a connected object (ps: the process that set it; none reconnects nothing).
    void setPort(tProcessState* ps, int port);
    const std::string& host() const { return m_host; }
    void setHost(std::string host) { m_host = std::move(host); }
    const std::string& nicknameProperty() const { return m_nickname; }
    void setNickname(std::string nickname);
    bool runEnabled() const { return m_mailbox->runEnabled; }
    void setRunEnabled(bool on) { m_mailbox->runEnabled = on; }

    // --- connections ---
    void connect(tProcessState& ps);
    void disconnect();
    bool connected() const { return m_mailbox->connected; }
    void abort();

    // --- messages ---
    // strings: the recipients (none: everybody).
    void send(char type, std::vector<std::string> recipients, std::string body);
    std::vector<std::string> users(tProcessState& ps);
    std::vector<std::string> info(tProcessState& ps, const std::string& name);
    // Makes the objects of the object received last, once its text is seen to be a saved object's.
    void receiveObject(tProcessState& ps, tlogoobject* parameters);

    // Messages waiting to be taken.
    size_t queuedMessages() const { return m_mailbox->queuedMessages(); }

    // What was received last, and the status text shown last.
    tValue message, sender;
    std::string objectBytes;
    std::string status;

    // Takes the next message into message and sender (or objectBytes) when it raises the event, and sets
    // handler to the event's handler (nullptr when there is none to run); false when no such message
    // waits. In the object's delivery process.
    bool takeMessage(tNameCode event, tValue& handler);
    // The same for the next status text and "onStatusChanged".
    bool takeStatus(tValue& handler);
    // Runs the next message as a run request and answers the requester. In "@receive".
    void runRequest(tProcessState& ps);

private:
    tNetSession& session();
    std::string networkNickname() const;
    void waitAnswer(tProcessState& ps);
    void reply(const std::string& requester, const std::string& text);

    tMode m_mode = mdNone;
    int m_port = 51;
    std::string m_host, m_nickname;
    std::shared_ptr<tNetMailbox> m_mailbox;
    tNetSession* m_session = nullptr; // made at the first connection; lives in the network thread
    std::string m_name;               // for process names, taken when made
};

} // namespace zembrio
