/*
 * Finds which pixels of the last recorded picture a new frame changes, so that only those need
 * drawing again. DrawStates and DrawAreas describe a frame's draws in parallel lists; Compare sets
 * them against the recorded ones, collects the old and new areas of what differs and merges them.
 * A default Damage stands for drawing the whole screen. Compare must run before Record for the
 * same frame, because Record replaces the lists it compares with.
 */
#include "platform/backend/gl/WorldDamage.h"

#include "platform/backend/gl/ScreenArea.h"

namespace spool {
namespace {

/// Past this share of the screen a partial redraw saves nothing over drawing it whole.
constexpr double kWholeShare = 0.6;

bool SameLight(const FrameLight& a, const FrameLight& b) {
    return a.present == b.present && a.direction == b.direction && a.color == b.color && a.intensity == b.intensity &&
           a.shadowStrength == b.shadowStrength;
}

// Order matters: the same meshes listed in another order do not match, and Compare then asks for a
// whole redraw. A mesh that only changes in other parts of its state stays local damage.
bool SameIdentities(const std::vector<FrameRecord::MeshState>& a, const std::vector<FrameRecord::MeshState>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].mesh != b[i].mesh || a[i].subMesh != b[i].subMesh || a[i].material != b[i].material) return false;
    return true;
}

/// Adds where each changed draw lay and lies: pairwise when the list kept its length, all of
/// both lists otherwise (particles are born and die every frame).
template <typename State>
void AddChanged(const std::vector<State>& before, const std::vector<PixelRect>& beforeAreas,
                const std::vector<State>& now, const std::vector<PixelRect>& nowAreas, std::vector<PixelRect>& out) {
    // States and areas are matched by index, so a state list and its area list must have the same
    // length and order.
    if (before.size() == now.size()) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(before[i] == now[i])) {
                // The old place is needed as well as the new one, or a moved draw would leave its
                // former image behind.
                out.push_back(beforeAreas[i]);
                out.push_back(nowAreas[i]);
            }
        return;
    }
    // With different lengths an index no longer pairs the same draw in both frames.
    out.insert(out.end(), beforeAreas.begin(), beforeAreas.end());
    out.insert(out.end(), nowAreas.begin(), nowAreas.end());
}

template <typename Draw, typename State>
std::vector<State> StatesOf(const std::vector<Draw>& draws) {
    std::vector<State> states;
    states.reserve(draws.size());
    for (const Draw& draw : draws) states.push_back(FrameRecord::StateOf(draw));
    return states;
}

}  // namespace

DrawStates DrawStates::Of(const RenderFrame& frame) {
    return {StatesOf<MeshDraw, FrameRecord::MeshState>(frame.meshes),
            StatesOf<SpriteDraw, FrameRecord::SpriteState>(frame.sprites),
            StatesOf<ParticleDraw, FrameRecord::ParticleState>(frame.particles),
            StatesOf<DebugLine, FrameRecord::LineState>(frame.lines)};
}

DrawAreas DrawAreas::Of(const RenderFrame& frame, const Matrix4x4& viewProj, int width, int height) {
    DrawAreas areas;
    // Yields one rectangle per draw, even an empty one for a draw off screen; skipping those would
    // shift the indices that AddChanged relies on.
    const auto pixels = [&](auto&& addPoints) {
        ScreenArea area(viewProj, width, height);
        addPoints(area);
        return area.Pixels();
    };
    for (const MeshDraw& draw : frame.meshes)
        areas.meshes.push_back(pixels([&](ScreenArea& area) { area.Add(draw.WorldBounds()); }));
    for (const SpriteDraw& s : frame.sprites)
        areas.sprites.push_back(pixels([&](ScreenArea& area) {
            // The sprite is dereferenced unchecked, so a sprite draw must carry one.
            const Sprite& sprite = *s.sprite;
            // The pivot is a fraction of the size: size (2, 1) with pivot (0.5, 0) gives low =
            // (-1, 0) and an opposite corner of (1, 1).
            const Vector2 size = sprite.worldSize(), low = -size * sprite.pivot;
            for (const Vector2& corner :
                 {low, low + size, Vector2(low.x + size.x, low.y), Vector2(low.x, low.y + size.y)})
                area.Add(math::MultiplyPoint(s.localToWorld, Vector3(corner, 0)));
        }));
    // A camera-facing square of side `size` stays within a box of twice that side.
    for (const ParticleDraw& p : frame.particles)
        areas.particles.push_back(pixels([&](ScreenArea& area) { area.Add(Bounds(p.position, Vector3(p.size * 2))); }));
    for (const DebugLine& line : frame.lines)
        areas.lines.push_back(pixels([&](ScreenArea& area) {
            area.Add(line.from);
            area.Add(line.to);
        }));
    return areas;
}

// False until a whole drawing has been recorded, which makes the first Compare ask for a full
// redraw.
bool WorldDamage::SameStage(const RenderFrame& frame, const Matrix4x4& viewProj) const {
    return valid_ && frame.width == width_ && frame.height == height_ && ScreenArea::SameView(viewProj, viewProj_) &&
           frame.view.background == background_ && SameLight(frame.light, light_);
}

WorldDamage::Damage WorldDamage::Compare(const RenderFrame& frame, const Matrix4x4& viewProj, const DrawStates& states,
                                         const DrawAreas& areas) const {
    if (!SameStage(frame, viewProj) || !SameIdentities(states_.meshes, states.meshes)) return {};
    Damage damage{false, {}};
    AddChanged(states_.meshes, areas_.meshes, states.meshes, areas.meshes, damage.rects);
    AddChanged(states_.sprites, areas_.sprites, states.sprites, areas.sprites, damage.rects);
    AddChanged(states_.particles, areas_.particles, states.particles, areas.particles, damage.rects);
    AddChanged(states_.lines, areas_.lines, states.lines, areas.lines, damage.rects);
    // With nothing changed the list stays empty, and the result is a partial redraw of no
    // rectangles.
    return Merged(std::move(damage.rects), width_, height_);
}

WorldDamage::Damage WorldDamage::Merged(std::vector<PixelRect> rects, int width, int height) {
    Damage damage{false, MergeOverlapping(std::move(rects))};
    long long damaged = 0;
    // The areas can simply be added because merging left no shared pixels. Merging has to come
    // first, since a hull may cover more than the rectangles it replaces: on a 1000 × 500 screen,
    // 310000 pixels exceed the limit of 300000 and give a whole redraw.
    for (const PixelRect& rect : damage.rects) damaged += rect.area();
    if (double(damaged) > kWholeShare * double(width) * double(height)) return {};
    return damage;
}

void WorldDamage::Record(const RenderFrame& frame, const Matrix4x4& viewProj, DrawStates states, DrawAreas areas,
                         bool wholeDrawn) {
    // After a partial redraw the stage keeps the values of the last whole one. A camera creeping
    // within the tolerance is thus measured against the view of that drawing, so its small steps
    // add up until SameView fails, instead of being forgiven frame by frame.
    if (wholeDrawn) {
        valid_ = true;
        width_ = frame.width;
        height_ = frame.height;
        viewProj_ = viewProj;
        background_ = frame.view.background;
        light_ = frame.light;
    }
    // The draws are replaced after a partial redraw too, so the next Compare starts from what this
    // frame showed.
    states_ = std::move(states);
    areas_ = std::move(areas);
}

}  // namespace spool
