// Editing a level source: its strips are made by the tools, completed and saved back; what is
// saved reads as the same source, and a level with strips still being edited is not saved.
#include <filesystem>

#include "app/edit/EditorLevel.h"
#include "app/edit/EditorSession.h"
#include "tests/app/content/ContentCopy.h"
#include "tests/app/edit/ConstructionTestSupport.h"

namespace spool::testing {
namespace {

namespace fs = std::filesystem;

class EditorSessionTest : public ConstructionTest {
protected:
    void SetUp() override {
        // The base builds the kit and the creator first; the editor's own types are then
        // registered before a session component is added.
        ConstructionTest::SetUp();
        RegisterEditorComponents();
        session = GameObject::Create("Session")->AddComponent<EditorSession>();
    }
    EditorSession* session = nullptr;
    TempFolder folder;
    // An alias into the folder member, so it has to stay declared after it.
    const fs::path& dir = folder.path;
};

TEST_F(EditorSessionTest, ALoadedSourceIsSavedBackByteForByte) {
    // Mixes folds written as a bare length with folds that carry a turn, plus negative and
    // fractional positions and angles. The closing newline belongs to the text, because the
    // comparison at the end is byte for byte.
    const std::string turned = R"({
  "challenge": false,
  "innerLevels": [
    {
      "moves": 4,
      "strips": [
        {"color": "LimeGreen", "centre": 3, "left": [{"length": 2, "turn": 30}], "right": [{"length": 2, "turn": -30}, 1], "position": [-1.5, 2], "angle": 90},
        {"color": "DeepSeaGreenBlue", "centre": 5, "left": [1, 2], "right": [2], "position": [-1, -2.5], "angle": -45}
      ]
    }
  ]
}
)";
    const fs::path levels = ShippedContent() / "levels";
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"Level01", ReadBytes(levels / "Level01.json")},
        {"Challenge01", ReadBytes(levels / "Challenge01.json")},
        {"Turned", turned},
    };
    for (const auto& [name, text] : sources) {
        SCOPED_TRACE(name);
        // The creator is shared by the three sources, so the strips of the previous one go first;
        // otherwise they would be counted and saved with the next. Entries can be empty
        // references, hence the check.
        for (const Ref<Line>& line : creator->allLines)
            if (line) DestroyImmediate(line->gameObject());
        creator->allLines.clear();
        std::string error;
        auto source = LevelSources::Parse(text, name + ".json", error);
        ASSERT_TRUE(source) << error;
        ASSERT_EQ(session->Load(*creator, *source), "");
        EXPECT_EQ(creator->allLines.size(), source->innerLevels[0].strips.size());
        const fs::path file = dir / (name + ".json");
        // Loaded strips start out as strips under edit, so the first save has to be refused with a
        // message that names them.
        EXPECT_EQ(session->SaveTo(file),
                  "complete these strips before saving: " + EditorLevel::Uncompleted(*creator));
        EXPECT_FALSE(fs::exists(file)) << "nothing is written while strips are being edited";
        creator->CompleteAllLines();
        // Half a second of steps, 30 at 1/60, lets the completion finish before the level is read
        // back.
        Frames(30);
        session->levelFile = file.string();
        session->Save();
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(ReadBytes(file), text);
        EXPECT_TRUE(fs::exists(dir / (name + ".prefab.json")));
        // A temporary file left beside the level would mean the save did not run to its end.
        EXPECT_FALSE(fs::exists(dir / (name + ".json.tmp")));
    }
}

}  // namespace
}  // namespace spool::testing
