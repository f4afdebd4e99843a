#include "mesh-deformation/DeformKernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// GCC and clang both compile the hand-written AVX2 paths (chosen at run time, so the build
// still runs on any x86-64).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SPOOL_AVX2_PATHS 1
#endif

#include "mesh-deformation/FastTrig.h"
#include "mesh-deformation/VectorKernels.h"
#include "mesh-deformation/VectorLanes.h"

// The vector kernels run where the target has vector registers; elsewhere (a WebAssembly
// build without SIMD) their lanes would be scalar code, no faster than the loops.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
#define SPOOL_VECTOR_KERNELS 1
#endif

// Unpacks a KernelSpan into the restrict-qualified parameters of a loop: the compiler only
// trusts restrict on parameters, and vectorises only with it.
#define SPOOL_SPAN_ARGS(span) span.sx, span.sy, span.sz, span.dx, span.dy, span.dz, span.begin, span.end

namespace spool {
namespace {

struct Point {
    float x, y, z;
};

// `t` is a local copy, so its twelve entries live in registers for the whole loop.
[[gnu::always_inline]] inline Point Carry(const Affine3& t, float x, float y, float z) {
    const float* m = t.m;
    return {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
            m[8] * x + m[9] * y + m[10] * z + m[11]};
}

// Clamp with the lower bound tested first, so that reversed bounds give a defined answer.
[[gnu::always_inline]] inline float ClampLowFirst(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// a mod 1 and a mod 2 for a ≥ 0 (C's fmod), in a form that vectorises.
[[gnu::always_inline]] inline float FractionOf(float a) {
    return a - std::trunc(a);
}
[[gnu::always_inline]] inline float RemainderOfTwo(float a) {
    return a - 2.0f * std::trunc(a * 0.5f);
}

using fasttrig::AngleRange;

template <AngleRange Range>
[[gnu::always_inline]] inline void SinCos(float x, float& s, float& c) {
    if constexpr (Range == AngleRange::Short)
        fasttrig::SinCosShort(x, s, c);
    else if constexpr (Range == AngleRange::Near)
        fasttrig::SinCosNear(x, s, c);
    else
        fasttrig::SinCos(x, s, c);
}

template <bool Limited, AngleRange Range>
[[gnu::always_inline]] inline void BendLoop(const BendKernel& k, const float* __restrict sx,
                                            const float* __restrict sy, const float* __restrict sz,
                                            float* __restrict dx, float* __restrict dy, float* __restrict dz,
                                            int begin, int end) {
    const Affine3 m = k.into;
    const float halfRate = k.halfRate, radius = k.radius, bottom = k.bottom, top = k.top;
    for (int i = begin; i < end; ++i) {
        const Point a = Carry(m, sx[i], sy[i], sz[i]);
        const float clamped = Limited ? ClampLowFirst(a.y, bottom, top) : a.y;
        const float beyond = Limited ? a.y - clamped : 0.0f;  // distance past a bound
        const float base = Limited ? bottom : 0.0f;
        float sinHalf, cosHalf;
        SinCos<Range>((clamped - base) * halfRate, sinHalf, cosHalf);
        // 1 − cos φ = 2 sin²(φ/2) keeps the precision that r + r·cos(π − φ) loses at small angles.
        const float versine = 2.0f * sinHalf * sinHalf;
        const float sinPhi = 2.0f * sinHalf * cosHalf;
        const float cosPhi = 1.0f - versine;
        const float x = radius * versine + a.x * cosPhi + beyond * sinPhi;
        const float y = (radius - a.x) * sinPhi + beyond * cosPhi + base;
        dx[i] = x;
        dy[i] = Limited && a.y < bottom ? a.y : y;  // below the bend nothing moves, not even by rounding
        dz[i] = a.z;
    }
}

template <bool Limited, bool Smooth, AngleRange Range>
[[gnu::always_inline]] inline void TwistLoop(const TwistKernel& k, const float* __restrict sx,
                                             const float* __restrict sy, const float* __restrict sz,
                                             float* __restrict dx, float* __restrict dy, float* __restrict dz,
                                             int begin, int end) {
    const Affine3 m = k.into;
    const float start = k.startRadians, span = k.spanRadians, bottom = k.bottom, top = k.top;
    const float inverseLength = k.inverseLength, inverseAbsoluteLength = k.inverseAbsoluteLength;
    for (int i = begin; i < end; ++i) {
        const Point a = Carry(m, sx[i], sy[i], sz[i]);
        float t;
        if (!Limited) {
            t = (a.z - bottom) * inverseAbsoluteLength;
        } else if (Smooth) {
            const float u =
                ClampLowFirst((ClampLowFirst(a.z, bottom, top) - bottom) * inverseLength, 0.0f, 1.0f);
            t = u * u * (3.0f - 2.0f * u);
        } else {
            t = (ClampLowFirst(a.z, bottom, top) - bottom) * inverseAbsoluteLength;
        }
        float sinPsi, cosPsi;
        SinCos<Range>(start + span * t, sinPsi, cosPsi);
        dx[i] = a.x * cosPsi + a.y * sinPsi;
        dy[i] = a.y * cosPsi - a.x * sinPsi;
        dz[i] = a.z;
    }
}

template <bool Clamped, bool ThroughBack = false>
[[gnu::always_inline]] inline void CurveDisplaceLoop(const CurveDisplaceKernel& k, const float* __restrict sx,
                                                     const float* __restrict sy, const float* __restrict sz,
                                                     float* __restrict dx, float* __restrict dy,
                                                     float* __restrict dz, int begin, int end) {
    const Affine3 m = k.into;
    float samples[CurveDisplaceKernel::kSamples], slopes[CurveDisplaceKernel::kSamples];
    for (int i = 0; i < CurveDisplaceKernel::kSamples; ++i) {
        samples[i] = k.samples[i];
        slopes[i] = k.slopes[i];
    }
    const float factor = k.factor, offset = k.offset;
    const Affine3 outward = k.outward;
    const float lift[3] = {k.lift[0], k.lift[1], k.lift[2]};
    // The wrap modes as 0/1 weights: multiplying a finite value by 0 or 1 and adding zeros is
    // exact, and keeps the loop free of branches the compiler would not flatten.
    const float preLoop = k.preWrap == WrapMode::Loop ? 1.0f : 0.0f;
    const float prePing = k.preWrap == WrapMode::PingPong ? 1.0f : 0.0f;
    const float postLoop = k.postWrap == WrapMode::Loop ? 1.0f : 0.0f;
    const float postPing = k.postWrap == WrapMode::PingPong ? 1.0f : 0.0f;
    const float postClamp = 1.0f - postLoop - postPing;
    for (int i = begin; i < end; ++i) {
        const Point a = Carry(m, sx[i], sy[i], sz[i]);
        const float t = a.z + offset;
        // Clamping sends t to 0 or 1, where the lookup below returns c0 or c31 exactly.
        float before = 0.0f, after = 1.0f;
        if constexpr (!Clamped) {
            const float magnitude = std::fabs(t);
            const float fraction = FractionOf(magnitude);
            const float remainder = RemainderOfTwo(magnitude);
            before = preLoop * (1.0f - fraction) + prePing * (1.0f - std::fabs((2.0f - remainder) - 1.0f));
            after = postLoop * fraction + postPing * (1.0f - std::fabs(remainder - 1.0f)) + postClamp;
        }
        float wrapped = t > 1.0f ? after : t;
        wrapped = t < 0.0f ? before : wrapped;
        // A NaN position reads c0 instead of indexing out of the table.
        wrapped = wrapped == wrapped ? wrapped : 0.0f;
        const float f = 31.0f * wrapped;
        const int index = static_cast<int>(f);
        const float value = samples[index] + slopes[index] * (f - static_cast<float>(index));
        if constexpr (ThroughBack) {
            const Point o = Carry(outward, sx[i], sy[i], sz[i]);
            dx[i] = o.x + lift[0] * value;
            dy[i] = o.y + lift[1] * value;
            dz[i] = o.z + lift[2] * value;
        } else {
            dx[i] = a.x;
            dy[i] = a.y + factor * value;
            dz[i] = a.z;
        }
    }
}

using kernels::KernelPath;

std::atomic<KernelPath> chosenPath{KernelPath::HandWritten};

bool PathAllows(KernelPath path) {
    return chosenPath.load(std::memory_order_relaxed) <= path;
}

#if defined(SPOOL_AVX2_PATHS)
// Hand-written paths, only run where the processor has AVX2 and FMA.
//
// The clamped curve displacement with its 32-entry table held in four registers: a lookup is
// four in-register permutes and three blends instead of eight scalar loads, which is what the
// compiler makes of the indexed reads.
#define SPOOL_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

// One row of an affine transform applied to eight points.
SPOOL_AVX2_INLINE __m256 CarryRow(const __m256* row, __m256 x, __m256 y, __m256 z) {
    return _mm256_fmadd_ps(row[0], x, _mm256_fmadd_ps(row[1], y, _mm256_fmadd_ps(row[2], z, row[3])));
}

// table[index] for a 32-entry table in four registers; bit3 and bit4 carry the index's bits 3
// and 4 in their sign bits, which is what the blends test.
SPOOL_AVX2_INLINE __m256 Lookup32(const __m256* table, __m256i index, __m256 bit3, __m256 bit4) {
    const __m256 low = _mm256_blendv_ps(_mm256_permutevar8x32_ps(table[0], index),
                                        _mm256_permutevar8x32_ps(table[1], index), bit3);
    const __m256 high = _mm256_blendv_ps(_mm256_permutevar8x32_ps(table[2], index),
                                         _mm256_permutevar8x32_ps(table[3], index), bit3);
    return _mm256_blendv_ps(low, high, bit4);
}

bool ProcessorHasAvx2AndFma() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

// Whether the hand-written paths run now.
bool HasAvx2AndFma() {
    return ProcessorHasAvx2AndFma() && PathAllows(KernelPath::HandWritten);
}

// Eight points of a span at a time. The last few points of a span go through a lane mask
// instead of a scalar loop, so they take exactly the arithmetic of the rest: a point's result
// never depends on where in the span it sits.
struct FullLanes {
    SPOOL_AVX2_INLINE __m256 Load(const float* p) const { return _mm256_loadu_ps(p); }
    SPOOL_AVX2_INLINE void Store(float* p, __m256 v) const { _mm256_storeu_ps(p, v); }
    /// Whether `test` holds in every lane in use.
    SPOOL_AVX2_INLINE bool All(__m256 test) const { return _mm256_movemask_ps(test) == 0xFF; }
};

class TailLanes {
public:
    /// The first `count` (1–7) lanes.
    SPOOL_AVX2_INLINE explicit TailLanes(int count)
        : mask_(_mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
          bits_((1 << count) - 1) {}
    SPOOL_AVX2_INLINE __m256 Load(const float* p) const { return _mm256_maskload_ps(p, mask_); }
    SPOOL_AVX2_INLINE void Store(float* p, __m256 v) const { _mm256_maskstore_ps(p, mask_, v); }
    SPOOL_AVX2_INLINE bool All(__m256 test) const { return (_mm256_movemask_ps(test) & bits_) == bits_; }

private:
    __m256i mask_;
    int bits_;
};

template <int Terms>
SPOOL_AVX2_INLINE __m256 Horner8(const float (&c)[Terms], __m256 u) {
    __m256 r = _mm256_set1_ps(c[Terms - 1]);
    for (int i = Terms - 2; i >= 0; --i) r = _mm256_fmadd_ps(r, u, _mm256_set1_ps(c[i]));
    return r;
}

template <class Polynomials>
SPOOL_AVX2_INLINE void SinCos8(__m256 x, __m256& s, __m256& c) {
    const __m256 u = _mm256_mul_ps(x, x);
    s = _mm256_fmadd_ps(_mm256_mul_ps(x, u), Horner8(Polynomials::kSin, u), x);
    c = _mm256_fmadd_ps(u, Horner8(Polynomials::kCos, u), _mm256_set1_ps(1.0f));
}

// v clamped to [lo, hi] with lo ≤ hi; a NaN stays NaN (max and min pass their second operand on).
SPOOL_AVX2_INLINE __m256 Clamp8(__m256 v, __m256 lo, __m256 hi) {
    return _mm256_min_ps(hi, _mm256_max_ps(lo, v));
}

// How far a limited bend has turned at a (clamped) height: 1 − cos φ, sin φ and cos φ from the
// half angle, as the portable loop computes them.
struct BendTurn8 {
    __m256 versine, sinPhi, cosPhi;
};

template <class Polynomials>
SPOOL_AVX2_INLINE BendTurn8 BendTurnAt(__m256 clamped, __m256 bottom, __m256 halfRate) {
    __m256 sinHalf, cosHalf;
    SinCos8<Polynomials>(_mm256_mul_ps(_mm256_sub_ps(clamped, bottom), halfRate), sinHalf, cosHalf);
    const __m256 twiceSin = _mm256_add_ps(sinHalf, sinHalf);
    return {_mm256_mul_ps(twiceSin, sinHalf), _mm256_mul_ps(twiceSin, cosHalf),
            _mm256_fnmadd_ps(twiceSin, sinHalf, _mm256_set1_ps(1.0f))};
}

struct BendConstants8 {
    __m256 row[12];
    __m256 bottom, top, halfRate, radius;
    BendTurn8 beyondTop;  // the whole turn, which everything at or beyond top takes
};

// A limited bend leaves everything below its bottom where it is and turns everything beyond its
// top rigidly by the whole angle; only the points of the narrow slab between need their own
// sine and cosine. A hinge's slab is a few percent of a strip, so eight points at a time are
// nearly always all on one side and skip the polynomial.
template <class Polynomials, class Lanes>
SPOOL_AVX2_INLINE void BendEight(const BendConstants8& k, const Lanes& lanes, const KernelSpan& span, int i) {
    const __m256 x = lanes.Load(span.sx + i), y = lanes.Load(span.sy + i), z = lanes.Load(span.sz + i);
    const __m256 ax = CarryRow(k.row, x, y, z), ay = CarryRow(k.row + 4, x, y, z),
                 az = CarryRow(k.row + 8, x, y, z);
    const __m256 below = _mm256_cmp_ps(ay, k.bottom, _CMP_LT_OQ);
    __m256 dx = ax, dy = ay;
    if (!lanes.All(below)) {
        const __m256 clamped = Clamp8(ay, k.bottom, k.top);
        const BendTurn8 turn = lanes.All(_mm256_cmp_ps(ay, k.top, _CMP_GE_OQ))
                                   ? k.beyondTop
                                   : BendTurnAt<Polynomials>(clamped, k.bottom, k.halfRate);
        const __m256 beyond = _mm256_sub_ps(ay, clamped);
        dx = _mm256_fmadd_ps(k.radius, turn.versine,
                             _mm256_fmadd_ps(ax, turn.cosPhi, _mm256_mul_ps(beyond, turn.sinPhi)));
        const __m256 bent = _mm256_add_ps(
            _mm256_fmadd_ps(_mm256_sub_ps(k.radius, ax), turn.sinPhi, _mm256_mul_ps(beyond, turn.cosPhi)),
            k.bottom);
        dy = _mm256_blendv_ps(bent, ay, below);  // below the bend nothing moves, not even by rounding
    }
    lanes.Store(span.dx + i, dx);
    lanes.Store(span.dy + i, dy);
    lanes.Store(span.dz + i, az);
}

template <class Polynomials>
__attribute__((target("avx2,fma"))) void LimitedBendAvx2(const BendKernel& kernel, const KernelSpan& span) {
    BendConstants8 k;
    for (int e = 0; e < 12; ++e) k.row[e] = _mm256_set1_ps(kernel.into.m[e]);
    k.bottom = _mm256_set1_ps(kernel.bottom);
    k.top = _mm256_set1_ps(kernel.top);
    k.halfRate = _mm256_set1_ps(kernel.halfRate);
    k.radius = _mm256_set1_ps(kernel.radius);
    k.beyondTop = BendTurnAt<Polynomials>(k.top, k.bottom, k.halfRate);
    const KernelSpan local = span;  // a copy no store through the arrays can change
    int i = local.begin;
    for (; i + 8 <= local.end; i += 8) BendEight<Polynomials>(k, FullLanes(), local, i);
    if (i < local.end) BendEight<Polynomials>(k, TailLanes(local.end - i), local, i);
}

struct TwistTurn8 {
    __m256 sinPsi, cosPsi;
};

struct TwistConstants8 {
    __m256 row[12];
    __m256 start, span, bottom, top, inverseLength, inverseAbsoluteLength;
    TwistTurn8 atBottom, atTop;  // the turns below and above the bounds
};

template <bool Smooth, class Polynomials>
SPOOL_AVX2_INLINE TwistTurn8 TwistTurnAt(const TwistConstants8& k, __m256 z) {
    const __m256 intoBounds = _mm256_sub_ps(Clamp8(z, k.bottom, k.top), k.bottom);
    __m256 t;
    if constexpr (Smooth) {
        const __m256 u =
            Clamp8(_mm256_mul_ps(intoBounds, k.inverseLength), _mm256_setzero_ps(), _mm256_set1_ps(1.0f));
        t = _mm256_mul_ps(_mm256_mul_ps(u, u),
                          _mm256_fnmadd_ps(_mm256_set1_ps(2.0f), u, _mm256_set1_ps(3.0f)));
    } else {
        t = _mm256_mul_ps(intoBounds, k.inverseAbsoluteLength);
    }
    TwistTurn8 turn;
    SinCos8<Polynomials>(_mm256_fmadd_ps(k.span, t, k.start), turn.sinPsi, turn.cosPsi);
    return turn;
}

// A limited twist turns everything below its bottom by the start angle and everything above
// its top by the end angle; eight points wholly on one side share one sine and cosine.
template <bool Smooth, class Polynomials, class Lanes>
SPOOL_AVX2_INLINE void TwistEight(const TwistConstants8& k, const Lanes& lanes, const KernelSpan& span,
                                  int i) {
    const __m256 x = lanes.Load(span.sx + i), y = lanes.Load(span.sy + i), z = lanes.Load(span.sz + i);
    const __m256 ax = CarryRow(k.row, x, y, z), ay = CarryRow(k.row + 4, x, y, z),
                 az = CarryRow(k.row + 8, x, y, z);
    TwistTurn8 turn;
    if (lanes.All(_mm256_cmp_ps(az, k.bottom, _CMP_LE_OQ)))
        turn = k.atBottom;
    else if (lanes.All(_mm256_cmp_ps(az, k.top, _CMP_GE_OQ)))
        turn = k.atTop;
    else
        turn = TwistTurnAt<Smooth, Polynomials>(k, az);
    lanes.Store(span.dx + i, _mm256_fmadd_ps(ax, turn.cosPsi, _mm256_mul_ps(ay, turn.sinPsi)));
    lanes.Store(span.dy + i, _mm256_fmsub_ps(ay, turn.cosPsi, _mm256_mul_ps(ax, turn.sinPsi)));
    lanes.Store(span.dz + i, az);
}

template <bool Smooth, class Polynomials>
__attribute__((target("avx2,fma"))) void LimitedTwistAvx2(const TwistKernel& kernel, const KernelSpan& span) {
    TwistConstants8 k;
    for (int e = 0; e < 12; ++e) k.row[e] = _mm256_set1_ps(kernel.into.m[e]);
    k.start = _mm256_set1_ps(kernel.startRadians);
    k.span = _mm256_set1_ps(kernel.spanRadians);
    k.bottom = _mm256_set1_ps(kernel.bottom);
    k.top = _mm256_set1_ps(kernel.top);
    k.inverseLength = _mm256_set1_ps(kernel.inverseLength);
    k.inverseAbsoluteLength = _mm256_set1_ps(kernel.inverseAbsoluteLength);
    k.atBottom = TwistTurnAt<Smooth, Polynomials>(k, k.bottom);
    k.atTop = TwistTurnAt<Smooth, Polynomials>(k, k.top);
    const KernelSpan local = span;  // a copy no store through the arrays can change
    int i = local.begin;
    for (; i + 8 <= local.end; i += 8) TwistEight<Smooth, Polynomials>(k, FullLanes(), local, i);
    if (i < local.end) TwistEight<Smooth, Polynomials>(k, TailLanes(local.end - i), local, i);
}

struct CurveConstants8 {
    __m256 row[12], out[12], lift[3];
    __m256 samples[4], slopes[4];
    __m256 offset, factor;
    __m256 atStart, atEnd;  // c0 and c31, what every point before the start or past the end reads
};

SPOOL_AVX2_INLINE __m256 ClampedCurveValue8(const CurveConstants8& k, __m256 t) {
    // max(t, 0) gives 0 for a NaN t, so a NaN position reads c0 as in the scalar loop.
    const __m256 wrapped = _mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256 f = _mm256_mul_ps(_mm256_set1_ps(31.0f), wrapped);
    const __m256i index = _mm256_cvttps_epi32(f);
    const __m256 fraction = _mm256_sub_ps(f, _mm256_cvtepi32_ps(index));
    const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));
    const __m256 bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(index, 27));
    return _mm256_fmadd_ps(Lookup32(k.slopes, index, bit3, bit4), fraction,
                           Lookup32(k.samples, index, bit3, bit4));
}

// A peel-off or tower curve covers a stretch of the strip; everything before its start or past
// its end reads one sample, so eight points wholly outside skip the lookup.
template <bool ThroughBack, class Lanes>
SPOOL_AVX2_INLINE void CurveDisplaceEight(const CurveConstants8& k, const Lanes& lanes,
                                          const KernelSpan& span, int i) {
    const __m256 x = lanes.Load(span.sx + i), y = lanes.Load(span.sy + i), z = lanes.Load(span.sz + i);
    const __m256 az = CarryRow(k.row + 8, x, y, z);
    const __m256 t = _mm256_add_ps(az, k.offset);
    __m256 value;
    if (lanes.All(_mm256_cmp_ps(t, _mm256_set1_ps(1.0f), _CMP_GE_OQ)))
        value = k.atEnd;
    else if (lanes.All(_mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_LE_OQ)))
        value = k.atStart;
    else
        value = ClampedCurveValue8(k, t);
    if constexpr (ThroughBack) {
        lanes.Store(span.dx + i, _mm256_fmadd_ps(k.lift[0], value, CarryRow(k.out, x, y, z)));
        lanes.Store(span.dy + i, _mm256_fmadd_ps(k.lift[1], value, CarryRow(k.out + 4, x, y, z)));
        lanes.Store(span.dz + i, _mm256_fmadd_ps(k.lift[2], value, CarryRow(k.out + 8, x, y, z)));
    } else {
        lanes.Store(span.dx + i, CarryRow(k.row, x, y, z));
        lanes.Store(span.dy + i, _mm256_fmadd_ps(k.factor, value, CarryRow(k.row + 4, x, y, z)));
        lanes.Store(span.dz + i, az);
    }
}

template <bool ThroughBack>
__attribute__((target("avx2,fma"))) void ClampedCurveDisplaceAvx2(const CurveDisplaceKernel& kernel,
                                                                  const KernelSpan& span) {
    CurveConstants8 k;
    for (int e = 0; e < 12; ++e) k.row[e] = _mm256_set1_ps(kernel.into.m[e]);
    for (int e = 0; e < 12; ++e) k.out[e] = _mm256_set1_ps(kernel.outward.m[e]);
    for (int e = 0; e < 3; ++e) k.lift[e] = _mm256_set1_ps(kernel.lift[e]);
    for (int q = 0; q < 4; ++q) {
        k.samples[q] = _mm256_loadu_ps(kernel.samples + 8 * q);
        k.slopes[q] = _mm256_loadu_ps(kernel.slopes + 8 * q);
    }
    k.offset = _mm256_set1_ps(kernel.offset);
    k.factor = _mm256_set1_ps(kernel.factor);
    k.atStart = ClampedCurveValue8(k, _mm256_setzero_ps());
    k.atEnd = ClampedCurveValue8(k, _mm256_set1_ps(1.0f));
    const KernelSpan local = span;  // a copy no store through the arrays can change
    int i = local.begin;
    for (; i + 8 <= local.end; i += 8) CurveDisplaceEight<ThroughBack>(k, FullLanes(), local, i);
    if (i < local.end) CurveDisplaceEight<ThroughBack>(k, TailLanes(local.end - i), local, i);
}

// Four consecutive points per 128-bit lane, as x, y and z registers, to their twelve floats in
// order (r0 = x0 y0 z0 x1, r1 = y1 z1 x2 y2, r2 = z2 x3 y3 z3 in each lane).
SPOOL_AVX2_INLINE void TransposeLanes(__m256 x, __m256 y, __m256 z, __m256& r0, __m256& r1, __m256& r2) {
    const __m256 xy = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));  // x0 x2 y0 y2
    const __m256 yz = _mm256_shuffle_ps(y, z, _MM_SHUFFLE(3, 1, 3, 1));  // y1 y3 z1 z3
    const __m256 zx = _mm256_shuffle_ps(z, x, _MM_SHUFFLE(3, 1, 2, 0));  // z0 z2 x1 x3
    r0 = _mm256_shuffle_ps(xy, zx, _MM_SHUFFLE(2, 0, 2, 0));
    r1 = _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0));
    r2 = _mm256_shuffle_ps(zx, yz, _MM_SHUFFLE(3, 1, 3, 1));
}

// Interleaves arrays kept evens first eight pairs (sixteen points, six full stores) at a time and
// returns the pairs done; the caller finishes the rest. With Bounds, lo and hi (holding the
// bounds so far) take in every point, skipping NaNs as the portable loop does.
template <bool Bounds>
__attribute__((target("avx2,fma"))) int InterleavePairsAvx2(const float* x, const float* y, const float* z,
                                                            float* out, int count, float lo[3], float hi[3]) {
    const int evens = (count + 1) / 2, pairs = count / 2;
    __m256 low[3], high[3];
    if constexpr (Bounds)
        for (int k = 0; k < 3; ++k) {
            low[k] = _mm256_set1_ps(lo[k]);
            high[k] = _mm256_set1_ps(hi[k]);
        }
    int i = 0;
    for (; i + 8 <= pairs; i += 8) {
        // Pair k is points 2k (the even arrays) and 2k + 1 (the odd ones); unpacking puts four
        // consecutive points in each lane: points 0–3 | 8–11, and 4–7 | 12–15.
        const __m256 even[3] = {_mm256_loadu_ps(x + i), _mm256_loadu_ps(y + i), _mm256_loadu_ps(z + i)};
        const __m256 odd[3] = {_mm256_loadu_ps(x + evens + i), _mm256_loadu_ps(y + evens + i),
                               _mm256_loadu_ps(z + evens + i)};
        if constexpr (Bounds)
            for (int k = 0; k < 3; ++k) {
                low[k] = _mm256_min_ps(odd[k], _mm256_min_ps(even[k], low[k]));
                high[k] = _mm256_max_ps(odd[k], _mm256_max_ps(even[k], high[k]));
            }
        __m256 a0, a1, a2, b0, b1, b2;
        TransposeLanes(_mm256_unpacklo_ps(even[0], odd[0]), _mm256_unpacklo_ps(even[1], odd[1]),
                       _mm256_unpacklo_ps(even[2], odd[2]), a0, a1, a2);
        TransposeLanes(_mm256_unpackhi_ps(even[0], odd[0]), _mm256_unpackhi_ps(even[1], odd[1]),
                       _mm256_unpackhi_ps(even[2], odd[2]), b0, b1, b2);
        float* o = out + 6 * i;
        _mm256_storeu_ps(o, _mm256_permute2f128_ps(a0, a1, 0x20));
        _mm256_storeu_ps(o + 8, _mm256_permute2f128_ps(a2, b0, 0x20));
        _mm256_storeu_ps(o + 16, _mm256_permute2f128_ps(b1, b2, 0x20));
        _mm256_storeu_ps(o + 24, _mm256_permute2f128_ps(a0, a1, 0x31));
        _mm256_storeu_ps(o + 32, _mm256_permute2f128_ps(a2, b0, 0x31));
        _mm256_storeu_ps(o + 40, _mm256_permute2f128_ps(b1, b2, 0x31));
    }
    if constexpr (Bounds)
        for (int k = 0; k < 3; ++k) {
            alignas(32) float l[8], h[8];
            _mm256_store_ps(l, low[k]);
            _mm256_store_ps(h, high[k]);
            for (int lane = 0; lane < 8; ++lane) {
                lo[k] = l[lane] < lo[k] ? l[lane] : lo[k];
                hi[k] = h[lane] > hi[k] ? h[lane] : hi[k];
            }
        }
    return i;
}
#endif

[[gnu::always_inline]] inline void TransformLoop(const Affine3& transform, const float* __restrict sx,
                                                 const float* __restrict sy, const float* __restrict sz,
                                                 float* __restrict dx, float* __restrict dy,
                                                 float* __restrict dz, int begin, int end) {
    const Affine3 m = transform;
    for (int i = begin; i < end; ++i) {
        const Point a = Carry(m, sx[i], sy[i], sz[i]);
        dx[i] = a.x;
        dy[i] = a.y;
        dz[i] = a.z;
    }
}

// What the parity interleave does to each point on its way out, four points at a time (where
// the target has vector registers) and one at a time (the tail): pass it on, or widen the bounds.
using lanes::Float4;

struct KeepPoint {
#if defined(SPOOL_VECTOR_KERNELS)
    void operator()(Float4&, Float4&, Float4&) {}
#endif
    void operator()(float&, float&, float&) {}
};

// Bounds in four lanes per axis, with the scalar comparisons lane by lane, so a NaN point is
// skipped exactly as the scalar comparisons skip it.
class BoundPoint {
public:
    /// Bounds so far (of at least one point).
    BoundPoint(const float lo[3], const float hi[3]) : lo_{lo[0], lo[1], lo[2]}, hi_{hi[0], hi[1], hi[2]} {
#if defined(SPOOL_VECTOR_KERNELS)
        for (int k = 0; k < 3; ++k) {
            lo4_[k] = Float4{} + lo_[k];
            hi4_[k] = Float4{} + hi_[k];
        }
#endif
    }
#if defined(SPOOL_VECTOR_KERNELS)
    void operator()(Float4& x, Float4& y, Float4& z) {
        const Float4 v[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            lo4_[k] = v[k] < lo4_[k] ? v[k] : lo4_[k];
            hi4_[k] = v[k] > hi4_[k] ? v[k] : hi4_[k];
        }
    }
#endif
    void operator()(float& x, float& y, float& z) {
        const float v[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            lo_[k] = v[k] < lo_[k] ? v[k] : lo_[k];
            hi_[k] = v[k] > hi_[k] ? v[k] : hi_[k];
        }
    }
    void Finish(Vector3& lo, Vector3& hi) {
#if defined(SPOOL_VECTOR_KERNELS)
        for (int k = 0; k < 3; ++k) {
            for (int lane = 0; lane < 4; ++lane) {
                lo_[k] = lo4_[k][lane] < lo_[k] ? lo4_[k][lane] : lo_[k];
                hi_[k] = hi4_[k][lane] > hi_[k] ? hi4_[k][lane] : hi_[k];
            }
        }
#endif
        lo = Vector3(lo_[0], lo_[1], lo_[2]);
        hi = Vector3(hi_[0], hi_[1], hi_[2]);
    }

private:
    float lo_[3], hi_[3];
#if defined(SPOOL_VECTOR_KERNELS)
    Float4 lo4_[3], hi4_[3];
#endif
};

// Interleaves arrays kept evens first back into vertex order from pair `firstPair` on, passing
// every point through `visit` on the way.
template <class Visit>
[[gnu::always_inline]] inline void InterleaveByParityWith(const float* x, const float* y, const float* z,
                                                          Vector3* out, int count, int firstPair,
                                                          Visit& visit) {
    float* o = &out[0].x;
    const int evens = (count + 1) / 2, pairs = count / 2;
    int i = firstPair;
#if defined(SPOOL_VECTOR_KERNELS)
    // Four pairs at a time: the six arrays (even x, y, z, odd x, y, z) are a 6×4 block whose
    // transpose is the 24 output floats. The compiler does not find this for a stride of six.
    for (; i + 4 <= pairs; i += 4) {
        Float4 ex = lanes::Load4(x + i), ey = lanes::Load4(y + i), ez = lanes::Load4(z + i);
        Float4 ox = lanes::Load4(x + evens + i), oy = lanes::Load4(y + evens + i),
               oz = lanes::Load4(z + evens + i);
        visit(ex, ey, ez);
        visit(ox, oy, oz);
        // Pairs 0 and 1 of two arrays side by side, then pairs 2 and 3 (e.g. ex0 ey0 ex1 ey1).
        const Float4 xy01 = __builtin_shufflevector(ex, ey, 0, 4, 1, 5),
                     xy23 = __builtin_shufflevector(ex, ey, 2, 6, 3, 7);
        const Float4 zx01 = __builtin_shufflevector(ez, ox, 0, 4, 1, 5),
                     zx23 = __builtin_shufflevector(ez, ox, 2, 6, 3, 7);
        const Float4 yz01 = __builtin_shufflevector(oy, oz, 0, 4, 1, 5),
                     yz23 = __builtin_shufflevector(oy, oz, 2, 6, 3, 7);
        float* p = o + 6 * i;
        lanes::Store4(p, __builtin_shufflevector(xy01, zx01, 0, 1, 4, 5));
        lanes::Store4(p + 4, __builtin_shufflevector(yz01, xy01, 0, 1, 6, 7));
        lanes::Store4(p + 8, __builtin_shufflevector(zx01, yz01, 2, 3, 6, 7));
        lanes::Store4(p + 12, __builtin_shufflevector(xy23, zx23, 0, 1, 4, 5));
        lanes::Store4(p + 16, __builtin_shufflevector(yz23, xy23, 0, 1, 6, 7));
        lanes::Store4(p + 20, __builtin_shufflevector(zx23, yz23, 2, 3, 6, 7));
    }
#endif
    auto write = [&](int vertex, int slot) {
        float px = x[slot], py = y[slot], pz = z[slot];
        visit(px, py, pz);
        o[3 * vertex] = px;
        o[3 * vertex + 1] = py;
        o[3 * vertex + 2] = pz;
    };
    for (; i < pairs; ++i) {
        write(2 * i, i);
        write(2 * i + 1, evens + i);
    }
    if (count % 2 == 1) write(2 * pairs, pairs);
}

}  // namespace

BendKernel BendKernel::Make(const BendSettings& settings, const Affine3& into) {
    BendKernel k;
    k.into = into;
    k.limited = settings.mode == BoundsMode::Limited;
    const float rate = settings.angle * settings.factor * math::kDeg2Rad / (settings.top - settings.bottom);
    k.halfRate = 0.5f * rate;
    k.radius = 1.0f / rate;
    k.bottom = settings.bottom;
    k.top = settings.top;
    // A limited bend turns through half angles from 0 to A/2 only; a fold of up to 180° needs
    // no range reduction, one of up to 90° only the shortest polynomial.
    const float halfTotal = 0.5f * settings.angle * settings.factor * math::kDeg2Rad;
    if (k.limited && settings.top >= settings.bottom) k.angles = fasttrig::RangeOf(std::fabs(halfTotal));
    return k;
}

bool BendKernel::Usable() const {
    return std::isfinite(halfRate) && std::isfinite(radius);
}

TwistKernel TwistKernel::Make(const TwistSettings& settings, const Affine3& into) {
    TwistKernel k;
    k.into = into;
    k.limited = settings.mode == BoundsMode::Limited;
    k.smooth = settings.smooth;
    const float start = settings.startAngle * settings.factor + settings.offset;
    const float end = settings.endAngle * settings.factor + settings.offset;
    k.startRadians = start * math::kDeg2Rad;
    k.spanRadians = (end - start) * math::kDeg2Rad;
    k.bottom = settings.bottom;
    k.top = settings.top;
    k.inverseLength = 1.0f / (settings.top - settings.bottom);
    k.inverseAbsoluteLength = 1.0f / std::fabs(settings.top - settings.bottom);
    // A limited twist runs between its start and end angles only.
    if (k.limited && settings.top >= settings.bottom)
        k.angles =
            fasttrig::RangeOf(std::max(std::fabs(k.startRadians), std::fabs(k.startRadians + k.spanRadians)));
    return k;
}

bool TwistKernel::Usable() const {
    return std::isfinite(inverseLength) && std::isfinite(inverseAbsoluteLength);
}

CurveDisplaceKernel CurveDisplaceKernel::Make(const CurveDisplaceSettings& settings, const Affine3& into) {
    CurveDisplaceKernel k;
    k.into = into;
    k.factor = settings.factor;
    k.offset = settings.offset;
    k.preWrap = settings.preWrap;
    k.postWrap = settings.postWrap;
    for (int i = 0; i < kSamples; ++i) {
        const int j = i + 1 < kSamples ? i + 1 : kSamples - 1;
        k.samples[i] = settings.samples[i];
        k.slopes[i] = settings.samples[j] - settings.samples[i];
    }
    return k;
}

void CurveDisplaceKernel::FoldBack(const Matrix4x4& into, const Matrix4x4& back) {
    throughBack = true;
    outward = Affine3::From(back * into);
    for (int k = 0; k < 3; ++k) lift[k] = factor * back[1][k];  // glm: back[1] is the y column
}

namespace kernels {

std::vector<KernelPath> AvailablePaths() {
    std::vector<KernelPath> paths;
#if defined(SPOOL_AVX2_PATHS)
    if (ProcessorHasAvx2AndFma()) paths.push_back(KernelPath::HandWritten);
#endif
#if defined(SPOOL_VECTOR_KERNELS)
    paths.push_back(KernelPath::Vector);
    if (vector::HasEightLanes()) paths.push_back(KernelPath::FourLanes);
#endif
    paths.push_back(KernelPath::Loops);
    return paths;
}

const char* NameOf(KernelPath path) {
    switch (path) {
        case KernelPath::HandWritten:
            return "hand-written";
        case KernelPath::Vector:
            return "vector";
        case KernelPath::FourLanes:
            return "128-bit";
        case KernelPath::Loops:
            break;
    }
    return "loops";
}

void UsePath(KernelPath path) {
    chosenPath.store(path, std::memory_order_relaxed);
}

// Whether the vector kernels run now.
static bool VectorKernelsRun() {
#if defined(SPOOL_VECTOR_KERNELS)
    constexpr bool built = true;
#else
    constexpr bool built = false;
#endif
    return built && PathAllows(KernelPath::FourLanes);
}

// How many lanes the vector kernels take now.
static vector::Width VectorWidth() {
    return PathAllows(KernelPath::Vector) && vector::HasEightLanes() ? vector::Width::Eight
                                                                      : vector::Width::Four;
}

static SPOOL_VECTOR_CLONES void RunBendAnyProcessor(const BendKernel& kernel, const KernelSpan& span) {
    if (!kernel.limited)
        BendLoop<false, AngleRange::Any>(kernel, SPOOL_SPAN_ARGS(span));
    else if (kernel.angles == AngleRange::Short)
        BendLoop<true, AngleRange::Short>(kernel, SPOOL_SPAN_ARGS(span));
    else if (kernel.angles == AngleRange::Near)
        BendLoop<true, AngleRange::Near>(kernel, SPOOL_SPAN_ARGS(span));
    else
        BendLoop<true, AngleRange::Any>(kernel, SPOOL_SPAN_ARGS(span));
}

void RunBend(const BendKernel& kernel, const KernelSpan& span) {
#if defined(SPOOL_AVX2_PATHS)
    if (kernel.limited && kernel.angles != AngleRange::Any && HasAvx2AndFma()) {
        if (kernel.angles == AngleRange::Short)
            LimitedBendAvx2<fasttrig::ShortPolynomials>(kernel, span);
        else
            LimitedBendAvx2<fasttrig::NearPolynomials>(kernel, span);
        return;
    }
#endif
    if (VectorKernelsRun() && vector::Covers(kernel)) {
        vector::RunBend(VectorWidth(), kernel, span);
        return;
    }
    RunBendAnyProcessor(kernel, span);
}

template <bool Smooth>
[[gnu::always_inline]] static inline void LimitedTwistLoop(const TwistKernel& kernel,
                                                           const KernelSpan& span) {
    if (kernel.angles == AngleRange::Short)
        TwistLoop<true, Smooth, AngleRange::Short>(kernel, SPOOL_SPAN_ARGS(span));
    else if (kernel.angles == AngleRange::Near)
        TwistLoop<true, Smooth, AngleRange::Near>(kernel, SPOOL_SPAN_ARGS(span));
    else
        TwistLoop<true, Smooth, AngleRange::Any>(kernel, SPOOL_SPAN_ARGS(span));
}

static SPOOL_VECTOR_CLONES void RunTwistAnyProcessor(const TwistKernel& kernel, const KernelSpan& span) {
    if (!kernel.limited)
        TwistLoop<false, false, AngleRange::Any>(kernel, SPOOL_SPAN_ARGS(span));
    else if (kernel.smooth)
        LimitedTwistLoop<true>(kernel, span);
    else
        LimitedTwistLoop<false>(kernel, span);
}

void RunTwist(const TwistKernel& kernel, const KernelSpan& span) {
#if defined(SPOOL_AVX2_PATHS)
    if (kernel.limited && kernel.angles != AngleRange::Any && HasAvx2AndFma()) {
        const bool isShort = kernel.angles == AngleRange::Short;
        if (kernel.smooth && isShort)
            LimitedTwistAvx2<true, fasttrig::ShortPolynomials>(kernel, span);
        else if (kernel.smooth)
            LimitedTwistAvx2<true, fasttrig::NearPolynomials>(kernel, span);
        else if (isShort)
            LimitedTwistAvx2<false, fasttrig::ShortPolynomials>(kernel, span);
        else
            LimitedTwistAvx2<false, fasttrig::NearPolynomials>(kernel, span);
        return;
    }
#endif
    if (VectorKernelsRun() && vector::Covers(kernel)) {
        vector::RunTwist(VectorWidth(), kernel, span);
        return;
    }
    RunTwistAnyProcessor(kernel, span);
}

static SPOOL_VECTOR_CLONES void RunCurveDisplaceAnyProcessor(const CurveDisplaceKernel& kernel,
                                                             const KernelSpan& span) {
    const bool clamped = kernel.preWrap == WrapMode::Clamp && kernel.postWrap == WrapMode::Clamp;
    if (clamped && kernel.throughBack)
        CurveDisplaceLoop<true, true>(kernel, SPOOL_SPAN_ARGS(span));
    else if (clamped)
        CurveDisplaceLoop<true>(kernel, SPOOL_SPAN_ARGS(span));
    else if (kernel.throughBack)
        CurveDisplaceLoop<false, true>(kernel, SPOOL_SPAN_ARGS(span));
    else
        CurveDisplaceLoop<false>(kernel, SPOOL_SPAN_ARGS(span));
}

void RunCurveDisplace(const CurveDisplaceKernel& kernel, const KernelSpan& span) {
#if defined(SPOOL_AVX2_PATHS)
    if (kernel.preWrap == WrapMode::Clamp && kernel.postWrap == WrapMode::Clamp && HasAvx2AndFma()) {
        if (kernel.throughBack)
            ClampedCurveDisplaceAvx2<true>(kernel, span);
        else
            ClampedCurveDisplaceAvx2<false>(kernel, span);
        return;
    }
#endif
    if (VectorKernelsRun()) {
        vector::RunCurveDisplace(VectorWidth(), kernel, span);
        return;
    }
    RunCurveDisplaceAnyProcessor(kernel, span);
}

static SPOOL_VECTOR_CLONES void TransformAnyProcessor(const Affine3& transform, const KernelSpan& span) {
    TransformLoop(transform, SPOOL_SPAN_ARGS(span));
}

void RunTransform(const Affine3& transform, const KernelSpan& span) {
    if (VectorKernelsRun())
        vector::RunTransform(VectorWidth(), transform, span);
    else
        TransformAnyProcessor(transform, span);
}

static SPOOL_VECTOR_CLONES void BoundsAnyProcessor(const float* x, const float* y, const float* z, int begin,
                                                   int end, Vector3& lo, Vector3& hi) {
    // Eight independent lanes per axis so the minimum and maximum vectorise without reordering
    // any float operation.
    constexpr int kLanes = 8;
    float lx[kLanes], ly[kLanes], lz[kLanes], hx[kLanes], hy[kLanes], hz[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        lx[k] = hx[k] = x[begin];
        ly[k] = hy[k] = y[begin];
        lz[k] = hz[k] = z[begin];
    }
    int i = begin;
    for (; i + kLanes <= end; i += kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            const float vx = x[i + k], vy = y[i + k], vz = z[i + k];
            lx[k] = vx < lx[k] ? vx : lx[k];
            ly[k] = vy < ly[k] ? vy : ly[k];
            lz[k] = vz < lz[k] ? vz : lz[k];
            hx[k] = vx > hx[k] ? vx : hx[k];
            hy[k] = vy > hy[k] ? vy : hy[k];
            hz[k] = vz > hz[k] ? vz : hz[k];
        }
    }
    for (; i < end; ++i) {
        lx[0] = std::min(lx[0], x[i]);
        ly[0] = std::min(ly[0], y[i]);
        lz[0] = std::min(lz[0], z[i]);
        hx[0] = std::max(hx[0], x[i]);
        hy[0] = std::max(hy[0], y[i]);
        hz[0] = std::max(hz[0], z[i]);
    }
    lo = Vector3(lx[0], ly[0], lz[0]);
    hi = Vector3(hx[0], hy[0], hz[0]);
    for (int k = 1; k < kLanes; ++k) {
        lo = glm::min(lo, Vector3(lx[k], ly[k], lz[k]));
        hi = glm::max(hi, Vector3(hx[k], hy[k], hz[k]));
    }
}

void RunBounds(const float* x, const float* y, const float* z, int begin, int end, Vector3& lo, Vector3& hi) {
    if (VectorKernelsRun())
        vector::RunBounds(VectorWidth(), x, y, z, begin, end, lo, hi);
    else
        BoundsAnyProcessor(x, y, z, begin, end, lo, hi);
}

static SPOOL_VECTOR_CLONES void NormalizeAnyProcessor(float* __restrict nx, float* __restrict ny,
                                                      float* __restrict nz, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = nx[i], y = ny[i], z = nz[i];
        const float length = std::sqrt(x * x + y * y + z * z);
        const float scale = length > 1e-5f ? 1.0f / length : 0.0f;
        nx[i] = x * scale;
        ny[i] = y * scale;
        nz[i] = z * scale;
    }
}

void RunNormalize(float* x, float* y, float* z, int count) {
    if (VectorKernelsRun())
        vector::RunNormalize(VectorWidth(), x, y, z, count);
    else
        NormalizeAnyProcessor(x, y, z, count);
}

SPOOL_VECTOR_CLONES void RunInterleave(const float* x, const float* y, const float* z, Vector3* out,
                                       int begin, int end) {
    float* __restrict o = &out[0].x;
    const float* __restrict sx = x;
    const float* __restrict sy = y;
    const float* __restrict sz = z;
    for (int i = begin; i < end; ++i) {
        o[3 * i] = sx[i];
        o[3 * i + 1] = sy[i];
        o[3 * i + 2] = sz[i];
    }
}

static SPOOL_VECTOR_CLONES void InterleaveByParityFrom(const float* x, const float* y, const float* z,
                                                       Vector3* out, int count, int firstPair) {
    KeepPoint keep;
    InterleaveByParityWith(x, y, z, out, count, firstPair, keep);
}

static SPOOL_VECTOR_CLONES void InterleaveByParityBoundsFrom(const float* x, const float* y, const float* z,
                                                             Vector3* out, int count, int firstPair,
                                                             float lo[3], float hi[3]) {
    BoundPoint bound(lo, hi);
    InterleaveByParityWith(x, y, z, out, count, firstPair, bound);
    Vector3 l, h;
    bound.Finish(l, h);
    for (int k = 0; k < 3; ++k) {
        lo[k] = l[k];
        hi[k] = h[k];
    }
}

void RunInterleaveByParity(const float* x, const float* y, const float* z, Vector3* out, int count) {
    int done = 0;
#if defined(SPOOL_AVX2_PATHS)
    if (HasAvx2AndFma()) done = InterleavePairsAvx2<false>(x, y, z, &out[0].x, count, nullptr, nullptr);
#endif
    InterleaveByParityFrom(x, y, z, out, count, done);
}

void RunInterleaveByParityBounds(const float* x, const float* y, const float* z, Vector3* out, int count,
                                 Vector3& lo, Vector3& hi) {
    float low[3] = {x[0], y[0], z[0]}, high[3] = {x[0], y[0], z[0]};  // vertex 0 sits in slot 0
    int done = 0;
#if defined(SPOOL_AVX2_PATHS)
    if (HasAvx2AndFma()) done = InterleavePairsAvx2<true>(x, y, z, &out[0].x, count, low, high);
#endif
    InterleaveByParityBoundsFrom(x, y, z, out, count, done, low, high);
    lo = Vector3(low[0], low[1], low[2]);
    hi = Vector3(high[0], high[1], high[2]);
}

}  // namespace kernels
}  // namespace spool
