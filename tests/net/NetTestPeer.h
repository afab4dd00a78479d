// A peer of the network tests that speaks the wire format by hand (or breaks it on purpose), with the
// blocking calls of Qt's sockets.
#pragma once

#include "net/NetFrames.h"

#include <QTcpSocket>

#include <string>
#include <vector>

namespace zembrio::testing {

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
