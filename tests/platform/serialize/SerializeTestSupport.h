#pragma once
// Components with a field of every kind, and a runtime fixture, for the serialize tests.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/ControlList.h"
#include "platform/serialize/Controls.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/IValidated.h"

namespace spool::testing {

enum class Flavor { Plain, Sweet, Sour };
inline constexpr std::array<EnumName<Flavor>, 3> kFlavorNames{
    {{Flavor::Plain, "Plain"}, {Flavor::Sweet, "Sweet"}, {Flavor::Sour, "Sour"}}};
inline std::span<const EnumName<Flavor>> EnumNames(Flavor) {
    return kFlavorNames;
}

/// A named asset for asset fields.
class Sample final : public Asset {};

/// A nested record with a reference inside.
struct Stop {
    float at = 0;
    std::string label;
    Ref<GameObject> marker;
    void describe(Fields& f) {
        f("at", at);
        f("label", label);
        f("marker", marker);
    }
};

/// A component with a described field of every kind, and one runtime-only field.
class Probe : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Flavor flavor = Flavor::Plain;
    Vector2 v2{0};
    Vector3 v3{0};
    Vector4 v4{0};
    Quaternion turn{1, 0, 0, 0};
    Color tint = Color::White();
    std::vector<int> numbers;
    std::array<float, 3> triple{};
    std::vector<bool> bits;
    std::vector<std::vector<float>> grid;
    Stop single;
    std::vector<Stop> stops;
    Ref<GameObject> friendObject;
    Ref<Transform> friendTransform;
    Ref<Probe> peer;
    Ref<Component> anyComponent;
    std::vector<Ref<Probe>> peers;
    std::shared_ptr<Sample> sample;
    ControlBinding onTap;
    ControlList onDone;

    int runtimeOnly = 0;  // not described: a copy starts at 0

    void describe(Fields& f) override {
        f("flag", flag);
        f("count", count);
        f("speed", speed);
        f("label", label);
        f("flavor", flavor);
        f("v2", v2);
        f("v3", v3);
        f("v4", v4);
        f("turn", turn);
        f("tint", tint);
        f("numbers", numbers);
        f("triple", triple);
        f("bits", bits);
        f("grid", grid);
        f("single", single);
        f("stops", stops);
        f("friendObject", friendObject);
        f("friendTransform", friendTransform);
        f("peer", peer);
        f("anyComponent", anyComponent);
        f("peers", peers);
        f("sample", sample);
        f("onTap", onTap);
        f("onDone", onDone);
    }
};

/// Records control calls into a shared journal.
class Counter : public Component {
public:
    int length = 0;
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    void Press() { Calls().push_back(gameObject()->name + ".Press"); }
    void Add(int n) { Calls().push_back(gameObject()->name + ".Add " + std::to_string(n)); }
    void Scale(float x) { Calls().push_back(gameObject()->name + ".Scale " + Log::FloatText(x)); }
    void Say(const std::string& s) { Calls().push_back(gameObject()->name + ".Say " + s); }
    void describe(Fields& f) override { f("length", length); }
};

/// Checks its own content after loading.
class Checked : public Component, public IValidated {
public:
    int every = 1;
    void describe(Fields& f) override { f("every", every); }
    std::string Validate() const override {
        return every >= 1 ? "" : "every: must be at least 1, is " + std::to_string(every);
    }
};

/// Notes in Awake what it can already see of its object's tree.
class AwakeWitness : public Component {
public:
    Ref<Probe> peer;
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    void describe(Fields& f) override { f("peer", peer); }
    void Awake() override {
        Seen().push_back(gameObject()->name + " children=" + std::to_string(transform()->childCount()) +
                         " peer=" + (peer ? peer->gameObject()->name : "none") +
                         " inScene=" + (peer && peer->gameObject()->scene() ? "yes" : "no"));
    }
};

/// A component with durations, which every file keeps from 0 to 60 seconds.
class Fader : public Component {
public:
    float fadeDuration = 0.5f;
    float holdPause = 0;
    float level = 0;
    void describe(Fields& f) override {
        f("fadeDuration", fadeDuration);
        f("holdPause", holdPause);
        f("level", level);
    }
};

/// A component type nobody registers.
class Unlisted : public Component {};

inline void RegisterTestTypes() {
    ComponentTypes::Register<Probe>("Probe");
    ComponentTypes::Register<Counter>("Counter");
    ComponentTypes::Register<Checked>("Checked");
    ComponentTypes::Register<AwakeWitness>("AwakeWitness");
    ComponentTypes::Register<Fader>("Fader");
    Controls::Register<Counter>("Counter", "Press", &Counter::Press);
    Controls::Register<Counter>("Counter", "Add", &Counter::Add);
    Controls::Register<Counter>("Counter", "Scale", &Counter::Scale);
    Controls::Register<Counter>("Counter", "Say", &Counter::Say);
}

/// A runtime with the test types registered and the journals cleared.
class SerializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Counter::Calls().clear();
        AwakeWitness::Seen().clear();
        Log::ClearCaptured();
    }
    void TearDown() override { AssetLibrary::Global().Clear(); }

    /// Whether an error line containing `text` was logged.
    static bool Logged(const std::string& text) {
        for (auto& e : Log::Captured())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }

    Runtime rt;
};

}  // namespace spool::testing
