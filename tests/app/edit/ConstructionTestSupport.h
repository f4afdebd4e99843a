/*
 * Gives the tests of the construction scene a fixture that registers the component types, builds a
 * fresh kit in its own runtime, and records log output while a test runs. The helpers drive the
 * real tools: they set the creator's length and colour, trigger the creation or the touch, then
 * step frames so the new handles get set up. The creator therefore keeps the last length a helper
 * gave it. Mode flags live in statics, so they are put back after each test.
 */
#pragma once
// The construction scene's tools in a runtime: make strips, touch handles, step frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/ControlPoint.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineCreator.h"
#include "Scripts/Plus.h"
#include "Scripts/TouchController.h"
#include "app/content/ConstructionKit.h"
#include "app/content/LevelTemplates.h"
#include "app/host/PlatformComponents.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace spool::testing {

class ConstructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformComponents();
        RegisterGameComponents();
        ASSERT_EQ(LevelTemplates::RegisterAssets(std::filesystem::path(SPOOL_SOURCE_DIR) / "content"), "");
        kit = ConstructionKit::Build();
        creator = kit.levelCreator;
        Log::SetCaptureEnabled(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        Log::SetCaptureEnabled(false);
        // These flags are static and outlive the runtime, so a test that leaves delete or height
        // mode on would change how touches act in the next one.
        ControlPoint::deleteMode = false;
        TouchController::longDelete = false;
        TouchController::lengthMode = true;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    /// A new strip whose centre part is `length` long, its handles set up.
    Line* NewStrip(int length, LineColor color = LineColor::Red) {
        creator->length = length;
        creator->lineColor = color;
        Line* line = creator->CreateLine();
        EXPECT_NE(line, nullptr);
        Frames(1);
        return line;
    }
    static Plus* Side(Line* line, bool left) {
        return (left ? line->LeftPlus : line->RightPlus)->GetComponent<Plus>();
    }
    /// A touch on a fold-extension handle adding a part `length` long; waits for its editing handle.
    void AddFold(Plus* plus, int length) {
        creator->length = length;
        // A handle that already has two folds still answers true, so this passes for the refused
        // third touch as well.
        EXPECT_TRUE(plus->OnTouchDown(false));
        Frames(3);
    }
    static float LocalX(const Component* c) { return c->transform()->localPosition().x; }
    static float LocalX(const Ref<GameObject>& o) { return o->transform()->localPosition().x; }
    static PartType TypeOf(const Ref<GameObject>& o) { return o->GetComponent<LineBase>()->MyType; }
    static PartType TypeOf(const Ref<Deformable>& d) { return d->GetComponent<LineBase>()->MyType; }
    int Warnings(const std::string& text) const {
        int n = 0;
        // The comparison yields 0 or 1, so only warnings whose text matches exactly are counted.
        for (const LogEntry& e : Log::Captured()) n += e.level == LogLevel::Warning && e.text == text;
        return n;
    }

    // Declared before the kit, so it is constructed first and destroyed after it.
    Runtime rt;
    ConstructionKitObjects kit;
    LevelCreator* creator = nullptr;
};

}  // namespace spool::testing
