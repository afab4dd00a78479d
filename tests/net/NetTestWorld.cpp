/*
 * Shared pieces of the network tests: one process-wide Qt application made on demand, a loopback
 * port the system picked, text with each PORT replaced by that port, and a teardown that erases
 * live net object instances before stopping and reaping every registered process.
 */
#include "tests/net/NetTestWorld.h"

#include "net/NetObject.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/Eventually.h"

#include <QCoreApplication>
#include <QTcpServer>

namespace zembrio::testing {

void needCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_net";
    static char* argv[] = {name, nullptr};
    // Static, so the application and the argc and argv it was given live until the program ends; a
    // later call returns early above.
    static QCoreApplication application(argc, argv);
}

int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void tNetWorldTest::TearDown()
{
    std::vector<std::string> names;
    {
        tLockHeld held;
        for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject())
            if (dynamic_cast<tLogoNet*>(o) && o->isInstance() && o->alive())
                names.push_back(o->name());
    }
    for (const std::string& name : names)
        w.run("eraseobject \"" + name);
    for (const auto& p : processRegistry().snapshot())
        p->requestStop();
    eventually([] {
        processRegistry().reapFinished();
        return processRegistry().empty();
    });
    processRegistry().reapFinished();
}

std::string tNetWorldTest::withPort(std::string text) const
{
    const std::string number = std::to_string(port);
    // The search resumes at the inserted number, which holds no PORT, so with port 5000 the text
    // "PORT PORT" becomes "5000 5000".
    for (size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT", at))
        text.replace(at, 4, number);
    return text;
}

std::string tNetWorldTest::run(const std::string& text)
{
    const tRunResult r = w.run(withPort(text));
    EXPECT_EQ(r.error, std::nullopt) << r.message << " in " << text;
    return r.output;
}

} // namespace zembrio::testing
