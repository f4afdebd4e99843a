// The sound player: clips by name on the main camera's source, mute, and one sound at a time.
#include "FlowTestScene.h"
#include "Scripts/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"

namespace spool::flowtest {
namespace {

// Puts the sound player and the AudioSource it plays through on separate objects, so the tests
// also cover the player finding the source on the main camera. The fake output records each sound
// that starts, which lets them check names and cut-offs without a device.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioOutput::Install(&output);
        auto* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        source = camera->AddComponent<AudioSource>();
        auto* holder = GameObject::Create("Sound");
        player = holder->AddComponent<Audio>();
        player->FoldSound = Clip("fold");
        player->WrongSound = Clip("wrong");
        // Audio::Play looks names up in a map that is filled during this frame, so the clips must
        // be assigned before it.
        runtime.Step(1.0f / 60);  // first frame: the clips are registered
    }
    static std::shared_ptr<AudioClip> Clip(const std::string& name) {
        return AudioClip::Create(name, std::vector<float>(4410, 0.1f), 44100);
    }
    // The installed output is a member of this fixture, so it has to be uninstalled before the
    // fixture is destroyed.
    void TearDown() override { AudioOutput::Install(nullptr); }
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& sound : output.played()) names.push_back(sound.name);
        return names;
    }
    NullAudioOutput output;
    Runtime runtime;
    AudioSource* source = nullptr;
    Audio* player = nullptr;
};

// Only two clips are assigned in SetUp, yet all five names must be in the map.
TEST_F(AudioTest, TheFiveNamesAreRegisteredOnTheFirstFrame) {
    EXPECT_EQ(Audio::instance.get(), player);
    EXPECT_EQ(Audio::source.get(), source);
    for (const char* name :
         {"FoldSound", "NewLevelSound", "PictureCompleteSound", "UnstickSound", "WrongSound"})
        EXPECT_EQ(player->audioClipMap.count(name), 1u) << name;
    Audio::Play("FoldSound");
    EXPECT_EQ(source->clip, player->FoldSound);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Played(), (std::vector<std::string>{"fold"}));
}

TEST_F(AudioTest, ASecondSoundCutsOffTheFirst) {
    Audio::Play("FoldSound");
    Audio::Play("WrongSound");
    EXPECT_EQ(source->clip, player->WrongSound);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(Played(), (std::vector<std::string>{"fold", "wrong"}));
    // The first sound carries a cut time because the second replaced it; the second has none, as
    // nothing followed it.
    EXPECT_TRUE(output.played()[0].cutAt.has_value());
    EXPECT_FALSE(output.played()[1].cutAt.has_value());
}

TEST_F(AudioTest, MutedNothingPlays) {
    player->mute = true;
    Audio::Play("FoldSound");
    Audio::Play("WrongSound");
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(source->isPlaying());
}

// A known sound goes first so that the source holds a clip; the null afterwards shows that an
// unknown name also clears and stops what was playing.
TEST_F(AudioTest, AnUnknownNamePlaysNothing) {
    Audio::Play("FoldSound");
    Audio::Play("NoSuchSound");
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace spool::flowtest
