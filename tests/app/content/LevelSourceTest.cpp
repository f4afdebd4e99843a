// Level sources: what a hand-written file may say, the fault named when it says something
// else, the writer's round trip, and that a faulty source leaves every built file alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/content/LevelSource.h"
#include "app/content/LevelTemplates.h"
#include "tests/app/content/ContentCopy.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

// Wraps strip text in the smallest whole source: one inner level with five moves. Several strips
// go in as one string with commas between the objects. `extra` lands after the closing bracket of
// the strips, inside the same inner level, so it must begin with a comma. An `extra` that says
// "moves" again repeats the key, and the refusal test counts on the later value being the one
// judged.
std::string Level(const std::string& strip, const std::string& extra = "") {
    return R"({"innerLevels": [{"moves": 5, "strips": [)" + strip + "]" + extra + "}]}";
}

// Folds come in two spellings: a bare number is a length with no turn, an object adds the turn.
// The source says nothing of a name or a challenge, so the name must come from the path and the
// challenge flag must fall back to false.
TEST(LevelSourceTest, AHandWrittenSourceReadsWithShortFoldsAndTurnedOnes) {
    std::string error;
    // The text is passed in as a string; the path gives the level its name here, and the start of
    // the error message in the refusal test.
    auto level = LevelSources::Parse(
        Level(R"({"color": "DeepPink", "centre": 4, "right": [2, {"length": 3, "turn": -45}], "left": [1],
                  "position": [-2, 1.5], "angle": 90})"),
        "content/levels/Level07.json", error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->name, "Level07");
    EXPECT_FALSE(level->challenge);
    ASSERT_EQ(level->innerLevels.size(), 1u);
    EXPECT_EQ(level->innerLevels[0].moves, 5);
    // `at` throws on an empty list, which gtest reports as a failure, where plain indexing would
    // read past the end.
    const StripSpec& s = level->innerLevels[0].strips.at(0);
    EXPECT_EQ(s.color, LineColor::DeepPink);
    EXPECT_EQ(s.centre, 4);
    ASSERT_EQ(s.right.size(), 2u);
    EXPECT_EQ(s.right[0].length, 2);
    EXPECT_EQ(s.right[0].turn, 0);
    EXPECT_EQ(s.right[1].length, 3);
    EXPECT_EQ(s.right[1].turn, -45);
    EXPECT_EQ(s.left.size(), 1u);
    // A source gives x and y only; z is filled in as 0, the plane of the board.
    EXPECT_EQ(s.position, Vector3(-2, 1.5f, 0));
    EXPECT_EQ(s.angle, 90);
}

TEST(LevelSourceTest, AFaultySourceIsRefusedNamingTheFileTheStripAndTheField) {
    // The whole message is compared, so rewording an error in the parser means rewording it here
    // too.
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string at = "L.json: innerLevels[0].strips[0].";
    // The fields of a good strip without their braces, so that a case can add one more field
    // before it closes the object.
    const std::string ok = R"("color": "Red", "centre": 3, "position": [0, 0])";
    // Where a text holds two faults, the case also fixes which one is reported: a misspelt
    // "innerLevel" wins over the missing "innerLevels", and a "challenge" of the wrong type wins
    // over the empty list.
    const Case cases[] = {
        {"{", "L.json: not valid JSON"},
        {"[]", "L.json: level: expected an object {...}"},
        {R"({"innerLevels": []})", "L.json: innerLevels: must hold 1 to 16 entries, has 0"},
        {R"({"innerLevel": []})", "L.json: innerLevel: not a field of this record (a typo?)"},
        {R"({"challenge": 1, "innerLevels": []})", "L.json: challenge: expected true or false"},
        {Level("{" + ok + "}", R"(, "moves": 0)"), "L.json: innerLevels[0].moves: must be 1 to 999, got 0"},
        {Level(R"({"color": "Mauve", "centre": 3, "position": [0, 0]})"),
         at + "color: no strip colour is called \"Mauve\""},
        {Level(R"({"color": "Red", "centre": 9, "position": [0, 0]})"), at + "centre: must be 1 to 8, got 9"},
        {Level(R"({"color": "Red", "centre": 2.5, "position": [0, 0]})"),
         at + "centre: expected a whole number"},
        {Level(R"({"color": "Red", "position": [0, 0]})"), at + "centre: missing"},
        {Level("{" + ok + R"(, "right": [2, 2, 2]})"), at + "right: must hold 0 to 2 entries, has 3"},
        {Level("{" + ok + R"(, "left": [0]})"), at + "left[0]: must be 1 to 8, got 0"},
        {Level("{" + ok + R"(, "right": [{"length": 2, "turn": 90}]})"),
         at + "right[0].turn: a crease turns less than 90 degrees"},
        {Level("{" + ok + R"(, "right": [{"turn": 10}]})"), at + "right[0].length: missing"},
        {Level("{" + ok + R"(, "rigth": [2]})"), at + "rigth: not a field of this record (a typo?)"},
        {Level(R"({"color": "Red", "centre": 3, "position": [0]})"), at + "position: expected [x, y]"},
        {Level(R"({"color": "Red", "centre": 3, "position": [0, 1e9]})"),
         at + "position[1]: must be a finite number below 10000"},
        {Level(
             "{" + ok + "}",
             R"(, "towers": [{"position": [0, 0], "strips": [{"strip": 0, "hinge": "centre", "parts": ["centre"]}]}])"),
         "L.json: innerLevels[0].towers[0].strips: must hold 2 entries"},
        {Level(
             "{" + ok + "}, {" + ok + "}",
             R"(, "towers": [{"position": [0, 0], "strips": [{"strip": 0, "hinge": "right0", "parts": ["centre"]}, {"strip": 1, "hinge": "centre", "parts": ["centre"]}]}])"),
         "L.json: innerLevels[0].towers[0].strips[0].hinge: the strip has no fold \"right0\""},
        {Level(
             "{" + ok + "}, {" + ok + "}",
             R"(, "towers": [{"position": [0, 0], "strips": [{"strip": 0, "hinge": "centre", "parts": ["centre"]}, {"strip": 2, "hinge": "centre", "parts": ["centre"]}]}])"),
         "L.json: innerLevels[0].towers[0].strips[1].strip: must be 0 to 1, got 2"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a message left by the case before cannot pass for
        // this one.
        std::string error;
        EXPECT_FALSE(LevelSources::Parse(c.text, "L.json", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Write must give back the exact bytes of each shipped file, and parsing its output must lead to
// the same text again. A change to the writer's layout therefore means rewriting the shipped
// sources as well.
TEST(LevelSourceTest, EveryShippedSourceWritesBackByteForByte) {
    const fs::path levels = ShippedContent() / "levels";
    const auto files = LevelSources::List(levels);
    // Also guards front() and back() below, which may not be called on an empty list.
    ASSERT_GE(files.size(), 5u);
    EXPECT_EQ(files.front().filename(), "Level01.json") << "levels first, then challenges";
    EXPECT_EQ(files.back().filename(), "Challenge08.json");
    for (const fs::path& file : files) {
        std::string error;
        auto level = LevelSources::Read(file, error);
        ASSERT_TRUE(level) << error;
        const std::string written = LevelSources::Write(*level);
        EXPECT_EQ(written, ReadBytes(file)) << "keep " << file << " in the writer's layout";
        // The text just written is parsed, not the file, so this half still tells whether the
        // writer agrees with itself when the shipped file is laid out differently.
        auto again = LevelSources::Parse(written, file, error);
        ASSERT_TRUE(again) << error << "\n" << written;
        EXPECT_EQ(LevelSources::Write(*again), written) << file;
    }
}

// Level01 is good and comes first, Level02 has three right folds where two are allowed. A writer
// that built file by file would have replaced Level01's template before it met the fault, so all
// sources have to be checked before the first file is written.
TEST(LevelSourceTest, AFaultySourceLeavesEveryBuiltTemplateAsItWas) {
    const TempFolder folder;
    const fs::path& dir = folder.path;
    WriteBytes(dir / "Level01.json",
               Level(R"({"color": "Red", "centre": 3, "right": [2], "position": [0, 0]})"));
    WriteBytes(dir / "Level02.json",
               Level(R"({"color": "Red", "centre": 3, "right": [2, 2, 2], "position": [0, 0]})"));
    // Not a template at all, so any rewrite of the file would show.
    WriteBytes(dir / "Level01.prefab.json", "old");
    // Assets come from the shipped folder because the temporary one holds nothing but level files.
    ASSERT_EQ(LevelTemplates::RegisterAssets(ShippedContent()), "");
    std::string error;
    EXPECT_TRUE(LevelTemplates::WriteAll(dir, dir, error).empty());
    // Only the part from the file name on is looked for; what may stand before it is left open.
    EXPECT_NE(error.find("Level02.json: innerLevels[0].strips[0].right: must hold 0 to 2 entries"),
              std::string::npos)
        << error;
    EXPECT_EQ(ReadBytes(dir / "Level01.prefab.json"), "old");
    EXPECT_FALSE(fs::exists(dir / "Level02.prefab.json"));
}

}  // namespace
}  // namespace spool
