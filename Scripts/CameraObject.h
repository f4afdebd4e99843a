#pragma once
// A marker on the camera rig's objects.
#include "platform/core/Component.h"

namespace spool {

/// Marks the camera rig's objects; no fields and no behaviour of its own.
class CameraObject : public Component {};

}  // namespace spool
