#pragma once
// A board with strips built in code, each with one hinge and its touch collider, and a curve
// tower: hinges are moved in and out of the tower's trigger and the physics step tells it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Scripts/Anim.h"
#include "Scripts/CurveTower.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/RotatePivot.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace spool::towertest {

/// Where a hinge waits when it is not in the tower: well clear of its trigger.
inline Vector3 Outside(int index) {
    return {10.0f + 4.0f * float(index), 10, 0};
}

/// One strip: its object, a part that may pass through the tower, a flat hinge under a bend
/// object (so it is no root hinge) and the hinge's collider.
struct TestStrip {
    std::string name;
    GameObject* line = nullptr;
    GameObject* part = nullptr;
    Deformable* deformable = nullptr;
    RotatePivot* hinge = nullptr;
    GameObject* collider = nullptr;
    GameObject* curve = nullptr;  // the strip's tower curve, when the tower has one for it
};

class TowerTest : public ::testing::Test {
public:
    TowerTest() {
        Physics::Install(runtime);
        runtime.time().fixedDeltaTime = 1.0f / 60;  // one physics step per frame
        Log::SetCaptureEnabled(true);
        GameObject* controllerObject = GameObject::Create("LevelsController");
        // Kept inactive: the tower only reads the controller's start flag.
        controllerObject->SetActive(false);
        LevelsController::instance = controllerObject->AddComponent<LevelsController>();
        LevelsController::instance->IsGameStarted = true;
        Anim::isAnimated = false;
        strips.reserve(16);  // strips are handed out by reference
    }
    ~TowerTest() override {
        Anim::isAnimated = false;
        LevelsController::instance = nullptr;
        Physics::Uninstall(runtime);
        Log::SetCaptureEnabled(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }

    /// A strip whose hinge waits outside the tower.
    TestStrip& AddStrip(const std::string& name) {
        TestStrip s;
        s.name = name;
        s.line = GameObject::Create(name);
        s.line->tag = "Line";
        s.line->AddComponent<Line>();
        s.part = GameObject::Create("Part" + name, s.line->transform());
        s.part->AddComponent<LineBase>();
        s.deformable = s.part->AddComponent<Deformable>();
        GameObject* bend = GameObject::Create("Bend" + name, s.line->transform());
        GameObject* hinge = GameObject::Create("Hinge" + name, bend->transform());
        s.hinge = hinge->AddComponent<RotatePivot>();
        s.hinge->Folded = false;
        s.collider = GameObject::Create("Collider" + name, hinge->transform());
        s.collider->tag = "PivotCollider";
        s.collider->AddComponent<BoxCollider>()->size = {1, 1, 0.1f};
        strips.push_back(s);
        MoveOut(strips.back());
        return strips.back();
    }

    /// A tower at the origin holding `configured` (in entry order, each with its own curve),
    /// its stack starting as `hierarchy`; with `parts` each entry names its strip's part, and
    /// every part lists every tower curve, inactive.
    CurveTower* AddTower(const std::vector<TestStrip*>& configured, const std::vector<TestStrip*>& hierarchy,
                         bool parts = false) {
        GameObject* object = GameObject::Create("Tower");
        object->SetActive(false);  // configured before it wakes, as a loaded level is
        auto* box = object->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 1};
        tower = object->AddComponent<CurveTower>();
        tower->configs.clear();
        tower->linesHierarchy.clear();
        for (TestStrip* s : configured) {
            s->curve = GameObject::Create("Curve from " + s->name, object->transform());
            PartConfig config;
            config.rotatePivot = s->hinge;
            config.curve = s->curve->AddComponent<CurveDisplaceDeformer>();
            if (parts) config.LinePart = s->part;
            tower->configs.push_back(config);
        }
        if (parts)
            for (TestStrip* s : configured)
                for (PartConfig& config : tower->configs)
                    s->deformable->AddDeformer(config.curve.get(), false);
        for (TestStrip* s : hierarchy) tower->linesHierarchy.emplace_back(s->hinge->gameObject());
        object->SetActive(true);
        return tower;
    }

    /// Removes every strip and the tower at once, for the next case of a table.
    void ClearBoard() {
        if (tower) DestroyImmediate(tower->gameObject());
        tower = nullptr;
        for (TestStrip& s : strips) DestroyImmediate(s.line);
        strips.clear();
        Frames(1);  // the contacts of the removed colliders are gone
    }

    void MoveIn(TestStrip& s) { s.hinge->transform()->SetPosition({0, 0, 0}); }
    void MoveOut(TestStrip& s) { s.hinge->transform()->SetPosition(Outside(IndexOf(s))); }

    /// The stack as names of strips, top first ("A B").
    std::string Stack() const {
        std::string out;
        for (const Ref<GameObject>& h : tower->LinesList) {
            std::string name = "?";
            for (const TestStrip& s : strips)
                if (h.get() == s.hinge->gameObject()) name = s.name;
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }

    /// Which tower curves are switched on, in entry order ("A- B+ C+").
    std::string CurveObjects() const {
        std::string out;
        for (const PartConfig& config : tower->configs) {
            const GameObject* o = config.curve->gameObject();
            if (!out.empty()) out += ' ';
            out += NameOfCurve(o);
            out += o->activeSelf() ? '+' : '-';
        }
        return out;
    }

    /// Which tower curves are active on a strip's part, in entry order ("A+ B+ C-").
    std::string ActiveOn(const TestStrip& s) const {
        std::string out;
        for (const PartConfig& config : tower->configs) {
            bool active = false;
            for (const DeformerElement& e : s.deformable->deformerElements)
                if (e.component.get() == config.curve.get()) active = e.active;
            if (!out.empty()) out += ' ';
            out += NameOfCurve(config.curve->gameObject());
            out += active ? '+' : '-';
        }
        return out;
    }

    TestStrip& Strip(const std::string& name) {
        for (TestStrip& s : strips)
            if (s.name == name) return s;
        throw std::runtime_error("no strip " + name);
    }

    Runtime runtime;
    std::vector<TestStrip> strips;
    CurveTower* tower = nullptr;

private:
    int IndexOf(const TestStrip& s) const {
        for (size_t i = 0; i < strips.size(); ++i)
            if (&strips[i] == &s) return int(i);
        return 0;
    }
    std::string NameOfCurve(const GameObject* curve) const {
        for (const TestStrip& s : strips)
            if (s.curve == curve) return s.name;
        return "?";
    }
};

}  // namespace spool::towertest
