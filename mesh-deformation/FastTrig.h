#pragma once
// Sine and cosine together, written so that a loop calling them vectorises: no branches, no
// tables, no library calls. Accurate to a few float ulps for |x| up to about 1e4 radians, which
// covers every bend and twist angle.
#include <cstdint>

namespace spool::fasttrig {

/// sin(x) and cos(x) of an angle in radians; inline so the caller's loop stays vectorisable.
[[gnu::always_inline]] inline void SinCos(float x, float& sinOut, float& cosOut) {
    // Round x·2/π to the nearest integer with the 1.5·2^23 trick (no rounding instruction needed,
    // so SSE2 vectorises it too). The quadrant j is exact while |x·2/π| < 2^22.
    constexpr float kTwoOverPi = 0.636619772367581343f;
    constexpr float kRoundMagic = 12582912.0f;
    const float j = (x * kTwoOverPi + kRoundMagic) - kRoundMagic;
    const std::int32_t quadrant = static_cast<std::int32_t>(j);
    // π/2 in three parts, so that j·part is exact and the reduced angle keeps its precision.
    const float r = ((x - j * 1.5703125f) - j * 4.837512969970703125e-4f) - j * 7.54978995489188216e-8f;
    const float r2 = r * r;
    // Minimax polynomials on [−π/4, π/4].
    const float s = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float c =
        1.0f - 0.5f * r2 +
        r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    const bool swap = (quadrant & 1) != 0;
    const float sinSign = (quadrant & 2) != 0 ? -1.0f : 1.0f;
    const float cosSign = ((quadrant + 1) & 2) != 0 ? -1.0f : 1.0f;
    sinOut = (swap ? c : s) * sinSign;
    cosOut = (swap ? s : c) * cosSign;
}

/// Largest |x| for SinCosNear.
inline constexpr float kNearLimit = 1.6f;

/// sin(x) and cos(x) for |x| ≤ kNearLimit (a little over π/2), without range reduction: the
/// Taylor series to x¹¹ and x¹² stay within 1e-7 there.
[[gnu::always_inline]] inline void SinCosNear(float x, float& sinOut, float& cosOut) {
    const float x2 = x * x;
    sinOut =
        x +
        x * x2 *
            (-1.66666667e-1f +
             x2 * (8.33333333e-3f + x2 * (-1.98412698e-4f + x2 * (2.75573192e-6f + x2 * -2.50521084e-8f))));
    cosOut = 1.0f + x2 * (-0.5f +
                          x2 * (4.16666667e-2f +
                                x2 * (-1.38888889e-3f +
                                      x2 * (2.48015873e-5f + x2 * (-2.75573192e-7f + x2 * 2.08767570e-9f)))));
}

}  // namespace spool::fasttrig
