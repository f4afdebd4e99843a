#pragma once
// Frame time of the running program, sampled once per frame.

namespace spool {

/// Time as the frame loop keeps it. All seconds; "scaled" values follow timeScale.
struct TimeState {
    float deltaTime = 0;          ///< scaled duration of the current frame
    float unscaledDeltaTime = 0;  ///< real (or fixed headless) duration of the current frame
    double time = 0;              ///< scaled seconds since start
    double unscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  ///< physics step
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    int targetFrameRate = -1;  ///< frames per second the window backend aims at; -1 = as fast as vsync
    double fixedAccumulator = 0;
};

/// Static view of the running program's time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static int frameCount();
};

/// Application settings the game touches.
class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace spool
