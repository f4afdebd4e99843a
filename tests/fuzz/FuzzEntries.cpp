#include "tests/fuzz/FuzzEntries.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Scripts/GameContent.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/LevelsConfig.h"
#include "Scripts/PicturesConfig.h"
#include "app/host/PlatformComponents.h"
#include "app/sim/SimScript.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/curves/CurveJson.h"
#include "platform/log/Log.h"
#include "platform/serialize/JsonParse.h"
#include "platform/serialize/SceneReader.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace spool::fuzz {
namespace {

namespace fs = std::filesystem;

// A folder removed with the process.
struct OwnFolder {
    fs::path path;
    ~OwnFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Once per process: the component types, the shipped curves (so that names in the inputs can
// resolve), and a folder of its own for the inputs that must be files.
const fs::path& Setup() {
    static const OwnFolder folder = [] {
        Log::SetConsoleMode(ConsoleMode::Off);
        Log::SetCaptureEnabled(false);
        RegisterPlatformComponents();
        RegisterGameComponents();
        if (const char* source = std::getenv("SPOOL_SOURCE_DIR"))
            GameContent::LoadCurves(fs::path(source) / "content");
        fs::path made = fs::temp_directory_path() / ("spool-fuzz-" + std::to_string(getpid()));
        fs::create_directories(made);
        return OwnFolder{made};
    }();
    return folder.path;
}

fs::path WriteInput(std::string_view bytes, const std::string& name) {
    const fs::path file = Setup() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return file;
}

}  // namespace

void Scene(std::string_view bytes) {
    Setup();
    SceneReader::ReadSceneText(bytes, "fuzz.scene.json");
}

void Prefab(std::string_view bytes) {
    Setup();
    SceneReader::ReadPrefabText(bytes, "fuzz.prefab.json");
}

void Curve(std::string_view bytes) {
    Setup();
    nlohmann::json json;
    std::string error;
    if (!JsonParse::Parse(bytes, "fuzz.curve.json", json, error)) return;
    AnimationCurve curve;
    FromJson(json, curve);
}

// The three lists of the game: the level and challenge templates and the pictures.
void Config(std::string_view bytes) {
    Setup();
    AssetLibrary library;
    LevelsConfig::Load(WriteInput(bytes, "LevelsConfig.json"), library);
    PicturesConfig::Load(WriteInput(bytes, "PicturesConfig.json"), library);
}

void Sound(std::string_view bytes) {
    Setup();
    nlohmann::json json;
    std::string error;
    if (!JsonParse::Parse(bytes, "fuzz.sound.json", json, error)) return;
    try {
        SoundRecipe::Parse(json, "fuzz.sound.json", "fuzz");
    } catch (const SoundRecipeError&) {
    }
}

void Script(std::string_view bytes) {
    Setup();
    sim::ParseScript(std::string(bytes));
}

// The store's open path on a file of arbitrary bytes, then one write through it.
void Store(std::string_view bytes) {
    const fs::path folder = Setup() / "store";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const fs::path file = folder / "save.db";
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    auto store = SqliteKeyValueStore::Open(file);
    store->All();
    store->SetInt("LevelCounter", 2);
    store->Save();
}

Entry EntryNamed(std::string_view name) {
    if (name == "scene") return Scene;
    if (name == "prefab") return Prefab;
    if (name == "curve") return Curve;
    if (name == "config") return Config;
    if (name == "sound") return Sound;
    if (name == "script") return Script;
    if (name == "store") return Store;
    return nullptr;
}

}  // namespace spool::fuzz
