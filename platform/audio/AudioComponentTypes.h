#pragma once
// Names under which scene files give the audio components.

namespace spool {

/// Registers AudioSource under its class name (calling it again does nothing).
void RegisterAudioComponentTypes();

}  // namespace spool
