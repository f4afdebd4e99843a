// The tape part meshes: an outline with straight joins, rounded free ends or turned creases,
// filled with one grid shared by the face and the back, and walls round the edges that show.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "app/content/PartMeshes.h"

namespace spool {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfWidth = 0.5f;
/// Positions closer than this are one vertex: the joins of neighbouring cells.
constexpr float kWeld = 1e-5f;
/// A fold's bend lies next to the join at the hinge and rolls the tape round a radius of a
/// tape's thickness or so, within this much of the join: there the columns stand closer.
constexpr float kBendReach = 0.15f;
constexpr int kBendStepsPerColumn = 3;
constexpr float kBendStep = PartMeshes::kStepAlong / kBendStepsPerColumn;

using Polygon = std::vector<Vector2>;

bool IsJoin(const PartEnd& end) {
    return end.kind == PartEnd::Kind::Join || end.kind == PartEnd::Kind::Crease;
}

float SlopeOf(const PartEnd& end) {
    return end.kind == PartEnd::Kind::Crease ? std::tan(static_cast<float>(end.degrees) * kPi / 180) : 0.0f;
}

/// The part's outline, counter-clockwise seen from the board side (+z): a rectangle whose
/// free ends have rounded corners.
Polygon OutlineOf(float length, const PartShape& shape) {
    const float r = PartMeshes::kEndRadius;
    Polygon outline;
    auto corner = [&](bool round, Vector2 square, Vector2 centre, float fromDegrees) {
        if (!round) {
            outline.push_back(square);
            return;
        }
        for (int i = 0; i <= PartMeshes::kEndSegments; ++i) {
            const float a = (fromDegrees + 90.0f * static_cast<float>(i) / PartMeshes::kEndSegments) * kPi / 180;
            outline.push_back(centre + r * Vector2(std::cos(a), std::sin(a)));
        }
    };
    const bool roundStart = shape.start.kind == PartEnd::Kind::Round;
    const bool roundEnd = shape.end.kind == PartEnd::Kind::Round;
    const float h = kHalfWidth;
    corner(roundStart, {0, -h}, {r, -h + r}, 180);
    corner(roundEnd, {length, -h}, {length - r, -h + r}, 270);
    corner(roundEnd, {length, h}, {length - r, h - r}, 0);
    corner(roundStart, {0, h}, {r, h - r}, 90);
    return outline;
}

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

/// The part of a convex polygon left of the line from `a` to `b`.
Polygon ClipLeftOf(const Polygon& polygon, Vector2 a, Vector2 b) {
    const Vector2 d = b - a;
    if (std::all_of(polygon.begin(), polygon.end(), [&](Vector2 p) { return Cross(d, p - a) >= 0; })) return polygon;
    Polygon kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        const float sp = Cross(d, p - a), sq = Cross(d, q - a);
        if (sp >= 0) kept.push_back(p);
        if ((sp >= 0) != (sq >= 0)) kept.push_back(p + (q - p) * (sp / (sp - sq)));
    }
    return kept;
}

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 d = b - a;
    const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-12f), 0.0f, 1.0f);
    return glm::length(p - (a + d * t));
}

/// The outline's triangulation: welded 2D vertices and triangles counter-clockwise from +z.
struct Fill {
    std::vector<Vector2> points;
    std::vector<int> triangles;
    std::unordered_map<std::int64_t, int> index;

    static std::int64_t Key(long kx, long ky) { return (static_cast<std::int64_t>(kx) << 32) ^ (ky & 0xffffffff); }

    /// The vertex at `p`: one already within the weld distance (looked for in the neighbouring
    /// buckets too, as two cells may compute a shared point a rounding apart), or a new one.
    int Weld(Vector2 p) {
        const long kx = std::lround(p.x / kWeld), ky = std::lround(p.y / kWeld);
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                if (auto it = index.find(Key(kx + dx, ky + dy));
                    it != index.end() && glm::length(points[it->second] - p) < kWeld)
                    return it->second;
        const int id = static_cast<int>(points.size());
        index[Key(kx, ky)] = id;
        points.push_back(p);
        return id;
    }

    void AddConvex(const Polygon& polygon) {
        std::vector<int> ids;
        for (const Vector2& p : polygon) {
            const int id = Weld(p);
            if (ids.empty() || ids.back() != id) ids.push_back(id);
        }
        while (ids.size() > 1 && ids.front() == ids.back()) ids.pop_back();
        for (size_t i = 1; i + 1 < ids.size(); ++i) {
            const Vector2 a = points[ids[0]], b = points[ids[i]], c = points[ids[i + 1]];
            if (Cross(b - a, c - a) <= 0) continue;  // collapsed by the welding
            triangles.insert(triangles.end(), {ids[0], ids[i], ids[i + 1]});
        }
    }
};

/// Columns 0.05 apart along the strip whose slope eases from the start's crease to the end's,
/// rows across it (0.1 apart where columns slant); every cell clipped to the outline. Next to a
/// square join, where a fold bends the part through up to half a turn within a few column
/// steps, the columns stand three times closer, so that the bend's normals (taken from its
/// faces) turn a few degrees from one column to the next and it shades round, not in bands. (A
/// turned crease keeps its columns: its neighbour's must meet them on the slanted join.)
Fill FillOutline(float length, const PartShape& shape, const Polygon& outline) {
    const float kStart = SlopeOf(shape.start), kEnd = SlopeOf(shape.end);
    // The columns keep each end's slope for up to half a unit, where its fold rolls first,
    // and ease between the two over the rest: over at least the slopes' difference, so that
    // neighbouring columns never cross.
    const float hold = std::clamp((length - std::abs(kEnd - kStart)) / 2, 0.0f, 0.5f);
    const float reach = kHalfWidth * std::max(std::abs(kStart), std::abs(kEnd));
    const int first = static_cast<int>(std::floor(-reach / PartMeshes::kStepAlong)) - 1;
    const int last = static_cast<int>(std::ceil((length + reach) / PartMeshes::kStepAlong)) + 1;
    std::vector<float> along;  // each column's place along the strip at its middle row
    for (int i = first; i <= last; ++i) along.push_back(static_cast<float>(i) * PartMeshes::kStepAlong);
    for (int k = 1; k * kBendStep < kBendReach; ++k) {
        if (k % kBendStepsPerColumn == 0) continue;  // a column stands there already
        const float x = static_cast<float>(k) * kBendStep;
        if (shape.start.kind == PartEnd::Kind::Join) along.push_back(x);
        if (shape.end.kind == PartEnd::Kind::Join) along.push_back(length - x);
    }
    std::sort(along.begin(), along.end());
    auto columnX = [&](int i, float y) {
        const float x0 = along[static_cast<size_t>(i)];
        const float span = length - 2 * hold;  // none only when both ends have one slope
        const float u = span > 0 ? std::clamp((x0 - hold) / span, 0.0f, 1.0f) : 0.0f;
        const float w = u * u * (3 - 2 * u);
        return x0 + y * (kStart + (kEnd - kStart) * w);
    };
    // Bends, twists and the peel's curve move a point by its place along the strip only, so
    // across a part whose columns all stand square two rows (the edges and the middle, where
    // the edge distance peaks) are exact; slanted columns need rows fine enough that no cell
    // spans more along the strip than a column step does.
    const bool square = kStart == 0 && kEnd == 0;
    const int rows = square ? 2 : static_cast<int>(std::lround(2 * kHalfWidth / PartMeshes::kStepAcross));
    const float rowStep = 2 * kHalfWidth / static_cast<float>(rows);
    // Every grid point once (rows from one sum, so a row shared by two cells is one row of
    // vertices), welded on first use so that clipped cells find the same vertices.
    const int columns = static_cast<int>(along.size());
    std::vector<Vector2> grid(static_cast<size_t>(columns * (rows + 1)));
    std::vector<int> gridId(grid.size(), -1);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j <= rows; ++j) {
            const float y = j == rows ? kHalfWidth : -kHalfWidth + static_cast<float>(j) * rowStep;
            grid[static_cast<size_t>(i * (rows + 1) + j)] = {columnX(i, y), y};
        }
    Fill fill;
    auto idOf = [&](int i, int j) {
        const size_t k = static_cast<size_t>(i * (rows + 1) + j);
        if (gridId[k] < 0) gridId[k] = fill.Weld(grid[k]);
        return gridId[k];
    };
    for (int i = 0; i + 1 < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            Polygon cell;
            for (const auto& c : corners) cell.push_back(grid[static_cast<size_t>(c[0] * (rows + 1) + c[1])]);
            // Only the cells at the ends reach past the outline; the rest lie inside it whole.
            const auto [lo, hi] = std::minmax({cell[0].x, cell[1].x, cell[2].x, cell[3].x});
            if (lo >= PartMeshes::kEndRadius && hi <= length - PartMeshes::kEndRadius) {
                const int a = idOf(i, j), b = idOf(i + 1, j), c = idOf(i + 1, j + 1), d = idOf(i, j + 1);
                fill.triangles.insert(fill.triangles.end(), {a, b, c, a, c, d});
                continue;
            }
            for (size_t e = 0; e < outline.size() && cell.size() >= 3; ++e)
                cell = ClipLeftOf(cell, outline[e], outline[(e + 1) % outline.size()]);
            if (cell.size() >= 3) fill.AddConvex(cell);
        }
    }
    return fill;
}

/// Distance from `p` to the nearest outline edge that is not a join, at most half the width.
float EdgeDistance(Vector2 p, const Polygon& outline, float length, const PartShape& shape) {
    // Half a width from both ends only the long edges are near.
    if (p.x >= kHalfWidth && p.x <= length - kHalfWidth) return kHalfWidth - std::abs(p.y);
    float best = kHalfWidth;
    for (size_t e = 0; e < outline.size(); ++e) {
        const Vector2 a = outline[e], b = outline[(e + 1) % outline.size()];
        const bool startJoin = a.x == 0 && b.x == 0 && IsJoin(shape.start);
        const bool endJoin = a.x == length && b.x == length && IsJoin(shape.end);
        if (!startJoin && !endJoin) best = std::min(best, DistanceToSegment(p, a, b));
    }
    return best;
}

/// True when the boundary edge a–b lies on a join, where the neighbouring part continues.
bool OnJoin(Vector2 a, Vector2 b, float length, const PartShape& shape) {
    const auto at = [](float v, float x) { return std::abs(v - x) < kWeld; };
    return (IsJoin(shape.start) && at(a.x, 0) && at(b.x, 0)) ||
           (IsJoin(shape.end) && at(a.x, length) && at(b.x, length));
}

void AddWalls(Mesh& mesh, const Fill& fill, float length, const PartShape& shape) {
    std::unordered_map<std::int64_t, int> uses;
    const auto edge = [](int a, int b) {
        return (static_cast<std::int64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
    };
    for (size_t t = 0; t < fill.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = fill.triangles[t + k], b = fill.triangles[t + (k + 1) % 3];
            ++uses[edge(a, b)];
        }
    const float T = PartMeshes::kThickness;
    // Each outline point carries one wall vertex at the face and one on the board, shared by
    // the wall quads on both sides of it; its normal is the mean of theirs, so a rounded end
    // is shaded round.
    std::unordered_map<int, int> wallOf;
    auto wallVertices = [&](int point) {
        auto [it, fresh] = wallOf.try_emplace(point, mesh.vertexCount());
        if (fresh) {
            const Vector2 p = fill.points[point];
            for (float z : {-T, 0.0f}) {
                mesh.vertices.push_back({p.x, p.y, z});
                mesh.normals.push_back(Vector3(0));
                mesh.uv.push_back({p.x / length, 0});  // v = 0: the shader's darker edge
            }
        }
        return it->second;
    };
    for (size_t t = 0; t < fill.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = fill.triangles[t + k], b = fill.triangles[t + (k + 1) % 3];
            if (uses[edge(a, b)] != 1) continue;
            const Vector2 pa = fill.points[a], pb = fill.points[b];
            if (OnJoin(pa, pb, length, shape)) continue;
            // Counter-clockwise round the outline: outwards is the edge turned clockwise.
            const Vector2 d = pb - pa;
            const Vector3 out = math::Normalized(Vector3(d.y, -d.x, 0));
            const int va = wallVertices(a), vb = wallVertices(b);
            for (int v : {va, va + 1, vb, vb + 1}) mesh.normals[static_cast<size_t>(v)] += out;
            // va: a at the face, va + 1: a on the board; the same for b. Wound to face outwards.
            mesh.subMeshes[1].insert(mesh.subMeshes[1].end(), {va, vb, va + 1, vb, vb + 1, va + 1});
        }
    for (const auto& [point, v] : wallOf)
        for (int k : {v, v + 1}) mesh.normals[static_cast<size_t>(k)] = math::Normalized(mesh.normals[static_cast<size_t>(k)]);
}

std::string Roman(int n) {
    static const std::pair<int, const char*> kDigits[] = {{50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"},
                                                         {5, "V"},  {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto& [value, text] : kDigits)
        for (; n >= value; n -= value) out += text;
    return out;
}

std::string EndName(const PartEnd& end) {
    switch (end.kind) {
        case PartEnd::Kind::Square: return "square";
        case PartEnd::Kind::Join: return "join";
        case PartEnd::Kind::Round: return "round";
        case PartEnd::Kind::Crease:
            return std::string("crease") + (end.degrees < 0 ? "Minus" : "Plus") + Roman(std::abs(end.degrees));
    }
    return {};
}

bool ParseEnd(const std::string& text, PartEnd& end) {
    for (PartEnd::Kind kind : {PartEnd::Kind::Square, PartEnd::Kind::Join, PartEnd::Kind::Round})
        if (text == EndName({kind, 0})) {
            end = {kind, 0};
            return true;
        }
    for (int degrees = -89; degrees <= 89; ++degrees)
        if (degrees != 0 && text == EndName({PartEnd::Kind::Crease, degrees})) {
            end = {PartEnd::Kind::Crease, degrees};
            return true;
        }
    return false;
}

}  // namespace

std::shared_ptr<Mesh> PartMeshes::Make(int length) {
    return Make(length, PartShape{});
}

std::shared_ptr<Mesh> PartMeshes::Make(int length, const PartShape& shape) {
    if (length < kMinLength || length > kMaxLength) return nullptr;
    for (const PartEnd& end : {shape.start, shape.end})
        if (end.kind == PartEnd::Kind::Crease && (end.degrees == 0 || std::abs(end.degrees) >= 90)) return nullptr;
    // Every start of the game (and every test that boots it) asks for the same few dozen
    // shapes: each is built once per process, and every caller gets its own copy.
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const Mesh>> built;
    const std::string name = NameOf(length, shape);
    std::lock_guard lock(guard);
    auto& mesh = built[name];
    if (!mesh) mesh = Build(length, shape);
    return std::make_shared<Mesh>(*mesh);
}

std::shared_ptr<Mesh> PartMeshes::Build(int length, const PartShape& shape) {
    const float L = static_cast<float>(length);
    const Polygon outline = OutlineOf(L, shape);
    const Fill fill = FillOutline(L, shape, outline);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = NameOf(length, shape);
    mesh->subMeshes.resize(2);
    // The face (towards the camera, −z) in sub-mesh 0, the back (on the board) in sub-mesh 1,
    // the same vertices' positions across: a fold keeps the two faces exactly apart.
    std::vector<Vector2> uv;
    uv.reserve(fill.points.size());
    for (const Vector2& p : fill.points) uv.push_back({p.x / L, EdgeDistance(p, outline, L, shape)});
    for (float z : {-kThickness, 0.0f})
        for (size_t v = 0; v < fill.points.size(); ++v) {
            mesh->vertices.push_back({fill.points[v].x, fill.points[v].y, z});
            mesh->normals.push_back({0, 0, z < 0 ? -1.0f : 1.0f});
            mesh->uv.push_back(uv[v]);
        }
    const int back = static_cast<int>(fill.points.size());
    for (size_t t = 0; t < fill.triangles.size(); t += 3) {
        const int a = fill.triangles[t], b = fill.triangles[t + 1], c = fill.triangles[t + 2];
        mesh->subMeshes[0].insert(mesh->subMeshes[0].end(), {a, c, b});  // faces −z
        mesh->subMeshes[1].insert(mesh->subMeshes[1].end(), {back + a, back + b, back + c});
    }
    AddWalls(*mesh, fill, L, shape);
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::string PartMeshes::NameOf(int length, const PartShape& shape) {
    std::string name = "Part" + std::to_string(length);
    if (shape == PartShape{}) return name;
    return name + "-" + EndName(shape.start) + "-" + EndName(shape.end);
}

int PartMeshes::LengthOf(const std::string& name, PartShape* shape) {
    for (int length = kMinLength; length <= kMaxLength; ++length) {
        const std::string plain = NameOf(length);
        if (name == plain) {
            if (shape) *shape = {};
            return length;
        }
        if (name.size() <= plain.size() + 1 || name.compare(0, plain.size() + 1, plain + "-") != 0) continue;
        const std::string ends = name.substr(plain.size() + 1);
        const size_t dash = ends.find('-');
        PartShape parsed;
        if (dash == std::string::npos || !ParseEnd(ends.substr(0, dash), parsed.start) ||
            !ParseEnd(ends.substr(dash + 1), parsed.end) || NameOf(length, parsed) != name)
            continue;
        if (shape) *shape = parsed;
        return length;
    }
    return 0;
}

std::shared_ptr<Mesh> PartMeshes::MakeNamed(const std::string& name) {
    PartShape shape;
    const int length = LengthOf(name, &shape);
    return length ? Make(length, shape) : nullptr;
}

}  // namespace spool
