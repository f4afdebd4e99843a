#pragma once
// The sound player: five named clips played on the main camera's audio source.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace spool {

class AudioClip;
class AudioSource;
class Fields;

/// Plays sounds by name on one source: a new sound cuts off the one playing.
class Audio : public Component {
public:
    bool mute = false;  ///< when set, Play does nothing
    std::shared_ptr<AudioClip> FoldSound;
    std::shared_ptr<AudioClip> NewLevelSound;
    std::shared_ptr<AudioClip> PictureCompleteSound;
    std::shared_ptr<AudioClip> UnstickSound;
    std::shared_ptr<AudioClip> WrongSound;
    std::map<std::string, std::shared_ptr<AudioClip>>
        audioClipMap;  ///< name -> clip, filled on the first frame

    static Ref<Audio> instance;      ///< the scene's sound player, set on its first frame
    static Ref<AudioSource> source;  ///< the audio source on the main camera's object

    void describe(Fields& f) override;
    void Start() override;

    /// Plays the clip registered under `name`; an unknown name plays nothing (the source stops).
    static void Play(const std::string& name);
};

}  // namespace spool
