#include "Scripts/CameraScale.h"

#include <algorithm>
#include <cmath>

#include "Scripts/Anim.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/math/Geometry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/DebugLines.h"
#include "platform/serialize/Fields.h"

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

bool CountsForFraming(const RaycastHit& hit) {
    if (!hit.collider) return false;
    const GameObject* object = hit.collider->gameObject();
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

void CameraScale::describe(Fields& f) {
    f("cameraToReelDuration", cameraToReelDuration);
    f("moveSpeed", moveSpeed);
    f("FOVSpeed", FOVSpeed);
    f("emptyBorderWidth", emptyBorderWidth);
    f("reelToTheTop", reelToTheTop);
    f("align", align);
    f("zoom", zoom);
    f("changePosition", changePosition);
    f("emptyFields", emptyFields);
}

void CameraScale::Awake() {
    instance = this;
    targetPos = startPos = transform()->position();
    if (Camera* camera = MainCamera()) targetFOV = startFOV = camera->fieldOfView;
}

void CameraScale::Update() {
    if (!moveCamera) return;
    const float dt = Time::deltaTime();
    if (changePosition) {
        const float t = std::clamp(dt * moveSpeed, 0.0f, 1.0f);
        const Vector3 current = transform()->position();
        transform()->SetPosition(current + (targetPos - current) * t);
    }
    if (zoom)
        if (Camera* camera = MainCamera())
            camera->fieldOfView = Anim::Interpolate(camera->fieldOfView, targetFOV, dt * FOVSpeed);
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
    if (CameraScale* self = instance.get()) self->moveCamera = true;
}

void CameraScale::AdjustOff() {
    if (CameraScale* self = instance.get()) self->moveCamera = false;
}

void CameraScale::UpdatePoints() {
    if (CameraScale* self = instance.get()) self->levelPoints = self->GetLevelPointsByCollider();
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
            std::vector<RaycastHit> hits =
                Physics::BoxCastAll(centre, sweep.halfExtents, direction, Quaternion(1, 0, 0, 0), 1.0f);
            auto found = std::find_if(hits.begin(), hits.end(), CountsForFraming);
            if (found != hits.end()) {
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
    if (CameraScale* self = instance.get()) self->critPoints = box;
    if (DebugLines::enabled())
        DebugLines::AddLine(Vector3(box.Min.x, box.Min.y, 0), Vector3(box.Max.x, box.Max.y, 0),
                            Color(1, 0, 0));
    return box;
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
    const float fitted = (dx / dy > aspect) ? current * dx / pixelWidth : current * dy / pixelHeight;
    if (!std::isfinite(fitted) || fitted <= 0) return current;
    // A very tall, narrow screen asks for a view wider than a lens can have (700 degrees at
    // 16x8192); past this the picture only turns inside out.
    return std::min(fitted, kMostFieldOfView);
}

void CameraScale::UpdateTargetFOV() {
    CameraScale* self = instance.get();
    Camera* camera = MainCamera();
    if (!self || !camera) return;
    Vector3 s(self->critPoints.Min.x, self->critPoints.Min.y, 0);
    Vector3 e(self->critPoints.Max.x, self->critPoints.Max.y, 0);
    ToScreen(s);
    ToScreen(e);
    self->targetFOV =
        FitFieldOfView(camera->fieldOfView, e.x - s.x, e.y - s.y, float(camera->scaledPixelWidth()),
                       float(camera->scaledPixelHeight()), camera->aspect());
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
