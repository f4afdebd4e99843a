#pragma once
// Names under which scene files give the UI components.

namespace spool {

/// Registers Canvas, RectTransform, Image, Text, Slider, Button and Animator under their
/// class names (calling it again does nothing).
void RegisterUiComponentTypes();

}  // namespace spool
