// A project that sits in a dialog or a pop-up menu on a real display still ends at its time-out: the
// waiting process wakes on its stop and closes what it had opened. Needs a display (the tests run it
// under a virtual X server); elsewhere the dialogs answer at once and there is nothing to wait for.
#include "ShellTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace zembrio::test {
namespace {

class StopWhileAsking : public ShellTest {};

TEST_F(StopWhileAsking, TimeOutEndsAProjectWaitingForAnAnswerWithinHalfASecond)
{
    if (!std::getenv("ZEMBRIO_TEST_DISPLAY"))
        GTEST_SKIP() << "needs a display";
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"messagebox", "messagebox \"Waiting\n"},
        {"dialogbox", "print dialogbox \"Waiting?\n"},
        {"readworddialog", "print readworddialog\n"},
        {"readlistdialog", "print readlistdialog\n"},
        {"popup", "print popup [[one] [two]] [100 100]\n"},
        {"dialog in a launched process", "launch [print dialogbox \"Waiting?]\nforever [wait 10]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("asking.zbt");
        writeFile(file, bytesOf(c.text));
        QProcess run;
        QElapsedTimer clock;
        clock.start();
        run.start(QString::fromStdString(std::string(ZEMBRIO_BIN_DIR) + "/zembrio-run"),
                  {"--timeout", "1", QString::fromStdString(file)});
        ASSERT_TRUE(run.waitForFinished(10000));
        const qint64 took = clock.elapsed();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 3) << run.readAllStandardError().toStdString();
        EXPECT_LT(took, 1500);
    }
}

} // namespace
} // namespace zembrio::test
