/*
 * Supplies the UI tests with a ready canvas, a short way to build anchored elements under it and a
 * rectangle comparison. GoogleTest constructs a new fixture for each test, so changes to the
 * canvas do not carry over.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace spool::testing {

/// A runtime with one canvas of reference resolution 1080 × 1920 matching width and height equally.
struct UiTest : ::testing::Test {
    // Declared as a member so that it exists before the constructor body creates the first object.
    Runtime rt;
    Canvas* canvas = nullptr;

    UiTest() {
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
    }

    /// A UI element under `parent` (the canvas when null).
    RectTransform* Element(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                           Vector2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas->transform());
        // The pivot keeps its default; tests that need another one set it on the returned
        // rectangle.
        auto* rect = go->AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return rect;
    }
};

// Compares x, y, width and height separately, so a failure names the component that is off.
inline void ExpectRect(const Vector4& actual, const Vector4& expected, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << what << " component " << i;
}

}  // namespace spool::testing
