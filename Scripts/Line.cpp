#include "Scripts/Line.h"

#include <algorithm>
#include <charconv>

#include "Scripts/Anim.h"
#include "Scripts/LineCreator.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void Line::UpdateColor() {
    std::vector<LineBase*> parts = GetComponentsInChildren<LineBase>();
    std::erase(parts, static_cast<LineBase*>(this));
    for (LineBase* part : parts) {
        auto* renderer = part->GetComponent<MeshRenderer>();
        LineCreator* creator = LineCreator::Instance();
        if (!creator) {
            Log::Warning(Log::Format("{0}: no LineCreator in the scene, so no palette (LineCreator.materials) to "
                                     "colour the strip from",
                                     gameObject()->name));
            break;
        }
        if (!renderer) continue;
        const LineMaterial* entry = creator->Entry(static_cast<int>(MyColor));
        if (!entry) continue;
        std::vector<std::shared_ptr<Material>> slots = renderer->sharedMaterials();
        if (slots.size() < 2) slots.resize(2);
        slots[0] = entry->Face;
        slots[1] = entry->Back;
        renderer->SetSharedMaterials(std::move(slots));
    }
    gameObject()->name = LineColorName(MyColor);
}

bool Line::FullCheckComplete() const {
    return RotatePivot::CheckLineWin(transform());
}

void Line::LeaveQueue() {
    Anim* coordinator = Anim::instance.get();
    if (coordinator && thisData) std::erase(coordinator->CompleteData, thisData);
}

void Line::JoinQueue() {
    Anim* coordinator = Anim::instance.get();
    if (!coordinator) {
        Log::Error(Log::Format("Line \"{0}\": there is no animation coordinator to queue the strip with",
                               gameObject()->name));
        return;
    }
    if (!thisData) thisData = std::make_shared<CompleteData>(this, reel);
    auto& queue = coordinator->CompleteData;
    if (std::find(queue.begin(), queue.end(), thisData) == queue.end()) queue.push_back(thisData);
}

bool Line::StageIsBusy() {
    return Anim::isCompleting || Anim::isAnimated || static_cast<bool>(Anim::coroutine);
}

Routine Line::Complete() {
    // The request may outlive the strip (it runs on the coordinator): after every wait the
    // strip is looked up again before it is touched.
    Ref<Line> self = this;
    if (peeled) co_return;
    if (!FullCheckComplete()) {
        LeaveQueue();
        co_return;
    }
    if (Anim::isFolding) {
        Anim::isAnimated = true;
        while (Anim::isFolding) {
            co_await NextFrame{};
            if (!self) co_return;
        }
        // The wait may have let this very strip's own sequence begin (a second request for it):
        // a strip already peeling never queues itself again.
        if (peeled || !FullCheckComplete()) co_return;
    }
    if (StageIsBusy()) {
        JoinQueue();
        co_return;
    }
    HideFoldMarks();
    if (!gameObject()->activeSelf()) co_return;
    // The sequence runs on the coordinator, not on the strip: a strip switched off or removed
    // on its way (its inner level hidden, its level replaced) must not end the sequence while
    // it holds the stage, or no strip would ever complete again.
    Anim* coordinator = Anim::instance.get();
    if (!coordinator) co_return;
    co_await coordinator->StartCoroutine(Anim::CompleteLine(this, reel));
}

void Line::HideFoldMarks() {
    for (BendDeformer* bend : GetComponentsInChildren<BendDeformer>())
        if (auto* mark = bend->GetComponent<MeshRenderer>()) mark->SetEnabled(false);
}

std::int64_t Line::DigitRunSum(std::string_view meshName) {
    std::int64_t sum = 0;
    for (size_t i = 0; i < meshName.size();) {
        if (!IsDigit(meshName[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < meshName.size() && IsDigit(meshName[end])) ++end;
        int value = 0;
        const auto [ptr, error] = std::from_chars(meshName.data() + i, meshName.data() + end, value);
        if (error == std::errc())
            sum += value;
        else
            Log::Warning(
                Log::Format("Line: the digit run \"{0}\" in the mesh name \"{1}\" is too long; it counts 0",
                            std::string(meshName.substr(i, end - i)), std::string(meshName)));
        i = end;
    }
    return sum;
}

bool Line::SwitchedOnBelowStrip(const GameObject& o) const {
    for (const GameObject* g = &o; g && g != gameObject(); g = g->parentObject())
        if (!g->activeSelf()) return false;
    return true;
}

float Line::PartMeshLength() const {
    std::int64_t sum = 0;
    for (Deformable* part : GetComponentsInChildren<Deformable>(true)) {
        // A part switched off inside the strip does not count; one hidden only because its
        // inner level is not on show yet (the state while a level is built) does.
        if (!SwitchedOnBelowStrip(*part->gameObject())) continue;
        auto* filter = part->GetComponent<MeshFilter>();
        if (filter && filter->sharedMesh()) sum += DigitRunSum(filter->sharedMesh()->name);
    }
    return static_cast<float>(sum);
}

void Line::describe(Fields& f) {
    LineBase::describe(f);
    f("levelCreator", levelCreator);
    f("Root", Root);
    f("fullLength", fullLength);
    f("reverseAngle", reverseAngle);
    f("peelOffCurve", peelOffCurve);
    f("reel", reel);
    f("LeftPlus", LeftPlus);
    f("RightPlus", RightPlus);
    f("hidableObjects", hidableObjects);
    f("isHided", isHided);
    f("peeled", peeled);
}

}  // namespace spool
