// The audio source on the recording output: one clip at a time, a new play cuts off the old.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace spool {
namespace {

// Plays clips through an audio source into a recording output, then reads back when each play
// began and whether it was cut off. The fixture installs that output globally, where the source
// finds it. Time moves only when the runtime is stepped by fixed frames, so a clip's end can be
// worked out without waiting. The last two tests use no fixture: one plays with no output
// installed, the other checks a clip's length and 16-bit samples.
constexpr float kFrame = 1.0f / 60;

// A constant level at 1000 samples a second, so 0.5 s gives 500 samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.5f), 1000);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioOutput::Install(&output);
        source = GameObject::Create("Main Camera")->AddComponent<AudioSource>();
    }
    // This runs before the members are destroyed, and `output` goes before `runtime`. Without it
    // the global pointer would still lead to a dead output while the runtime is torn down.
    void TearDown() override { AudioOutput::Install(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(kFrame);
    }
    void PlayClip(std::shared_ptr<AudioClip> clip) {
        source->clip = std::move(clip);
        source->Play();
    }

    Runtime runtime;
    NullAudioOutput output;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ANewPlayCutsOffTheClipPlaying) {
    Frames(1);
    PlayClip(Clip("FoldSound", 0.5f));
    Frames(3);
    PlayClip(Clip("WrongSound", 0.2f));

    const auto& played = output.played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "FoldSound");
    ASSERT_TRUE(played[0].cutAt.has_value());
    // Three frames are 0.05 s, well inside the 0.5 s clip, so it is still sounding when the second
    // play cuts it.
    EXPECT_NEAR(*played[0].cutAt - played[0].time, 3 * kFrame, 1e-4);
    EXPECT_EQ(played[1].name, "WrongSound");
    EXPECT_FALSE(played[1].cutAt.has_value());
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OfTwoPlaysInOneFrameOnlyTheSecondIsHeard) {
    Frames(2);
    PlayClip(Clip("FoldSound", 0.3f));
    PlayClip(Clip("UnstickSound", 0.3f));

    const auto& played = output.played();
    ASSERT_EQ(played.size(), 2u);
    ASSERT_TRUE(played[0].cutAt.has_value());
    EXPECT_DOUBLE_EQ(*played[0].cutAt, played[0].time);  // heard for no time at all
    EXPECT_EQ(played[0].frame, played[1].frame);
    EXPECT_FALSE(played[1].cutAt.has_value());
}

// Six frames come to 0.1 s, the clip's very end, where rounding could tip the result either way.
// The checks therefore sit one frame before and one frame after it.
TEST_F(AudioSourceTest, AClipPlaysForItsLengthOfTimeThenEnds) {
    PlayClip(Clip("NewLevelSound", 0.1f));
    Frames(5);  // 0.083 s
    EXPECT_TRUE(source->isPlaying());
    Frames(2);  // 0.117 s
    EXPECT_FALSE(source->isPlaying());
    PlayClip(Clip("FoldSound", 0.1f));
    EXPECT_FALSE(output.played()[0].cutAt.has_value()) << "a clip that ended is not cut off";
}

TEST_F(AudioSourceTest, AClipRunsInRealTimeWhateverTheTimeScale) {
    // At scale 0 the scaled time stands still, so the clip can only end if its length is counted
    // in unscaled time: 7 frames are 0.117 s against 0.1 s.
    Time::SetTimeScale(0);
    PlayClip(Clip("NewLevelSound", 0.1f));
    Frames(7);
    Time::SetTimeScale(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopAndAPlayWithoutClipBothSilenceTheSource) {
    PlayClip(Clip("FoldSound", 1));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(output.played()[0].cutAt.has_value());

    PlayClip(Clip("FoldSound", 1));
    // Playing with no clip still cuts off the one sounding, so the second entry gets its cut time
    // although no third entry is added.
    PlayClip(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(output.played().size(), 2u) << "playing no clip records nothing";
    EXPECT_TRUE(output.played()[1].cutAt.has_value());
}

TEST_F(AudioSourceTest, VolumeReachesTheOutputClampedAndMuteSilences) {
    struct Case {
        float volume;
        bool mute;
        float heard;
    };
    // NaN has its own case because it fails each comparison, so a plain min and max clamp can let
    // it through.
    const Case cases[] = {{0.5f, false, 0.5f},
                          {2.0f, false, 1.0f},
                          {-1.0f, false, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), false, 0.0f},
                          {0.8f, true, 0.0f}};
    for (const Case& c : cases) {
        source->volume = c.volume;
        source->mute = c.mute;
        PlayClip(Clip("FoldSound", 1));
        EXPECT_FLOAT_EQ(output.played().back().volume, c.heard)
            << "volume " << c.volume << " mute " << c.mute;
        EXPECT_TRUE(source->isPlaying()) << "a muted clip still counts as playing";
    }
}

TEST_F(AudioSourceTest, SourcesOnDifferentObjectsDoNotCutEachOther) {
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    PlayClip(Clip("FoldSound", 1));
    other->clip = Clip("WrongSound", 1);
    other->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_FALSE(output.played()[0].cutAt.has_value());
}

TEST_F(AudioSourceTest, DeactivatingOrRemovingTheObjectStopsItsClip) {
    PlayClip(Clip("FoldSound", 1));
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);

    PlayClip(Clip("FoldSound", 1));
    // The voice is taken from the record first, because the source dies with its object on the
    // next line and can't be asked afterwards.
    const AudioVoice voice = output.played().back().voice;
    DestroyImmediate(source->gameObject());
    EXPECT_FALSE(output.IsPlaying(voice));
    EXPECT_TRUE(output.played().back().cutAt.has_value());
}

TEST_F(AudioSourceTest, TheDumpListsEveryPlayWithItsFrame) {
    Frames(4);
    PlayClip(Clip("FoldSound", 1));
    Frames(1);
    PlayClip(Clip("WrongSound", 1));
    EXPECT_EQ(output.SoundsJson(), nlohmann::json::parse(R"([{"frame": 4, "name": "FoldSound"},
                                                               {"frame": 5, "name": "WrongSound"}])"));
    // Clearing drops the running voice along with the list: the 1 s clip had not reached its end.
    output.Clear();
    EXPECT_TRUE(output.SoundsJson().empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioOutputTest, WithoutAnInstalledOutputPlayingIsSilentAndHarmless) {
    AudioOutput::Install(nullptr);
    // Current() returns a reference, so there must be an output to call even when none is
    // installed.
    AudioOutput& output = AudioOutput::Current();
    output.Play(1, Clip("FoldSound", 1), 1);
    EXPECT_FALSE(output.IsPlaying(1));
}

TEST(AudioClipTest, LengthAndSixteenBitSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Seven samples at 7 a second make exactly one second.
    auto clip = AudioClip::Create("c", {0.0f, 1.0f, -1.0f, 0.5f, 3.0f, -7.0f, nan}, 7);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    // Samples are clamped to -1 to 1 and scaled by 32767, so -1 gives -32767 and not -32768. 0.5
    // comes to 16383.5 and rounds to 16384; NaN becomes 0.
    EXPECT_EQ(clip->SamplesInt16(), (std::vector<short>{0, 32767, -32767, 16384, 32767, -32767, 0}));
    EXPECT_EQ(AudioClip::Create("z", {1.0f}, 0)->sampleRate(), 1) << "a rate below 1 would divide by zero";
}

}  // namespace
}  // namespace spool
