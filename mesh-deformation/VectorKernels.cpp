#include "mesh-deformation/VectorKernels.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "mesh-deformation/FastTrig.h"
#include "mesh-deformation/VectorLanes.h"

// The lanes are passed between inlined functions only (see VectorLanes.h), lambdas included.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spool::kernels::vector {
namespace {

using fasttrig::AnyAngle;

// The kernels over the lanes L (lanes::Narrow or lanes::Wide): every function inlines into the
// entry points below, which are built once per width.
template <class L>
struct Kernels {
    using Float = typename L::Float;
    using Int = typename L::Int;
    static constexpr int kWidth = L::kWidth;

    // A group of kWidth points of a span at a time. The last few points of a span are padded
    // with copies of a real one instead of going through a scalar loop, so they take exactly the
    // arithmetic of the rest: a point's result never depends on where in the span it sits.
    struct FullLanes {
        SPOOL_LANES_INLINE Float Load(const float* p) const { return L::Load(p); }
        SPOOL_LANES_INLINE void Store(float* p, Float v) const { L::Store(p, v); }
    };

    class TailLanes {
    public:
        /// The first `count` (1 … kWidth − 1) lanes.
        SPOOL_LANES_INLINE explicit TailLanes(int count) : count_(count) {}
        SPOOL_LANES_INLINE Float Load(const float* p) const { return L::LoadFirst(p, count_); }
        SPOOL_LANES_INLINE void Store(float* p, Float v) const { L::StoreFirst(p, v, count_); }

    private:
        int count_;
    };

    // Runs `group` over a span, kWidth points at a time and then the tail.
    template <class Group>
    SPOOL_LANES_INLINE static void ForEachGroup(const KernelSpan& span, const Group& group) {
        const KernelSpan local = span;  // a copy no store through the arrays can change
        int i = local.begin;
        // Two groups a step where a group is one 128-bit register: the out-of-order core then
        // sees two independent chains per branch of the loop.
        constexpr int kStep = kWidth == 4 ? 2 : 1;
        for (; i + kStep * kWidth <= local.end; i += kStep * kWidth)
            for (int g = 0; g < kStep; ++g) group(FullLanes(), local, i + g * kWidth);
        for (; i + kWidth <= local.end; i += kWidth) group(FullLanes(), local, i);
        if (i < local.end) group(TailLanes(local.end - i), local, i);
    }

    struct Rows {
        Float m[12];
        SPOOL_LANES_INLINE explicit Rows(const Affine3& t) {
            for (int e = 0; e < 12; ++e) m[e] = L::Splat(t.m[e]);
        }
        /// Row `r` of the transform applied to a group of points.
        SPOOL_LANES_INLINE Float Carry(int r, Float x, Float y, Float z) const {
            const Float* row = m + 4 * r;
            return row[0] * x + (row[1] * y + (row[2] * z + row[3]));
        }
    };

    // v clamped to [lo, hi] with lo ≤ hi; a NaN stays NaN (Max and Min pass their first operand
    // on only where their comparison holds).
    SPOOL_LANES_INLINE static Float Clamp(Float v, Float lo, Float hi) { return L::Min(hi, L::Max(lo, v)); }

    template <int Terms>
    SPOOL_LANES_INLINE static Float Horner(const float (&c)[Terms], Float u) {
        Float r = L::Splat(c[Terms - 1]);
        for (int i = Terms - 2; i >= 0; --i) r = r * u + c[i];
        return r;
    }

    // fasttrig::SinCos lane by lane, with its constants: the angle reduced to [−π/4, π/4] around
    // the nearest multiple of π/2, the quadrant choosing the polynomials and flipping their sign
    // bits (what multiplying by −1 does, one integer operation instead of a select and a product).
    SPOOL_LANES_INLINE static void SinCosOfAnyAngle(Float x, Float& sinOut, Float& cosOut) {
        const Float j = (x * AnyAngle::kTwoOverPi + AnyAngle::kRoundMagic) - AnyAngle::kRoundMagic;
        const Int quadrant = L::Truncate(j);
        const Float r =
            ((x - j * AnyAngle::kHalfPi[0]) - j * AnyAngle::kHalfPi[1]) - j * AnyAngle::kHalfPi[2];
        const Float r2 = r * r;
        const Float s = r + r * r2 * (AnyAngle::kSin[0] + r2 * (AnyAngle::kSin[1] + r2 * AnyAngle::kSin[2]));
        const Float c = 1.0f - 0.5f * r2 +
                        r2 * r2 * (AnyAngle::kCos[0] + r2 * (AnyAngle::kCos[1] + r2 * AnyAngle::kCos[2]));
        const Int swap = (quadrant & 1) != 0;
        const Int sinSign = (quadrant & 2) << 30, cosSign = ((quadrant + 1) & 2) << 30;
        sinOut = L::FromBits(L::Bits(L::Select(swap, c, s)) ^ sinSign);
        cosOut = L::FromBits(L::Bits(L::Select(swap, s, c)) ^ cosSign);
    }

    template <class Polynomials>
    SPOOL_LANES_INLINE static void SinCos(Float x, Float& s, Float& c) {
        if constexpr (std::is_same_v<Polynomials, AnyAngle>) {
            SinCosOfAnyAngle(x, s, c);
        } else {
            const Float u = x * x;
            s = (x * u) * Horner(Polynomials::kSin, u) + x;
            c = u * Horner(Polynomials::kCos, u) + 1.0f;
        }
    }

    // How far a limited bend has turned at a (clamped) height: 1 − cos φ, sin φ and cos φ from the
    // half angle, as the portable loop computes them.
    struct BendTurn {
        Float versine, sinPhi, cosPhi;
    };

    template <class Polynomials>
    SPOOL_LANES_INLINE static BendTurn BendTurnAt(Float clamped, Float bottom, Float halfRate) {
        Float sinHalf, cosHalf;
        SinCos<Polynomials>((clamped - bottom) * halfRate, sinHalf, cosHalf);
        const Float twiceSin = sinHalf + sinHalf;
        return {twiceSin * sinHalf, twiceSin * cosHalf, 1.0f - twiceSin * sinHalf};
    }

    struct BendConstants {
        Rows into;
        Float bottom, top, halfRate, radius;
        BendTurn beyondTop;  // the whole turn, which everything at or beyond top takes
    };

    // A limited bend leaves everything below its bottom where it is and turns everything beyond its
    // top rigidly by the whole angle; only the points of the narrow slab between need their own
    // sine and cosine, so a group of points wholly on one side skip the polynomial.
    template <class Polynomials, class Lanes>
    SPOOL_LANES_INLINE static void BendGroup(const BendConstants& k, const Lanes& lanes,
                                             const KernelSpan& span, int i) {
        const Float x = lanes.Load(span.sx + i), y = lanes.Load(span.sy + i), z = lanes.Load(span.sz + i);
        const Float ax = k.into.Carry(0, x, y, z), ay = k.into.Carry(1, x, y, z),
                    az = k.into.Carry(2, x, y, z);
        const Int below = ay < k.bottom;
        Float dx = ax, dy = ay;
        if (!L::All(below)) {
            const Float clamped = Clamp(ay, k.bottom, k.top);
            const BendTurn turn =
                L::All(ay >= k.top) ? k.beyondTop : BendTurnAt<Polynomials>(clamped, k.bottom, k.halfRate);
            const Float beyond = ay - clamped;
            dx = k.radius * turn.versine + (ax * turn.cosPhi + beyond * turn.sinPhi);
            const Float bent = ((k.radius - ax) * turn.sinPhi + beyond * turn.cosPhi) + k.bottom;
            dy = L::Select(below, ay, bent);  // below the bend nothing moves, not even by rounding
        }
        lanes.Store(span.dx + i, dx);
        lanes.Store(span.dy + i, dy);
        lanes.Store(span.dz + i, az);
    }

    template <class Polynomials>
    SPOOL_LANES_INLINE static void LimitedBend(const BendKernel& kernel, const KernelSpan& span) {
        const Float bottom = L::Splat(kernel.bottom), top = L::Splat(kernel.top),
                    halfRate = L::Splat(kernel.halfRate);
        const BendConstants k{Rows(kernel.into),
                              bottom,
                              top,
                              halfRate,
                              L::Splat(kernel.radius),
                              BendTurnAt<Polynomials>(top, bottom, halfRate)};
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i)
                               SPOOL_LANES_LAMBDA { BendGroup<Polynomials>(k, lanes, s, i); });
    }

    // An unlimited bend turns every point by its own height; there is nothing to skip.
    SPOOL_LANES_INLINE static void UnlimitedBend(const BendKernel& kernel, const KernelSpan& span) {
        const Rows into(kernel.into);
        const Float halfRate = L::Splat(kernel.halfRate), radius = L::Splat(kernel.radius);
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i) SPOOL_LANES_LAMBDA {
            const Float x = lanes.Load(s.sx + i), y = lanes.Load(s.sy + i), z = lanes.Load(s.sz + i);
            const Float ax = into.Carry(0, x, y, z), ay = into.Carry(1, x, y, z);
            const BendTurn turn = BendTurnAt<AnyAngle>(ay, L::Splat(0.0f), halfRate);
            lanes.Store(s.dx + i, radius * turn.versine + ax * turn.cosPhi);
            lanes.Store(s.dy + i, (radius - ax) * turn.sinPhi);
            lanes.Store(s.dz + i, into.Carry(2, x, y, z));
        });
    }

    struct TwistTurn {
        Float sinPsi, cosPsi;
    };

    struct TwistConstants {
        Rows into;
        Float start, span, bottom, top, inverseLength, inverseAbsoluteLength;
    };

    template <bool Smooth, class Polynomials>
    SPOOL_LANES_INLINE static TwistTurn TwistTurnAt(const TwistConstants& k, Float z) {
        const Float intoBounds = Clamp(z, k.bottom, k.top) - k.bottom;
        Float t;
        if constexpr (Smooth) {
            const Float u = Clamp(intoBounds * k.inverseLength, L::Splat(0.0f), L::Splat(1.0f));
            t = (u * u) * (3.0f - 2.0f * u);
        } else {
            t = intoBounds * k.inverseAbsoluteLength;
        }
        TwistTurn turn;
        SinCos<Polynomials>(k.span * t + k.start, turn.sinPsi, turn.cosPsi);
        return turn;
    }

    // A limited twist turns everything below its bottom by the start angle and everything above
    // its top by the end angle; a group of points wholly on one side share one sine and cosine.
    template <bool Smooth, class Polynomials, class Lanes>
    SPOOL_LANES_INLINE static void TwistGroup(const TwistConstants& k, const TwistTurn& atBottom,
                                              const TwistTurn& atTop, const Lanes& lanes,
                                              const KernelSpan& span, int i) {
        const Float x = lanes.Load(span.sx + i), y = lanes.Load(span.sy + i), z = lanes.Load(span.sz + i);
        const Float ax = k.into.Carry(0, x, y, z), ay = k.into.Carry(1, x, y, z),
                    az = k.into.Carry(2, x, y, z);
        TwistTurn turn;
        if (L::All(az <= k.bottom))
            turn = atBottom;
        else if (L::All(az >= k.top))
            turn = atTop;
        else
            turn = TwistTurnAt<Smooth, Polynomials>(k, az);
        lanes.Store(span.dx + i, ax * turn.cosPsi + ay * turn.sinPsi);
        lanes.Store(span.dy + i, ay * turn.cosPsi - ax * turn.sinPsi);
        lanes.Store(span.dz + i, az);
    }

    template <bool Smooth, class Polynomials>
    SPOOL_LANES_INLINE static void LimitedTwist(const TwistKernel& kernel, const KernelSpan& span) {
        const TwistConstants k{Rows(kernel.into),
                               L::Splat(kernel.startRadians),
                               L::Splat(kernel.spanRadians),
                               L::Splat(kernel.bottom),
                               L::Splat(kernel.top),
                               L::Splat(kernel.inverseLength),
                               L::Splat(kernel.inverseAbsoluteLength)};
        const TwistTurn atBottom = TwistTurnAt<Smooth, Polynomials>(k, k.bottom);
        const TwistTurn atTop = TwistTurnAt<Smooth, Polynomials>(k, k.top);
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i) SPOOL_LANES_LAMBDA {
            TwistGroup<Smooth, Polynomials>(k, atBottom, atTop, lanes, s, i);
        });
    }

    // An unlimited twist turns every point by its own distance along the axis.
    SPOOL_LANES_INLINE static void UnlimitedTwist(const TwistKernel& kernel, const KernelSpan& span) {
        const Rows into(kernel.into);
        const Float start = L::Splat(kernel.startRadians), spanRadians = L::Splat(kernel.spanRadians);
        const Float bottom = L::Splat(kernel.bottom), inverseLength = L::Splat(kernel.inverseAbsoluteLength);
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i) SPOOL_LANES_LAMBDA {
            const Float x = lanes.Load(s.sx + i), y = lanes.Load(s.sy + i), z = lanes.Load(s.sz + i);
            const Float ax = into.Carry(0, x, y, z), ay = into.Carry(1, x, y, z), az = into.Carry(2, x, y, z);
            Float sinPsi, cosPsi;
            SinCos<AnyAngle>(spanRadians * ((az - bottom) * inverseLength) + start, sinPsi, cosPsi);
            lanes.Store(s.dx + i, ax * cosPsi + ay * sinPsi);
            lanes.Store(s.dy + i, ay * cosPsi - ax * sinPsi);
            lanes.Store(s.dz + i, az);
        });
    }

    struct CurveConstants {
        Rows into, outward;
        Float lift[3];
        Float offset, factor;
        float table[2 * CurveDisplaceKernel::kSamples];  // sample and slope side by side
    };

    // The table lookup, one lane at a time: 128-bit machines have no 32-entry permute, and only
    // the points inside the curve's span get here. Positions outside [0, 1] read the end samples;
    // Max gives 0 for a NaN, so a NaN position reads c0 as in the scalar loop.
    SPOOL_LANES_INLINE static Float CurveValue(const CurveConstants& k, Float t) {
        const Float wrapped = L::Min(L::Max(t, L::Splat(0.0f)), L::Splat(1.0f));
        const Float f = 31.0f * wrapped;
        const Int index = L::Truncate(f);
        const Float fraction = f - L::ToFloat(index);
        // Through memory: extracting lanes one by one costs a shuffle each where stored lanes
        // load back for free, and each entry's sample and slope come in one 8-byte load.
        std::int32_t at[kWidth];
        std::memcpy(at, &index, sizeof at);
        float sample[kWidth], slope[kWidth];
        for (int lane = 0; lane < kWidth; ++lane) {
            float entry[2];
            std::memcpy(entry, k.table + 2 * at[lane], sizeof entry);
            sample[lane] = entry[0];
            slope[lane] = entry[1];
        }
        return L::Load(slope) * fraction + L::Load(sample);
    }

    // Writes a group of points moved by `value` of the curve: in the curve's frame, or carried back to
    // mesh space when the way back is folded into the step.
    template <bool ThroughBack, class Lanes>
    SPOOL_LANES_INLINE static void StoreDisplaced(const CurveConstants& k, const Lanes& lanes,
                                                  const KernelSpan& span, int i, Float x, Float y, Float z,
                                                  Float az, Float value) {
        if constexpr (ThroughBack) {
            lanes.Store(span.dx + i, k.lift[0] * value + k.outward.Carry(0, x, y, z));
            lanes.Store(span.dy + i, k.lift[1] * value + k.outward.Carry(1, x, y, z));
            lanes.Store(span.dz + i, k.lift[2] * value + k.outward.Carry(2, x, y, z));
        } else {
            lanes.Store(span.dx + i, k.into.Carry(0, x, y, z));
            lanes.Store(span.dy + i, k.factor * value + k.into.Carry(1, x, y, z));
            lanes.Store(span.dz + i, az);
        }
    }

    SPOOL_LANES_INLINE static CurveConstants CurveConstantsOf(const CurveDisplaceKernel& kernel) {
        CurveConstants k{Rows(kernel.into),
                         Rows(kernel.outward),
                         {L::Splat(kernel.lift[0]), L::Splat(kernel.lift[1]), L::Splat(kernel.lift[2])},
                         L::Splat(kernel.offset),
                         L::Splat(kernel.factor),
                         {}};
        for (int e = 0; e < CurveDisplaceKernel::kSamples; ++e) {
            k.table[2 * e] = kernel.samples[e];
            k.table[2 * e + 1] = kernel.slopes[e];
        }
        return k;
    }

    // Everything before a clamped curve's start or past its end reads one sample, so a group of
    // points wholly outside skips the lookup.
    template <bool ThroughBack>
    SPOOL_LANES_INLINE static void ClampedCurveDisplace(const CurveDisplaceKernel& kernel,
                                                        const KernelSpan& span) {
        const CurveConstants k = CurveConstantsOf(kernel);
        const Float atStart = CurveValue(k, L::Splat(0.0f)), atEnd = CurveValue(k, L::Splat(1.0f));
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i) SPOOL_LANES_LAMBDA {
            const Float x = lanes.Load(s.sx + i), y = lanes.Load(s.sy + i), z = lanes.Load(s.sz + i);
            const Float az = k.into.Carry(2, x, y, z);
            const Float t = az + k.offset;
            Float value;
            if (L::All(t >= 1.0f))
                value = atEnd;
            else if (L::All(t <= 0.0f))
                value = atStart;
            else
                value = CurveValue(k, t);
            StoreDisplaced<ThroughBack>(k, lanes, s, i, x, y, z, az, value);
        });
    }

    // |v| by clearing the sign bit, as fabs does (a NaN stays NaN).
    SPOOL_LANES_INLINE static Float Abs(Float v) { return L::FromBits(L::Bits(v) & 0x7FFFFFFF); }

    // std::trunc lane by lane: floats of 2^23 and more are whole already (and would not fit the
    // integers), and so is a NaN's stand-in.
    SPOOL_LANES_INLINE static Float Trunc(Float v) {
        const Int small = Abs(v) < 8388608.0f;
        return L::Select(small, L::ToFloat(L::Truncate(L::Select(small, v, L::Splat(0.0f)))), v);
    }

    // 1 or 0 in every lane.
    SPOOL_LANES_INLINE static Float Weight(bool on) { return L::Splat(on ? 1.0f : 0.0f); }

    // A looping or ping-ponging curve, with the portable loop's wrap arithmetic: the wrap modes as
    // 0/1 weights, so that every lane computes every mode and keeps its own.
    template <bool ThroughBack>
    SPOOL_LANES_INLINE static void WrappedCurveDisplace(const CurveDisplaceKernel& kernel,
                                                        const KernelSpan& span) {
        const CurveConstants k = CurveConstantsOf(kernel);
        const Float preLoop = Weight(kernel.preWrap == WrapMode::Loop),
                    prePing = Weight(kernel.preWrap == WrapMode::PingPong);
        const Float postLoop = Weight(kernel.postWrap == WrapMode::Loop),
                    postPing = Weight(kernel.postWrap == WrapMode::PingPong);
        const Float postClamp = 1.0f - postLoop - postPing;
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i) SPOOL_LANES_LAMBDA {
            const Float x = lanes.Load(s.sx + i), y = lanes.Load(s.sy + i), z = lanes.Load(s.sz + i);
            const Float az = k.into.Carry(2, x, y, z);
            const Float t = az + k.offset;
            const Float magnitude = Abs(t);
            const Float fraction = magnitude - Trunc(magnitude);
            const Float remainder = magnitude - 2.0f * Trunc(magnitude * 0.5f);
            const Float before =
                preLoop * (1.0f - fraction) + prePing * (1.0f - Abs((2.0f - remainder) - 1.0f));
            const Float after = postLoop * fraction + postPing * (1.0f - Abs(remainder - 1.0f)) + postClamp;
            Float wrapped = L::Select(t > 1.0f, after, t);
            wrapped = L::Select(t < 0.0f, before, wrapped);
            StoreDisplaced<ThroughBack>(k, lanes, s, i, x, y, z, az, CurveValue(k, wrapped));
        });
    }

    // The least and greatest of v[begin, end) in l and h, NaNs skipped. Every lane starts at the
    // first value, so a padded tail and the final reduction change nothing but by taking in real
    // values. Sixteen values a step, in independent chains of lanes: a minimum waits for the one
    // before it, and a step of several chains costs the loop's overhead once.
    SPOOL_LANES_INLINE static void RangeOf(const float* v, int begin, int end, float& l, float& h) {
        constexpr int kChains = 16 / kWidth;
        Float low[kChains], high[kChains];
        for (int c = 0; c < kChains; ++c) low[c] = high[c] = L::Splat(v[begin]);
        auto take = [&](const auto& lanes, const float* at, int chain) SPOOL_LANES_LAMBDA {
            const Float value = lanes.Load(at);
            low[chain] = L::Min(value, low[chain]);
            high[chain] = L::Max(value, high[chain]);
        };
        const float* at = v + begin;
        const float* const last = v + end;
        for (; last - at >= kChains * kWidth; at += kChains * kWidth)
            for (int c = 0; c < kChains; ++c) take(FullLanes(), at + c * kWidth, c);
        for (; last - at >= kWidth; at += kWidth) take(FullLanes(), at, 0);
        if (at < last) take(TailLanes(static_cast<int>(last - at)), at, kChains - 1);
        for (int c = 1; c < kChains; ++c) {
            low[0] = L::Min(low[c], low[0]);
            high[0] = L::Max(high[c], high[0]);
        }
        l = low[0][0];
        h = high[0][0];
        for (int lane = 1; lane < kWidth; ++lane) {
            l = low[0][lane] < l ? low[0][lane] : l;
            h = high[0][lane] > h ? high[0][lane] : h;
        }
    }

    // One axis at a time: the six running bounds of all three would not fit a 128-bit
    // machine's sixteen registers twice over.
    SPOOL_LANES_INLINE static void BoundsOfSpan(const float* x, const float* y, const float* z, int begin,
                                                int end, Vector3& lo, Vector3& hi) {
        float l[3], h[3];
        RangeOf(x, begin, end, l[0], h[0]);
        RangeOf(y, begin, end, l[1], h[1]);
        RangeOf(z, begin, end, l[2], h[2]);
        lo = Vector3(l[0], l[1], l[2]);
        hi = Vector3(h[0], h[1], h[2]);
    }

    // What each entry point runs: the shortcuts of the kernel's settings chosen once per span.
    SPOOL_LANES_INLINE static void Bend(const BendKernel& kernel, const KernelSpan& span) {
        if (!kernel.limited)
            UnlimitedBend(kernel, span);
        else if (kernel.angles == fasttrig::AngleRange::Short)
            LimitedBend<fasttrig::ShortPolynomials>(kernel, span);
        else if (kernel.angles == fasttrig::AngleRange::Near)
            LimitedBend<fasttrig::NearPolynomials>(kernel, span);
        else
            LimitedBend<AnyAngle>(kernel, span);
    }

    template <bool Smooth>
    SPOOL_LANES_INLINE static void LimitedTwistOfRange(const TwistKernel& kernel, const KernelSpan& span) {
        if (kernel.angles == fasttrig::AngleRange::Short)
            LimitedTwist<Smooth, fasttrig::ShortPolynomials>(kernel, span);
        else if (kernel.angles == fasttrig::AngleRange::Near)
            LimitedTwist<Smooth, fasttrig::NearPolynomials>(kernel, span);
        else
            LimitedTwist<Smooth, AnyAngle>(kernel, span);
    }

    SPOOL_LANES_INLINE static void Twist(const TwistKernel& kernel, const KernelSpan& span) {
        if (!kernel.limited)
            UnlimitedTwist(kernel, span);
        else if (kernel.smooth)
            LimitedTwistOfRange<true>(kernel, span);
        else
            LimitedTwistOfRange<false>(kernel, span);
    }

    SPOOL_LANES_INLINE static void CurveDisplace(const CurveDisplaceKernel& kernel, const KernelSpan& span) {
        const bool clamped = kernel.preWrap == WrapMode::Clamp && kernel.postWrap == WrapMode::Clamp;
        if (clamped && kernel.throughBack)
            ClampedCurveDisplace<true>(kernel, span);
        else if (clamped)
            ClampedCurveDisplace<false>(kernel, span);
        else if (kernel.throughBack)
            WrappedCurveDisplace<true>(kernel, span);
        else
            WrappedCurveDisplace<false>(kernel, span);
    }

    SPOOL_LANES_INLINE static void Transform(const Affine3& transform, const KernelSpan& span) {
        const Rows m(transform);
        ForEachGroup(span, [&](const auto& lanes, const KernelSpan& s, int i) SPOOL_LANES_LAMBDA {
            const Float x = lanes.Load(s.sx + i), y = lanes.Load(s.sy + i), z = lanes.Load(s.sz + i);
            lanes.Store(s.dx + i, m.Carry(0, x, y, z));
            lanes.Store(s.dy + i, m.Carry(1, x, y, z));
            lanes.Store(s.dz + i, m.Carry(2, x, y, z));
        });
    }

    SPOOL_LANES_INLINE static void Normalize(float* x, float* y, float* z, int count) {
        // In place: the span reads and writes the same arrays, one lane group at a time.
        ForEachGroup(KernelSpan{x, y, z, x, y, z, 0, count}, [](const auto& lanes, const KernelSpan& s,
                                                                int i) SPOOL_LANES_LAMBDA {
            const Float vx = lanes.Load(s.sx + i), vy = lanes.Load(s.sy + i), vz = lanes.Load(s.sz + i);
            const Float length = L::Sqrt(vx * vx + vy * vy + vz * vz);
            const Float scale = L::Select(length > 1e-5f, 1.0f / length, L::Splat(0.0f));
            lanes.Store(s.dx + i, vx * scale);
            lanes.Store(s.dy + i, vy * scale);
            lanes.Store(s.dz + i, vz * scale);
        });
    }
};

// The entry points, once per width: eight lanes built for AVX2 + FMA (x86-64 only), four for
// the target the build names. Each is an ordinary function, so the width's instruction set is
// chosen here and everything above inlines into it.
#define SPOOL_VECTOR_ENTRIES(Width, Lanes, Target)                                                \
    Target void Bend##Width(const BendKernel& kernel, const KernelSpan& span) {                   \
        Kernels<Lanes>::Bend(kernel, span);                                                       \
    }                                                                                             \
    Target void Twist##Width(const TwistKernel& kernel, const KernelSpan& span) {                 \
        Kernels<Lanes>::Twist(kernel, span);                                                      \
    }                                                                                             \
    Target void CurveDisplace##Width(const CurveDisplaceKernel& kernel, const KernelSpan& span) { \
        Kernels<Lanes>::CurveDisplace(kernel, span);                                              \
    }                                                                                             \
    Target void Transform##Width(const Affine3& transform, const KernelSpan& span) {              \
        Kernels<Lanes>::Transform(transform, span);                                               \
    }                                                                                             \
    Target void Normalize##Width(float* x, float* y, float* z, int count) {                       \
        Kernels<Lanes>::Normalize(x, y, z, count);                                                \
    }                                                                                             \
    Target void Bounds##Width(const float* x, const float* y, const float* z, int begin, int end, \
                              Vector3& lo, Vector3& hi) {                                         \
        Kernels<Lanes>::BoundsOfSpan(x, y, z, begin, end, lo, hi);                                \
    }

SPOOL_VECTOR_ENTRIES(Narrow, lanes::Narrow, )
#if defined(SPOOL_WIDE_VECTORS)
SPOOL_VECTOR_ENTRIES(Wide, lanes::Wide, SPOOL_WIDE_TARGET)
// The wide copies take the wide width only where the processor has it.
#define SPOOL_BY_WIDTH(width, name, ...) \
    return width == Width::Eight && HasEightLanes() ? name##Wide(__VA_ARGS__) : name##Narrow(__VA_ARGS__)
#else
#define SPOOL_BY_WIDTH(width, name, ...) \
    static_cast<void>(width);            \
    return name##Narrow(__VA_ARGS__)
#endif

}  // namespace

bool HasEightLanes() {
#if defined(SPOOL_WIDE_VECTORS)
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

bool Covers(const BendKernel& kernel) {
    return !kernel.limited || kernel.top >= kernel.bottom;
}

bool Covers(const TwistKernel& kernel) {
    return !kernel.limited || kernel.top >= kernel.bottom;
}

void RunBend(Width width, const BendKernel& kernel, const KernelSpan& span) {
    SPOOL_BY_WIDTH(width, Bend, kernel, span);
}

void RunTwist(Width width, const TwistKernel& kernel, const KernelSpan& span) {
    SPOOL_BY_WIDTH(width, Twist, kernel, span);
}

void RunCurveDisplace(Width width, const CurveDisplaceKernel& kernel, const KernelSpan& span) {
    SPOOL_BY_WIDTH(width, CurveDisplace, kernel, span);
}

void RunTransform(Width width, const Affine3& transform, const KernelSpan& span) {
    SPOOL_BY_WIDTH(width, Transform, transform, span);
}

void RunNormalize(Width width, float* x, float* y, float* z, int count) {
    SPOOL_BY_WIDTH(width, Normalize, x, y, z, count);
}

void RunBounds(Width width, const float* x, const float* y, const float* z, int begin, int end, Vector3& lo,
               Vector3& hi) {
    SPOOL_BY_WIDTH(width, Bounds, x, y, z, begin, end, lo, hi);
}

}  // namespace spool::kernels::vector
