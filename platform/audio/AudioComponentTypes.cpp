/*
 * Ties the name "AudioSource" to its component class in the ComponentTypes registry.
 */
#include "platform/audio/AudioComponentTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/serialize/ComponentTypes.h"

namespace spool {

void RegisterAudioComponentTypes() {
    ComponentTypes::Register<AudioSource>("AudioSource");
}

}  // namespace spool
