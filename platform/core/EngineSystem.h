#pragma once
// Hooks through which engine modules (input, physics, deformation, rendering) join the frame.

namespace spool {

class Runtime;

/// A module called by the frame loop in its phase. The frame order is: input, Start of new
/// components, physics steps (FixedUpdate, then OnPhysicsStep), Start of components made
/// during them, Update, routines waiting for the
/// next frame or for time, LateUpdate, deformation, render, end-of-frame routines, removals.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput(Runtime&) {}
    /// After every component's FixedUpdate of one physics step (trigger contacts go here).
    virtual void OnPhysicsStep(Runtime&, float /*fixedDeltaTime*/) {}
    virtual void OnDeform(Runtime&) {}
    virtual void OnRender(Runtime&) {}
    /// After the removals of the frame and any scene reload.
    virtual void OnFrameEnd(Runtime&) {}
};

}  // namespace spool
