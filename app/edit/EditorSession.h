#pragma once
// The construction scene's link to a level source file: loading its strips for editing and
// saving the edited strips back as the source and its built template.
#include <filesystem>
#include <string>
#include <vector>

#include "app/content/LevelSource.h"

#include "platform/core/Component.h"

namespace spool {

class LevelCreator;
struct LevelSource;

class EditorSession : public Component {
public:
    /// The level source being edited; saving writes it and `<name>.prefab.json` beside it.
    std::string levelFile = "content/levels/Untitled.json";
    /// Moves of the level's inner level, and whether the level is a challenge.
    int moves = 10;
    bool challenge = false;
    /// The loaded level's scripted tutorial, written back with its strips while they still
    /// have the strips and hinges it names.
    std::vector<TutorialStepSpec> tutorial;

    /// Saves the strips (panel button). Refuses, naming them, while any strip still carries
    /// its handles; the source is written whole beside the old file and then replaces it.
    void Save();
    /// Asks the editor to play the strips as a level in the game scene (panel button); the
    /// window loop that owns both scenes answers it.
    void Try() { tryRequested = true; }
    bool tryRequested = false;
    /// Saves to `file`; returns an error text, empty when both files are written.
    std::string SaveTo(const std::filesystem::path& file);
    /// Makes the strips of inner level 0 of `source` with the tools, handles shown, and takes
    /// its moves and challenge flag; returns an error text. Runs the handles' first frames itself.
    std::string Load(LevelCreator& creator, const LevelSource& source);

    void describe(Fields& f) override;
};

/// Registers the construction scene's app components (EditorSession) and controls.
void RegisterEditorComponents();

}  // namespace spool
