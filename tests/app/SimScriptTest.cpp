/*
 * Checks the script language without running a game: how text becomes commands, which message a
 * faulty script gives, and how an expression is looked up in a JSON dump and compared. Parsing
 * yields either a full list of commands or an error with its line number. Expressions go through
 * three steps: parse the text, look up its path, then compare the value found, which is only
 * possible when the lookup gave one.
 */
#include <gtest/gtest.h>

#include "app/sim/SimScript.h"

using namespace spool::sim;
using K = Command::Kind;

TEST(SimScript, ParsesEveryCommandWithItsArguments) {
    Script s = ParseScript(R"(# a comment line
frames 10
seconds 1.5   # trailing comment
until levels.IsGameStarted == true within 5
until reel.woundAmount >= 2
expect store.LevelCounter == 3
touch began 540 960
touch moved 560.5 960
touch ended
tap pivot 0
hold pivot 1 0.5
swipe pivot 2 120 -4
swipe pivot 2 120 -4 10
hold screen 2
press LevelsController.NextLevel
relaunch
dump out/state.json
expect level.template == "Level 1 #2"
autoplay
autoplay inner
screenshot out/a.png
)");
    ASSERT_EQ(s.error, "");
    std::vector<K> kinds;
    for (auto& c : s.commands) kinds.push_back(c.kind);
    // One kind per script line in order, so the indexes used below can be counted off here. The
    // comment line yields no command.
    EXPECT_EQ(kinds, (std::vector<K>{K::Frames, K::Seconds, K::Until, K::Until, K::Expect, K::Touch, K::Touch,
                                     K::Touch, K::TapPivot, K::HoldPivot, K::SwipePivot, K::SwipePivot,
                                     K::HoldScreen, K::Press, K::Relaunch, K::Dump, K::Expect, K::Autoplay,
                                     K::Autoplay, K::Screenshot}));
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[2].within, 5);
    EXPECT_EQ(s.commands[3].within, 30);  // the default
    EXPECT_EQ(s.commands[5].numbers, (std::vector<double>{540, 960}));
    // The order is hinge, x distance, y distance, frames. The frame count is filled in when the
    // script leaves it out, so the list has four numbers either way.
    EXPECT_EQ(s.commands[10].numbers, (std::vector<double>{2, 120, -4, 6}));  // 6 frames by default
    EXPECT_EQ(s.commands[11].numbers.back(), 10);
    EXPECT_EQ(s.commands[16].expr.value, "Level 1 #2");  // '#' inside a string is no comment
    EXPECT_EQ(s.commands[18].word, "inner");
}

// Numbers are checked for form first and then for range: "1.5" is refused as not whole, "-1" as
// out of range. Form errors quote the script's text, while range errors print the parsed number,
// so 1e20 comes back as 1e+20 and 1e12 as 1000000000000.
TEST(SimScript, ReportsTheLineOfTheFirstError) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"frames 1\njump 3", "line 2: unknown command 'jump'"},
        {"frames x", "line 1: expected a whole number, got 'x'"},
        {"frames 1.5", "line 1: expected a whole number, got '1.5'"},
        {"frames -1", "line 1: frames must be from 0 to 10000000, got -1"},
        {"touch began 1", "line 1: touch began expects X Y"},
        {"touch ended 1 2", "line 1: touch ended takes no position"},
        {"touch wiggle", "line 1: unknown touch phase 'wiggle'"},
        {"expect a.b =~ 3", "line 1: unknown comparison '=~' (use == != < <= > >=)"},
        {"expect a.b < \"x\"", "line 1: '<' compares numbers only"},
        {"expect a.b == maybe", "line 1: expected a number, true, false or a \"string\", got 'maybe'"},
        {"until a == 1 within -2", "line 1: within expects a positive number of seconds"},
        {"\n\ntap 3", "line 3: wrong number of arguments for 'tap'"},
        {"swipe pivot 1 2 3 0", "line 1: FRAMES must be from 1 to 100000, got 0"},
        {"expect a == \"open", "line 1: unterminated string"},
        // Numbers the runner could not turn into frames, pixels or a hinge number.
        {"seconds 1e20", "line 1: seconds must be from 0 to 100000, got 1e+20"},
        {"frames 99999999999", "line 1: frames must be from 0 to 10000000, got 99999999999"},
        {"hold screen 1e300", "line 1: the hold time must be from 0 to 100000, got 1e+300"},
        {"hold screen -1", "line 1: the hold time must be from 0 to 100000, got -1"},
        {"hold pivot 2 -0.5", "line 1: the hold time must be from 0 to 100000, got -0.5"},
        {"hold pivot 2.5 1", "line 1: expected a whole hinge number, got '2.5'"},
        {"swipe pivot 1 1e12 0", "line 1: a swipe distance must be from -1000000 to 1000000, got 1000000000000"},
        {"tap pivot 1e10", "line 1: the hinge number must be from 0 to 1000000, got 10000000000"},
        {"tap pivot -3", "line 1: the hinge number must be from 0 to 1000000, got -3"},
        {"touch began 1e9 5", "line 1: a touch position must be from -1000000 to 1000000, got 1000000000"},
        {"until a.b == 1 foo 3", "line 1: expected 'within' before the last number, got 'foo'"},
        {"until a.b == 1 within 1e9", "line 1: within must be from 0 to 100000, got 1000000000"},
    };
    for (const Case& c : cases) {
        Script s = ParseScript(c.script);
        EXPECT_EQ(s.error, c.error) << c.script;
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(SimScript, LooksUpDottedPathsAndCompares) {
    // Holds one value of each sort the paths must cross: nested objects, an array of objects, an
    // array of plain numbers and a string.
    auto dump = nlohmann::json::parse(R"({"levels": {"IsGameStarted": true, "levelNum": 3},
        "pivots": [{"Folded": true}, {"Folded": false}], "analytics": [1, 2, 3], "level": {"template": "L1"}})");
    // Number equality has a small tolerance, so 3 equals 3.0000001. Values of different types are
    // never equal here: "L1" is not 1, and true is not 1 either. Array positions count from 0, so
    // pivots.1 is the second hinge, and "length" gives the number of entries.
    struct Case {
        const char* expr;
        bool holds;
    } cases[] = {
        {"levels.IsGameStarted == true", true}, {"levels.IsGameStarted != true", false},
        {"levels.levelNum >= 3", true},         {"levels.levelNum < 3", false},
        {"levels.levelNum == 3.0000001", true}, {"pivots.1.Folded == false", true},
        {"analytics.length == 3", true},        {"level.template == \"L1\"", true},
        {"level.template == 1", false},         {"levels.IsGameStarted == 1", false},
    };
    for (const Case& c : cases) {
        Expression e;
        ASSERT_EQ(ParseExpression(c.expr, e), "");
        auto v = Lookup(dump, e.path);
        // Has to stop the test on failure, since the next line reads the value.
        ASSERT_TRUE(v.has_value()) << c.expr;
        EXPECT_EQ(Holds(*v, e), c.holds) << c.expr;
    }
    // Three ways to find nothing: an index past the two entries, a key that does not exist, and a
    // step into a plain number. Each gives an empty result, not a null value or an exception.
    EXPECT_FALSE(Lookup(dump, "pivots.2.Folded").has_value());
    EXPECT_FALSE(Lookup(dump, "levels.missing").has_value());
    EXPECT_FALSE(Lookup(dump, "levels.levelNum.x").has_value());
}
