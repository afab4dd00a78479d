// A peer that does not play by the rules, spoken to by hand over a raw socket: it sends before saying
// hello, claims another participant's name, breaks or inflates its frames, sends an object that holds a
// program, floods a slow handler, or never answers.
#include "core/names/NameTable.h"
#include "net/NetMailbox.h"
#include "net/NetObject.h"
#include "net/NetSession.h"
#include "runtime/MainObj.h"
#include "tests/net/NetTestPeer.h"
#include "tests/net/NetTestWorld.h"
#include "tests/support/Eventually.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Fixture for one server net object and a raw peer that speaks the frame format by hand.
class NetHostilePeerTest : public tNetWorldTest {
protected:
    // A server "host" that prints what it receives as [sender message].
    void server(const std::string& more = {})
    {
        // The extra text goes inside the property list of the net object, so a test can add
        // handlers such as onreceiveobject.
        run("new \"net [name srv style server port PORT nickname host onreceive [print (list sender message)] "
            + more + "]\n\nask \"srv [connect]");
    }

    bool printed(const std::string& text)
    {
        // Compares the whole output, polled until it matches or eventually gives up.
        return eventually([&] { return w.output() == text; });
    }

    tLogoNet& serverObject()
    {
        // The lock is held while the child is looked up; server must have run first, since the
        // cast result is dereferenced unchecked.
        tLockHeld held;
        return *dynamic_cast<tLogoNet*>(w.main().child(Intern("srv")));
    }
};

TEST_F(NetHostilePeerTest, NothingCountsBeforeTheHelloAndNoNameCanBeBorrowed)
{
    server();
    tRawPeer peer;
    ASSERT_TRUE(peer.connectTo(port));
    // Sent before hello, so it must print nothing.
    peer.send({'W', {"alice", "host"}, "early"});
    // hello answers the name the server gave; mallory clashes with nobody, so it comes back
    // unchanged.
    ASSERT_EQ(peer.hello("mallory"), "mallory");
    // The claimed sender alice is replaced by the connection's own name, and a frame with no
    // strings is attributed to mallory too.
    peer.send({'W', {"alice", "host"}, "spoofed"});
    peer.send({'W', {}, "nameless"});
    EXPECT_TRUE(printed("mallory spoofed\nmallory nameless\n")) << w.output();
}

TEST_F(NetHostilePeerTest, BrokenFramesAreDroppedAndTooLargeOnesEndTheConnection)
{
    server();
    tRawPeer peer;
    ASSERT_TRUE(peer.connectTo(port));
    ASSERT_EQ(peer.hello("mallory"), "mallory");
    // Each is dropped with whatever came with it, so the good frame comes after a pause.
    for (const char* broken : {"garbage", "\x07" "4!W99!", "\x07" "x!"}) {
        // Each malformed frame drops whatever else is buffered with it, so the pause keeps the
        // next frame from arriving in the same read and being lost too.
        peer.sendBytes(broken);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    peer.send({'W', {"mallory", "host"}, "still here"});
    EXPECT_TRUE(printed("mallory still here\n")) << w.output();
    // Malformed frames leave the connection open for at least 200 ms; a length one over the
    // 67108864 cap closes it.
    EXPECT_FALSE(peer.closedByPeer(200));
    peer.sendBytes("\x07" "67108865!W");
    EXPECT_TRUE(peer.closedByPeer());
}

TEST_F(NetHostilePeerTest, AnObjectThatHoldsAProgramMakesNothing)
{
    server("onreceiveobject [print \"got receiveobject [] print last .objects]");
    tRawPeer peer;
    ASSERT_TRUE(peer.connectTo(port));
    ASSERT_EQ(peer.hello("mallory"), "mallory");
    // A saved-object text; the cases add program lines after it, after a comment mark, as a
    // procedure, or before it, and only the bare text may yield an object.
    const std::string saved = "; language: \"english\"\r\n\r\n.new. [] [132 thing\r\n\t]\r\n\r\n";
    struct tCase {
        std::string body;
        const char* printed;
    };
    const tCase cases[] = {
        {saved + "print \"pwned\r\n", "got\n"},
        {saved + "#1'print \"pwned\r\n", "got\n"},
        {saved + "to pwned\r\nprint 1\r\nend\r\n", "got\n"},
        {"print \"pwned\r\n\r\n" + saved, "got\n"},
        {saved, "got\nthing1\n"},
    };
    for (const tCase& c : cases) {
        // Starts a run so that the output compared is only this case's, the lines printed since
        // the last run.
        w.run("");
        peer.send({'O', {"mallory", "host"}, c.body});
        EXPECT_TRUE(printed(c.printed)) << c.body << " printed " << w.output();
    }
}

TEST_F(NetHostilePeerTest, AReceivedObjectsOnLoadRunsOnlyWhereRunningIsAllowed)
{
    server("onreceiveobject [receiveobject [] print last .objects]");
    tRawPeer peer;
    ASSERT_TRUE(peer.connectTo(port));
    ASSERT_EQ(peer.hello("mallory"), "mallory");
    const std::string saved = "; language: \"english\"\r\n\r\n.new. [] [132 thing\r\n\tevent'onload [print \"loaded]"
                              "\r\n\t]\r\n\r\n";
    peer.send({'O', {"mallory", "host"}, saved});
    // The first object loads while running is off, so its onload prints nothing, even after 200
    // ms.
    EXPECT_TRUE(printed("thing1\n")) << w.output();
    run("wait 200");
    EXPECT_EQ(w.output(), "");
    run("ask \"srv [setrunenabled true]");
    peer.send({'O', {"mallory", "host"}, saved});
    EXPECT_TRUE(eventually([&] {
        const std::string out = w.output();
        // With running allowed, the second object's onload prints loaded; the two lines may come
        // in either order.
        return out.find("thing2\n") != std::string::npos && out.find("loaded\n") != std::string::npos;
    })) << w.output();
}

TEST_F(NetHostilePeerTest, TheServerTakesNoMoreParticipantsThanItsLimit)
{
    server();
    std::vector<std::unique_ptr<tRawPeer>> peers;
    // kMaxClients + 1 peers, all connecting at the socket level.
    for (size_t i = 0; i <= kMaxClients; ++i) {
        peers.push_back(std::make_unique<tRawPeer>());
        ASSERT_TRUE(peers.back()->connectTo(port)) << i;
    }
    // Only the one past the limit is closed; peers 0 and kMaxClients - 1, the first and last
    // accepted, still get their hello answered.
    EXPECT_TRUE(peers.back()->closedByPeer());
    EXPECT_EQ(peers.front()->hello("first"), "first");
    EXPECT_EQ(peers[kMaxClients - 1]->hello("last"), "last");
}

TEST_F(NetHostilePeerTest, AFloodWaitsInTheSocketNotInMemory)
{
    server("onreceive [wait 2]");
    tRawPeer peer;
    ASSERT_TRUE(peer.connectTo(port));
    ASSERT_EQ(peer.hello("mallory"), "mallory");
    std::string frames;
    for (int i = 0; i < 100000; ++i)
        frames += encodeFrame({'W', {"mallory"}, std::to_string(i)});
    // 100000 frames written at once while the handler waits on every message, so the queue fills
    // and stays full.
    peer.socket().write(frames.data(), static_cast<qint64>(frames.size()));
    tLogoNet& srv = serverObject();
    size_t most = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        peer.socket().waitForBytesWritten(10);
        // Samples the queue length while the socket keeps writing; the highest seen must be at the
        // cap or one below it, never above.
        most = std::max(most, srv.queuedMessages());
    }
    EXPECT_GE(most, kMaxQueuedMessages - 1);
    EXPECT_LE(most, kMaxQueuedMessages);
}

TEST_F(NetHostilePeerTest, ASilentServerLeavesUsersEmptyWithoutSpinning)
{
    std::promise<int> listening;
    std::promise<void> finished;
    // Says hello back, then never answers again. It listens before the port is handed out, so no other
    // program can take the port in between.
    std::thread peer([&listening, done = finished.get_future()] {
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost, 0)) {
            listening.set_value(0);
            return;
        }
        // The port is handed out only after listen succeeded; 0 tells the test thread that it
        // failed.
        listening.set_value(s.serverPort());
        if (!s.waitForNewConnection(5000))
            return;
        QTcpSocket* c = s.nextPendingConnection();
        c->waitForReadyRead(5000);
        c->readAll();
        // Answers one 'b' frame naming "quiet" after reading whatever the client sent, then keeps
        // the connection open without writing until the test ends.
        const std::string hello = encodeFrame({'b', {"quiet"}, "me"});
        c->write(hello.data(), static_cast<qint64>(hello.size()));
        c->waitForBytesWritten(1000);
        done.wait();
    });
    const int silentPort = listening.get_future().get();
    if (silentPort == 0) {
        // Joined before FAIL, which returns from the test and would otherwise leave a joinable
        // thread to be destroyed.
        peer.join();
        FAIL() << "no port to listen on";
    }
    rusage before{}, after{};
    run("new \"net [name c style client server 127.0.0.1 port " + std::to_string(silentPort)
        + " nickname me]\n\nask \"c [connect]");
    // CPU time is taken around the users request alone, not the connect.
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("print ask \"c [users]"), "\n");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime)
                       - seconds(before.ru_stime);
    // The request must wait at least 9.5 s and then answer an empty list, using under 5% of that
    // time in CPU, which busy polling would exceed.
    EXPECT_GE(wall, 9.5);
    EXPECT_LT(cpu, 0.05 * wall) << cpu << " s of CPU in " << wall << " s";
    // Releases the peer thread from done.wait so the join can finish.
    finished.set_value();
    peer.join();
}

} // namespace
