#include "Scripts/CameraScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Scripts/Anim.h"
#include "mesh-deformation/Deformable.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/math/Geometry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Fields.h"
#include "platform/ui/RectTransform.h"

namespace spool {

Ref<CameraScale> CameraScale::instance;

namespace {

// One sweep of the level: boxes cast from `start` in `steps` steps of 0.5 along `axis`.
struct Sweep {
    Vector3 start;
    Vector3 step;
    int steps;
    Vector3 halfExtents;
    Color color;
};

const Sweep kSweeps[] = {
    {{-20, 0, 0}, {0.5f, 0, 0}, 61, {0.5f, 15, 5}, Color(1, 0, 0)},
    {{20, 0, 0}, {-0.5f, 0, 0}, 61, {0.5f, 15, 5}, Color(0, 0, 1)},
    {{0, 30, 0}, {0, -0.5f, 0}, 81, {15, 0.5f, 5}, Color(0, 1, 0)},
    {{0, -20, 0}, {0, 0.5f, 0}, 61, {15, 0.5f, 5}, Color(1, 0.92157f, 0.015686f, 1)},
};

bool CountsForFraming(const Collider& collider) {
    const GameObject* object = collider.gameObject();
    return object->CompareTag("PivotCollider") || object->CompareTag("IncludeInScale");
}

void DrawDebugBox(const Vector3& position, const Vector3& size, const Color& color) {
    if (!DebugLines::enabled()) return;
    const Vector3 h = size * 0.5f;
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = position + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) DebugLines::AddLine(corners[i], corners[i | bit], color);
}

Camera* MainCamera() {
    return Camera::main();
}

}  // namespace

void EmptyFields::describe(Fields& f) {
    f("top", top);
    f("bottom", bottom);
    f("Sides", Sides);
}

void ScreenBand::describe(Fields& f) {
    f("enabled", enabled);
    f("top", top);
    f("bottom", bottom);
    f("sides", sides);
    f("leastWidth", leastWidth);
    f("hudGap", hudGap);
}

void CameraScale::describe(Fields& f) {
    f("cameraToReelDuration", cameraToReelDuration);
    f("moveSpeed", moveSpeed);
    f("FOVSpeed", FOVSpeed);
    f("easeTime", easeTime);
    f("emptyBorderWidth", emptyBorderWidth);
    f("reelToTheTop", reelToTheTop);
    f("align", align);
    f("zoom", zoom);
    f("changePosition", changePosition);
    f("emptyFields", emptyFields);
    f("screenBand", screenBand);
    f("keepClear", keepClear);
    f("includeStripEnds", includeStripEnds);
    f("levelTop", levelTop);
    f("levelClear", levelClear);
    f("centreLevel", centreLevel);
}

void CameraScale::Awake() {
    instance = this;
    targetPos = startPos = transform()->position();
    if (Camera* camera = MainCamera()) targetFOV = startFOV = camera->fieldOfView;
}

void CameraScale::Update() {
    if (!moveCamera) return;
    const float dt = Time::deltaTime();
    if (easeTime > 0) {
        EaseTogether(dt);
        return;
    }
    if (changePosition) {
        const float t = std::clamp(dt * moveSpeed, 0.0f, 1.0f);
        const Vector3 current = transform()->position();
        transform()->SetPosition(current + (targetPos - current) * t);
    }
    if (zoom)
        if (Camera* camera = MainCamera())
            camera->fieldOfView = Anim::Interpolate(camera->fieldOfView, targetFOV, dt * FOVSpeed);
}

namespace {

/// (1 + x) e^-x, what is left of a shift eased from rest, is 1 % at x = 6.64.
constexpr float kRateForNinetyNinePercent = 6.64f;
constexpr float kRestingOffset = 1e-3f;  ///< world units or degrees: a fifth of a pixel or less
constexpr float kRestingSpeed = 1e-2f;   ///< per second

/// One exact step of a critically damped spring pulling `offset` (from its target) to 0: the
/// motion starts from rest, never overshoots from rest, and stays exact for any frame time.
/// Close enough and slow enough, it comes to rest on the target itself.
void SpringStep(float& offset, float& speed, float rate, float dt) {
    const float decay = std::exp(-rate * dt);
    const float push = (speed + rate * offset) * dt;
    speed = (speed - rate * push) * decay;
    offset = (offset + push) * decay;
    if (std::abs(offset) <= kRestingOffset && std::abs(speed) <= kRestingSpeed) offset = speed = 0;
}

}  // namespace

void CameraScale::EaseTogether(float dt) {
    // The rig and the field of view follow one spring, so the board glides to its new place
    // and size in one motion: eased apart at their own rates, the rig jumped off at full speed
    // and arrived while the zoom still trailed behind, pulling the board back the other way.
    const float rate = kRateForNinetyNinePercent / easeTime;
    if (changePosition) {
        Vector3 offset = transform()->position() - targetPos;
        for (int axis = 0; axis < 3; ++axis) SpringStep(offset[axis], easeVelocity_[axis], rate, dt);
        transform()->SetPosition(targetPos + offset);
    }
    if (zoom)
        if (Camera* camera = MainCamera()) {
            float offset = camera->fieldOfView - targetFOV;
            SpringStep(offset, fovVelocity_, rate, dt);
            camera->fieldOfView = targetFOV + offset;
        }
}

bool CameraScale::Easing() const {
    // Eased at a rate, the camera closes in on its target without ever quite reaching it.
    if (!moveCamera) return false;
    if (changePosition && glm::distance(transform()->position(), targetPos) > kRestingOffset) return true;
    const Camera* camera = MainCamera();
    return zoom && camera && std::abs(camera->fieldOfView - targetFOV) > kRestingOffset;
}

void CameraScale::StopEasing() {
    easeVelocity_ = Vector3(0);
    fovVelocity_ = 0;
}

void CameraScale::FrameArrival(GameObject& innerLevel, const Vector3& place) {
    Vector3 position;
    float fieldOfView = 0;
    if (!ArrivalView(innerLevel, place, position, fieldOfView)) return;
    PlaceView(position, fieldOfView);
    AdjustOn();
}

bool CameraScale::ArrivalView(GameObject& innerLevel, const Vector3& place, Vector3& position, float& fieldOfView) {
    CameraScale* self = instance.get();
    Camera* camera = MainCamera();
    if (!self || !camera) return false;
    Transform* level = innerLevel.transform();
    const Vector3 was = level->position();
    const Vector3 rigWas = self->transform()->position();
    const float fieldOfViewWas = camera->fieldOfView;
    level->SetPosition(place);
    // The fit is made from the view the camera has: a second one, made from the framed view,
    // leaves nothing for the re-frames after the slide to correct.
    for (int pass = 0; pass < 2; ++pass) {
        SetCameraToLevel();
        PlaceView(self->targetPos, self->targetFOV);
    }
    position = self->changePosition ? self->targetPos : rigWas;
    fieldOfView = self->zoom ? self->targetFOV : fieldOfViewWas;
    self->transform()->SetPosition(rigWas);
    camera->fieldOfView = fieldOfViewWas;
    AdjustOff();
    self->StopEasing();
    level->SetPosition(was);
    return true;
}

void CameraScale::PlaceView(const Vector3& position, float fieldOfView) {
    CameraScale* self = instance.get();
    if (!self) return;
    if (self->changePosition) self->transform()->SetPosition(position);
    if (Camera* camera = MainCamera(); camera && self->zoom) camera->fieldOfView = fieldOfView;
}

bool CameraScale::TakeGlideToArrival() {
    CameraScale* self = instance.get();
    if (!self || !self->glideToArrival) return false;
    self->glideToArrival = false;
    return true;
}

void CameraScale::SetCameraToLevel() {
    CameraScale* self = instance.get();
    if (!self) return;
    self->updateData = true;
    AdjustOn();
    self->UpdateLevelData();
}

void CameraScale::SetCameraToReel() {
    if (CameraScale* self = instance.get()) self->updateData = false;
}

void CameraScale::AdjustOn() {
    CameraScale* self = instance.get();
    if (!self) return;
    // Whatever drove the camera while the easing was off left it at rest.
    if (!self->moveCamera) self->StopEasing();
    self->moveCamera = true;
}

void CameraScale::AdjustOff() {
    if (CameraScale* self = instance.get()) self->moveCamera = false;
}

void CameraScale::UpdatePoints() {
    CameraScale* self = instance.get();
    if (!self) return;
    self->levelPoints = self->GetLevelPointsByCollider();
    if (self->includeStripEnds) AddStripEnds(self->levelPoints);
}

void CameraScale::AddStripEnds(std::vector<Vector3>& points) {
    // The sweeps meet hinges, not the free ends beyond them: a long end or a turned flap would
    // hang off the screen. The corners of every drawn strip on the board count as well.
    for (GameObject* strip : GameObject::FindGameObjectsWithTag("Line")) {
        for (const MeshRenderer* drawn : strip->GetComponentsInChildren<MeshRenderer>()) {
            if (!drawn->enabled()) continue;
            const Bounds b = drawn->bounds();
            points.emplace_back(b.min().x, b.min().y, 0);
            points.emplace_back(b.max().x, b.max().y, 0);
        }
    }
}

void CameraScale::UpdateLevelCenter() {
    CameraScale* self = instance.get();
    if (!self) return;
    const Vector2 delta = self->GetCentersDelta();
    const Vector3 rig = self->transform()->position();
    self->targetPos.x = rig.x - delta.x;
    self->targetPos.y = rig.y - delta.y;
}

void CameraScale::UpdateLevelData() {
    CameraScale* self = instance.get();
    if (!self || !self->updateData) return;
    UpdatePoints();
    UpdateLevelCenter();
    UpdateTargetFOV();
}

std::vector<Vector3> CameraScale::GetLevelPointsByCollider() const {
    std::vector<Vector3> points;
    for (const Sweep& sweep : kSweeps) {
        const Vector3 direction = math::Normalized(sweep.step);
        for (int i = 0; i < sweep.steps; ++i) {
            const Vector3 centre = sweep.start + sweep.step * float(i);
            DrawDebugBox(centre, sweep.halfExtents * 2.0f, sweep.color);
            const std::optional<RaycastHit> found = Physics::BoxCastFirst(
                centre, sweep.halfExtents, direction, Quaternion(1, 0, 0, 0), 1.0f, CountsForFraming);
            if (found) {
                points.push_back(found->point);
                break;
            }
        }
    }
    if (DebugLines::enabled())
        for (size_t i = 1; i < points.size(); ++i)
            DebugLines::AddLine(points[i - 1], points[i], Color::White());
    return points;
}

void CameraScale::ApplyReelToTheTop(CritPoints& box) const {
    // The reel hangs above the level; to keep it at the top edge, a box wider than the screen's
    // shape grows downwards only, until its shape is the screen's: its top then meets the top
    // of the screen instead of floating in the middle.
    Camera* camera = MainCamera();
    const float aspect = camera ? camera->aspect() : 0.0f;
    const float width = box.Max.x - box.Min.x;
    if (aspect <= 0 || width <= 0) return;
    const float bottomForScreenShape = box.Max.y - width / aspect;
    box.Min.y = std::min(box.Min.y, bottomForScreenShape);
}

CritPoints CameraScale::GetCrits(const std::vector<Vector3>& points) {
    if (points.empty()) return CritPoints();
    Vector2 min(points[0].x, points[0].y), max = min;
    for (const Vector3& p : points) {
        min = Vector2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = Vector2(std::max(max.x, p.x), std::max(max.y, p.y));
    }
    CritPoints box(min, max);
    box.Min.x -= emptyFields.Sides / 2;
    box.Max.x += emptyFields.Sides / 2;
    if (align) {
        if (std::abs(box.Min.x) > std::abs(box.Max.x))
            box.Max.x = -box.Min.x;
        else
            box.Min.x = -box.Max.x;
    }
    box.Min.y -= emptyFields.bottom;
    box.Max.y += emptyFields.top;
    if (reelToTheTop) ApplyReelToTheTop(box);
    contentBox_ = box;
    if (screenBand.enabled)
        if (Camera* camera = MainCamera())
            box = FitToBand(box, BandNow(camera->scaledPixelWidth(), camera->scaledPixelHeight()),
                            camera->aspect());
    if (CameraScale* self = instance.get()) self->critPoints = box;
    if (DebugLines::enabled())
        DebugLines::AddLine(Vector3(box.Min.x, box.Min.y, 0), Vector3(box.Max.x, box.Max.y, 0),
                            Color(1, 0, 0));
    return box;
}

ScreenBand CameraScale::BandNow(int pixelWidth, int pixelHeight) const {
    ScreenBand band = screenBand;
    if (pixelHeight <= 0) return band;
    for (const Ref<GameObject>& element : keepClear) {
        if (!element || !element->activeInHierarchy()) continue;
        const RectTransform* rect = element->GetComponent<RectTransform>();
        if (!rect) continue;
        const float bottom = rect->ScreenRect(pixelWidth, pixelHeight).y / float(pixelHeight);
        if (bottom > 0.5f) band.top = std::max(band.top, 1 - bottom + band.hudGap);
    }
    return band;
}

CritPoints CameraScale::FitToBand(const CritPoints& box, const ScreenBand& band, float aspect) {
    const float freeHeight = 1 - band.top - band.bottom;
    const float freeWidth = 1 - 2 * band.sides;
    if (!(aspect > 0) || !(freeHeight > 0) || !(freeWidth > 0)) return box;
    const float width = std::max(box.Max.x - box.Min.x, band.leastWidth);
    const float height = box.Max.y - box.Min.y;
    // The height of board the whole screen shows, set by whichever side of the box fills its
    // band first; the box then sits in the middle of the band, off the screen's middle when
    // the top and bottom bands differ.
    const float screenHeight = std::max(height / freeHeight, width / (freeWidth * aspect));
    const Vector2 centre((box.Min.x + box.Max.x) / 2,
                         (box.Min.y + box.Max.y) / 2 + (band.top - band.bottom) / 2 * screenHeight);
    // Only the height is grown to the screen's: the box stays narrower than the screen's
    // shape, so the height decides the fit (under the tilted camera a box of exactly the
    // screen's shape looks wider than it is and would be fitted by its width).
    return CritPoints(Vector2(centre.x - width / 2, centre.y - screenHeight / 2),
                      Vector2(centre.x + width / 2, centre.y + screenHeight / 2));
}

Vector2 CameraScale::GetDisplayedCenter() const {
    Camera* camera = MainCamera();
    if (!camera) return Vector2(0);
    const Ray ray(camera->transform()->position(), camera->transform()->forward());
    const float along = ray.direction.z;
    if (math::Approximately(along, 0.0f)) return Vector2(0);
    const float distance = -ray.origin.z / along;
    if (!(distance > 0)) return Vector2(0);
    const Vector3 hit = ray.GetPoint(distance);
    return Vector2(hit.x, hit.y);
}

Vector2 CameraScale::GetCentersDelta() {
    return GetDisplayedCenter() - GetCenter(GetCrits(levelPoints));
}

Vector2 CameraScale::GetCenter() {
    return GetCenter(GetCrits(levelPoints));
}

Vector2 CameraScale::GetCenter(const CritPoints& box) {
    return Vector2((box.Min.x + box.Max.x) / 2, (box.Min.y + box.Max.y) / 2);
}

float CameraScale::FitFieldOfView(float current, float dx, float dy, float pixelWidth, float pixelHeight,
                                  float aspect) {
    // A box of no size on screen (nothing tagged was ever found) would ask for a field of view
    // of 0; keep the current one instead.
    if (!(std::abs(dx) > 0) && !(std::abs(dy) > 0)) return current;
    const float share = (dx / dy > aspect) ? dx / pixelWidth : dy / pixelHeight;
    // What a lens shows grows with the tangent of half its angle, not with the angle: scaling
    // the angle itself misses by more the further the view has to change, so a re-frame made
    // while the camera is still easing would settle somewhere else than one made at rest.
    const float halfAngle = current * math::kDeg2Rad / 2;
    const float fitted = 2 * std::atan(std::tan(halfAngle) * share) / math::kDeg2Rad;
    if (!std::isfinite(fitted) || fitted <= 0) return current;
    // A very tall, narrow screen asks for a view wider than a lens can have (700 degrees at
    // 16x8192); past this the picture only turns inside out.
    return std::min(fitted, kMostFieldOfView);
}

void CameraScale::UpdateTargetFOV() {
    CameraScale* self = instance.get();
    Camera* camera = MainCamera();
    if (!self || !camera) return;
    // Measured from where the rig is going, so the fit is the same whenever it is made.
    Transform* rig = self->transform();
    const Vector3 now = rig->position();
    if (self->changePosition) rig->SetPosition(Vector3(self->targetPos.x, self->targetPos.y, now.z));
    Vector3 s(self->critPoints.Min.x, self->critPoints.Min.y, 0);
    Vector3 e(self->critPoints.Max.x, self->critPoints.Max.y, 0);
    ToScreen(s);
    ToScreen(e);
    rig->SetPosition(now);
    self->targetFOV =
        FitFieldOfView(camera->fieldOfView, e.x - s.x, e.y - s.y, float(camera->scaledPixelWidth()),
                       float(camera->scaledPixelHeight()), camera->aspect());
    if (self->screenBand.enabled && self->changePosition && self->zoom) {
        self->CentreOnScreen(*camera);
        self->KeepNearEdgeInBand(*camera);
    }
}

void CameraScale::KeepNearEdgeInBand(Camera& camera) {
    // The box was fitted to the band by its width in world units, but the lower edge of a
    // wide level lies nearer the camera than the box's middle and shows wider: a strip there
    // would reach the very edges of the screen.
    const float pixelWidth = float(camera.scaledPixelWidth());
    const float allowed = (1 - 2 * screenBand.sides) * pixelWidth;
    if (!(allowed > 0)) return;
    Transform* rig = transform();
    const Vector3 now = rig->position();
    const float nowFOV = camera.fieldOfView;
    for (int pass = 0; pass < 2; ++pass) {
        rig->SetPosition(Vector3(targetPos.x, targetPos.y, now.z));
        camera.fieldOfView = targetFOV;
        float widest = 0;
        for (const float y : {contentBox_.Min.y, contentBox_.Max.y}) {
            const Vector3 left = camera.WorldToScreenPoint(Vector3(contentBox_.Min.x, y, 0));
            const Vector3 right = camera.WorldToScreenPoint(Vector3(contentBox_.Max.x, y, 0));
            widest = std::max(widest, right.x - left.x);
        }
        if (widest <= allowed) break;
        const float halfAngle = targetFOV * math::kDeg2Rad / 2;
        const float widened = 2 * std::atan(std::tan(halfAngle) * widest / allowed) / math::kDeg2Rad;
        targetFOV = std::min(widened, kMostFieldOfView);
        rig->SetPosition(now);
        camera.fieldOfView = nowFOV;
        CentreOnScreen(camera);
    }
    rig->SetPosition(now);
    camera.fieldOfView = nowFOV;
}

void CameraScale::CentreOnScreen(Camera& camera) {
    // The camera looks up the board at a slant, so the far half of the box shows smaller than
    // the near half and a box centred on the middle of the view hangs off its bottom edge.
    // Raised until its top and bottom edges lie equally far inside the screen's.
    Transform* rig = transform();
    const Vector3 now = rig->position();
    const float nowFOV = camera.fieldOfView;
    camera.fieldOfView = targetFOV;
    const float x = (critPoints.Min.x + critPoints.Max.x) / 2;
    const float boxHeight = critPoints.Max.y - critPoints.Min.y;
    const float screenHeight = float(camera.scaledPixelHeight());
    for (int pass = 0; pass < 3 && boxHeight > 0; ++pass) {
        rig->SetPosition(Vector3(targetPos.x, targetPos.y, now.z));
        const float bottom = camera.WorldToScreenPoint(Vector3(x, critPoints.Min.y, 0)).y;
        const float top = camera.WorldToScreenPoint(Vector3(x, critPoints.Max.y, 0)).y;
        if (!(top > bottom)) break;
        const float low = (bottom + top - screenHeight) / 2;  // pixels the box lies too high
        targetPos.y += low * boxHeight / (top - bottom);
    }
    rig->SetPosition(now);
    camera.fieldOfView = nowFOV;
}

void CameraScale::CentralizeCamera() {
    CameraScale* self = instance.get();
    if (!self || !self->changePosition) return;
    const Vector2 delta = self->GetCentersDelta();
    self->transform()->SetPosition(self->transform()->position() - Vector3(delta.x, delta.y, 0));
    self->CorrectCameraZoom();
}

void CameraScale::CorrectCameraZoom() {
    CameraScale* self = instance.get();
    Camera* camera = MainCamera();
    if (!self || !self->zoom || !camera) return;
    Vector3 s(self->critPoints.Min.x, self->critPoints.Min.y, 0);
    Vector3 e(self->critPoints.Max.x, self->critPoints.Max.y, 0);
    ToScreen(s);
    ToScreen(e);
    const float border = 2 * emptyBorderWidth;
    camera->fieldOfView = FitFieldOfView(camera->fieldOfView, e.x - s.x + border, e.y - s.y + border,
                                         float(camera->scaledPixelWidth()),
                                         float(camera->scaledPixelHeight()), camera->aspect());
}

void CameraScale::ToScreen(Vector3& point) {
    if (Camera* camera = MainCamera()) point = camera->WorldToScreenPoint(point);
}

void CameraScale::ToWorld(Vector3& point) {
    if (Camera* camera = MainCamera()) point = camera->ScreenToWorldPoint(point);
}

bool CameraScale::UnfoldedBounds(const GameObject& root, Bounds& bounds) {
    bool found = false;
    for (const Deformable* part : root.GetComponentsInChildren<Deformable>(true)) {
        const std::shared_ptr<Mesh> mesh = part->GetOriginalMesh();
        if (!mesh) continue;
        const Bounds local = mesh->bounds;
        const Transform* t = part->transform();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                               (corner & 4) ? 1.0f : -1.0f);
            const Vector3 p = t->TransformPoint(local.center + local.extents * sign);
            if (!found) bounds = Bounds(p, Vector3(0));
            bounds.Encapsulate(p);
            found = true;
        }
    }
    return found;
}

Vector3 CameraScale::LevelPlace(const GameObject& innerLevel, const Vector3& authored) {
    CameraScale* self = instance.get();
    if (!self || !std::isfinite(self->levelTop)) return authored;
    Bounds extent;
    if (!UnfoldedBounds(innerLevel, extent)) return authored;
    // A turned crease folded sends its flap off to the side, beyond the strip laid flat: the
    // strips as drawn now count as well.
    Bounds drawn = extent;
    bool anyDrawn = false;
    for (const MeshRenderer* part : innerLevel.GetComponentsInChildren<MeshRenderer>()) {
        if (!part->enabled()) continue;
        if (!anyDrawn) drawn = part->bounds();
        drawn.Encapsulate(part->bounds());
        anyDrawn = true;
    }
    extent.Encapsulate(drawn);

    // The bounds were taken where the level stands now: only their offsets from it matter.
    const Vector3 at = innerLevel.transform()->position();
    const float middle = (drawn.min().x + drawn.max().x) / 2 - at.x;
    // Its top as it lies brought to levelTop, as long as no fold opened later reaches past
    // levelClear.
    const float rise = std::min(self->levelTop - (drawn.max().y - at.y), self->levelClear - (extent.max().y - at.y));
    return Vector3(self->centreLevel ? -middle : authored.x, at.y + rise, authored.z);
}

Vector3 CameraScale::GetCutted(const Vector3& v) {
    return Vector3(v.x, v.y, 0);
}

Routine CameraScale::MoveToStart() {
    const Vector3 fromPos = transform()->position();
    Camera* camera = MainCamera();
    const float fromFOV = camera ? camera->fieldOfView : startFOV;
    CameraScale* self = instance ? instance.get() : this;
    const Vector3 toPos = self->startPos;
    const float toFOV = self->startFOV;
    const float duration = cameraToReelDuration;
    float elapsed = 0;
    while (true) {
        elapsed += Time::deltaTime();
        const float p = duration > 0 ? elapsed / duration : 1.0f;
        const float c = Anim::CameraCurve(p);
        if ((camera = MainCamera())) camera->fieldOfView = Anim::Interpolate(fromFOV, toFOV, c);
        transform()->SetPosition(fromPos + (toPos - fromPos) * std::clamp(c, 0.0f, 1.0f));
        if (p >= 1) break;
        co_await NextFrame{};
    }
    if ((camera = MainCamera())) camera->fieldOfView = toFOV;
    transform()->SetPosition(toPos);
}

void CameraScale::Print(const std::string& message, const std::string& color) {
    Log::Info("<color=" + color + ">" + message + "</color>");
}

void CameraScale::PrintArray(const std::vector<Vector3>& array) {
    for (const Vector3& v : array) Log::Info(Log::Format("({0}, {1}, {2})", v.x, v.y, v.z));
}

}  // namespace spool
