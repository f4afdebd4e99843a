#pragma once
// A UI element that calls its bindings when tapped.
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace spool {

/// A button on its element's rectangle. A tap that begins and ends on it calls every entry of
/// `onClick` in order, while the button is interactable and its object active.
class Button : public Component {
public:
    /// One binding called on a click.
    using Listener = std::function<void()>;

    bool interactable = true;
    std::vector<Listener> onClick;

    void AddListener(Listener listener) { onClick.push_back(std::move(listener)); }
    /// Calls the bindings; false (and nothing called) when not interactable or inactive.
    bool Click();

    void describe(Fields& fields) override;
};

}  // namespace spool
