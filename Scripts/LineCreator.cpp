#include "Scripts/LineCreator.h"

#include <algorithm>

#include "Scripts/LineBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

Ref<LineCreator> LineCreator::instance;

void LineCreator::Awake() {
    instance = this;
}

LineCreator* LineCreator::Instance() {
    if (!instance) instance = FindObjectOfType<LineCreator>();
    return instance.get();
}

int LineCreator::PaletteIndex(int color, int paletteSize) {
    if (paletteSize <= 0) return -1;
    if (color < 0) return 0;
    return std::min(color, paletteSize - 1);
}

const LineMaterial* LineCreator::Entry(int color) const {
    const int index = PaletteIndex(color, static_cast<int>(materials.size()));
    if (index < 0) {
        Log::Warning("LineCreator: the palette is empty; fill LineCreator.materials in the scene");
        return nullptr;
    }
    return &materials[static_cast<size_t>(index)];
}

void LineCreator::ColorPart(Transform* linePart, int color) const {
    if (!linePart) return;
    auto* renderer = linePart->GetComponent<MeshRenderer>();
    if (!renderer) return;
    const LineMaterial* entry = Entry(color);
    if (!entry) return;
    renderer->SetSharedMaterials({entry->Face, entry->Back});
}

void LineCreator::ColorLine(Transform* line) const {
    if (!line) return;
    auto* strip = line->GetComponent<LineBase>();
    if (!strip) return;
    const int color = static_cast<int>(strip->MyColor);
    const int count = std::min(5, line->childCount());
    for (int i = 0; i < count; ++i) ColorPart(line->GetChild(i), color);
}

void LineCreator::describe(Fields& f) {
    f("isInEditor", isInEditor);
    f("materials", materials);
}

std::string LineCreator::Validate() const {
    if (materials.size() < static_cast<size_t>(kLineColorCount))
        return "materials: needs one entry per strip colour (" + std::to_string(kLineColorCount) + "), has " +
               std::to_string(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        if (!materials[i].Face || !materials[i].Back)
            return "materials[" + std::to_string(i) + "]: needs both a Face and a Back material";
    return {};
}

}  // namespace spool
