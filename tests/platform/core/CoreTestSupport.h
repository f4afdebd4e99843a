#pragma once
// Shared fixtures for the core tests: a runtime with one frame step helper and a component that
// records every lifecycle call into a shared journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace spool::testing {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

/// Records "<label>.<Call>" for every lifecycle call.
class Recorder : public Component {
public:
    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    std::string label;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* call) { Journal().push_back(label + "." + call); }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    Recorder* AddRecorder(GameObject* go, std::string label) {
        return go->AddComponent<Recorder>(std::move(label));
    }
    Runtime rt;
};

}  // namespace spool::testing
