/*
 * Moves a level between its source file and the construction scene. Load replays a source's strips
 * through the construction tools and remembers the moves, challenge and tutorial; SaveTo reads the
 * strips back, adds those remembered values and writes both the source and its built prefab. Save
 * wraps SaveTo for the panel button and logs the outcome.
 */
#include "app/edit/EditorSession.h"

#include "Scripts/LevelCreator.h"
#include "app/content/LevelAssembler.h"
#include "app/content/LevelSource.h"
#include "app/content/LevelTemplates.h"
#include "app/edit/EditorLevel.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Controls.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/SceneWriter.h"

namespace spool {


std::string EditorSession::SaveTo(const std::filesystem::path& file) {
    LevelCreator* creator = FindObjectOfType<LevelCreator>();
    if (!creator) return "EditorSession: the scene has no LevelCreator";
    if (std::string open = EditorLevel::Uncompleted(*creator); !open.empty())
        return "complete these strips before saving: " + open;
    // The level is named after the file: Level04.json gives Level04.
    LevelSource level = EditorLevel::Read(*creator, file.stem().string(), moves);
    level.challenge = challenge;
    if (level.innerLevels[0].strips.empty()) return "there are no strips to save";
    // The strips in the scene do not describe the tutorial, so the one remembered by Load is put
    // back; without this a save would drop it.
    level.innerLevels[0].tutorial = tutorial;
    const std::string text = LevelSources::Write(level);
    std::string error;
    // The source must read back before anything is written (a tutorial whose strip or hinge the
    // edit removed is refused here, naming it).
    if (!LevelSources::Parse(text, file, error)) return error;
    // Building and serializing come before the first write, so a level that fails either leaves
    // the existing files as they were.
    std::unique_ptr<GameObject> built = LevelTemplates::Build(level, error);
    if (!built) return error;
    SaveResult prefab = SceneWriter::WritePrefab(*built);
    if (!prefab.ok()) return file.string() + ": " + prefab.error;
    if (std::string e = SceneWriter::WriteTextFile(text, file); !e.empty()) return e;
    std::filesystem::path prefabFile = file;
    // Only the last extension is replaced, so Level04.json is paired with Level04.prefab.json
    // beside it.
    prefabFile.replace_extension(".prefab.json");
    return SceneWriter::WriteFile(prefab.json, prefabFile);
}

void EditorSession::Save() {
    if (std::string e = SaveTo(levelFile); !e.empty())
        Log::Error("Save: " + e);
    else
        Log::Info("Saved " + levelFile);
}

std::string EditorSession::Load(LevelCreator& creator, const LevelSource& source) {
    // The count is tested first, which makes innerLevels[0] valid here and below.
    if (source.innerLevels.size() != 1 || !source.innerLevels[0].towers.empty())
        return source.name + ": the construction scene edits levels of one inner level without towers";
    Runtime* rt = Runtime::Current();
    if (!rt) return "EditorSession: no runtime";
    moves = source.innerLevels[0].moves;
    challenge = source.challenge;
    tutorial = source.innerLevels[0].tutorial;
    // Making a strip needs frames to pass, so the tools get a callback that steps the current
    // runtime; n = 30 advances it by half a second. If a strip fails, those made before it stay in
    // the scene.
    for (const StripSpec& strip : source.innerLevels[0].strips)
        if (!LevelAssembler::MakeStrip(creator, strip, [rt](int n) {
                for (int i = 0; i < n; ++i) rt->Step(1.0f / 60);
            }))
            return source.name + ": the construction tools could not make a strip";
    return {};
}

void EditorSession::describe(Fields& f) {
    f("levelFile", levelFile);
    f("moves", moves);
    f("challenge", challenge);
}

void RegisterEditorComponents() {
    ComponentTypes::Register<EditorSession>("EditorSession");
    // The control names must match the strings that the panel's Save and Try buttons are bound to.
    Controls::Register<EditorSession>("EditorSession", "Save", &EditorSession::Save);
    Controls::Register<EditorSession>("EditorSession", "Try", &EditorSession::Try);
}

}  // namespace spool
