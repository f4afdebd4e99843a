// Level templates are read when first played: a boot reads none of them, and a faulty one is
// reported when it comes up (naming its file and the field), is not played, and costs no save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/sim/SimCommand.h"
#include "platform/core/Asset.h"
#include "platform/log/Log.h"
#include "platform/serialize/Prefab.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/app/content/ContentCopy.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

/// A copy of the shipped content whose third level template is replaced, and a save that
/// stands at the third level.
class LazyTemplates : public ::testing::Test, protected ContentCopy {
protected:
    // The store is a local, so it is closed before a test body opens a GameHost on the same file.
    void SetUp() override {
        Log::SetConsoleMode(ConsoleMode::Off);
        std::string error;
        auto store = SqliteKeyValueStore::TryOpen(save, error);
        ASSERT_NE(store, nullptr) << error;
        for (const auto& [key, value] : kSaved) store->SetInt(key, value);
    }

    void ReplaceThirdLevel(const std::string& text) const {
        WriteBytes(content / "levels" / "Level03.prefab.json", text);
    }

    HostOptions Options() const {
        HostOptions options;
        options.contentDir = content;
        options.storePath = save;
        return options;
    }

    // Opens the file itself, not a running game's store, so call it once the game on that file is
    // gone. It compares the keys of kSaved alone; a further key in the store would not fail it.
    void ExpectSaveAsItWas() const {
        std::string error;
        auto store = SqliteKeyValueStore::TryOpen(save, error);
        ASSERT_NE(store, nullptr) << error;
        for (const auto& [key, value] : kSaved) EXPECT_EQ(store->GetInt(key), value) << key;
    }

    // LevelNum counts from zero and LevelCounter from one: 2 and 3 both stand for the third level,
    // Level03. SetUp writes this list and ExpectSaveAsItWas reads it back, so a changed value
    // needs no second edit.
    inline static const std::vector<std::pair<std::string, int>> kSaved = {
        {"LevelCounter", 3}, {"LevelNum", 2}, {"FirstLevel", 0},       {"ChallengeNum", 0},
        {"ChallengeCounter", 1}, {"CompletedChallengeID", 1}, {"PictureID", 0}};

    // folder comes from a base class, which is constructed before this initializer runs.
    fs::path save = folder / "save.db";
};

TEST_F(LazyTemplates, ABootReadsOnlyTheTemplateItPlays) {
    GameHost game(Options());
    ASSERT_EQ(game.Boot(), "");
    for (int frame = 0; frame < 3; ++frame) game.Step();
    ASSERT_EQ(game.contentError(), "");
    // Looking a prefab up must not read it, or the check on Level04 below would fail. Level04
    // stands for the levels the save has not reached.
    auto third = AssetLibrary::Global().Find<Prefab>("Level03");
    auto fourth = AssetLibrary::Global().Find<Prefab>("Level04");
    ASSERT_TRUE(third && fourth);
    EXPECT_TRUE(third->loaded());
    EXPECT_FALSE(fourth->loaded());
}

TEST_F(LazyTemplates, AFaultyTemplateIsReportedWhenItComesUpAndCostsNoSave) {
    const std::string good = ReadBytes(content / "levels" / "Level03.prefab.json");
    const std::string moves = "\"moves\": 10";
    // Without this guard a reworded template would make replace() throw on npos. The first match
    // is the one replaced, which is why the error has to name Levels[0].
    ASSERT_NE(good.find(moves), std::string::npos);
    std::string wrongMoves = good;
    wrongMoves.replace(wrongMoves.find(moves), moves.size(), "\"moves\": \"ten\"");
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> named;  // what the error must name
    } cases[] = {
        {"a field of the wrong kind", wrongMoves,
         {"levels/Level03.prefab.json", "components[0].Levels[0].moves"}},
        {"cut short", good.substr(0, good.size() / 2), {"levels/Level03.prefab.json"}},
        {"no MainLevel at its root", R"({"name": "Level03"})", {"Level03", "no MainLevel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceThirdLevel(c.text);
        {
            // The game lives in its own block so that it is destroyed before the save is read
            // again; whatever it writes while closing is checked too. The unchanged save also lets
            // the next case start at the third level.
            GameHost game(Options());
            ASSERT_EQ(game.Boot(), "");  // the boot reads no level template
            for (int frame = 0; frame < 3; ++frame) game.Step();
            for (const std::string& part : c.named)
                EXPECT_NE(game.contentError().find(part), std::string::npos) << game.contentError();
        }
        ExpectSaveAsItWas();
    }
}

TEST_F(LazyTemplates, SimStopsWithTheContentExitOnAFaultyTemplateItPlays) {
    ReplaceThirdLevel(R"({"name": "Level03", "components": [{"type": "MainLevel", "Levels": 7}]})");
    const fs::path script = folder / "play.sim";
    // The stream is a temporary, closed at the end of this statement, so the script is on disk
    // before SimCommand reads it.
    std::ofstream(script) << "frames 5\n";
    std::vector<std::string> args = {"sim", "--content", content.string(), "--store", save.string(),
                                      script.string()};
    // These pointers lead into the strings of args, so args must be complete here and must not
    // grow or change until SimCommand returns.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    EXPECT_EQ(sim::SimCommand(int(argv.size()), argv.data()), 4);
    ExpectSaveAsItWas();
}

}  // namespace
}  // namespace spool
