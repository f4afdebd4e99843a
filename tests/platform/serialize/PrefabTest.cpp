// Prefab files as assets: loaded by name, naming each other, instantiated.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/serialize/ContentFaults.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/PrefabLibrary.h"
#include "platform/serialize/SceneReader.h"
#include "tests/platform/serialize/SerializeTestSupport.h"

namespace spool::testing {
namespace {

/// A stand-in for a game component that holds a template to copy.
class Spawner : public Component {
public:
    // In JSON this field holds the prefab's asset name, such as "strip", and loading turns the
    // name into a pointer to the shared template.
    std::shared_ptr<Prefab> part;
    void describe(Fields& f) override { f("part", part); }
};

class PrefabTest : public SerializeTest {
protected:
    // The base set-up registers the common test types, and Spawner is added on top because every
    // board file here uses it. It must be registered before a test loads its files.
    void SetUp() override {
        SerializeTest::SetUp();
        ComponentTypes::Register<Spawner>("Spawner");
        // The process id and the test's name go into the folder name, so tests running side by
        // side in separate processes don't read each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("spool_prefabs_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creates the folder itself along with "parts". Write opens a plain stream, which makes no
        // directories, so these two are the only places a test can write to.
        std::filesystem::create_directories(folder / "parts");
    }
    // The handler goes first, since a test may have installed a lambda that refers to its own
    // local variables, which are gone by now. The base class then empties the asset library for
    // the next test.
    void TearDown() override {
        ContentFaults::SetHandler(nullptr);
        std::filesystem::remove_all(folder);
        SerializeTest::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // load on the next line sees the full text.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(folder / relative) << text;
    }
    std::filesystem::path folder;
};

TEST_F(PrefabTest, PrefabsLoadByNameNameEachOtherAndInstantiate) {
    // "board" names "strip", which sorts after it and lies in a subfolder.
    Write("board.prefab.json", R"({"name": "Board", "components": [{"type": "Spawner", "part": "strip"}]})");
    // The tip's reference to id 1 points up at the strip's own root, which lets the test see where
    // that reference leads after copying.
    Write("parts/strip.prefab.json", R"({"name": "Strip", "id": 1, "children": [
        {"name": "Tip", "components": [{"type": "Probe", "friendObject": {"ref": 1}, "count": 3}]}]})");
    Write("notes.json", "not a prefab, not read");
    ASSERT_EQ(PrefabLibrary::LoadAll(folder), "");

    auto board = AssetLibrary::Global().Find<Prefab>("board");
    auto strip = AssetLibrary::Global().Find<Prefab>("strip");
    ASSERT_TRUE(board && strip);
    // Compares pointers: the board must hold the very template the library hands out, not a second
    // reading of the same file.
    EXPECT_EQ(board->root().GetComponent<Spawner>()->part, strip);
    // A template lives outside any scene. Only its copies enter one.
    EXPECT_EQ(strip->root().scene(), nullptr);

    GameObject* copy = Instantiate(strip->root(), {0, 1, 0}, math::Identity());
    auto* probe = copy->children()[0]->GetComponent<Probe>();
    EXPECT_EQ(probe->count, 3);
    // The reference inside the template pointed at the template's root. In the copy it must point
    // at the copy's root, or the two would stay tied together.
    EXPECT_EQ(probe->friendObject.get(), copy);
    EXPECT_EQ(copy->transform()->position(), Vector3(0, 1, 0));
    EXPECT_EQ(GameObject::Find("Tip"), copy->children()[0].get());  // the template is found by no search
}

// Prefab "a" has no fault of its own, yet it must be missing afterwards: one bad file keeps the
// good ones out of the library too.
TEST_F(PrefabTest, AFaultyPrefabFailsTheWholeLoadAndAddsNothing) {
    Write("a.prefab.json", R"({"name": "A"})");
    Write("parts/b.prefab.json", R"({"name": "B", "components": [{"type": "Spawner", "part": "nowhere"}]})");
    // The error runs from the file's path relative to the content folder, through the object and
    // component index, down to the field.
    EXPECT_EQ(PrefabLibrary::LoadAll(folder),
              R"(parts/b.prefab.json: root ("B").components[0].part: no Prefab asset named "nowhere")");
    EXPECT_EQ(AssetLibrary::Global().Find<Prefab>("a"), nullptr);
}

TEST_F(PrefabTest, PrefabsNamingEachOtherInACycleAreAnError) {
    Write("a.prefab.json", R"({"components": [{"type": "Spawner", "part": "b"}]})");
    Write("b.prefab.json", R"({"components": [{"type": "Spawner", "part": "a"}]})");
    EXPECT_EQ(PrefabLibrary::LoadAll(folder), "a.prefab.json: prefabs name each other in a cycle");
}

TEST_F(PrefabTest, TwoPrefabsWithOneNameAreAnErrorReadNowOrOnFirstUse) {
    Write("strip.prefab.json", R"({})");
    Write("parts/strip.prefab.json", R"({})");
    // Calls through a function pointer can't use default arguments, so the library is passed here
    // though the direct calls leave it out. The first pass must add nothing, or the second could
    // fail because of a leftover "strip" instead of the two files.
    for (auto load : {&PrefabLibrary::LoadAll, &PrefabLibrary::RegisterAll}) {
        std::string error = load(folder, AssetLibrary::Global());
        EXPECT_NE(error.find(R"(: a prefab named "strip" is already in )"), std::string::npos) << error;
        EXPECT_EQ(AssetLibrary::Global().Find<Prefab>("strip"), nullptr);
    }
    EXPECT_EQ(PrefabLibrary::RegisterAll(folder / "nowhere"), (folder / "nowhere").string() + ": no such content folder");
}

TEST_F(PrefabTest, ARegisteredPrefabIsReadOnFirstUseAndReportsItsFaultThenOnce) {
    std::vector<std::string> faults;
    ContentFaults::SetHandler([&](const std::string& error) { faults.push_back(error); });
    Write("board.prefab.json", R"({"name": "Board", "components": [{"type": "Spawner", "part": "strip"}]})");
    Write("parts/strip.prefab.json", R"({"name": "Strip", "children": [{"name": "Tip"}]})");
    Write("parts/b.prefab.json", R"({"name": "B", "components": [{"type": "Spawner", "part": "nowhere"}]})");
    ASSERT_EQ(PrefabLibrary::RegisterAll(folder), "");  // the faulty file is not read yet

    // Find answers for a registered name even if its file is faulty, since the fault can only show
    // once the file is read.
    auto board = AssetLibrary::Global().Find<Prefab>("board");
    auto strip = AssetLibrary::Global().Find<Prefab>("strip");
    auto faulty = AssetLibrary::Global().Find<Prefab>("b");
    ASSERT_TRUE(board && strip && faulty);
    EXPECT_FALSE(board->loaded() || strip->loaded() || faulty->loaded());
    // Reading the board finds the strip it names without reading the strip.
    EXPECT_EQ(board->root().GetComponent<Spawner>()->part, strip);
    EXPECT_FALSE(strip->loaded());
    // Asking for the root is what reads the file. The Load that follows finds the work done and
    // returns the empty string, meaning no error.
    EXPECT_EQ(strip->root().children()[0]->name, "Tip");
    EXPECT_EQ(strip->Load(), "");

    // The same error as reading it at once, given once however often the template is asked for.
    const std::string error = R"(parts/b.prefab.json: root ("B").components[0].part: no Prefab asset named "nowhere")";
    EXPECT_EQ(faulty->Load(), error);
    // After a failed read the template is a bare object carrying the asset name "b", not the "B"
    // from the file, so callers still get a root to work with.
    EXPECT_EQ(faulty->root().name, "b");
    EXPECT_EQ(faulty->root().GetComponent<Spawner>(), nullptr);
    EXPECT_EQ(faulty->Load(), error);
    // Two calls to Load and two to root have met the fault by now, but the handler was told once.
    EXPECT_EQ(faults, std::vector<std::string>{error});
}

}  // namespace
}  // namespace spool::testing
