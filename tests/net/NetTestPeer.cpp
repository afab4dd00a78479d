/*
 * A raw test peer over Qt's blocking socket calls: sends go straight to the socket, and received
 * bytes are appended to a frame reader that yields whole messages, so frames split or joined
 * across reads still come out one at a time.
 */
#include "tests/net/NetTestPeer.h"

#include <QHostAddress>

namespace zembrio::testing {

bool tRawPeer::connectTo(int port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return m_socket.waitForConnected(3000);
}

void tRawPeer::sendBytes(const std::string& bytes)
{
    m_socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    m_socket.waitForBytesWritten(3000);
}

std::string tRawPeer::hello(const std::string& name)
{
    send({'a', {name}, {}});
    tNetMessage reply;
    return receive(reply) && reply.type == 'b' ? reply.body : std::string();
}

bool tRawPeer::receive(tNetMessage& message, int milliseconds)
{
    for (;;) {
        // The reader is asked first, because an earlier read may have carried several messages and
        // waiting then would block on data already here.
        if (m_reader.next(message) == tFrameReader::tResult::message)
            return true;
        if (!m_socket.bytesAvailable() && !m_socket.waitForReadyRead(milliseconds))
            return false;
        const QByteArray bytes = m_socket.readAll();
        m_reader.append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

bool tRawPeer::closedByPeer(int milliseconds)
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    return m_socket.waitForDisconnected(milliseconds);
}

} // namespace zembrio::testing
