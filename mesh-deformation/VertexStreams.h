#pragma once
// Vertex positions as three separate float arrays (structure of arrays), the layout the
// deformation kernels vectorise over.
#include <vector>

#include "platform/math/Math.h"

namespace spool {

/// Positions split into x, y and z arrays. The arrays are padded to a multiple of kPadding
/// floats so kernels may run whole vector widths; padding entries are zero and never read back.
class VertexStreams {
public:
    static constexpr int kPadding = 16;

    /// Makes room for `count` vertices; contents of a grown stream are zero.
    void Resize(int count);
    /// Makes room for `count` vertices without clearing: a working buffer reused for meshes of
    /// different sizes, whose entries the caller overwrites before reading. Never shrinks.
    void Reuse(int count);
    /// Copies positions from an array of vectors.
    void Load(const std::vector<Vector3>& positions);
    int count() const { return count_; }

    float* x() { return x_.data(); }
    float* y() { return y_.data(); }
    float* z() { return z_.data(); }
    const float* x() const { return x_.data(); }
    const float* y() const { return y_.data(); }
    const float* z() const { return z_.data(); }
    /// Position of vertex i (for tests and diagnostics; kernels use the arrays).
    Vector3 At(int i) const { return {x_[i], y_[i], z_[i]}; }

private:
    std::vector<float> x_, y_, z_;
    int count_ = 0;
};

}  // namespace spool
