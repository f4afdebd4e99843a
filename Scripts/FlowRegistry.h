#pragma once
// Registration of the game-flow components and their controls.

namespace spool {

/// Registers the progression, level, picture, camera, sound and service components and the
/// controls the scene binds (LevelsController.NextLevel, ...); safe to call repeatedly.
void RegisterFlowComponents();

}  // namespace spool
