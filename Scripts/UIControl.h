#pragma once
// The construction panel: colours its mode buttons to show which editing mode is on.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Geometry.h"

namespace spool {

class Image;

class UIControl : public Component {
public:
    Color selectedColor = Color::White();
    Color inactiveColor = Color::White();
    Ref<Image> lengthMode;
    Ref<Image> heightMode;
    Ref<Image> deleteMode;
    Ref<Image> cancelDelete;

    void FixedUpdate() override;

    void describe(Fields& f) override;
};

}  // namespace spool
