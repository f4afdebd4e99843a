/*
 * Draws the built-in icons from formulas at run time. Each icon is a function that returns a
 * signed distance for a point, built from simple shapes: min joins two shapes, max keeps their
 * overlap, and max with a negated shape cuts a hole. Make finds the function by name, Draw samples
 * it into a texture's alpha, and Register hands one shared sprite per name to a library.
 */
#include "platform/ui/UiIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "platform/core/Asset.h"
#include "platform/math/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace spool {
namespace {

// Icons are signed distance fields over [-1, 1]²: negative inside, in icon units.
using Field = std::function<float(Vector2)>;

float Circle(Vector2 p, Vector2 c, float r) {
    return glm::length(p - c) - r;
}

float Ring(Vector2 p, float radius, float halfWidth) {
    return std::abs(glm::length(p) - radius) - halfWidth;
}

// A stroke from a to b with round caps.
float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 pa = p - a, ba = b - a;
    // The nearest point on the line as a fraction from a to b; clamping it to the ends makes the
    // round caps. a and b must differ, or this divides zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

float Box(Vector2 p, Vector2 centre, Vector2 half) {
    const Vector2 d = glm::abs(p - centre) - half;
    // The first term is the distance outside the box and is zero inside; the second is the
    // negative depth to the nearest side and is zero outside.
    return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}

// A triangle, rounded by `round` (its corners grow by that much).
float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float round) {
    const Vector2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vector2 v0 = p - a, v1 = p - b, v2 = p - c;
    // pq0, pq1 and pq2 lead from the nearest point on each edge to p.
    const Vector2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vector2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vector2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // The sign of the winding, so that corners may be given in either order.
    const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
    // The minimum is taken per component: x becomes the smallest squared distance to an edge, y
    // the smallest side value, which is positive just when p is inside all three edges.
    const Vector2 d = glm::min(glm::min(Vector2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                        Vector2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                               Vector2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y < 0 ? -1.0f : 1.0f) - round;
}

Vector2 OnCircle(float radius, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}

float AngleOf(Vector2 p) {
    float a = std::atan2(p.y, p.x) * 180 / std::numbers::pi_v<float>;
    // atan2 gives -180 to 180; shifting the negative half lets callers compare against plain
    // ranges such as 10 to 70.
    return a < 0 ? a + 360 : a;
}

// A round arrow turning anticlockwise, its head at the gap on the upper right.
float Restart(Vector2 p) {
    const float radius = 0.52f, half = 0.085f;
    const float gapFrom = 10, gapTo = 70;
    float arc = Ring(p, radius, half);
    const float a = AngleOf(p);
    // Lifts the distance above zero inside the gap, which erases the ring there. At radius 0.52
    // one degree is about 0.009 units of arc, so 0.01 per degree roughly keeps the scale of a
    // distance; at 40 degrees the value is 0.32.
    if (a > gapFrom && a < gapTo) arc = std::max(arc, 0.02f + std::min(a - gapFrom, gapTo - a) * 0.01f);
    // The arc runs anticlockwise from 70 degrees round to 10, so the head sits at 10 and points
    // along the tangent into the gap, its base reaching 0.24 to each side of the stroke's middle.
    const Vector2 end = OnCircle(radius, gapFrom);
    const Vector2 along = glm::normalize(Vector2(-end.y, end.x));  // anticlockwise tangent
    const Vector2 out = glm::normalize(end);
    const float head = Triangle(p, end + out * 0.24f, end - out * 0.24f, end + along * 0.3f, 0.02f);
    return std::min(arc, head);
}

float Play(Vector2 p) {
    return Triangle(p, {-0.34f, -0.5f}, {0.52f, 0}, {-0.34f, 0.5f}, 0.06f);
}

float Next(Vector2 p) {
    // Subtracting from a distance grows the shape by that much and rounds its corners; the bar's
    // right side ends at 0.4 + 0.08 + 0.03 = 0.51.
    return std::min(Triangle(p, {-0.5f, -0.46f}, {0.26f, 0}, {-0.5f, 0.46f}, 0.05f),
                    Box(p, {0.4f, 0}, {0.08f, 0.46f}) - 0.03f);
}

float Back(Vector2 p) {
    // Mirroring the point mirrors the icon and leaves distances intact.
    return Next({-p.x, p.y});
}

float Gear(Vector2 p) {
    float body = Circle(p, {0, 0}, 0.5f);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * std::numbers::pi_v<float> / 4;
        // Turns the point back by the tooth's angle, so one box on the x axis serves for all eight
        // teeth. The box starts at 0.48, inside the disc's radius of 0.5, which leaves no seam.
        const Vector2 q(std::cos(a) * p.x + std::sin(a) * p.y, -std::sin(a) * p.x + std::cos(a) * p.y);
        body = std::min(body, Box(q, {0.62f, 0}, {0.14f, 0.11f}) - 0.03f);
    }
    return std::max(body, -Circle(p, {0, 0}, 0.2f));
}

float Check(Vector2 p) {
    const float half = 0.1f;
    // Both strokes share the lower corner point, where their round caps form the joint.
    return std::min(Segment(p, {-0.48f, 0.02f}, {-0.14f, -0.34f}, half),
                    Segment(p, {-0.14f, -0.34f}, {0.5f, 0.38f}, half));
}

float Dot(Vector2 p) {
    return Circle(p, {0, 0}, 0.62f);
}

float Target(Vector2 p) {
    return std::min(Ring(p, 0.7f, 0.09f), Circle(p, {0, 0}, 0.36f));
}

float Lock(Vector2 p) {
    // Keeps just the part of the ring above y = 0.1. The body's top edge is at -0.22 + 0.3 + 0.05
    // = 0.13, so it covers the cut ends.
    const float shackle = std::max(Ring(p - Vector2(0, 0.1f), 0.28f, 0.08f), 0.1f - p.y);
    return std::min(shackle, Box(p, {0, -0.22f}, {0.42f, 0.3f}) - 0.05f);
}

// The keys must match UiIcons::Names: Make returns null for a name without an entry here.
const std::map<std::string, float (*)(Vector2)>& Fields() {
    static const std::map<std::string, float (*)(Vector2)> fields = {
        {"Restart", Restart}, {"Play", Play}, {"Next", Next},     {"Back", Back}, {"Gear", Gear},
        {"Check", Check},     {"Dot", Dot},   {"Target", Target}, {"Lock", Lock}};
    return fields;
}

std::shared_ptr<Texture> Draw(float (*field)(Vector2), int pixels, const std::string& name) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->width = texture->height = pixels;
    // Every pixel starts opaque white and the loop changes alpha alone, so a tint gives the icon
    // its colour.
    texture->pixels.assign(std::size_t(pixels) * pixels * 4, 255);
    const float unitsPerPixel = 2.0f / float(pixels);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            // Samples at pixel centres: 4 pixels across give -0.75, -0.25, 0.25 and 0.75. Row 0 is
            // the icon's bottom, since y grows upwards.
            const Vector2 p((x + 0.5f) * unitsPerPixel - 1, (y + 0.5f) * unitsPerPixel - 1);
            // The distance in pixels gives the edge one pixel of anti-aliasing at the drawn size.
            const float coverage = std::clamp(0.5f - field(p) / unitsPerPixel, 0.0f, 1.0f);
            texture->pixels[(std::size_t(y) * pixels + x) * 4 + 3] =
                std::uint8_t(std::lround(coverage * 255));
        }
    texture->MarkChanged();
    return texture;
}

}  // namespace

std::span<const char* const> UiIcons::Names() {
    static constexpr const char* names[] = {"Restart", "Play", "Next",   "Back", "Gear",
                                            "Check",   "Dot",  "Target", "Lock"};
    return names;
}

std::shared_ptr<Sprite> UiIcons::Make(const std::string& name) {
    const auto found = Fields().find(name);
    if (found == Fields().end()) return nullptr;
    return Sprite::Create(Draw(found->second, kPixels, "Icon." + name), "Icon." + name);
}

void UiIcons::Register(AssetLibrary& library) {
    // Lives as long as the program, so later calls and other libraries get the same sprites
    // without drawing them again.
    static std::map<std::string, std::shared_ptr<Sprite>> made;
    for (const char* name : Names()) {
        std::shared_ptr<Sprite>& sprite = made[name];
        if (!sprite) sprite = Make(name);
        library.Add(sprite);
    }
}

}  // namespace spool
