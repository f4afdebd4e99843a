#pragma once
// A UI element that calls its bindings when tapped.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/serialize/ControlList.h"

namespace spool {

/// A button on its element's rectangle. A tap that begins and ends on it calls the control
/// bindings of `onClick` (set in the scene) in order, then the listeners added by code, while
/// the button is interactable and its object active.
class Button : public Component {
public:
    /// A listener added by code.
    using Listener = std::function<void()>;

    bool interactable = true;
    ControlList onClick;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    /// Calls the bindings and listeners; false (and nothing called) when not interactable or inactive.
    bool Click();

    void describe(Fields& fields) override;

private:
    std::vector<Listener> listeners_;
};

}  // namespace spool
