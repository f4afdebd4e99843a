#pragma once
// Floats (or 32-bit integers) operated on together, written with the vector extensions GCC and
// clang share, so the same source becomes SSE2 or AVX2 on x86, NEON on ARM and SIMD128 in a
// WebAssembly build with -msimd128. Lanes<4> is one 128-bit register, what a phone or the
// browser has; Lanes<8> is one AVX2 register. A value never spans more registers than the
// target has lanes: vectors wider than the hardware leave GCC spilling every value to memory.
// Comparisons give integer masks (every bit set where true), as the hardware's compares do.
#include <cstdint>
#include <cstring>

#include <cmath>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every function here is inlined, so no value ever crosses a call in registers whose use the
// target decides (what GCC warns about for the baseline x86 copies).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spool::lanes {

/// Four floats: one register on every target, for shuffles that need to know the register.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

#define SPOOL_LANES_INLINE [[gnu::always_inline]] inline
// The same for a lambda, written after its parameters. Every lambda over lanes needs it: one
// left out of line (as a Debug build leaves them) is built for the baseline processor, not for
// the AVX2 function that calls it, and rounds differently from the code around it.
#define SPOOL_LANES_LAMBDA __attribute__((always_inline))

// On x86-64 the vector kernels are built twice, eight lanes for AVX2 + FMA and four for the
// baseline, and the processor picks at run time, so x86 builds still run on any x86-64.
// The plain loops elsewhere get their AVX2 copies from target_clones (SPOOL_VECTOR_CLONES).
// Defining SPOOL_BASELINE_VECTORS leaves every such copy out: each kernel then has one copy, the
// four-lane one, as on a phone or in the browser.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(SPOOL_BASELINE_VECTORS)
#define SPOOL_WIDE_VECTORS 1
// The eight-lane copies use only what HasEightLanes() checks for.
#define SPOOL_WIDE_TARGET __attribute__((target("avx2,fma")))
#define SPOOL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define SPOOL_WIDE_TARGET
#define SPOOL_VECTOR_CLONES
#endif

template <int Width>
struct VectorTypes;
template <>
struct VectorTypes<4> {
    typedef float Float __attribute__((vector_size(16)));
    typedef std::int32_t Int __attribute__((vector_size(16)));
};
template <>
struct VectorTypes<8> {
    typedef float Float __attribute__((vector_size(32)));
    typedef std::int32_t Int __attribute__((vector_size(32)));
};

/// Width lanes of floats and the operations the kernels need on them.
template <int Width>
struct Lanes {
    static constexpr int kWidth = Width;
    using Float = typename VectorTypes<Width>::Float;
    using Int = typename VectorTypes<Width>::Int;

    SPOOL_LANES_INLINE static Float Splat(float v) { return Float{} + v; }

    SPOOL_LANES_INLINE static Float Load(const float* p) {
        Float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    SPOOL_LANES_INLINE static void Store(float* p, Float v) { std::memcpy(p, &v, sizeof v); }

    /// where ? a : b, lane by lane, for a mask from a comparison.
    SPOOL_LANES_INLINE static Float Select(Int where, Float a, Float b) { return where ? a : b; }

    /// v < lo ? v : lo, which skips a NaN v exactly as the scalar comparison does (and keeps a
    /// NaN lo).
    SPOOL_LANES_INLINE static Float Min(Float v, Float lo) {
#if defined(__wasm_simd128__)
        // WebAssembly's min passes NaNs on; its pseudo-minimum is this comparison.
        if constexpr (Width == 4)
            return reinterpret_cast<Float>(
                wasm_f32x4_pmin(reinterpret_cast<v128_t>(lo), reinterpret_cast<v128_t>(v)));
#endif
        return v < lo ? v : lo;
    }

    /// v > hi ? v : hi.
    SPOOL_LANES_INLINE static Float Max(Float v, Float hi) {
#if defined(__wasm_simd128__)
        if constexpr (Width == 4)
            return reinterpret_cast<Float>(
                wasm_f32x4_pmax(reinterpret_cast<v128_t>(hi), reinterpret_cast<v128_t>(v)));
#endif
        return v > hi ? v : hi;
    }

    /// Truncation towards zero, as static_cast<int> does for each lane.
    SPOOL_LANES_INLINE static Int Truncate(Float v) {
        return __builtin_convertvector(v, Int);
    }

    SPOOL_LANES_INLINE static Float ToFloat(Int v) {
        return __builtin_convertvector(v, Float);
    }

    /// The bits of v, to change its signs with integer operations.
    SPOOL_LANES_INLINE static Int Bits(Float v) {
        return reinterpret_cast<Int>(v);
    }
    SPOOL_LANES_INLINE static Float FromBits(Int v) {
        return reinterpret_cast<Float>(v);
    }

    /// The square root of every lane.
    SPOOL_LANES_INLINE static Float Sqrt(Float v) {
        if constexpr (Width == 4) return Sqrt4(v);
        // Eight lanes exist only in the AVX2 copies, where the lane loop becomes one instruction.
        for (int k = 0; k < Width; ++k) v[k] = std::sqrt(v[k]);
        return v;
    }

    /// Whether every lane of a mask is set.
    SPOOL_LANES_INLINE static bool All(Int mask) {
        if constexpr (Width == 4) {
            return All4(mask);
        } else {
            return All4(__builtin_shufflevector(mask, mask, 0, 1, 2, 3) &
                        __builtin_shufflevector(mask, mask, 4, 5, 6, 7));
        }
    }

    /// The `count` (1 … kWidth − 1) floats from p in the first lanes, the others a copy of
    /// p[0]: a tail computed with real values in every lane, so that no extra lane can turn a
    /// test of all lanes or raise a floating-point surprise.
    SPOOL_LANES_INLINE static Float LoadFirst(const float* p, int count) {
        float buffer[kWidth];
        for (int k = 0; k < kWidth; ++k) buffer[k] = p[k < count ? k : 0];
        return Load(buffer);
    }

    /// Writes only the first `count` lanes.
    SPOOL_LANES_INLINE static void StoreFirst(float* p, Float v, int count) {
        float buffer[kWidth];
        Store(buffer, v);
        for (int k = 0; k < count; ++k) p[k] = buffer[k];
    }

private:
    SPOOL_LANES_INLINE static Float4 Sqrt4(Float4 v) {
#if defined(__wasm_simd128__)
        return reinterpret_cast<Float4>(wasm_f32x4_sqrt(reinterpret_cast<v128_t>(v)));
#elif defined(__ARM_NEON) && defined(__aarch64__)
        return vsqrtq_f32(v);
#elif defined(__SSE2__)
        return _mm_sqrt_ps(v);
#else
        for (int k = 0; k < 4; ++k) v[k] = std::sqrt(v[k]);
        return v;
#endif
    }

    // One instruction where the target has one, instead of two 64-bit lane extractions.
    SPOOL_LANES_INLINE static bool All4(Int4 mask) {
#if defined(__wasm_simd128__)
        // The lanes' sign bits: what an x86 browser turns into one movmskps.
        return wasm_i32x4_bitmask(reinterpret_cast<v128_t>(mask)) == 0xF;
#elif defined(__ARM_NEON) && defined(__aarch64__)
        return vminvq_u32(reinterpret_cast<uint32x4_t>(mask)) == 0xFFFFFFFFu;
#elif defined(__SSE2__)
        return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) == 0xF;
#else
        std::uint64_t words[2];
        std::memcpy(words, &mask, sizeof words);
        return (words[0] & words[1]) == ~std::uint64_t{0};
#endif
    }
};

/// What a 128-bit machine (SSE2, NEON, SIMD128) runs, and the AVX2 copies.
using Narrow = Lanes<4>;
using Wide = Lanes<8>;

SPOOL_LANES_INLINE Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

SPOOL_LANES_INLINE void Store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace spool::lanes

#pragma GCC diagnostic pop
