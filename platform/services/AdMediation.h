#pragma once
// The ad-mediation service as the game reaches it. Its initialisation completes asynchronously:
// it reports "initialised" one or more frames after the Initialize call, through the AsyncPump.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spool {

/// The ad-mediation service: SDK key, user id, verbose logging, initialisation and its
/// initialised event.
class AdMediation {
public:
    /// The key that identifies the publisher to the service (a secret: never logged).
    static void SetSdkKey(const std::string& sdkKey);
    /// The id of this player (the device's unique identifier).
    static void SetUserId(const std::string& userId);
    static void SetVerboseLogging(bool on);
    /// Starts initialisation; it completes `initializationFrames()` frames later, when the
    /// service reports initialised and the initialised handlers run. Later calls are ignored.
    static void Initialize(const std::vector<std::string>& adUnitIds = {});
    /// Whether initialisation has completed.
    static bool IsInitialized();

    /// Adds a handler of the initialised event; returns its id for removal.
    static int AddInitializedHandler(std::function<void()> handler);
    static void RemoveInitializedHandler(int id);

    /// Frames between Initialize and the initialised event (at least 1; 3 by default).
    static int initializationFrames();
    static void SetInitializationFrames(int frames);
    /// Time::frameCount() at which it reported initialised, once it has.
    static std::optional<int> initializedFrame();
    static const std::string& userId();
    static bool verboseLogging();
    /// Forgets every setting, handler and the initialisation (tests, relaunch).
    static void Reset();

private:
    static void CompleteInitialization(int generation);
};

}  // namespace spool
