/*
 * Shows a picture's painting progress by shifting the texture of its materials, and keeps the
 * number of painted stages in GameStore under "Stage". A full Initialize loads the stage, gathers
 * the children's materials, shows the stage and then adds a thin copy that carries the
 * controller's paint material. Fill moves smoothly within the current stage, and IncreaseStage
 * makes the next one permanent. The progress bar and percentage belong to LevelsController and are
 * reached through its static instance.
 */
#include "Scripts/Picture.h"

#include <algorithm>
#include <cmath>

#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {

// Only the stage count is part of the template; FillStage comes from the store through Load.
void Picture::describe(Fields& f) {
    f("GroupsAmount", GroupsAmount);
}

std::string Picture::Validate() const {
    if (GroupsAmount < 1) return "GroupsAmount: must be at least 1, got " + std::to_string(GroupsAmount);
    return {};
}

// The order matters: Load sets the stage that UpdateStage shows, and the material list must be
// complete before UpdateStage writes to it. CreateClone comes last because the copy becomes a
// child, and InitializeParts would count it as a part.
void Picture::Initialize(bool full) {
    levelsController =
        Runtime::Current() ? Runtime::Current()->FindObjectOfType<LevelsController>() : nullptr;
    if (full) Load();
    InitializeParts();
    materials.clear();
    for (const auto& part : parts)
        materials.insert(materials.end(), part.materials.begin(), part.materials.end());
    if (!full) return;
    UpdateStage();
    if (LevelsController* controller = levelsController.get()) CreateClone(controller->paintMaterial);
}

void Picture::Load() {
    if (GameStore::HasKey("Stage")) {
        FillStage = GameStore::GetInt("Stage");
        // A stage at or past the last one (older saves raised it at every continue) would never
        // again equal GroupsAmount - 1, so the picture could not be completed: the next win
        // paints its last stage instead.
        if (FillStage >= GroupsAmount || FillStage < 0) {
            Log::Warning(Log::Format("Picture: stored stage {0} is outside the {1} stages of {2}", FillStage,
                                     GroupsAmount, gameObject()->name));
            FillStage = FillStage < 0 ? 0 : GroupsAmount - 1;
            GameStore::SetInt("Stage", FillStage);
        }
        return;
    }
    GameStore::SetInt("Stage", 0);
    FillStage = 0;
}

void Picture::InitializeParts() {
    parts.clear();
    Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) {
        PicturePart part;
        // A child without a renderer still gets an empty part, so parts[i] keeps matching child i,
        // which ReplaceMat relies on.
        if (auto* renderer = root->GetChild(i)->gameObject()->GetComponent<MeshRenderer>())
            part.materials = renderer->materials();
        parts.push_back(std::move(part));
    }
}

void Picture::UpdateStage() {
    // A template that breaks the stage count is refused at load; guard the division anyway.
    const float value = GroupsAmount > 0 ? float(FillStage) / float(GroupsAmount) : 0.0f;
    UpdateProgress(value);
    ChangeAllMaterialsValue(materials, value, true);
}

void Picture::CreateClone(const std::shared_ptr<Material>& newMat) {
    Transform* self = transform();
    GameObject* copy = Instantiate(*gameObject(), self->position(), self->rotation());
    if (auto* flat = copy->GetComponent<Picture>()) {
        // Passing false keeps the copy from loading the stage and from making a copy of itself
        // without end. It still fills the copy's parts, which ReplaceMat needs for the slot
        // counts.
        flat->Initialize(false);
        flat->ReplaceMat(newMat);
    }
    copy->transform()->SetParent(self, true);
    copy->transform()->SetLocalScale(Vector3(1, 1, 0.03f));
}

void Picture::ReplaceMat(const std::shared_ptr<Material>& mat) {
    Transform* root = transform();
    for (size_t i = 0; i < parts.size() && int(i) < root->childCount(); ++i) {
        auto* renderer = root->GetChild(int(i))->gameObject()->GetComponent<MeshRenderer>();
        if (renderer)
            renderer->SetSharedMaterials(
                std::vector<std::shared_ptr<Material>>(parts[i].materials.size(), mat));
    }
}

// With 5 stages, 2 painted and t = 0.5, the value is 2.5 / 5 = 0.5 and the texture offset (0,
// -0.5). At t = 1 it equals what UpdateStage shows after IncreaseStage, so there is no jump
// between stages.
void Picture::Fill(float t) {
    const float value = GroupsAmount > 0 ? (float(FillStage) + t) / float(GroupsAmount) : 0.0f;
    ChangeAllMaterialsValue(materials, value, true);
}

void Picture::FillClear(float t) {
    ChangeAllMaterialsValue(materials, t, false);
}

void Picture::ChangeAllMaterialsValue(const std::vector<std::shared_ptr<Material>>& mats, float value,
                                      bool changeProgress) {
    if (changeProgress) UpdateProgress(value);
    for (const auto& mat : mats)
        if (mat) ChangeMaterialValue(*mat, value);
}

void Picture::ChangeMaterialValue(Material& mat, float value) {
    mat.mainTextureOffset = Vector2(0, -1 + value);
}

std::string Picture::PercentText(float value) {
    // Round half to even, as players have always seen it: 12.5 shows 12, 37.5 shows 38.
    const float percent = value * 100.0f;
    // nearbyint follows the current rounding mode, which is half to even unless the program
    // changes it.
    return Log::Format("{0}%", static_cast<long long>(std::nearbyint(percent)));
}

void Picture::UpdateProgress(float value) {
    // Looks the controller up once when the static instance is empty and keeps it there for later
    // calls. Without a controller the materials still change and only the display is skipped.
    if (!LevelsController::instance && Runtime::Current())
        LevelsController::instance = Runtime::Current()->FindObjectOfType<LevelsController>();
    LevelsController* controller = LevelsController::instance.get();
    if (!controller) return;
    if (Slider* bar = controller->progressBar.get()) bar->SetValue(value);
    if (Text* percents = controller->progressPercents.get()) percents->text = PercentText(value);
}

void Picture::IncreaseStage() {
    FillStage += 1;
    GameStore::SetInt("Stage", FillStage);
}

// With 5 stages and 4 painted, n = 1 gives true. The test is for equality, so overshooting the
// last stage gives false.
bool Picture::LastIteration(int n) const {
    return n + FillStage == GroupsAmount;
}

}  // namespace spool
