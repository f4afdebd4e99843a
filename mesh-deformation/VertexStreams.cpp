/*
 * Copies vertex positions into three parallel arrays whose size may exceed count_, the number of
 * vertices in use.
 */
#include "mesh-deformation/VertexStreams.h"

namespace spool {

void VertexStreams::Resize(int count) {
    // Integer division rounds up to whole blocks: 17 vertices give 32 / 16 * 16 = 32.
    const int padded = (count + kPadding - 1) / kPadding * kPadding;
    x_.assign(padded, 0.0f);
    y_.assign(padded, 0.0f);
    z_.assign(padded, 0.0f);
    count_ = count;
}

void VertexStreams::Reuse(int count) {
    const size_t padded = static_cast<size_t>((count + kPadding - 1) / kPadding * kPadding);
    // Testing x_ alone is enough, since all three arrays are resized together.
    if (x_.size() < padded) {
        x_.resize(padded, 0.0f);
        y_.resize(padded, 0.0f);
        z_.resize(padded, 0.0f);
    }
    count_ = count;
}

void VertexStreams::Load(const std::vector<Vector3>& positions) {
    Resize(static_cast<int>(positions.size()));
    for (int i = 0; i < count_; ++i) {
        x_[i] = positions[i].x;
        y_[i] = positions[i].y;
        z_[i] = positions[i].z;
    }
}

}  // namespace spool
