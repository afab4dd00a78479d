/*
 * Runs one net object's side of the network in the network thread, as a server or as a client;
 * listen and connectTo each call stop first, so a session plays one role at a time. Socket bytes
 * go through readFrames, which cuts them into messages with a tFrameReader. A server's
 * clientMessage handles greetings, renames and requests itself and routes upper-case messages
 * after stamping the real sender. A client's serverMessage takes answers and delivers data. What
 * is meant for the object goes through deliver and status into the shared mailbox, and
 * pumpMessages and pumpStatus each keep at most one taking process running through the starter,
 * whose done callback posts back here to start the next.
 */
#include "net/NetSession.h"

#include "core/names/NameCompare.h"
#include "net/NetThread.h"
#include "net/ParticipantNames.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cctype>

namespace zembrio {

namespace {

// One server per program: the session that listens. Network thread.
tNetSession* gServer = nullptr;

// Reads at most this much per pass, so a large backlog is cut into messages a piece at a time
// instead of being read whole.
constexpr qint64 kReadPiece = 64 * 1024;

std::string text(const QString& s)
{
    return s.toStdString();
}

char lower(char type)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
}

// Clients send upper-case types for the server to act on or route; the server and its routed
// messages use lower case.
bool isUpper(char type)
{
    return type >= 'A' && type <= 'Z';
}

} // namespace

// One accepted connection. When dropped it stays in m_clients until a posted erase runs, so the
// pointer captured by its socket lambdas stays valid while its own bytes are being handled.
struct tNetSession::tClient {
    QTcpSocket* socket = nullptr;
    tFrameReader reader;
    std::string nickname; // empty until its hello
    std::string address;
    bool dropped = false;
};

tNetSession::tNetSession(std::shared_ptr<tNetMailbox> mailbox, tStarter starter)
    : QObject(netThreadContext()), m_mailbox(std::move(mailbox)), m_starter(std::move(starter))
{
}

tNetSession::~tNetSession()
{
    stop();
}

// --- server ---

tNetSession::tListen tNetSession::listen(uint16_t port, const std::string& nickname)
{
    // stop first ends any earlier role of this session, including clearing gServer if it was this
    // one, so listening again on another port works.
    stop();
    if (gServer)
        return tListen::otherServer;
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::AnyIPv4, port)) {
        delete server;
        return tListen::failed;
    }
    m_server = server;
    gServer = this;
    m_nickname = nickname;
    connect(server, &QTcpServer::newConnection, this, [this] { accept(); });
    // A server counts as connected as soon as it listens: it sends no hello and waits for no
    // answer.
    m_mailbox->connected = true;
    return tListen::listening;
}

void tNetSession::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // Dropped clients are purged before counting, so kMaxClients limits only live connections;
        // one more is aborted and reported.
        std::erase_if(m_clients, [](const auto& c) { return c->dropped; });
        if (m_clients.size() >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            status({"errorconnecting", "eeaccept"});
            continue;
        }
        socket->setReadBufferSize(kSocketReadBuffer);
        auto client = std::make_unique<tClient>();
        client->socket = socket;
        client->address = text(socket->peerAddress().toString());
        tClient* c = client.get();
        m_clients.push_back(std::move(client));
        // Capturing the raw tClient holds because dropClient disconnects the socket's signals
        // before the record is erased.
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { readClient(*c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropClient(*c, false); });
        // Reads at once in case bytes arrived before readyRead was connected.
        readClient(*c);
    }
}

void tNetSession::readClient(tClient& client)
{
    if (client.dropped)
        return;
    // Returning false after the client was dropped while handling a message stops reading from an
    // aborted socket.
    const bool fits = readFrames(*client.socket, client.reader, [&](tNetMessage message) {
        clientMessage(client, std::move(message));
        return !client.dropped;
    });
    if (!fits)
        dropClient(client, false);
}

bool tNetSession::readFrames(QTcpSocket& socket, tFrameReader& reader, const std::function<bool(tNetMessage)>& take)
{
    for (;;) {
        // A pause keeps the connection: bytes wait in the socket, and once its read buffer is full
        // TCP slows the peer until readAgain.
        if (m_readingPaused)
            return true;
        tNetMessage message;
        switch (reader.next(message)) {
        case tFrameReader::tResult::message:
            if (!take(std::move(message)))
                return true;
            continue;
        case tFrameReader::tResult::dropped:
            continue;
        case tFrameReader::tResult::tooLarge:
            status({"errorconnecting", "eereceive"});
            return false;
        case tFrameReader::tResult::needMore:
            break;
        }
        const QByteArray bytes = socket.read(kReadPiece);
        // Nothing more to read now; the next readyRead resumes.
        if (bytes.isEmpty())
            return true;
        reader.append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

bool tNetSession::nameInUse(std::string_view name, const tClient* except) const
{
    // The server's own name is always taken; except lets a renaming client keep the name it
    // already has.
    if (sameName(name, m_nickname))
        return true;
    for (const auto& c : m_clients)
        if (c.get() != except && !c->dropped && sameName(name, c->nickname))
            return true;
    return false;
}

void tNetSession::clientMessage(tClient& client, tNetMessage message)
{
    auto reply = [&](char type, std::vector<std::string> strings, std::string body) {
        strings.insert(strings.begin(), m_nickname);
        writeTo(client, encodeFrame({type, std::move(strings), std::move(body)}));
    };
    auto unique = [&](std::string wish) {
        // An empty wish falls back to the client's address; uniqueName then alters it while
        // nameInUse reports a clash.
        if (wish.empty())
            wish = client.address;
        return uniqueName(std::move(wish), [&](std::string_view n) { return nameInUse(n, &client); });
    };
    // Nothing counts before the hello: a participant has no name to send under yet.
    if (client.nickname.empty()) {
        if (message.type != 'a')
            return;
        // The final name goes back in the body of 'b', which the client adopts as its own.
        client.nickname = unique(message.strings.empty() ? std::string() : message.strings.front());
        reply('b', {}, client.nickname);
        status({"clientconnected2", client.address, client.address});
        return;
    }
    switch (message.type) {
    case 'a':
        // A second hello is ignored.
        return;
    case 'X':
        client.nickname = unique(message.body);
        reply('y', {}, client.nickname);
        return;
    case 'U':
        reply('v', names(), {});
        return;
    case 'F':
        reply('g', info(message.body), {});
        return;
    default:
        break;
    }
    // Lower-case types from a client are dropped; upper-case ones are routed in lower case, the
    // form a client takes as data.
    if (!isUpper(message.type))
        return;
    message.type = lower(message.type);
    // The sender is who the connection says, whatever the message claims.
    if (message.strings.empty())
        message.strings.push_back(client.nickname);
    else
        message.strings.front() = client.nickname;
    route(message);
}

void tNetSession::route(const tNetMessage& message)
{
    // Recipients are judged on message.strings, but the frame sent carries only the sender. Each
    // live, greeted client that isRecipient accepts gets the same encoded frame, and the server's
    // own object gets the message through deliver when it is a recipient too.
    const std::string frame = encodeFrame({message.type, {message.strings.front()}, message.body});
    for (const auto& c : m_clients)
        if (!c->dropped && !c->nickname.empty() && isRecipient(message.strings, c->nickname))
            writeTo(*c, frame);
    if (isRecipient(message.strings, m_nickname))
        deliver({message.type, {message.strings.front()}, message.body});
}

void tNetSession::writeTo(tClient& client, const std::string& frame)
{
    // A participant that does not read is let go before it can make us hold without end.
    if (static_cast<uint64_t>(client.socket->bytesToWrite()) + frame.size() > kMaxUnsentToClient) {
        dropClient(client, true);
        return;
    }
    client.socket->write(frame.data(), static_cast<qint64>(frame.size()));
}

void tNetSession::dropClient(tClient& client, bool reportError)
{
    if (client.dropped)
        return;
    client.dropped = true;
    // Disconnecting signals first keeps abort's disconnected signal from reaching dropClient again
    // and stops readyRead reaching readClient.
    client.socket->disconnect(this);
    client.socket->abort();
    client.socket->deleteLater();
    if (reportError)
        status({"errorconnecting", "eesend"});
    if (!client.nickname.empty())
        status({"clientdisconnected", client.address, client.address});
    // Removed later: a client may be dropped while its own bytes are being read.
    QPointer<tNetSession> self(this);
    // The QPointer skips the erase when the session is gone by the time the posted call runs.
    postToNetThread([self] {
        if (self)
            std::erase_if(self->m_clients, [](const auto& c) { return c->dropped; });
    });
}

std::vector<std::string> tNetSession::names() const
{
    // The server comes first; clients not yet greeted are left out.
    std::vector<std::string> all{m_nickname};
    for (const auto& c : m_clients)
        if (!c->dropped && !c->nickname.empty())
            all.push_back(c->nickname);
    return all;
}

std::vector<std::string> tNetSession::info(const std::string& name) const
{
    // Only a listening server answers for its own name.
    if (m_server && sameName(name, m_nickname))
        return {text(m_server->serverAddress().toString()), std::to_string(m_server->serverPort())};
    for (const auto& c : m_clients) {
        if (c->dropped || !sameName(name, c->nickname))
            continue;
        // Names are never looked up here (that could wait): the address stands for the host's name.
        const QTcpSocket& s = *c->socket;
        return {c->address, c->address, text(s.localAddress().toString()), std::to_string(s.localPort())};
    }
    return {std::string()};
}

// --- client ---

void tNetSession::connectTo(const std::string& host, uint16_t port, const std::string& nickname)
{
    // The reader is reset so bytes left from an earlier connection cannot join the new stream; the
    // link stays trying until the server's 'b' arrives.
    stop();
    m_nickname = nickname;
    m_host = host;
    m_reader = {};
    m_mailbox->setLink(tNetMailbox::tLink::trying);
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(kSocketReadBuffer);
    QTcpSocket* socket = m_socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // The hello carries the wished nickname; the server may answer with a changed one.
        const std::string hello = encodeFrame({'a', {m_nickname}, {}});
        socket->write(hello.data(), static_cast<qint64>(hello.size()));
    });
    connect(socket, &QTcpSocket::readyRead, this, [this] { readServer(); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error before registration is a failed connection, one after it a general error;
        // either way stop closes the socket.
        const bool trying = m_mailbox->link() == tNetMailbox::tLink::trying;
        status({"errorconnecting", trying ? "eeconnect" : "eegeneral"});
        stop();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { stop(); });
    status({"trialconnection", host, host});
    socket->connectToHost(QString::fromStdString(host), port);
}

void tNetSession::readServer()
{
    if (!m_socket)
        return;
    const bool fits = readFrames(*m_socket, m_reader, [&](tNetMessage message) {
        serverMessage(std::move(message));
        // serverMessage may lead to stop, which clears m_socket; reading ends then.
        return m_socket != nullptr;
    });
    if (!fits)
        stop();
}

void tNetSession::serverMessage(tNetMessage message)
{
    // Drops the first string, the sender, keeping only what the answer carries.
    auto afterSender = [&] {
        if (!message.strings.empty())
            message.strings.erase(message.strings.begin());
        return std::move(message.strings);
    };
    switch (message.type) {
    case 'b':
        // Only the 'b' answer to the hello makes a client connected and registered, under the name
        // the server chose.
        m_nickname = message.body;
        m_mailbox->connected = true;
        m_mailbox->setLink(tNetMailbox::tLink::registered);
        status({"clientconnected", text(m_socket->peerAddress().toString()), m_host});
        return;
    case 'y':
        m_nickname = message.body;
        return;
    case 'v':
    case 'g':
        m_mailbox->answer(message.type, afterSender());
        return;
    case 'w':
    case 'l':
    case 'i':
    case 'o':
    case 'r':
        deliver(std::move(message));
        return;
    // Unknown upper-case types are ignored quietly; unknown lower-case ones are reported with
    // their type character.
    default:
        if (!isUpper(message.type))
            status({"receivedconfusedmessage", std::string(1, message.type)});
        return;
    }
}

// --- both ---

void tNetSession::send(tNetMessage message)
{
    // The message must already hold a first string, since it is overwritten with the sender. A
    // client sends only once registered, upper-casing the type so the server routes it.
    if (m_server) {
        message.strings.front() = m_nickname;
        route(message);
    } else if (m_socket && m_mailbox->connected) {
        message.type = static_cast<char>(std::toupper(static_cast<unsigned char>(message.type)));
        message.strings.front() = m_nickname;
        const std::string frame = encodeFrame(message);
        m_socket->write(frame.data(), static_cast<qint64>(frame.size()));
    }
}

void tNetSession::ask(char type, const std::string& body)
{
    if (!m_socket)
        return;
    const std::string frame = encodeFrame({type, {m_nickname}, body});
    m_socket->write(frame.data(), static_cast<qint64>(frame.size()));
}

void tNetSession::changeNickname(const std::string& nickname)
{
    // The server's current name does not count against itself, so asking for the name it already
    // has keeps it.
    if (m_server)
        m_nickname = uniqueName(nickname, [&](std::string_view n) { return nameInUse(n, nullptr) && !sameName(n, m_nickname); });
    else if (m_socket && m_mailbox->connected)
        ask('X', nickname);
    else
        m_nickname = nickname;
}

void tNetSession::stop()
{
    // Reading and clearing connected in one step reports "disconnected" only once, even if stop
    // runs twice.
    const bool wasConnected = m_mailbox->connected.exchange(false);
    if (m_server) {
        for (const auto& c : m_clients)
            if (!c->dropped) {
                c->socket->disconnect(this);
                c->socket->abort();
                c->socket->deleteLater();
            }
        // The records are destroyed at once; every live socket had its signals disconnected just
        // above, and dropped ones in dropClient.
        m_clients.clear();
        delete m_server;
        m_server = nullptr;
        if (gServer == this)
            gServer = nullptr;
    }
    if (m_socket) {
        QTcpSocket* socket = std::exchange(m_socket, nullptr);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        // A connection that never registered ends as failed; one that did ends idle.
        if (m_mailbox->link() == tNetMailbox::tLink::trying)
            m_mailbox->setLink(tNetMailbox::tLink::failed);
        else
            m_mailbox->setLink(tNetMailbox::tLink::idle);
        if (wasConnected)
            status({"disconnected"});
    }
    // Whoever waits for an answer hears that none will come.
    m_mailbox->answered.signal();
    // A fresh start reads at once instead of staying paused from an earlier connection.
    m_readingPaused = false;
}

// --- delivery ---

bool tNetSession::deliver(tNetMessage message)
{
    // A run request must say whom to answer.
    if (message.type == 'r' && (message.strings.empty() || message.strings.front().empty()))
        return true;
    // A run request that may run says nothing; everything else that arrives is told.
    if (message.type != 'r' || !m_mailbox->runEnabled)
        status({message.type == 'o' ? "receivedobject" : "receiveddata"});
    // With no room, reading pauses until a taking process ends and the mailbox is no longer full.
    const bool room = m_mailbox->pushMessage(std::move(message));
    if (!room)
        m_readingPaused = true;
    pumpMessages();
    return room;
}

void tNetSession::status(tNetMailbox::tStatus s)
{
    m_mailbox->pushStatus(std::move(s));
    pumpStatus();
}

void tNetSession::pumpMessages()
{
    // A zero type means nothing waits; while a process runs, or once the mailbox is closed,
    // nothing more is started.
    const char type = m_mailbox->frontType();
    if (m_messageRunning || !type || m_mailbox->closed())
        return;
    m_messageRunning = true;
    QPointer<tNetSession> self(this);
    // done may be called from another thread, so it posts back here: it clears the running flag,
    // resumes paused reading when there is room, and starts the next message.
    m_starter.message(type, [self] {
        postToNetThread([self] {
            if (!self)
                return;
            self->m_messageRunning = false;
            if (self->m_readingPaused && !self->m_mailbox->full()) {
                self->m_readingPaused = false;
                self->readAgain();
            }
            self->pumpMessages();
        });
    });
}

void tNetSession::pumpStatus()
{
    // Status texts have their own single running process, independent of messages.
    if (m_statusRunning || !m_mailbox->statusWaiting() || m_mailbox->closed())
        return;
    m_statusRunning = true;
    QPointer<tNetSession> self(this);
    m_starter.status([self] {
        postToNetThread([self] {
            if (!self)
                return;
            self->m_statusRunning = false;
            self->pumpStatus();
        });
    });
}

void tNetSession::readAgain()
{
    if (m_socket)
        readServer();
    // Indexing is used because readClient can drop clients, but their erase is posted, so
    // m_clients does not shrink during this loop.
    for (size_t i = 0; i < m_clients.size(); ++i)
        readClient(*m_clients[i]);
}

} // namespace zembrio
