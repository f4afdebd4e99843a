// Scene files give an audio source its clip by name, its volume and mute; copies keep them.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponentTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/SceneReader.h"

namespace spool {
namespace {

// Reads short scene texts into game objects and checks what arrives on the audio source. The
// fixture puts one clip into the global asset library, the scene names it, and the reader swaps
// that name for the shared clip. One test goes on to copy the object; the other names a clip that
// was not added and expects a failed result.
class AudioSourceFieldsTest : public ::testing::Test {
protected:
    AudioSourceFieldsTest() {
        RegisterAudioComponentTypes();
        // Members are initialised before this body runs, so `fold` already holds its clip here.
        AssetLibrary::Global().Add(fold);
    }
    // The library is global, so the clip would otherwise outlive the fixture.
    ~AudioSourceFieldsTest() override { AssetLibrary::Global().Clear(); }

    Runtime runtime;
    std::shared_ptr<AudioClip> fold = AudioClip::Create("FoldSound", {0.1f, 0.2f}, 44100);
};

TEST_F(AudioSourceFieldsTest, ASceneFileGivesTheClipByNameAndACopyKeepsTheFields) {
    const char* scene = R"({"objects": [{"name": "Main Camera", "components": [
        {"type": "AudioSource", "clip": "FoldSound", "volume": 0.25, "mute": true}]}]})";
    LoadResult result = SceneReader::ReadSceneText(scene, "camera.json");
    ASSERT_TRUE(result.ok()) << result.error;
    auto* source = result.roots.at(0)->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // Shared pointers compare by address, so this asks for the very clip in the library, not one
    // with equal samples.
    EXPECT_EQ(source->clip, fold);
    EXPECT_FLOAT_EQ(source->volume, 0.25f);
    EXPECT_TRUE(source->mute);

    GameObject* copy = Instantiate(*result.roots.at(0));
    auto* copied = copy->GetComponent<AudioSource>();
    EXPECT_EQ(copied->clip, fold);
    EXPECT_FLOAT_EQ(copied->volume, 0.25f);
    EXPECT_TRUE(copied->mute);
}

TEST_F(AudioSourceFieldsTest, AnUnknownClipIsAnErrorNamingTheFileAndTheField) {
    const char* scene = R"({"objects": [{"name": "Main Camera", "components": [
        {"type": "AudioSource", "clip": "NoSuchSound"}]}]})";
    LoadResult result = SceneReader::ReadSceneText(scene, "camera.json");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("camera.json"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("clip"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace spool
