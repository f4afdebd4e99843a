// The completion sequence of a flat strip: peel-off, flight, winding, and the reel's small moves.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Scripts/Anim.h"
#include "Scripts/Audio.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineCreator.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/serialize/Fields.h"
#include "platform/services/Haptics.h"

namespace spool {

namespace {

// One of the completion's durations as the coordinator sets it, or its default without one.
float DurationOf(float CompleteDurations::*field) {
    static const CompleteDurations defaults;
    return Anim::instance ? Anim::instance.get()->durations.*field : defaults.*field;
}

// Routines of the sequence run on the coordinator, so they go on after the strip's own object
// is switched off. Without a coordinator nothing starts (the handle is empty).
RoutineHandle StartOnCoordinator(Routine routine) {
    Anim* coordinator = Anim::instance.get();
    if (!coordinator) return {};
    return coordinator->StartCoroutine(std::move(routine));
}

// The fold marks: every bend deformer's own renderer under the strip is switched off.
void HideFoldMarks(const Transform& line) {
    for (BendDeformer* bend : line.GetComponentsInChildren<BendDeformer>())
        if (auto* mark = bend->GetComponent<MeshRenderer>()) mark->SetEnabled(false);
}

// The strip's flat parts, without the strip's own component.
std::vector<LineBase*> PartsOf(const Line& line) {
    std::vector<LineBase*> parts = line.GetComponentsInChildren<LineBase>();
    std::erase(parts, static_cast<const LineBase*>(&line));
    return parts;
}

// Local x scale of the strip's first part, which scales the whole strip's length (1 without one).
float RootScale(const Line& line) {
    GameObject* root = line.Root.get();
    return root ? root->transform()->localScale().x : 1.0f;
}

// Middle, in the strip's space, of the span its parts cover along x: of every part's two ends,
// the first one with the smallest x and the last one with the largest x.
Vector3 PartSpanMiddle(const Line& line) {
    std::vector<Vector3> ends;
    for (LineBase* part : PartsOf(line)) {
        const Vector3 p = part->transform()->localPosition();
        ends.push_back(p);
        ends.push_back(p + Vector3(static_cast<float>(part->length), 0, 0));
    }
    if (ends.empty()) return Vector3(0);
    std::stable_sort(ends.begin(), ends.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
    return (ends.front() + ends.back()) * 0.5f;
}

// The peel-off ramp spans most of the strip: the peeled end rises while the far end still
// sticks, so from the tilted camera the strip reads as peeling from one end, not as a wave
// lifting it. Never shorter than authored.
void StretchPeelRamp(Transform& curve, float stripLength) {
    constexpr float kRampShare = 0.7f;
    Vector3 scale = curve.localScale();
    scale.z = std::max(scale.z, kRampShare * stripLength);
    curve.SetLocalScale(scale);
}

// How much higher than where it settles the peeled end is pulled at normalised time t: up and
// back down again by the end of the peel, so the flight starts from the resting lift.
float PeelLiftBoost(float t) {
    constexpr float kPi = 3.14159265f, kPull = 1.5f;
    return 1 + kPull * std::sin(kPi * math::Clamp01(t));
}

// The length a part mesh's name carries: its first run of decimal digits. A name without digits,
// or with a run too long for an integer, counts 0 and says so.
float MeshNameLength(const Deformable& part) {
    auto* filter = part.GetComponent<MeshFilter>();
    const std::string name = filter && filter->sharedMesh() ? filter->sharedMesh()->name : std::string();
    static const std::regex digits("\\d+");
    std::smatch match;
    int value = 0;
    if (std::regex_search(name, match, digits)) {
        const std::string run = match.str();
        if (std::from_chars(run.data(), run.data() + run.size(), value).ec == std::errc())
            return float(value);
    }
    Log::Warning(
        Log::Format("Anim.MoveToReel: the part \"{0}\" has no usable length in its mesh name \"{1}\"; "
                    "it counts 0",
                    part.gameObject()->name, name));
    return 0;
}

// How far the strip must rise so that, once turned to `targetZ`, the part nearest the reel's
// height hangs at it (the earlier part wins a tie); with `reverse` the strip also drops by that
// part's length, since it then hangs from the part's far end.
float RiseToReel(const Line& line, float reelY, bool reverse) {
    const std::vector<Deformable*> parts = line.GetComponentsInChildren<Deformable>();
    if (parts.empty()) return 0;
    const Transform& strip = *line.transform();
    const float turn = (reverse ? 90.0f : -90.0f) - strip.localEulerAngles().z;
    const Vector3 pivot = strip.position();
    auto predictedY = [&](const Deformable* part) {
        return Anim::RotatePointAroundPivot(part->transform()->position(), pivot, Vector3(0, 0, turn)).y;
    };
    float best = std::abs(reelY - predictedY(parts[0]));
    float length = MeshNameLength(*parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        const float d = std::abs(reelY - predictedY(parts[i]));
        if (d >= best) continue;
        best = d;
        length = MeshNameLength(*parts[i]) * parts[i]->transform()->localScale().x;
    }
    return best - (reverse ? length : 0.0f);
}

// Where each pooled twist's frame rests before its first flight (world z): the depth of a peeled
// strip's middle line while the strip itself lies at its level's depth. Recorded on first use.
struct TwistRest {
    Ref<Transform> frame;
    float z = 0;
};
std::vector<TwistRest> twistRests;

Transform* TwistFrame(TwistDeformer& twist) {
    return twist.axis ? twist.axis.get() : twist.transform();
}

float TwistRestDepth(Transform& frame) {
    std::erase_if(twistRests, [](const TwistRest& r) { return !r.frame; });
    auto rest = std::find_if(twistRests.begin(), twistRests.end(),
                             [&](const TwistRest& r) { return r.frame.get() == &frame; });
    if (rest == twistRests.end()) rest = twistRests.insert(twistRests.end(), {&frame, frame.position().z});
    return rest->z;
}

// How much deeper than its peeled height the strip must fly so that its middle line meets the
// wound tape's middle: the pooled twist rests at the peeled height.
float DepthToRoll(TwistDeformer* twist, const spool::Reel& reel, float bodyScale) {
    Transform* frame = twist ? TwistFrame(*twist) : nullptr;
    if (!frame) return 0;
    return reel.WindEntry(bodyScale).z - TwistRestDepth(*frame);
}

// Puts the twist's frame on the line the strip hangs on over a reel this full, so that the
// strip turns on edge about its own middle line and never swings sideways, however full the
// reel (and however far out its surface) is.
void FollowWindLine(TwistDeformer& twist, const spool::Reel& reel, float bodyScale) {
    Transform* frame = TwistFrame(twist);
    if (!frame) return;
    TwistRestDepth(*frame);
    const Vector3 entry = reel.WindEntry(bodyScale);
    frame->SetPosition(Vector3(entry.x, frame->position().y, entry.z));
}

// Shapes the wrap so that everything of the strip that has risen past the roll's side lies on
// the roll: a bend starting at the entry point whose bent length `feed` turns round a circle of
// the roll's radius, in as many turns as it takes (they lie on one another).
void ShapeWrap(BendDeformer& wrap, const spool::Reel& reel, float bodyScale, float feed) {
    constexpr float kDegreesPerRadian = 57.2957795f;
    wrap.transform()->SetPositionAndRotation(reel.WindEntry(bodyScale), math::Euler(0, 180, 0));
    wrap.axis = nullptr;
    wrap.mode = BoundsMode::Limited;
    wrap.bottom = 0;
    wrap.top = feed;
    wrap.SetAngle(feed / reel.WindRadius(bodyScale) * kDegreesPerRadian);
    wrap.factor = 1;
}

// Where the strip-space point `middle` lies from the strip's own position once the strip is
// turned to the world Euler angles `euler` (its scale kept).
Vector3 MiddleOffset(const Transform& strip, const Vector3& middle, const Vector3& euler) {
    const Vector3 scaled = middle * strip.lossyScale();
    return math::Euler(euler) * scaled;
}

// How far above the strip's own position its highest part end lies once the strip is turned to
// the world Euler angles `euler` (its scale kept); 0 without parts.
float HighestEndAbove(const Line& line, const Vector3& euler) {
    const Transform& strip = *line.transform();
    float highest = 0;
    bool any = false;
    for (LineBase* part : PartsOf(line)) {
        const Vector3 p = part->transform()->localPosition();
        const float reach = static_cast<float>(part->length) * part->transform()->localScale().x;
        for (const Vector3& end : {p, p + Vector3(reach, 0, 0)}) {
            const float y = MiddleOffset(strip, end, euler).y;
            highest = any ? std::max(highest, y) : y;
            any = true;
        }
    }
    return highest;
}

// The twist the flight added to the strip's parts, or nullptr.
Ref<TwistDeformer> TwistOf(const Line& line) {
    for (Deformable* part : line.GetComponentsInChildren<Deformable>())
        for (const DeformerElement& element : part->deformerElements)
            if (auto* twist = dynamic_cast<TwistDeformer*>(element.component.get())) return twist;
    return nullptr;
}

}  // namespace

Color Anim::StripColour(const Line& line) {
    LineCreator* creator = LineCreator::Instance();
    const LineMaterial* entry = creator ? creator->Entry(static_cast<int>(line.MyColor)) : nullptr;
    if (!entry || !entry->Face) {
        Log::Warning(Log::Format("Anim: the palette has no face material for the strip \"{0}\"",
                                 line.gameObject()->name));
        return Color::White();
    }
    return entry->Face->color;
}

void Anim::TintBurst(ParticleSystem& burst, const Line& line) {
    const Color colour = StripColour(line);
    burst.startColor = Color(colour.r, colour.g, colour.b, burst.startColor.a);
}

void CompleteDurations::describe(Fields& f) {
    f("peelOffDuration", peelOffDuration);
    f("moveToReelDuration", moveToReelDuration);
    f("woundDuration", woundDuration);
    f("peelOffPause", peelOffPause);
}

Routine Anim::CompleteLine(Ref<Line> line, Ref<spool::Reel> reel) {
    if (!line || line->peeled) co_return;
    Anim* coordinator = instance.get();
    if (!coordinator) {
        Log::Error("Anim.CompleteLine: there is no animation coordinator in the scene; the strip stays");
        co_return;
    }
    spool::Reel* sceneReel = LevelsController::instance ? LevelsController::instance->Reel.get() : nullptr;
    StartOnCoordinator(TailAnim(sceneReel, false));
    ResetIdleTimer();
    isAnimated = true;
    isCompleting = true;
    isCompletingQueue = true;
    coordinator->LinesToComplete += 1;

    co_await StartOnCoordinator(PeelOff(line));
    co_await WaitForSeconds{DurationOf(&CompleteDurations::peelOffPause)};
    co_await StartOnCoordinator(MoveToReel(line, reel));

    // Arrival: the stage is free, and the next waiting strip may begin while this one winds.
    coroutine = RoutineHandle();
    isCompleting = false;
    isAnimated = false;
    TakeUpNextInQueue();
    Log::Info("<color=red>End of lc</color>");

    co_await StartOnCoordinator(Wind(line, reel));

    if (line) line->gameObject()->SetActive(false);
    if ((coordinator = instance.get())) {
        coordinator->LinesToComplete -= 1;
        if (coordinator->LinesToComplete == 0) {
            isCompletingQueue = false;
            sceneReel = LevelsController::instance ? LevelsController::instance->Reel.get() : nullptr;
            StartOnCoordinator(TailAnim(sceneReel, true));
        }
    }
    // A strip removed with its level on the way is not counted in the level built after it.
    if (line) LevelsController::OnLineDestroy();
}

void Anim::TakeUpNextInQueue() {
    Anim* coordinator = instance.get();
    if (!coordinator || coordinator->CompleteData.empty()) return;
    const std::shared_ptr<spool::CompleteData> next = coordinator->CompleteData.front();
    // Its first step runs here: it starts its own sequence, waits for a fold, re-queues itself
    // or drops its entry; either way the entry it was taken from leaves the front.
    if (Line* waiting = next ? next->line.get() : nullptr) coordinator->StartCoroutine(waiting->Complete());
    std::erase(coordinator->CompleteData, next);
}

Routine Anim::PeelOff(Ref<Line> line) {
    if (!line) co_return;
    Audio::Play("UnstickSound");
    Anim* coordinator = instance.get();
    Transform* strip = line->transform();
    if (ParticleSystem* puff = coordinator ? coordinator->peelOffParticles.get() : nullptr) {
        puff->transform()->SetPositionAndRotation(strip->TransformPoint(PartSpanMiddle(*line)),
                                                  strip->rotation());
        TintBurst(*puff, *line);
        puff->Play();
    }
    line->peeled = true;
    ResetIdleTimer();
    Haptics::HeavyPulse();
    isFolding = true;

    Ref<Transform> curve = line->peelOffCurve;
    Vector3 start(0), target(0);
    if (curve) {
        curve->gameObject()->SetActive(true);
        StretchPeelRamp(*curve, line->fullLength * RootScale(*line));
        start = curve->localPosition();
        target = start;
        target.x += line->fullLength * RootScale(*line) + curve->localScale().z + 2;
    } else {
        Log::Warning(Log::Format("Anim.PeelOff: the strip \"{0}\" has no peel-off curve; it leaves unlifted",
                                 line->gameObject()->name));
    }
    std::vector<Ref<Deformable>> parts;
    for (Deformable* part : line->GetComponentsInChildren<Deformable>()) parts.emplace_back(part);
    StartOnCoordinator(DeactivateDashedLines(strip));

    const Ref<CurveDisplaceDeformer> lift = curve ? curve->GetComponent<CurveDisplaceDeformer>() : nullptr;
    const float restingLift = lift ? lift->factor : 1.0f;
    const float duration = DurationOf(&CompleteDurations::peelOffDuration);
    const float lastCurvesMoment = coordinator ? coordinator->disableCurvesMoment : 0.8f;
    bool othersSwitchedOff = false;
    float elapsed = 0;
    while (true) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        if (curve) curve->SetLocalPosition(Vector3(start.x + t * (target.x - start.x), start.y, start.z));
        if (lift) lift->factor = restingLift * PeelLiftBoost(t);
        if (t >= lastCurvesMoment && !othersSwitchedOff) {
            // From here on only the peel-off curve lifts the strip: tower bends let go of it.
            const Deformer* keep = curve ? curve->GetComponent<CurveDisplaceDeformer>() : nullptr;
            for (const Ref<Deformable>& part : parts)
                if (Deformable* p = part.get()) p->DeactivateDisplaces(keep);
            othersSwitchedOff = true;
        }
        if (t >= 1) break;
        co_await NextFrame{};
    }
    if (lift) lift->factor = restingLift;
    isFolding = false;
}

Routine Anim::DeactivateDashedLines(Ref<Transform> line) {
    co_await EndOfFrame{};
    if (Transform* strip = line.get()) HideFoldMarks(*strip);
}

Routine Anim::MoveToReel(Ref<Line> line, Ref<spool::Reel> reel) {
    if (!line || !reel) co_return;
    StartOnCoordinator(TailAnim(reel, false));
    ResetIdleTimer();
    Ref<TwistDeformer> twist = reel->GetTwist();
    if (TwistDeformer* t = twist.get())
        for (Deformable* part : line->GetComponentsInChildren<Deformable>()) part->AddDeformer(t, true);

    Transform* strip = line->transform();
    const Vector3 reelPos = reel->transform()->position();
    const float bodyScale = reel->myReel ? reel->myReel->transform()->localScale().x : 0.1f;
    const Vector3 p0 = strip->position();
    // The strip ends hanging from the roll's side at the wound tape's middle depth, where the
    // winding takes it round the hub.
    const Vector3 entry = reel->WindEntry(bodyScale);
    Vector3 p1(entry.x, p0.y, p0.z - strip->localPosition().z + DepthToRoll(twist.get(), *reel, bodyScale));
    if (TwistDeformer* t = twist.get()) FollowWindLine(*t, *reel, bodyScale);

    // Hinges of a strip in flight are no longer touched; towers see them pass as a trigger.
    for (BoxCollider* box : line->GetComponentsInChildren<BoxCollider>())
        if (box->gameObject()->CompareTag("PivotCollider")) box->gameObject()->tag = "TriggerCurveTower";

    const Vector3 e0 = strip->eulerAngles();
    line->reverseAngle = std::abs(e0.z - 90) < std::abs(e0.z - 270);
    const Vector3 e1(e0.x, e0.y, line->reverseAngle ? 90.0f : 270.0f);
    p1.y = p0.y + RiseToReel(*line, reelPos.y, line->reverseAngle);
    // Whichever part hangs nearest the reel's height, nothing of the strip may stand above the
    // roll's side, where the winding takes it in: the parts beyond would show as a strip
    // sticking up past the reel.
    p1.y = std::min(p1.y, reelPos.y - HighestEndAbove(*line, e1));

    // The strip turns about the middle of its span, not about its root end: a long strip
    // swinging round its end sweeps its far end off the screen on the way.
    const Vector3 middle = PartSpanMiddle(*line);
    const Vector3 m0 = strip->TransformPoint(middle);
    const Vector3 m1 = p1 + MiddleOffset(*strip, middle, e1);

    const float startTwist = twist ? twist->endAngle : 90.0f;
    const float endTwist = -90;
    const float duration = DurationOf(&CompleteDurations::moveToReelDuration);
    float elapsed = 0;
    while (line) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        if (t >= 1) {
            strip->SetPositionAndRotation(p1, math::Euler(e1));
            if (TwistDeformer* tw = twist.get()) {
                tw->factor = 1;
                tw->endAngle = endTwist;
            }
            break;
        }
        const float e = math::Clamp01(t);
        const Vector3 euler(e0.x, e0.y, e0.z + (e1.z - e0.z) * t);
        strip->SetPositionAndRotation(m0 + (m1 - m0) * e - MiddleOffset(*strip, middle, euler),
                                      math::Euler(euler));
        if (TwistDeformer* tw = twist.get()) {
            tw->factor = t;
            tw->endAngle = startTwist + (endTwist - startTwist) * t;
        }
        co_await NextFrame{};
    }
}

Routine Anim::Wind(Ref<Line> line, Ref<spool::Reel> reel) {
    if (!line || !reel || !reel->myReel) co_return;
    ResetIdleTimer();
    Ref<Transform> body = reel->myReel->transform();
    Transform* strip = line->transform();
    Vector3 p0 = strip->position();
    const float y1 = p0.y + line->fullLength * RootScale(*line) + 1;
    const float s0 = body->localScale().x;
    const float s1 = reel->NextWoundScale();
    const float speed = std::abs(s1 - s0);
    bool shellTurns = true;
    const Color colour = StripColour(*line);
    reel->ChangeWindColor(colour);
    reel->StartBand(colour);
    const Ref<TwistDeformer> twist = TwistOf(*line);
    // The tape goes round the hub: all that rises past the roll's side wraps onto it.
    const float feed = y1 - p0.y + 1;
    const Ref<BendDeformer> wrap = reel->GetWrap();
    if (BendDeformer* w = wrap.get()) {
        ShapeWrap(*w, *reel, s0, feed);
        for (Deformable* part : line->GetComponentsInChildren<Deformable>()) part->AddDeformer(w, true);
    }
    const float duration = DurationOf(&CompleteDurations::woundDuration);

    float elapsed = 0;
    while (true) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        const float before = body->localScale().x;
        const float s = Interpolate(s0, s1, t);
        body->SetLocalScale(Vector3(s, s, body->localScale().z));
        const float after = body->localScale().x;
        Vector3 euler = body->localEulerAngles();
        euler.y += Time::deltaTime() * -speed * reel->reelRotateInLevel;
        body->SetLocalEulerAngles(euler);
        // The strip keeps to the surface of the growing roll.
        p0.x += reel->WindRadius(after) - reel->WindRadius(before);
        const float y = Interpolate(p0.y, y1, t);
        if (line) strip->SetPosition(Vector3(p0.x, y, p0.z));
        if (TwistDeformer* tw = twist.get(); tw && line) FollowWindLine(*tw, *reel, after);
        if (BendDeformer* w = wrap.get(); w && line) ShapeWrap(*w, *reel, after, feed);
        reel->UpdateWindScale();
        if (shellTurns) shellTurns = TurnShell(*reel, (y - p0.y) * reel->fakeWindRotateCoef, colour);
        if (t >= 1) break;
        co_await NextFrame{};
        if (!reel || !body) {
            if (BendDeformer* w = wrap.get()) w->factor = 0;
            co_return;
        }
    }

    if (BendDeformer* w = wrap.get()) w->factor = 0;
    reel->woundAmount += 1;
    if (line) {
        strip->SetPosition(Vector3(0, 0, 20));
        for (RotatePivot* hinge : line->GetComponentsInChildren<RotatePivot>()) hinge->OnHide();
    }
    body->SetLocalScale(Vector3(s1, s1, 1));
    reel->UpdateWindScale();
    reel->EndBand();
}

bool Anim::TurnShell(spool::Reel& reel, float degrees, const Color& colour) {
    Transform* shell = reel.fakeWinding.get();
    if (!shell) return false;
    Vector3 euler = shell->localEulerAngles();
    euler.z -= degrees;
    shell->SetLocalEulerAngles(euler);
    // Lying at x −90°, the shell's turn about its own z reads back in y as 360° minus the turn
    // so far: at most 180° once it has turned half round.
    if (shell->localEulerAngles().y > 180) return true;
    reel.ChangeReelColor(colour);
    shell->SetLocalEulerAngles(Vector3(-90, 0, 0));
    return false;
}

Routine Anim::TailAnim(Ref<spool::Reel> reel, bool show) {
    if (!reel || !reel->Tail) co_return;
    Ref<Transform> tail = reel->Tail->transform();
    const float x0 = tail->localScale().x;
    reel->UpdateTailData();
    if (show) co_await WaitForSeconds{0.05f};
    const float x1 = show ? 1.0f : 0.0f;
    const float duration = 0.15f;
    float elapsed = 0;
    while (tail) {
        elapsed += Time::deltaTime();
        const float t = elapsed / duration;
        const float x = Interpolate(x0, x1, LevelMoveCurve(t));
        tail->SetLocalScale(Vector3(x, tail->localScale().y, x));
        if (t >= 1) {
            if (show) co_await WaitForSeconds{0.1f};
            if (tail) tail->SetLocalScale(Vector3(x1, tail->localScale().y, x1));
            co_return;
        }
        co_await NextFrame{};
    }
}

Routine Anim::ShiftReel(Ref<Transform> reel, float targetY, float duration) {
    if (!reel) co_return;
    const Vector3 start = reel->position();
    float elapsed = 0;
    while (reel) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        if (t >= 1) {
            reel->SetPosition(Vector3(start.x, targetY, start.z));
            co_return;
        }
        reel->SetPosition(Vector3(start.x, Interpolate(start.y, targetY, CameraCurve(t)), start.z));
        co_await NextFrame{};
    }
}

}  // namespace spool
