/*
 * Plays clips by name through a static call that needs no reference to the component. Start fills
 * the name map and the two static refs; Play returns silently while either ref is null.
 */
#include "Scripts/Audio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/serialize/Fields.h"

namespace spool {

Ref<Audio> Audio::instance;
Ref<AudioSource> Audio::source;

void Audio::describe(Fields& f) {
    f("mute", mute);
    f("FoldSound", FoldSound);
    f("NewLevelSound", NewLevelSound);
    f("PictureCompleteSound", PictureCompleteSound);
    f("UnstickSound", UnstickSound);
    f("WrongSound", WrongSound);
}

void Audio::Start() {
    audioClipMap["FoldSound"] = FoldSound;
    audioClipMap["NewLevelSound"] = NewLevelSound;
    audioClipMap["PictureCompleteSound"] = PictureCompleteSound;
    audioClipMap["UnstickSound"] = UnstickSound;
    audioClipMap["WrongSound"] = WrongSound;
    // The last instance to start takes over from an earlier one.
    instance = this;
    GameObject* camera = GameObject::FindWithTag("MainCamera");
    source = camera ? camera->GetComponent<AudioSource>() : nullptr;
}

void Audio::Play(const std::string& name) {
    Audio* player = instance.get();
    // Mute is checked only here, so setting it does not stop a sound already playing.
    if (!player || player->mute) return;
    AudioSource* output = source.get();
    if (!output) return;
    auto found = player->audioClipMap.find(name);
    // Using find keeps an unknown name from adding an entry to the map.
    output->clip = found == player->audioClipMap.end() ? nullptr : found->second;
    output->Play();
}

}  // namespace spool
