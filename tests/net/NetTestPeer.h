// What the network tests share: the application object Qt's sockets want, a free port on the loopback
// interface, and a peer that speaks the wire format by hand (or breaks it on purpose).
#pragma once

#include "net/NetFrames.h"

#include <QTcpSocket>

#include <string>
#include <vector>

namespace zembrio::testing {

void needCoreApplication();
// Erases the world's net objects (their sessions end: nothing more arrives), then stops the processes
// that took what had arrived and joins their threads, before the world goes.
void endNetObjects(class tRuntimeWorld& world);
// A port nobody listens on now.
int freeLoopbackPort();

class tRawPeer {
public:
    bool connectTo(int port);
    void sendBytes(const std::string& bytes);
    void send(const tNetMessage& message) { sendBytes(encodeFrame(message)); }
    // Says hello as the name and answers the name the server gave, or "" when none came.
    std::string hello(const std::string& name);
    // The next whole message within the time, if any.
    bool receive(tNetMessage& message, int milliseconds = 3000);
    // Whether the other side closed the connection within the time.
    bool closedByPeer(int milliseconds = 3000);
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    tFrameReader m_reader;
};

} // namespace zembrio::testing
