// The fold dust and the peel-off puff take the colour of the strip that made them, each speck a
// little lighter or darker, and keep the burst's own opacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/Scripts/anim/CompletionTestScene.h"

namespace spool::completiontest {
namespace {

/// Every particle keeps the hue of `strip`: its channels lie between the strip colour and black
/// or white by at most `variation`, and at least one speck differs from the strip colour.
void ExpectTintedBy(const ParticleSystem& burst, const Color& strip, float variation, float alpha) {
    ASSERT_FALSE(burst.particles().empty());
    bool varied = false;
    for (const Particle& p : burst.particles()) {
        const bool lighter = (p.color.r - strip.r) + (p.color.g - strip.g) + (p.color.b - strip.b) > 0;
        for (auto [got, want] : {std::pair{p.color.r, strip.r}, {p.color.g, strip.g}, {p.color.b, strip.b}}) {
            const float toward = lighter ? 1.0f : 0.0f;
            // got = want + (toward - want) * amount, with one amount for all three channels.
            EXPECT_LE(std::abs(got - want), std::abs(toward - want) * variation + 1e-5f);
        }
        EXPECT_NEAR(p.color.a, alpha, 1e-5f);
        varied |=
            std::abs(p.color.r - strip.r) + std::abs(p.color.g - strip.g) + std::abs(p.color.b - strip.b) >
            0.02f;
    }
    EXPECT_TRUE(varied) << "a burst of one flat colour";
}

class StripBurstTest : public CompletionTest {
protected:
    void SetUp() override {
        CompletionTest::SetUp();
        runtime.SetSceneBuilder([this](const std::string&, Scene& scene) {
            BuildScene(scene);
            AddCompletionObjects(scene);
            for (const auto& root : scene.roots())
                if (auto* coordinator = root->GetComponent<Anim>()) {
                    fold = flowtest::AddChildObject(root.get(), "Fold Burst")->AddComponent<ParticleSystem>();
                    coordinator->foldEffectParticles = fold;
                }
        });
    }

    /// Palette colours of the test scene, by the strips' colour indices 0, 1 and 2.
    static Color PaletteColour(const Strip& s) {
        const Color palette[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
        return palette[static_cast<int>(s.line->MyColor)];
    }

    ParticleSystem* fold = nullptr;
};

TEST_F(StripBurstTest, EachPeelOffPuffTakesTheColourOfItsOwnStrip) {
    BootFlatLevel();
    ParticleSystem& puff = *Anim::instance->peelOffParticles;
    puff.startColor = Color(1, 1, 1, 0.6f);
    puff.colorVariation = 0.25f;
    puff.burstCount = 12;
    // A red, a green and a blue strip in turn: a stale colour from the strip before would show.
    for (const Strip& s : strips) {
        puff.Stop();
        Anim::instance->StartCoroutine(Anim::PeelOff(s.line));
        SCOPED_TRACE(s.line->gameObject()->name);
        ExpectTintedBy(puff, PaletteColour(s), 0.25f, 0.6f);
        ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));
    }
}

TEST_F(StripBurstTest, TheFoldDustTakesTheColourOfTheStripWhoseHingeMoved) {
    BootFlatLevel();
    for (const Ref<ParticleSystem>& burst : Anim::instance->foldParticles) {
        burst->startColor = Color(1, 1, 1, 0.9f);
        burst->colorVariation = 0.3f;
    }
    for (const Strip& s : {strips[1], strips[2]}) {
        ParticleSystem& next = *Anim::instance->foldParticles.front();
        next.Stop();
        Transform* hinge = s.hinge->transform();
        ASSERT_TRUE(Anim::Fold(s.hinge->Folded, s.hinge->CompletedBend, hinge, s.bend, 180, 180, 0.125f));
        SCOPED_TRACE(s.line->gameObject()->name);
        EXPECT_EQ(next.playCount(), 1);
        ExpectTintedBy(next, PaletteColour(s), 0.3f, 0.9f);
        ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));
    }
}

TEST(ParticleColour, WithoutVariationEverySpeckHasTheColourItTakes) {
    Runtime rt;
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->startColor = Color(0.2f, 0.4f, 0.6f, 0.5f);
    burst->Play();
    for (const Particle& p : burst->particles()) EXPECT_EQ(p.color, burst->startColor);
    // The picked colours of a list are varied alike, towards white or black only.
    burst->Stop();
    burst->colors = {Color(0.2f, 0.4f, 0.6f, 1)};
    burst->colorVariation = 1;
    burst->Play();
    for (const Particle& p : burst->particles()) {
        const float toBlack = p.color.r / 0.2f, toWhite = (1 - p.color.r) / 0.8f;
        const float scale = p.color.r <= 0.2f ? toBlack : toWhite;
        if (p.color.r <= 0.2f)
            EXPECT_NEAR(p.color.g, 0.4f * scale, 1e-4f);
        else
            EXPECT_NEAR(1 - p.color.g, 0.6f * scale, 1e-4f);
    }
}

}  // namespace
}  // namespace spool::completiontest
