#include "Scripts/CurveTower.h"

#include <algorithm>

#include "Scripts/RotatePivot.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

void PartConfig::describe(Fields& f) {
    f("rotatePivot", rotatePivot);
    f("curve", curve);
    f("LinePart", LinePart);
}

void CurveTower::Awake() {
    threePlus = configs.size() > 2;
    LinesList = linesHierarchy;
    for (const PartConfig& config : configs) {
        RotatePivot* hinge = config.rotatePivot.get();
        if (!hinge) continue;
        auto& towers = hinge->CurveTowers;
        if (std::find(towers.begin(), towers.end(), Ref<CurveTower>(this)) == towers.end())
            towers.push_back(this);
    }
}

bool CurveTower::CanFold(const GameObject* obj) const {
    if (LinesList.empty()) return true;
    auto it = std::find_if(LinesList.begin(), LinesList.end(),
                           [obj](const Ref<GameObject>& h) { return h.get() == obj; });
    return it == LinesList.end() || it == LinesList.begin();
}

bool CurveTower::IsPivotInConfig(const GameObject* obj) const {
    for (const PartConfig& config : configs)
        if (config.rotatePivot && config.rotatePivot->gameObject() == obj) return true;
    return false;
}

void CurveTower::describe(Fields& f) {
    f("linesHierarchy", linesHierarchy);
    f("configs", configs);
}

}  // namespace spool
