// The text the saver writes for chosen objects passes the check that guards objects from other
// computers, and anything beyond the saver's forms is refused whole.
#include "core/names/NameTable.h"
#include "runtime/MainObj.h"
#include "shell/project/ProjectSaver.h"
#include "shell/project/SavedObjectForms.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class SavedObjectFormsTest : public ::testing::Test {
protected:
    tRuntimeWorld w;

    // A page with a turtle that has a variable, a picture in a variable and a behaviour, and a class with
    // a procedure: every form the saver writes for objects.
    std::string savedObjects()
    {
        const tRunResult r = w.run("newclass [] \"walker [speed 3]\n\n"
                                   "walker'to step\nforward :speed\nend\n\n"
                                   "new \"page [name p1]\n\n"
                                   "ask \"p1 [new \"turtle [name t heading 30] ask \"t [haveown \"steps 4 "
                                   "haveown \"look getimage [0 0 2 2] addbehaviour \"walker]]");
        EXPECT_EQ(r.error, std::nullopt) << r.message;
        tLockHeld held;
        tSaveRequest request;
        request.whole = false;
        request.objects = {w.main().child(Intern("walker")), w.main().child(Intern("p1"))};
        std::vector<tValue> images;
        return projectText(request, images);
    }
};

TEST_F(SavedObjectFormsTest, WhatTheSaverWritesPasses)
{
    const std::string text = savedObjects();
    for (const char* form : {".new. ", "newclass ", "'to step", "'haveown \"look .loadimage 2", "'.addbehaviour"})
        EXPECT_NE(text.find(form), std::string::npos) << form << " in\n" << text;
    tLockHeld held;
    EXPECT_EQ(logoErrorOf([&] { checkSavedObjectText(text); }), std::nullopt) << text;
    const std::string one = "; language: \"english\"\r\n\r\n.new. [] [132 thing\r\n\t]\r\n\r\n";
    EXPECT_EQ(logoErrorOf([&] { checkSavedObjectText(one); }), std::nullopt) << one;
}

TEST_F(SavedObjectFormsTest, AnythingElseIsRefusedWhole)
{
    const std::string text = savedObjects();
    const std::string refused[] = {
        text + "print \"pwned\r\n",
        "print \"pwned\r\n\r\n" + text,
        text + "#1'print \"pwned\r\n",
        text + "#9'haveown \"x .loadimage 1\r\n", // a number no object has
        text + "to pwned\r\nprint 1\r\nend\r\n",  // a procedure of the main object
        text + "#1'haveown \"x [1 2]\r\n",         // a variable's value is no picture
        text + "make \"x 1\r\n",
        text + ".setstate. [\r\n\t]\r\n",
        text + ".new. [] [132 \"a\r\n\t] print 1\r\n",
        text + ".new. [] [\"a 132\r\n\t]\r\n",
        text + "newclass [] \"c [] run [print 1]\r\n",
        text + "[print 1]\r\n",
        text + "\"word\r\n",
        text + ".new. [] [132 \"a\r\n", // does not read
    };
    tLockHeld held;
    for (const std::string& t : refused)
        EXPECT_EQ(logoErrorOf([&] { checkSavedObjectText(t); }), erZembrioProject) << t;
}

} // namespace
