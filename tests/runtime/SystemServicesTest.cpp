// Options, timers, dates and the value constructors of the main object through the real runtime: the
// errors (a scenario stops at its first one), the pool report, and the date and time formatting.
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/services/DateFormat.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Each test gets its own tRuntimeWorld, but the settings reached through options() are global, so
// the constructor and destructor reset them and no test sees another's settings.
class SystemServicesTest : public ::testing::Test {
protected:
    SystemServicesTest() { resetOptions(); }
    ~SystemServicesTest() override { resetOptions(); }

    tRuntimeWorld w;
};

// One script and the first error it must stop at; when culprit is set, it must match the value the
// error names.
struct tErrorCase {
    const char* text;
    errorConst error;
    const char* culprit = nullptr; // checked when given
};

TEST_F(SystemServicesTest, ErrorsNameTheCulprit)
{
    // A day above 31 or a month above 12 is erMinMax, while a day that is in range but absent from
    // that month, as with 30 February 2020 or 29 February 2023, is erBadStructure. So is a list
    // with two or five numbers. A fraction of 1000 is out of range under the default millisecond
    // unit, and 100 is out of range once timeunit is 100, so the upper bound follows the time
    // unit.
    const tErrorCase cases[] = {
        // setoption: a list of known names, each with a value in range
        {"setoption \"ansi", erExpectList, "ansi"},
        {"setoption [ansi 1 sound]", erBadStructure},
        {"setoption [colour 1]", erBadValue, "colour 1"},
        {"setoption [version 2]", erBadValue},
        {"setoption [[ansi] 1]", erBadValue},
        {"setoption [ellapseunit 50]", erBadValue, "50"},
        {"setoption [timeunit 1]", erBadValue},
        {"setoption [ellapseunit \"x]", erExpectNumber},
        {"setoption [strict 3]", erMinMax},
        {"setoption [ansi -1]", erMinMax},
        {"setoption [octaves 0]", erMinMax},
        {"setoption [thresholdy2k 100]", erMinMax},
        {"setoption [fkeys 13]", erMinMax},
        {"setoption [error 2]", erMinMax},
        {"setoption [picker red]", erExpectList},
        {"print option \"colour", erBadValue, "colour"},
        {"print option [ansi]", erBadValue},
        // timers take at most a name
        {"print (timer 1 2)", erTooManyInputs},
        {"(resettimer \"a \"b)", erTooManyInputs},
        {"print (timer [a])", erExpectWord},
        // dates: [day month year weekday], a real date of years 1 to 9999
        {"print (dateword \"x [1 2])", erBadStructure},
        {"print (dateword \"x [1 2 2000 3 4])", erBadStructure},
        {"print (dateword \"x [30 2 2020])", erBadStructure},
        {"print (dateword \"x [29 2 2023])", erBadStructure},
        {"print (dateword \"x [1 1 10000])", erBadStructure},
        {"print (dateword \"x [32 1 2020])", erMinMax, "32"},
        {"print (dateword \"x [1 13 2020])", erMinMax},
        {"print (dateword \"x [1 1 2020 7])", erMinMax},
        {"print (dateword \"x \"today)", erExpectList},
        {"print (dateword \"x [1 1 2020] 3)", erTooManyInputs},
        // times: [hour minute second fraction], the fraction in the time unit
        {"print (timeword \"x [1 2 3 4 5])", erBadStructure},
        {"print (timeword \"x [25])", erMinMax},
        {"print (timeword \"x [1 60])", erMinMax},
        {"print (timeword \"x [1 2 3 1000])", erMinMax},
        {"setoption [timeunit 100] print (timeword \"x [1 2 3 100])", erMinMax},
        {"print (timeword \"x 5)", erExpectList},
        {"print (timeword \"x [] 3)", erTooManyInputs},
        // the value constructors
        {"print (sum \"a 1)", erExpectNumber, "a"},
        {"print (sum 1 \"a)", erExpectNumber, "a"},
        {"print (sum 1 \"true)", erExpectNumber},
        {"print (product [1 2] \"a)", erExpectNumber},
        {"print (sum 1 [1 2] 3)", erExpectNumber},
        {"show (sum [1 2] [1 2 3])", erBadStructure},
        {"print (product 1e3000 1e3000)", erReal},
        {"print (bitand 1 [2])", erMinMax},
        {"print (bitor [1] 2)", erExpectNumber},
        {"print (bitxor 1 \"a)", erExpectNumber},
        {"print word [a] \"b", erExpectWord},
    };
    for (const tErrorCase& c : cases) {
        // Every case runs in the same world; the message of the error actually raised is printed
        // when the number does not match.
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, c.error) << c.text << "\n" << r.message;
        if (c.culprit) {
            EXPECT_EQ(r.culprit, c.culprit) << c.text;
        }
        // Cases such as the one setting timeunit 100 change the global options, which would shift
        // the ranges that later cases are checked against.
        resetOptions();
    }
}

TEST_F(SystemServicesTest, ResetRestoresOptionDefaultsButKeepsStrictnessAndAnsi)
{
    // Each option is given a value other than the one checked after Reset, so every check shows a
    // restored value rather than an untouched one. strict and ansi land in gValueSettings, not in
    // tOptions.
    ASSERT_FALSE(w.run("setoption [picker [red] colourcursor 0 sound 0 thresholdy2k 40 ellapseunit 10 "
                       "timeunit 100 strict 2 ansi 1 fkeys 0]")
                     .error);
    // Reset puts back the tOptions values, for instance thresholdy2k 40 back to 10 and both units
    // back to milliseconds, but leaves gValueSettings as setoption left it.
    w.main().Reset();
    const tOptions& o = options();
    EXPECT_FALSE(o.pickerList);
    EXPECT_EQ(o.colourCursor, 1);
    EXPECT_EQ(o.sound, 1);
    EXPECT_EQ(o.yearThreshold, 10);
    EXPECT_EQ(o.elapseUnit, tuMilliseconds);
    EXPECT_EQ(o.timeUnit, tuMilliseconds);
    EXPECT_EQ(o.functionKeys, 1);
    EXPECT_EQ(gValueSettings.strictness, 2);
    EXPECT_TRUE(gValueSettings.ansiOutput);
}

// The report's lines as label -> number, in order.
std::vector<std::pair<std::string, int64_t>> reportLines(const std::string& output)
{
    // The label runs up to the first non-space after '=', so it keeps the '=' and its padding. For
    // example, "stack=           42" gives the label "stack=           " and the value 42, and
    // every label compared below must match that spacing exactly.
    std::vector<std::pair<std::string, int64_t>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        const size_t number = line.find_first_not_of(' ', eq + 1);
        lines.emplace_back(line.substr(0, number), std::stoll(line.substr(number)));
    }
    return lines;
}

TEST_F(SystemServicesTest, MemoryReportCountsPoolsAndHeapCells)
{
    const tRunResult before = w.run(".mem");
    ASSERT_FALSE(before.error) << before.message;
    const auto lines = reportLines(before.output);
    const char* labels[] = {"used listboxes=  ", "allocated listboxes=  ", "deallocated listboxes=  ",
                            "total listboxes=  ", "free intboxes=      ", "free realboxes=     ",
                            "free stringboxes=   ", "free boolboxes=     ", "active wordboxes =  ",
                            "stack=           ", "used bitmaps=    "};
    // Checking the exact lines in order first means the map built below cannot hide a missing or
    // renamed line.
    ASSERT_EQ(lines.size(), std::size(labels));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].first, labels[i]);
    std::map<std::string, int64_t> n;
    for (const auto& [label, value] : lines)
        n[label] = value;
    // A free count can only range from an empty pool to a full one of kValuePoolSize boxes.
    for (const char* pool : {"free intboxes=      ", "free realboxes=     ", "free stringboxes=   ",
                             "free boolboxes=     "}) {
        EXPECT_GE(n[pool], 0) << pool;
        EXPECT_LE(n[pool], kValuePoolSize) << pool;
    }

    // A list longer than the cell pool empties it; the rest of its cells come from the heap.
    const tRunResult after = w.run("make \"l [] repeat 12000 [make \"l fput 1 :l] .mem");
    ASSERT_FALSE(after.error) << after.message;
    std::map<std::string, int64_t> m;
    for (const auto& [label, value] : reportLines(after.output))
        m[label] = value;
    // 12000 cells exceed the pool, so every pooled cell is in use, and at least 12000 -
    // kListCellPoolSize more were allocated since the first report.
    EXPECT_EQ(m["used listboxes=  "], kListCellPoolSize);
    EXPECT_GE(m["allocated listboxes=  "] - n["allocated listboxes=  "], 12000 - kListCellPoolSize);
    EXPECT_GE(m["total listboxes=  "], 12000);

    // Freed and made again: cells kept for reuse beyond the pool still count as freed and allocated.
    std::map<std::string, int64_t> freed, again;
    // The two commands run in this order on the same world. freed is taken after :l is replaced by
    // an empty list, and again after the same 12000 cells are built once more.
    for (const auto& [command, figures] : {std::pair{"make \"l [] .mem", &freed},
                                           std::pair{"repeat 12000 [make \"l fput 1 :l] .mem", &again}}) {
        const tRunResult result = w.run(command);
        ASSERT_FALSE(result.error) << result.message;
        for (const auto& [label, value] : reportLines(result.output))
            (*figures)[label] = value;
    }
    // After freeing, the heap cells count as deallocated and the total falls by more than 11000.
    // Rebuilding allocates them again and raises the total by about 12000.
    EXPECT_GE(freed["deallocated listboxes=  "] - m["deallocated listboxes=  "], 12000 - kListCellPoolSize);
    EXPECT_LT(freed["total listboxes=  "], m["total listboxes=  "] - 11000);
    EXPECT_GE(again["allocated listboxes=  "] - m["allocated listboxes=  "], 12000 - kListCellPoolSize);
    EXPECT_NEAR(again["total listboxes=  "] - freed["total listboxes=  "], 12000, 50); // and the instructions'
}

TEST(DateFormatTest, FieldsAndLiterals)
{
    // The time is 9 February 2024 at 15:04:03.007. setDate fills the weekday, which "DDD" shows as
    // Fri, and fraction 7 with fractionDigits 3 gives the fraction field a width of three.
    tDateTime when;
    ASSERT_TRUE(setDate(when, 2024, 2, 9));
    when.hour = 15;
    when.minute = 4;
    when.second = 3;
    when.millisecond = 7;
    when.fraction = 7;
    when.fractionDigits = 3;
    // A leading "mm" stays the month, so "mm hh mm" gives 02 and then 04 for the minutes, and "n"
    // is always minutes. Quoted text is copied without its quotes, an unclosed quote runs to the
    // end, and a lone "x" stays literal in a date format.
    const struct {
        const char* format;
        bool timeFormat;
        const char* expected;
    } cases[] = {
        {"dd.mm.yyyy", false, "09.02.2024"},
        {"d.m.yy", false, "9.2.24"},
        {"DDD, D MMM YYYY", false, "Fri, 9 Feb 2024"},
        {"dddd mmmm", false, "Friday February"},
        {"hh:mm", false, "15:04"},      // minutes right after an hour
        {"mm hh mm", false, "02 15 04"},
        {"hh:nn:ss.zzz", false, "15:04:03.007"},
        {"h:n:s.z", false, "15:4:3.7"},
        {"mm:ss", true, "04:03"},       // time formats: m is always minutes
        {"hhhh:mm:ss.xx", true, "15:04:03.007"},
        {"h:mm am/pm", true, "3:04 pm"},
        {"h AM/PM", true, "3 PM"},
        {"h a/p", true, "3 p"},
        {"hh ampm", true, "03 PM"},
        {"'dd' \"mm\" x dd", false, "dd mm x 09"},
        {"'unclosed d", false, "unclosed d"},
        {"", false, ""},
    };
    // With an am/pm marker the hour follows a twelve-hour clock, so 15 prints as 3 with h and as
    // 03 with hh. The marker keeps the case it is written in, and "ampm" prints PM.
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.format, when, c.timeFormat), c.expected) << c.format;

    // Twelve-hour clocks: midnight and noon are 12.
    when.hour = 0;
    EXPECT_EQ(formatDateTime("h am/pm", when, true), "12 am");
    when.hour = 12;
    EXPECT_EQ(formatDateTime("h am/pm", when, true), "12 pm");
    // The fraction is as wide as its unit.
    when.fraction = 5;
    when.fractionDigits = 2;
    EXPECT_EQ(formatDateTime("xx", when, true), "05");
}

TEST(DateFormatTest, OnlyRealDatesAreSet)
{
    tDateTime when;
    // 2000 is a leap year since it divides by 400, while 1900 below does not and has no 29
    // February. Years run from 1 to 9999.
    EXPECT_TRUE(setDate(when, 2000, 2, 29));
    EXPECT_EQ(when.weekday, 2); // a Tuesday
    EXPECT_TRUE(setDate(when, 1, 1, 1));
    EXPECT_TRUE(setDate(when, 9999, 12, 31));
    const struct {
        int year, month, day;
    } invalid[] = {{1900, 2, 29}, {2023, 4, 31}, {0, 1, 1}, {10000, 1, 1},
                   {2000, 0, 1},  {2000, 13, 1}, {2000, 1, 0}, {2000, -1, -1}};
    // setDate answers false for each of these, whether the year, month or day is out of range or
    // the day does not exist in that month.
    for (const auto& d : invalid)
        EXPECT_FALSE(setDate(when, d.year, d.month, d.day)) << d.year << "-" << d.month << "-" << d.day;
}

TEST(OptionsTest, DurationsAreClampedAndConverted)
{
    resetOptions();
    // This is 2^31 - 1, the cap on every converted duration.
    const int64_t max = (int64_t(1) << 31) - 1;
    EXPECT_EQ(elapseToMilliseconds(250), 250);
    // Negative durations become 0, and any duration beyond the cap is clamped to it. That includes
    // INT32_MAX hundredths, which at ten milliseconds each would be 21474836470.
    EXPECT_EQ(elapseToMilliseconds(-5), 0);
    EXPECT_EQ(elapseToMilliseconds(INT64_MAX), max);
    options().elapseUnit = tuHundredths;
    EXPECT_EQ(elapseToMilliseconds(5), 50);
    EXPECT_EQ(elapseToMilliseconds(INT32_MAX), max);
    // Halves round up: 1234 ms is 123.4 hundredths and becomes 123, while 1235 ms is 123.5 and
    // becomes 124.
    EXPECT_EQ(millisecondsToElapseUnit(1234), 123);
    EXPECT_EQ(millisecondsToElapseUnit(1235), 124);
    // In tenths each unit is 100 ms, so 123456 ms is 1234.56 tenths and rounds to 1235.
    options().elapseUnit = tuTenths;
    EXPECT_EQ(elapseToMilliseconds(3), 300);
    EXPECT_EQ(elapseToMilliseconds(INT64_MIN), 0);
    EXPECT_EQ(millisecondsToElapseUnit(123456), 1235); // a timer is not capped at one second
    // Restores the millisecond unit so that the global options are left as the next test expects.
    resetOptions();

    // The fraction of "time": rounded, and capped below one second.
    EXPECT_EQ(millisecondsToTimeUnit(994, tuMilliseconds), 994);
    EXPECT_EQ(millisecondsToTimeUnit(994, tuHundredths), 99);
    // 994 ms is 9.94 tenths, which would round to 10, a whole second, so it is held at 9. 149 ms
    // is 1.49 tenths and rounds down to 1.
    EXPECT_EQ(millisecondsToTimeUnit(994, tuTenths), 9);
    EXPECT_EQ(millisecondsToTimeUnit(44, tuHundredths), 4);
    // 44 ms is 4.4 hundredths and 45 ms is 4.5, so the halfway point rounds up.
    EXPECT_EQ(millisecondsToTimeUnit(45, tuHundredths), 5);
    EXPECT_EQ(millisecondsToTimeUnit(149, tuTenths), 1);
}

} // namespace
