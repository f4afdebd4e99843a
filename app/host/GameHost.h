#pragma once
// One run of the game without a window: the engine, its systems, the content and the store.
#include <memory>
#include <optional>
#include <string>

#include "app/host/HostOptions.h"
#include "platform/math/Math.h"
#include "platform/storage/KeyValueStore.h"

namespace spool {

class Runtime;
class ScriptedTouchSource;
class InputSystem;
class RenderSystem;
class RenderBackend;
class HeadlessRenderer;
class NullAudioOutput;
class TouchSource;
class UiOverlay;
class AudioOutput;
class StoreFrameCommit;
class StoreWarningOverlay;

/// Boots the game from its content folder the way the app does, steps it with a fixed frame
/// time and tears it down again. The store outlives relaunches; everything else is made anew,
/// as when the app is quit and started again.
class GameHost {
public:
    /// A host on `store` (owned) when one is given, else on the save file the options name (an
    /// in-memory store without one).
    explicit GameHost(HostOptions options, std::unique_ptr<KeyValueStore> store = nullptr);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    /// Loads the content and the scene; returns a content error (naming file and field), or "".
    std::string Boot();
    /// Quits and boots again on the same store.
    std::string Relaunch();
    /// Runs one frame of the fixed frame time.
    void Step();
    /// A content error met while the game ran (a scene reload of a bad file), or "".
    const std::string& contentError() const { return contentError_; }

    const HostOptions& options() const { return options_; }
    Runtime* runtime() const { return runtime_.get(); }
    KeyValueStore& store() const { return *store_; }
    /// The line shown over the game about the save (progress not kept, values repaired), or "".
    std::string StoreNotice() const;
    ScriptedTouchSource& touches() const { return *touches_; }
    RenderSystem& render() const { return *render_; }
    NullAudioOutput& sounds() const { return *sounds_; }
    /// The GPU renderer when frames are really drawn, else nullptr.
    HeadlessRenderer* gpu() const { return gpu_; }
    /// Uses another touch source (the window's mouse) instead of the scripted one.
    void SetTouchSource(TouchSource* source);
    /// Uses another render backend (the window's) instead of the headless one.
    void SetRenderBackend(RenderBackend* backend);
    /// Sends the sounds to a device (not owned) instead of the recorder; nullptr records again.
    void SetAudioOutput(AudioOutput* output);

private:
    std::string LoadContent();
    std::string BuildScene(const std::string& name);
    void InstallServices();
    void Shutdown();

    HostOptions options_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<ScriptedTouchSource> touches_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<RenderBackend> backend_;
    HeadlessRenderer* gpu_ = nullptr;
    std::unique_ptr<NullAudioOutput> sounds_;
    std::unique_ptr<UiOverlay> overlay_;
    std::unique_ptr<StoreFrameCommit> storeCommit_;
    std::unique_ptr<StoreWarningOverlay> storeWarning_;
    AudioOutput* audio_ = nullptr;
    std::string contentError_;
    std::string storeNotice_;  // what repairing the stored values told the player
    std::filesystem::path dataDir_;
    bool removeDataDir_ = false;
    int carriedFrames_ = 0;
    double carriedTime_ = 0;
};

}  // namespace spool
