// Net objects of one runtime talking over the loopback interface: who gets what, the names the server
// gives, the answers to "users" and "info", run requests allowed and refused, and the errors of the
// commands and properties.
#include "core/errors/ErrorConst.h"
#include "tests/net/NetTestWorld.h"
#include "tests/support/Eventually.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Fixture for one runtime holding a server and clients that reach it over 127.0.0.1.
class NetObjectsTest : public tNetWorldTest {
protected:
    // The port as text, for the expected answers of info.
    const std::string portText = std::to_string(port);

    // A server "host" and clients named as asked; each prints what it receives as [who sender message].
    void participants(const std::vector<std::string>& clients)
    {
        // The server's lines are tagged "host", the nickname it takes.
        run("new \"net [name srv style server port PORT nickname host "
            "onreceive [print (list \"host sender message)]]\n\nask \"srv [connect]");
        for (const std::string& c : clients)
            run("new \"net [name " + c + " style client server 127.0.0.1 port PORT nickname " + c
                + " onreceive [print (list \"" + c + " sender message)]]\n\nask \"" + c + " [connect]");
    }

    // The lines printed since the last run, sorted (processes print in any order), once there are n.
    std::vector<std::string> lines(size_t n)
    {
        std::vector<std::string> got;
        // The result of eventually is ignored: when n lines never arrive, the lines that did are
        // returned and the comparison fails with them; lines(0) returns at once with whatever is
        // there.
        eventually([&] {
            got.clear();
            std::istringstream in(w.output());
            for (std::string line; std::getline(in, line);)
                got.push_back(line);
            return got.size() >= n;
        });
        // Sorted, so expected lists are written in sorted order too: "1" comes before "alice host
        // OK".
        std::sort(got.begin(), got.end());
        return got;
    }
};

TEST_F(NetObjectsTest, MessagesReachWhomTheyName)
{
    participants({"alice", "bob", "carol"});
    struct tCase {
        const char* send;
        std::vector<std::string> printed;
    };
    const tCase cases[] = {
        {"ask \"alice [send \"bob \"hi]", {"bob alice hi"}},
        {"ask \"alice [send [] [a list]]", {"bob alice [a list]", "carol alice [a list]", "host alice [a list]"}},
        {"ask \"alice [(send \"everyone)]", {"bob alice everyone", "carol alice everyone", "host alice everyone"}},
        {"ask \"alice [send [bob CAROL] \"two]", {"bob alice two", "carol alice two"}},
        {"ask \"srv [send \"alice \"fromhost]", {"alice host fromhost"}},
        {"ask \"srv [send [] \"all]", {"alice host all", "bob host all", "carol host all"}},
        {"ask \"bob [send \"host [1 [2 3]]]", {"host bob [1 [2 3]]"}},
    };
    for (const tCase& c : cases) {
        run(c.send);
        EXPECT_EQ(lines(c.printed.size()), c.printed) << c.send;
        // Nobody else gets it later either.
        run("wait 100");
        EXPECT_EQ(lines(0), std::vector<std::string>{}) << c.send;
    }
}

TEST_F(NetObjectsTest, TheServerMakesNamesUnique)
{
    participants({"bob"});
    // Duplicate nicknames get a number: bob becomes bob1, Bob becomes Bob2, host becomes host1,
    // giving the list checked below.
    run("new \"net [name b2 style client server 127.0.0.1 port PORT nickname bob]\n\nask \"b2 [connect]");
    run("new \"net [name b3 style client server 127.0.0.1 port PORT nickname Bob]\n\nask \"b3 [connect]");
    run("new \"net [name h2 style client server 127.0.0.1 port PORT nickname host]\n\nask \"h2 [connect]");
    EXPECT_EQ(run("print ask \"b3 [users]\n\nprint ask \"srv [users]"),
              "host bob bob1 Bob2 host1\nhost bob bob1 Bob2 host1\n");
    // A new name is made unique the same way.
    run("ask \"b3 [setnickname \"bob1]");
    EXPECT_TRUE(eventually([&] { return run("print ask \"srv [users]") == "host bob bob1 bob2 host1\n"; }));
}

TEST_F(NetObjectsTest, InfoAboutParticipants)
{
    participants({"alice"});
    const std::string aboutAlice = run("print ask \"alice [info \"alice]");
    // Asked about itself, alice gets four fields: the loopback address three times, then the port.
    EXPECT_EQ(aboutAlice, "127.0.0.1 127.0.0.1 127.0.0.1 " + portText + "\n");
    EXPECT_EQ(run("print ask \"alice [info \"host]"), "0.0.0.0 " + portText + "\n");
    EXPECT_EQ(run("print ask \"alice [info \"nobody]\n\nprint ask \"srv [info \"nobody]"), "\n\n");
}

TEST_F(NetObjectsTest, RunRequests)
{
    participants({"alice"});
    struct tCase {
        const char* request;
        bool enabled;
        std::vector<std::string> printed;
    };
    const tCase cases[] = {
        // Not allowed: the instructions arrive as a list, and the requester hears why.
        {"sendrun \"host [print 1]", false,
         {"alice host Error in instructions from the network: runenabled \"false", "host alice [print 1]"}},
        {"sendrun \"host [print 1]", true, {"1", "alice host OK"}},
        // The value the instructions leave is the one the evaluator names in its error.
        {"sendrun \"host [3 + 4]", true, {"alice host [OK: 3]"}},
        {"sendrun \"host [sum 3 4]", true, {"alice host [OK: 7]"}},
        {"sendrun \"host [nosuchprocedure]", true,
         {"alice host Error in instructions from the network: I don't know how to nosuchprocedure, Perhaps it is "
          "misspelled, or it has not been defined yet."}},
        {"sendrun \"host [print [1 2]]", true, {"1 2", "alice host OK"}},
    };
    for (const tCase& c : cases) {
        // Each case sets the server's permission first, since the cases flip it back and forth.
        run(std::string("ask \"srv [setrunenabled ") + (c.enabled ? "true" : "false") + "]");
        run(std::string("ask \"alice [") + c.request + "]");
        EXPECT_EQ(lines(c.printed.size()), c.printed) << c.request << " enabled " << c.enabled;
    }
}

TEST_F(NetObjectsTest, Errors)
{
    struct tCase {
        const char* text;
        errorConst error;
    };
    const tCase cases[] = {
        {"new \"net [name n style sometimes]", erExpectNetStyle},
        {"new \"net [name n port 0]", erMinMax},
        {"new \"net [name n port 65536]", erMinMax},
        {"new \"net [name n style client]\n\nask \"n [connect]", erServerMissing},
        {"new \"net [name n style client server 127.0.0.1 port PORT]\n\nask \"n [connect]", erServerConnect},
        {"new \"net [name n]\n\nask \"n [send [] \"hi]", erNoConnection},
        {"new \"net [name n style server port PORT]\n\nask \"n [connect]\n\n"
         "new \"net [name m style server port PORT]\n\nask \"m [connect]",
         erServerStart},
        {"new \"net [name n style server port PORT]\n\nask \"n [connect]\n\nask \"n [send [[a]] \"hi]", erBadStructure},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
        // Erases n and m so that the next case can make objects with the same names; each case
        // runs in the same world.
        w.run("eraseobject \"n\n\neraseobject \"m");
    }
}

TEST_F(NetObjectsTest, APortInUseCannotBeServed)
{
    QTcpServer other;
    // Another listener holds the port for the whole test, so the net server fails to set up; this
    // error differs from erServerStart.
    ASSERT_TRUE(other.listen(QHostAddress::AnyIPv4, static_cast<quint16>(port)));
    EXPECT_EQ(errorOf("new \"net [name n style server port PORT]\n\nask \"n [connect]"), erServerSetting);
}

TEST_F(NetObjectsTest, PropertiesAndState)
{
    EXPECT_EQ(run("new \"net [name n]\n\nprint ask \"n [(list style port runenabled nickname server connected? "
                  "message sender)]"),
              "no 51 false   false [] []\n");
    participants({"alice"});
    EXPECT_EQ(run("print ask \"alice [connected?]\n\nask \"alice [disconnect]\n\nprint ask \"alice [connected?]"),
              "true\nfalse\n");
    // The status texts arrive one at a time, each with its event.
    EXPECT_TRUE(eventually([&] { return run("print ask \"alice [status]") == "Disconnected\n"; }));
}

} // namespace
