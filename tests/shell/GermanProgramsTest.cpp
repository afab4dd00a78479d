// Programs written in German run in a German runtime: every name in them comes from the German
// dictionary, names fold their umlauts as the code page does, and errors read in German.
#include "platform/CodePage.h"
#include "shell/ApplicationDictionary.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// what names the case both in messages and as the generated test name; error is set only for
// programs that must fail, and message is compared only then.
struct tGermanProgram {
    const char* what;
    const char* program;
    const char* output;
    std::optional<errorConst> error = std::nullopt;
    const char* message = "";
};

// UTF-8 in the source, as a user types it; the runtime's text is the code page.
const tGermanProgram kPrograms[] = {
    {"arithmetic",
     "drucke (liste 3 + 4 * 2 summe 1 2 differenz 10 4 produkt 3 4 wurzel 16 runde 2.6 ganzzahl 7.9 quotient 7 2)",
     "11 3 6 12 4 3 7 3.5\n"},
    {"words, lists and booleans",
     "drucke (liste ohneerstes [a b c] erstes \"Zembrio vornean 1 [2 3] anzahl [x y] leer? [] zahl? \"12)",
     "[b c] Z [1 2 3] 2 wahr wahr\n"},
    {"procedures, recursion and loops",
     "lerne fakultät :n\nwennsonst :n = 0 [rückgabe 1] [rückgabe :n * fakultät :n - 1]\nende\n\n"
     "drucke fakultät 5\n\nwh 3 [schreibe zähler] drucke \"\n\nmerke \"x 5\n\ndrucke wertvon \"x",
     "120\n123\n5\n"},
    // The umlauts fold onto their base letters, capital or small; the sharp s has no other form.
    {"umlauts in names and words",
     "lerne Äpfel :n\nrückgabe :n * 2\nende\n\ndrucke (liste äpfel 1 ÄPFEL 2 apfel 3)\n\n"
     "drucke (liste gleich? \"Übung \"übung gleich? \"Straße \"STRAßE gleich? \"Straße \"strasse)",
     "2 4 6\nwahr wahr falsch\n"},
    {"objects, classes and events",
     "neueklasse [] \"tier [beine 4]\n\ntier'lerne sprich\ndrucke [wau wau]\nende\n\n"
     "neu \"tier [name rex farbe braun beiklick [drucke \"klick]]\n\n"
     "frage \"rex [drucke (liste beine farbe meinname) sprich löseaus \"beiklick]",
     "4 braun rex\nwau wau\nklick\n"},
    {"a page with a turtle",
     "neu \"seite [name wiese hintergrundfarbe \"weiß]\n\n"
     "frage \"wiese [neu \"schildkröte [name toni stiftfarbe \"rot]\n"
     "  frage \"toni [vw 50 re 90 vw 30 drucke (liste pos richtung stiftfarbe) stifthoch drucke stift]\n"
     "  drucke (liste farbebei [0 25] farbebei [15 50] farbebei [-10 -10])]",
     "[30 50] 90 12\nstifthoch\n12 12 15\n"},
    {"an error",
     "drucke :nix", "", erNoVal, "nix hat keinen Wert\r\nGib ihm zuerst einen Wert, zum Beispiel mit merke."},
};

// GoogleTest prints a parameter with this PrintTo, so a failing case shows its description instead
// of the raw bytes of the struct.
void PrintTo(const tGermanProgram& program, std::ostream* out)
{
    *out << program.what;
}

class GermanPrograms : public ::testing::TestWithParam<tGermanProgram> {
protected:
    // The German hint is set before the cached application dictionary is dropped, so error
    // messages are looked up in German; TearDown drops it again so later suites do not inherit the
    // German one.
    void SetUp() override
    {
        setApplicationLanguageHint("german");
        forgetApplicationDictionary();
    }
    void TearDown() override { forgetApplicationDictionary(); }
};

} // namespace

TEST_P(GermanPrograms, RunWithTheirOutput)
{
    // The runtime itself is created for German, separately from the application dictionary chosen
    // in SetUp.
    tRuntimeWorld world("german");
    const tGermanProgram& p = GetParam();
    std::string program;
    size_t bad = 0;
    // The table is written in UTF-8 while the runtime reads the code page, so each program is
    // converted first; bad is streamed if the conversion fails.
    ASSERT_TRUE(utf8ToCodePage(p.program, program, bad)) << bad;
    const tRunResult result = world.run(program);
    EXPECT_EQ(result.output, p.output);
    // result.message is streamed so an unexpected error shows its text as well as its number.
    EXPECT_EQ(result.error, p.error) << result.message;
    if (p.error) {
        // The message is compared exactly, including the "\r\n" that joins its two sentences.
        EXPECT_EQ(result.message, p.message);
    }
}

// Test names keep only the letters and digits of what, so "words, lists and booleans" becomes
// "wordslistsandbooleans"; two descriptions that differ only in punctuation or spaces would
// produce the same name.
INSTANTIATE_TEST_SUITE_P(Table, GermanPrograms, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<tGermanProgram>& info) {
                             std::string name;
                             // The cast to unsigned char keeps bytes above 127 from reaching
                             // isalnum as negative values.
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
