/*
 * Pins how Log::Format merges arguments into a template and how Log::FloatText prints floating
 * point numbers. Each table row holds a string that is formatted while the table is built, next to
 * the text it must equal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/log/Log.h"

namespace spool {
namespace {

TEST(LogFormat, ReplacesPositionalPlaceholdersByTheirArguments) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // The index picks the argument, so order and repeats are free: "{1}-{0}-{1}" with "a" and 2
    // gives "2-a-2". Doubled braces collapse to single ones and shield the index between them,
    // which is why "{{0}} is {0}" with 5 gives "{0} is 5".
    const Case cases[] = {
        {Log::Format("Try Move From Queue - {0}", 3), "Try Move From Queue - 3"},
        {Log::Format("<color=orange>Try Move From Queue - {0}</color>", 0),
         "<color=orange>Try Move From Queue - 0</color>"},
        {Log::Format("{1}-{0}-{1}", "a", 2), "2-a-2"},
        {Log::Format("LevelAttempt{0}.{1}", 7, 2), "LevelAttempt7.2"},
        {Log::Format("no placeholders"), "no placeholders"},
        {Log::Format("{0}", std::string("owned")), "owned"},
        {Log::Format("{0}", std::string_view("view")), "view"},
        {Log::Format("{0} {1}", true, false), "true false"},
        {Log::Format("{0}", -2147483647 - 1), "-2147483648"},
        {Log::Format("{0}", 'x'), "x"},
        // Braces that are no placeholder, and placeholders without an argument, stay as written.
        {Log::Format("{{0}} is {0}", 5), "{0} is 5"},
        {Log::Format("{2} {0}", 1), "{2} 1"},
        {Log::Format("{x} {} {-1} { 0} {0", 1), "{x} {} {-1} { 0} {0"},
        {Log::Format("a}b{", 1), "a}b{"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(LogFormat, WritesFloatsInTheirShortestRoundTripForm) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Float and double keep their own precision: a third needs 8 digits as a float but 16 as a
    // double, and 0.1f must not show the extra digits it would gain when widened to double.
    const Case cases[] = {
        {Log::Format("{0}", 0.1f), "0.1"},
        {Log::Format("{0}", 0.1), "0.1"},
        {Log::Format("{0}", 3.0f), "3"},
        {Log::Format("{0}", -2.5), "-2.5"},
        {Log::Format("{0}", 1.0f / 3.0f), "0.33333334"},
        {Log::Format("{0}", 1.0 / 3.0), "0.3333333333333333"},
        {Log::Format("{0}", 1e20f), "1e+20"},
        {Log::Format("{0}", std::numeric_limits<double>::infinity()), "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(std::stof(Log::FloatText(1.0f / 3.0f)), 1.0f / 3.0f);
    // The double just above 1 is the hardest neighbour: losing its last printed digit would make
    // it read back as 1.
    EXPECT_EQ(std::stod(Log::FloatText(std::nextafter(1.0, 2.0))), std::nextafter(1.0, 2.0));
}

}  // namespace
}  // namespace spool
