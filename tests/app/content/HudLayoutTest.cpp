// The shipped HUD laid out on the screen shapes of phones and tablets: nothing overlaps, nothing
// comes closer than 3 % to an edge, every control is a finger wide, the title is about 4 % of
// the height, and the moves counter finds a free place both in the challenge banner and on the
// board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/GameContent.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/LevelsController.h"
#include "app/content/LevelTemplates.h"
#include "app/host/PlatformComponents.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/serialize/PrefabLibrary.h"
#include "platform/serialize/SceneReader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiIcons.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

struct ScreenShape {
    int width, height;
};

class HudLayoutTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        RegisterPlatformComponents();
        RegisterGameComponents();
        const fs::path content = fs::path(SPOOL_SOURCE_DIR) / "content";
        AssetLibrary::Global().Clear();
        UiIcons::Register(AssetLibrary::Global());
        ASSERT_EQ(LevelTemplates::RegisterAssets(content), "");
        SoundLibrary::LoadFolder(content / "sounds");
        ASSERT_EQ(GameContent::LoadCurves(content), "");
        ASSERT_EQ(PrefabLibrary::LoadAll(content), "");
        ASSERT_EQ(GameContent::LoadTemplateLists(content), "");
        scene = SceneReader::ReadSceneFile(content / "scenes" / "Game.scene.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
        for (auto& root : scene.roots) {
            if (root->name == "Canvas") canvas = root->transform();
            if (auto* c = root->GetComponent<LevelsController>()) progression = c;
        }
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(progression, nullptr);
    }
    void TearDown() override { AssetLibrary::Global().Clear(); }

    Transform* At(const std::string& path) const {
        Transform* t = canvas->Find(path);
        if (!t) ADD_FAILURE() << "no HUD object " << path;
        return t;
    }
    /// x, y, width, height in pixels on this test's screen.
    Vector4 Rect(const std::string& path) const {
        const ScreenShape s = GetParam();
        return At(path)->gameObject()->GetComponent<RectTransform>()->ScreenRect(s.width, s.height);
    }
    static bool Overlap(const Vector4& a, const Vector4& b) {
        return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
    }
    static bool Inside(const Vector4& inner, const Vector4& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.z <= outer.x + outer.z &&
               inner.y + inner.w <= outer.y + outer.w;
    }

    LoadResult scene;
    Transform* canvas = nullptr;
    LevelsController* progression = nullptr;
};

TEST_P(HudLayoutTest, ThePlayingHudKeepsClearOfTheEdgesAndOfItself) {
    const ScreenShape s = GetParam();
    const std::vector<std::string> hud = {"ReplayButton", "LevelCounter", "LevelProgress", "MovesCounter",
                                          "Back",         "Next Stage",   "Skip"};
    const Vector4 safe(0.03f * s.width, 0.03f * s.height, 0.94f * s.width, 0.94f * s.height);
    for (size_t i = 0; i < hud.size(); ++i) {
        const Vector4 a = Rect(hud[i]);
        EXPECT_TRUE(Inside(a, safe)) << hud[i] << " comes within 3 % of an edge";
        for (size_t j = i + 1; j < hud.size(); ++j)
            EXPECT_FALSE(Overlap(a, Rect(hud[j]))) << hud[i] << " / " << hud[j];
    }
    // The shown progress slider takes the progress row's place, below the title; hidden, it
    // waits above the screen.
    const Vector4 slider = Rect("ProgressBar");
    EXPECT_FALSE(Overlap(slider, Rect("LevelCounter")));
    EXPECT_FALSE(Overlap(Rect("ProgressBar/Percents"), Rect("LevelCounter")));
    EXPECT_TRUE(Inside(Rect("ProgressBar/Percents"), safe));
    const float hiddenBottom = slider.y + progression->SliderYDelta * slider.w / 36;  // 36 units tall
    EXPECT_GT(hiddenBottom, float(s.height));
}

TEST_P(HudLayoutTest, EveryControlIsAFingerWideAndTheTitleAboutFourPerCentOfTheHeight) {
    const ScreenShape s = GetParam();
    // 9 mm on a phone is about 7 % of its shorter side.
    const float finger = 0.07f * float(std::min(s.width, s.height));
    int controls = 0;
    for (Button* button : canvas->gameObject()->GetComponentsInChildren<Button>(true)) {
        const Vector4 r = button->GetComponent<RectTransform>()->ScreenRect(s.width, s.height);
        EXPECT_GE(std::min(r.z, r.w), finger) << button->gameObject()->name;
        ++controls;
    }
    EXPECT_GE(controls, 7);
    Text* title = At("LevelCounter")->gameObject()->GetComponent<Text>();
    const float pixels = title->fontSize * Rect("LevelCounter").w / 112;  // the card is 112 units tall
    EXPECT_NEAR(pixels / float(s.height), 0.037f, 0.006f);
}

TEST_P(HudLayoutTest, InTheChallengeBannerTheMovesCounterLiesClearOfItsTitleAndStartButton) {
    // While the banner shows, the counter is the banner's child (it rides in with it), laid out
    // as the game lays it out there.
    Transform* counter = At("MovesCounter");
    Transform* banner = At("ChallengeScreen");
    banner->SetLocalScale(Vector3(0.9f));  // the banner's pop-in has just begun
    LevelsController::PlaceCounterInBanner(*counter, *banner);
    banner->SetLocalScale(Vector3(1));
    const Vector4 moves = Rect("ChallengeScreen/MovesCounter");
    EXPECT_TRUE(Inside(moves, Rect("ChallengeScreen")));
    EXPECT_FALSE(Overlap(moves, Rect("ChallengeScreen/Title")));
    EXPECT_FALSE(Overlap(moves, Rect("ChallengeScreen/Start")));
    EXPECT_FALSE(Overlap(Rect("ChallengeScreen/Title"), Rect("ChallengeScreen/Start")));
}

double Luminance(const Color& c) {
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The colours do not depend on the screen: one shape is enough.
class HudColourTest : public HudLayoutTest {};

TEST_P(HudColourTest, LabelsAndIconsStandOutFromTheButtonsAndCardsTheyLieOn) {
    // Large bold labels and icons need 3 : 1 against what lies under them.
    for (Button* button : canvas->gameObject()->GetComponentsInChildren<Button>(true)) {
        const Image* face = button->GetComponent<Image>();
        ASSERT_NE(face, nullptr);
        Color under = face->color;
        if (button->gameObject()->name == "ReplayButton") under = progression->defaultUIColor;
        for (Transform* child : {button->transform()->Find("Label"), button->transform()->Find("Icon")}) {
            if (!child) continue;
            const Graphic* mark = child->gameObject()->GetComponent<Text>();
            if (!mark) mark = child->gameObject()->GetComponent<Image>();
            EXPECT_GE(Contrast(mark->color, under), 3) << button->gameObject()->name;
        }
    }
    const Color card = At("LevelCounter")->gameObject()->GetComponent<Image>()->color;
    EXPECT_GE(Contrast(progression->defaultUIColor, card), 4.5);
    EXPECT_GE(Contrast(progression->challengeUIColor, card), 3);
    const Color banner = At("ChallengeScreen")->gameObject()->GetComponent<Image>()->color;
    EXPECT_GE(Contrast(At("ChallengeScreen/Title")->gameObject()->GetComponent<Text>()->color, banner), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Phone, HudColourTest, ::testing::Values(ScreenShape{1080, 1920}));
INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(ScreenShape{1080, 1920}, ScreenShape{1440, 3120},
                                           ScreenShape{1536, 2048}, ScreenShape{1920, 1080},
                                           ScreenShape{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace spool
