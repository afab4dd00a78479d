// One net object's side of the network, living in the network thread: as a server it listens, greets
// the participants, makes their names unique, answers their requests and routes their messages; as a
// client it connects, says hello and passes messages on. What arrives for the object goes into its
// mailbox; the object starts one process at a time to take it (the starter below).
#pragma once

#include "net/NetFrames.h"
#include "net/NetMailbox.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace zembrio {

inline constexpr size_t kMaxClients = 256;
inline constexpr uint64_t kMaxUnsentToClient = 64ull << 20;
// What Qt may hold unread per socket before it stops reading (and TCP slows the peer down).
inline constexpr qint64 kSocketReadBuffer = 1 << 20;

class tNetSession : public QObject {
public:
    // Starts the process that takes the next message (whose type is given) or status text; done must be
    // called once that process has ended.
    struct tStarter {
        std::function<void(char type, std::function<void()> done)> message;
        std::function<void(std::function<void()> done)> status;
    };

    tNetSession(std::shared_ptr<tNetMailbox> mailbox, tStarter starter);
    ~tNetSession() override;

    // --- network thread ---
    // Listens on every IPv4 address of the machine; false when the port cannot be had or another session
    // of the program is the server.
    enum class tListen { listening, otherServer, failed };
    tListen listen(uint16_t port, const std::string& nickname);
    // Starts connecting; the mailbox's link says how it went.
    void connectTo(const std::string& host, uint16_t port, const std::string& nickname);
    void stop();
    // A message of the object (lower-case type): a client passes it to the server, a server routes it.
    void send(tNetMessage message);
    // A client asks the server ("U", "F") and the answer goes to the mailbox.
    void ask(char type, const std::string& body);
    void changeNickname(const std::string& nickname);
    // Every nickname, the server's first (a server only).
    std::vector<std::string> names() const;
    // What the server knows of a participant: four strings for a client, two for itself, one empty for an
    // unknown name.
    std::vector<std::string> info(const std::string& name) const;
    std::string nickname() const { return m_nickname; }
    bool isServer() const { return m_server != nullptr; }

private:
    struct tClient;

    void accept();
    // Takes whole messages out of what the socket has, until it has no more, reading is paused or take
    // says the connection went; false when a frame is too large to take (the connection must go).
    bool readFrames(QTcpSocket& socket, tFrameReader& reader, const std::function<bool(tNetMessage)>& take);
    void readClient(tClient& client);
    void clientMessage(tClient& client, tNetMessage message);
    void dropClient(tClient& client, bool reportError);
    void route(const tNetMessage& message);
    void writeTo(tClient& client, const std::string& frame);
    bool nameInUse(std::string_view name, const tClient* except) const;

    void readServer();
    void serverMessage(tNetMessage message);

    // Queues a message for the object; false when its mailbox is full (stop reading).
    bool deliver(tNetMessage message);
    void status(tNetMailbox::tStatus status);
    void pumpMessages();
    void pumpStatus();
    void readAgain();

    std::shared_ptr<tNetMailbox> m_mailbox;
    tStarter m_starter;
    std::string m_nickname; // the name used on the network
    QTcpServer* m_server = nullptr;
    std::vector<std::unique_ptr<tClient>> m_clients;
    QTcpSocket* m_socket = nullptr; // as a client
    std::string m_host;
    tFrameReader m_reader;           // as a client
    bool m_messageRunning = false, m_statusRunning = false;
    bool m_readingPaused = false;
};

} // namespace zembrio
