/*
 * Brings one run of the game up, steps it and takes it down. Boot installs the store and services,
 * registers the component types, loads the content, then makes the runtime with its systems and
 * loads the first scene through a builder callback. Shutdown takes the global installs back and
 * keeps the frame count and time, so Relaunch is a shutdown, a save and another Boot. Errors
 * travel as strings, an empty one meaning success. The touch and render setters act only once Boot
 * has made those systems.
 */
#include "app/host/GameHost.h"

#include <cstdlib>
#include <unistd.h>

#include "Scripts/GameContent.h"
#include "Scripts/GameRegistry.h"
#include "app/content/LevelTemplates.h"
#include "app/edit/EditorSession.h"
#include "Scripts/GameStore.h"
#include "Scripts/StoredValueCheck.h"
#include "app/host/PlatformComponents.h"
#include "app/host/StoreFrameCommit.h"
#include "app/host/StoreWarningOverlay.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundLibrary.h"
#ifndef __EMSCRIPTEN__  // the browser has no EGL device and no SQLite; its page hands both in
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/storage/SqliteKeyValueStore.h"
#endif
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/core/GameObject.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/serialize/ContentFaults.h"
#include "platform/serialize/PrefabLibrary.h"
#include "platform/serialize/SceneReader.h"
#include "platform/services/AsyncPump.h"
#include "platform/services/RandomRange.h"
#include "platform/services/Services.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/UiIcons.h"
#include "platform/ui/UiOverlay.h"

namespace spool {

namespace fs = std::filesystem;


fs::path DefaultContentDir() {
    // A variable that is set but empty counts as unset. Its path is taken without a check that the
    // folder exists, unlike the source folder below.
    if (const char* env = std::getenv("SPOOL_CONTENT_DIR"); env && *env) return env;
#ifdef SPOOL_SOURCE_CONTENT_DIR
    if (fs::exists(SPOOL_SOURCE_CONTENT_DIR)) return SPOOL_SOURCE_CONTENT_DIR;
#endif
    return "content";
}

GameHost::GameHost(HostOptions options, std::unique_ptr<KeyValueStore> store)
    : options_(std::move(options)),
      store_(std::move(store)),
      sounds_(std::make_unique<NullAudioOutput>()),
      overlay_(std::make_unique<UiOverlay>()) {
    // A store passed in wins over the save file. The memory store also steps in when Open returns
    // null, so store_ is set from here on, which the two objects below and store() rely on.
    if (!store_) {
#ifndef __EMSCRIPTEN__
        if (options_.storePath) store_ = SqliteKeyValueStore::Open(*options_.storePath);
#endif
        if (!store_) store_ = std::make_unique<MemoryKeyValueStore>();
    }
    storeCommit_ = std::make_unique<StoreFrameCommit>(*store_);
    storeWarning_ = std::make_unique<StoreWarningOverlay>(*store_, storeNotice_);
}

GameHost::~GameHost() {
    // The runtime and its systems must go before the asset library is emptied and their data
    // folder is deleted.
    Shutdown();
    AssetLibrary::Global().Clear();
    // Only a folder made by InstallServices is deleted, never one the options named. With the
    // error code a failed removal is ignored instead of throwing out of the destructor.
    if (removeDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

void GameHost::InstallServices() {
    // The absolute path matters for a bare file name: "save.db" has an empty parent path, its
    // absolute form has the working directory. On a relaunch the last branch is skipped, because
    // dataDir_ is already set, so the same temporary folder serves the whole life of the host.
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
    } else if (options_.storePath) {
        // The device id and the event log live beside the save file.
        dataDir_ = fs::absolute(*options_.storePath).parent_path();
    } else if (dataDir_.empty()) {
        // A run without a save file keeps nothing: its files go to a folder of its own.
        std::string pattern = (fs::temp_directory_path() / "spool-run-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. If it
        // fails, dataDir_ stays empty and the destructor has nothing to delete.
        if (mkdtemp(pattern.data())) dataDir_ = pattern;
        removeDataDir_ = true;
    }
    Services::Start(dataDir_);
    // Seeding happens on each boot, so a relaunch starts again from the same seed.
    RandomRange::Seed(options_.seed);
}

std::string GameHost::LoadContent() {
    // Sounds, generated meshes and curves first: prefabs name them; the template lists name
    // the prefabs; the scene names all of them.
    AssetLibrary::Global().Clear();
    // The icons go into the library just cleared, so registering them any earlier would lose them.
    UiIcons::Register(AssetLibrary::Global());
    SoundLibrary::Result sounds = SoundLibrary::LoadFolder(options_.contentDir / "sounds");
    if (!sounds.errors.empty()) return sounds.errors.front();
    if (std::string e = LevelTemplates::RegisterAssets(options_.contentDir); !e.empty()) return e;
    if (std::string e = GameContent::LoadCurves(options_.contentDir); !e.empty()) return e;
    // The level templates are most of the content: each is read when the game first needs it.
    if (std::string e = PrefabLibrary::RegisterAll(options_.contentDir); !e.empty()) return e;
    return GameContent::LoadTemplateLists(options_.contentDir);
}

std::string GameHost::BuildScene(const std::string& name) {
    // "Game" becomes scenes/Game.scene.json in the content folder, while a name with an extension,
    // such as "test/a.json", is used as a path unchanged.
    fs::path file = fs::path(name).has_extension() ? fs::path(name)
                                                   : options_.contentDir / "scenes" / (name + ".scene.json");
    LoadResult result = SceneReader::ReadSceneFile(file);
    if (!result.ok()) return result.error;
    // A player's build has no debug controls: they are switched off before the scene starts.
    if (!options_.developer)
        for (auto& root : result.roots)
            root->ForEachInSubtree([](GameObject* go) {
                if (go->CompareTag("DebugControl")) go->SetActive(false);
            });
    runtime_->activeScene().AddRoots(std::move(result.roots));
    return "";
}

std::string GameHost::Boot() {
    contentError_.clear();
    Log::SetCaptureEnabled(true);
    GameStore::Install(store_.get());
    // An empty result leaves the notice of an earlier boot in place, so a repair is still
    // announced after a relaunch.
    if (std::string notice = StoredValueCheck::Run(*store_); !notice.empty()) storeNotice_ = notice;
    InstallServices();
    // A template read after boot reports its fault here, as the scene's own faults are.
    ContentFaults::SetHandler([this](const std::string& error) {
        // The first fault is kept, since later ones may only follow from it.
        if (contentError_.empty()) contentError_ = error;
    });
    Screen::SetSize(options_.width, options_.height);
    RegisterPlatformComponents();
    RegisterGameComponents();
    RegisterEditorComponents();
    // Leaving here means no runtime, input or render system exists, which is why Step and the
    // setters test for them.
    if (std::string e = LoadContent(); !e.empty()) return contentError_ = e;

    runtime_ = std::make_unique<Runtime>();
    // Both are zero on the first boot; after a relaunch the counts go on from where Shutdown
    // stored them.
    runtime_->time().frameCount = carriedFrames_;
    runtime_->time().time = carriedTime_;
    touches_ = std::make_unique<ScriptedTouchSource>();
    input_ = std::make_unique<InputSystem>(touches_.get());
    // The runtime gets plain pointers and the host keeps ownership, so the runtime has to be
    // destroyed before its systems.
    runtime_->AddSystem(input_.get());
    runtime_->AddSystem(&AsyncPump::Global());
    Physics::Install(*runtime_);

    // The backend survives Shutdown, so a relaunch reuses it and gpu_ stays valid.
    if (!backend_) {
#ifndef __EMSCRIPTEN__
        if (options_.gpu) {
            GlRendererOptions gl;
            gl.fontPath = (options_.contentDir / "fonts" / "DejaVuSans.ttf").string();
            gl.titleFontPath = (options_.contentDir / "fonts" / "Comfortaa-Bold.ttf").string();
            auto headless = HeadlessRenderer::Create(gl);
            // gpu_ only borrows the renderer, so it is read before the move. A renderer without a
            // GPU still becomes the backend, but gpu() then returns null.
            gpu_ = headless->hasGpu() ? headless.get() : nullptr;
            backend_ = std::move(headless);
        }
#endif
        if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
    }
    render_ = std::make_unique<RenderSystem>(backend_.get());
    render_->SetScreenSize(options_.width, options_.height);
    render_->AddOverlaySource(overlay_.get());
    render_->AddOverlaySource(storeWarning_.get());
    runtime_->AddSystem(render_.get());
    runtime_->AddSystem(storeCommit_.get());
    AudioOutput::Install(audio_ ? audio_ : sounds_.get());

    // The builder returns nothing, so a failed scene leaves its error in contentError_, where
    // Boot's last line and contentError() find it.
    runtime_->SetSceneBuilder([this](const std::string& name, Scene&) {
        if (std::string e = BuildScene(name); !e.empty() && contentError_.empty()) contentError_ = e;
    });
    runtime_->LoadSceneNow(options_.scene);
    return contentError_;
}

std::string GameHost::StoreNotice() const {
    // A warning the store has now goes before the notice from boot.
    return store_->Warning().empty() ? storeNotice_ : store_->Warning();
}

void GameHost::Step() {
    if (runtime_) runtime_->Step(options_.frameTime);
}

void GameHost::SetTouchSource(TouchSource* source) {
    if (input_) input_->SetSource(source ? source : touches_.get());
}

void GameHost::SetAudioOutput(AudioOutput* output) {
    // The choice is remembered even before Boot, which installs it; the touch source and render
    // backend are not remembered and fall back to the host's own after a relaunch.
    audio_ = output;
    if (runtime_) AudioOutput::Install(audio_ ? audio_ : sounds_.get());
}

void GameHost::SetRenderBackend(RenderBackend* backend) {
    if (render_) render_->SetBackend(backend ? backend : backend_.get());
}

void GameHost::Shutdown() {
    // Without a runtime the carried values stay as they are, so a second Shutdown, as in the
    // destructor after a failed boot, does not zero them.
    if (runtime_) {
        carriedFrames_ = runtime_->time().frameCount;
        carriedTime_ = runtime_->time().time;
    }
    runtime_.reset();
    AudioOutput::Install(nullptr);
    sounds_->Clear();
    render_.reset();
    input_.reset();
    touches_.reset();
    AsyncPump::Global().Clear();
    // What a quit loses: every recorded call, pulse and sound, and the services' state.
    Services::Reset();
    Log::ClearCaptured();
    GameStore::Install(nullptr);
    // The handler captured this host, so it must not outlive it.
    ContentFaults::SetHandler(nullptr);
}

std::string GameHost::Relaunch() {
    Shutdown();
    // Saving after the shutdown includes whatever was written to the store while the scene was
    // being torn down.
    if (store_) store_->Save();
    return Boot();
}

}  // namespace spool
