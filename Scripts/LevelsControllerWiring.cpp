// Wiring of a freshly built level: strips to the scene's reel, peel-off curves, lengths from the
// part mesh names, towers and curves switched off for the first frame, the masked shader.
#include "Scripts/CurveTower.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/Reel.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace spool {

void LevelsController::SetReelsToLines(spool::Reel* reel, const std::vector<Ref<Line>>& strips) {
    for (const auto& strip : strips)
        if (Line* line = strip.get()) line->reel = reel;
}

void LevelsController::SetCurveDisplaces(const std::vector<Ref<Line>>& strips) {
    for (const auto& strip : strips) {
        Line* line = strip.get();
        if (!line) continue;
        // The level's inner levels are hidden while it is built, so the searches include
        // inactive objects: every strip is wired, not only those of the inner level on show.
        CurveDisplaceDeformer* peelOff = line->GetComponentInChildren<CurveDisplaceDeformer>(true);
        if (!peelOff) {
            // Templates are checked for this when they load; a strip without one cannot peel off.
            Log::Warning(Log::Format("LevelsController: the strip \"{0}\" has no peel-off curve",
                                     line->gameObject()->name));
            continue;
        }
        for (Deformable* part : line->GetComponentsInChildren<Deformable>(true)) part->AddDeformer(peelOff, true);
        line->peelOffCurve = peelOff->transform();
        peelOff->gameObject()->SetActive(false);
    }
}

void LevelsController::FindCurves(GameObject* levelRoot) {
    if (!levelRoot) return;
    // "Switched on" is the curve's own object: the hidden inner levels' curves count too, the
    // peel-off curves just switched off do not.
    for (CurveDisplaceDeformer* curve : levelRoot->GetComponentsInChildren<CurveDisplaceDeformer>(true))
        if (curve->gameObject()->activeSelf()) curves.emplace_back(curve);
    for (auto& curve : curves)
        if (CurveDisplaceDeformer* deformer = curve.get()) deformer->gameObject()->SetActive(false);
}

void LevelsController::SetLengths(const std::vector<Ref<Line>>& strips) {
    for (const auto& strip : strips)
        if (Line* line = strip.get()) line->fullLength = line->PartMeshLength();
}

void LevelsController::ActivateTowers(const std::vector<Ref<CurveTower>>& towers, bool enable) {
    for (const auto& tower : towers)
        if (CurveTower* t = tower.get()) t->gameObject()->SetActive(enable);
}

Routine LevelsController::TowersRoutine(std::vector<Ref<CurveTower>> towers) {
    co_await EndOfFrame{};
    ActivateTowers(towers, true);
    ActivateCurves();
}

void LevelsController::ActivateCurves() {
    for (auto& curve : curves)
        if (CurveDisplaceDeformer* deformer = curve.get()) deformer->gameObject()->SetActive(true);
}

void LevelsController::SetTwists(const std::vector<Ref<Line>>& strips) {
    for (const auto& strip : strips) {
        Line* line = strip.get();
        spool::Reel* reel = line ? line->reel.get() : nullptr;
        TwistDeformer* twist = reel ? reel->Twist.get() : nullptr;
        if (!twist) continue;
        for (Deformable* part : line->GetComponentsInChildren<Deformable>(true)) part->AddDeformer(twist, true);
    }
}

std::vector<Line*> LevelsController::SetLines(GameObject* levelRoot) {
    return levelRoot ? levelRoot->GetComponentsInChildren<Line>(true) : std::vector<Line*>{};
}

std::vector<spool::Reel*> LevelsController::SetReels(GameObject* levelRoot) {
    return levelRoot ? levelRoot->GetComponentsInChildren<spool::Reel>(true) : std::vector<spool::Reel*>{};
}

void LevelsController::ApplyMaskedShader() {
    for (const auto& strip : lines) {
        Line* line = strip.get();
        if (!line) continue;
        std::vector<LineBase*> parts = line->GetComponentsInChildren<LineBase>(true);
        // The first entry is the strip's own component; only its parts are drawn.
        for (size_t i = 1; i < parts.size(); ++i) {
            auto* renderer = parts[i]->GetComponent<MeshRenderer>();
            if (!renderer || !renderer->enabled()) continue;
            for (auto& material : renderer->materials())
                if (material) material->shader = maskedShader;
        }
    }
}

}  // namespace spool
