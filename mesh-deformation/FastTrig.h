#pragma once
// Sine and cosine together, written so that a loop calling them vectorises: no branches, no
// tables, no library calls. SinCos is accurate to a few float ulps for |x| up to about 1e4
// radians, which covers every bend and twist angle; angles known to stay small take a shorter
// polynomial without the range reduction.
#include <cstdint>

namespace spool::fasttrig {

/// The range reduction and polynomials of SinCos, which the vector kernels evaluate lane by
/// lane with the same constants.
struct AnyAngle {
    // Rounds x·2/π to the nearest integer with the 1.5·2^23 trick (no rounding instruction
    // needed, so SSE2 vectorises it too). The quadrant j is exact while |x·2/π| < 2^22.
    static constexpr float kTwoOverPi = 0.636619772367581343f;
    static constexpr float kRoundMagic = 12582912.0f;
    // π/2 in three parts, so that j·part is exact and the reduced angle keeps its precision.
    static constexpr float kHalfPi[3] = {1.5703125f, 4.837512969970703125e-4f, 7.54978995489188216e-8f};
    // Minimax polynomials on [−π/4, π/4]: sin r = r + r³·S(r²), cos r = 1 − r²/2 + r⁴·C(r²).
    static constexpr float kSin[3] = {-1.6666654611e-1f, 8.3321608736e-3f, -1.9515295891e-4f};
    static constexpr float kCos[3] = {4.166664568298827e-2f, -1.388731625493765e-3f, 2.443315711809948e-5f};
};

/// sin(x) and cos(x) of an angle in radians; inline so the caller's loop stays vectorisable.
[[gnu::always_inline]] inline void SinCos(float x, float& sinOut, float& cosOut) {
    const float j = (x * AnyAngle::kTwoOverPi + AnyAngle::kRoundMagic) - AnyAngle::kRoundMagic;
    const std::int32_t quadrant = static_cast<std::int32_t>(j);
    const float r = ((x - j * AnyAngle::kHalfPi[0]) - j * AnyAngle::kHalfPi[1]) - j * AnyAngle::kHalfPi[2];
    const float r2 = r * r;
    const float s = r + r * r2 * (AnyAngle::kSin[0] + r2 * (AnyAngle::kSin[1] + r2 * AnyAngle::kSin[2]));
    const float c = 1.0f - 0.5f * r2 +
                    r2 * r2 * (AnyAngle::kCos[0] + r2 * (AnyAngle::kCos[1] + r2 * AnyAngle::kCos[2]));
    const bool swap = (quadrant & 1) != 0;
    const float sinSign = (quadrant & 2) != 0 ? -1.0f : 1.0f;
    const float cosSign = ((quadrant + 1) & 2) != 0 ? -1.0f : 1.0f;
    sinOut = (swap ? c : s) * sinSign;
    cosOut = (swap ? s : c) * cosSign;
}

/// Polynomials for angles that need no range reduction: sin x = x + x³·S(x²) and
/// cos x = 1 + x²·C(x²), fitted on [−limit, limit] (Chebyshev fits, coefficients lowest power
/// first). The fewer terms a range needs, the cheaper every vertex of the bend or twist is.
struct ShortPolynomials {
    static constexpr int kSinTerms = 3, kCosTerms = 4;
    static constexpr float kSin[kSinTerms] = {-1.666666443e-01f, 8.332703724e-03f, -1.957844396e-04f};
    static constexpr float kCos[kCosTerms] = {-4.999999996e-01f, 4.166664878e-02f, -1.388749021e-03f,
                                              2.445119543e-05f};
};
struct NearPolynomials {
    static constexpr int kSinTerms = 4, kCosTerms = 5;
    static constexpr float kSin[kSinTerms] = {-1.666666585e-01f, 8.333231596e-03f, -1.982134379e-04f,
                                              2.630318082e-06f};
    static constexpr float kCos[kCosTerms] = {-4.999999996e-01f, 4.166665821e-02f, -1.388862424e-03f,
                                              2.477254620e-05f, -2.625131239e-07f};
};

/// Largest |x| for SinCosShort (a little over π/4): both polynomials stay within 6e-8 there.
inline constexpr float kShortLimit = 0.8f;
/// Largest |x| for SinCosNear (a little over π/2): within 1.5e-7 there.
inline constexpr float kNearLimit = 1.6f;

/// c[0] + u·(c[1] + u·(…)), the Horner form every caller (scalar or vector) evaluates.
template <int Terms>
[[gnu::always_inline]] inline float Horner(const float (&c)[Terms], float u) {
    float r = c[Terms - 1];
    for (int i = Terms - 2; i >= 0; --i) r = c[i] + u * r;
    return r;
}

template <class Polynomials>
[[gnu::always_inline]] inline void SinCosPolynomial(float x, float& sinOut, float& cosOut) {
    const float x2 = x * x;
    sinOut = x + x * x2 * Horner(Polynomials::kSin, x2);
    cosOut = 1.0f + x2 * Horner(Polynomials::kCos, x2);
}

/// sin(x) and cos(x) for |x| ≤ kShortLimit, without range reduction.
[[gnu::always_inline]] inline void SinCosShort(float x, float& sinOut, float& cosOut) {
    SinCosPolynomial<ShortPolynomials>(x, sinOut, cosOut);
}

/// sin(x) and cos(x) for |x| ≤ kNearLimit, without range reduction.
[[gnu::always_inline]] inline void SinCosNear(float x, float& sinOut, float& cosOut) {
    SinCosPolynomial<NearPolynomials>(x, sinOut, cosOut);
}

/// Which of the above an angle range needs: the cheapest whose limit covers every |angle|.
enum class AngleRange { Short, Near, Any };

inline AngleRange RangeOf(float largestMagnitude) {
    if (largestMagnitude <= kShortLimit) return AngleRange::Short;
    if (largestMagnitude <= kNearLimit) return AngleRange::Near;
    return AngleRange::Any;  // also NaN
}

}  // namespace spool::fasttrig
