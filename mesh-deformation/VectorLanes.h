#pragma once
// Eight floats (or 32-bit integers) operated on together, written with the vector extensions
// GCC and clang share, so the same source becomes SSE2 or AVX2 on x86, NEON on ARM and SIMD128
// in a WebAssembly build with -msimd128. On a 128-bit machine a value is two registers, which
// also gives the processor two independent chains to overlap. Comparisons give integer masks
// (every bit set where true), as the hardware's compares do.
#include <cstdint>
#include <cstring>

#include <cmath>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif

// Every function here is inlined, so no value ever crosses a call in registers whose use the
// target decides (what GCC warns about for the baseline x86 copies).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spool::lanes {

inline constexpr int kWidth = 8;

typedef float Float __attribute__((vector_size(4 * kWidth)));
typedef std::int32_t Int __attribute__((vector_size(4 * kWidth)));
/// Four floats: one register on every target, for shuffles that need to know the register.
typedef float Float4 __attribute__((vector_size(16)));

#define SPOOL_LANES_INLINE [[gnu::always_inline]] inline
// The same for a lambda, written after its parameters. Every lambda over lanes needs it: one
// left out of line (as a Debug build leaves them) is built for the baseline processor, not for
// the AVX2 copy that calls it, and rounds differently from the code around it.
#define SPOOL_LANES_LAMBDA __attribute__((always_inline))

// GCC and clang make an AVX2 copy of a kernel marked with this and pick one at load time, so
// x86 builds still run on any x86-64; elsewhere (ARM, WebAssembly) the code is built for the
// target the build names. Defining SPOOL_BASELINE_VECTORS leaves the copies out, so that on x86
// the vector path runs SSE2, four lanes to a register as on a phone or in the browser, beside
// the hand-written AVX2 paths in the same process (for measuring).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(SPOOL_BASELINE_VECTORS)
#define SPOOL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define SPOOL_VECTOR_CLONES
#endif

SPOOL_LANES_INLINE Float Splat(float v) {
    return Float{} + v;
}

SPOOL_LANES_INLINE Float Load(const float* p) {
    Float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

SPOOL_LANES_INLINE void Store(float* p, Float v) {
    std::memcpy(p, &v, sizeof v);
}

SPOOL_LANES_INLINE Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

SPOOL_LANES_INLINE void Store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

/// where ? a : b, lane by lane, for a mask from a comparison.
SPOOL_LANES_INLINE Float Select(Int where, Float a, Float b) {
    return where ? a : b;
}

/// v < lo ? v : lo, which skips a NaN v exactly as the scalar comparison does.
SPOOL_LANES_INLINE Float Min(Float v, Float lo) {
    return v < lo ? v : lo;
}

/// v > hi ? v : hi.
SPOOL_LANES_INLINE Float Max(Float v, Float hi) {
    return v > hi ? v : hi;
}

/// Truncation towards zero, as static_cast<int> does for each lane.
SPOOL_LANES_INLINE Int Truncate(Float v) {
    return __builtin_convertvector(v, Int);
}

SPOOL_LANES_INLINE Float ToFloat(Int v) {
    return __builtin_convertvector(v, Float);
}

/// The square root of every lane. The compilers share no vector square root: WebAssembly and
/// ARM take their instruction for each half, and elsewhere the lane loop becomes the target's
/// own (on x86 the whole-width instruction of the AVX2 copy, which two halves would not be).
SPOOL_LANES_INLINE Float Sqrt(Float v) {
#if defined(__wasm_simd128__) || (defined(__ARM_NEON) && defined(__aarch64__))
    static_assert(kWidth == 8, "two halves of four lanes");
    Float4 low = __builtin_shufflevector(v, v, 0, 1, 2, 3), high = __builtin_shufflevector(v, v, 4, 5, 6, 7);
#if defined(__wasm_simd128__)
    low = reinterpret_cast<Float4>(wasm_f32x4_sqrt(reinterpret_cast<v128_t>(low)));
    high = reinterpret_cast<Float4>(wasm_f32x4_sqrt(reinterpret_cast<v128_t>(high)));
#else
    low = vsqrtq_f32(low);
    high = vsqrtq_f32(high);
#endif
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
#else
    for (int k = 0; k < kWidth; ++k) v[k] = std::sqrt(v[k]);
    return v;
#endif
}

/// Whether every lane of a mask is set.
SPOOL_LANES_INLINE bool All(Int mask) {
    static_assert(kWidth == 8, "two halves of four lanes");
    typedef std::int32_t Int4 __attribute__((vector_size(16)));
    const Int4 both =
        __builtin_shufflevector(mask, mask, 0, 1, 2, 3) & __builtin_shufflevector(mask, mask, 4, 5, 6, 7);
#if defined(__wasm_simd128__)
    // One instruction instead of the two 64-bit lane extractions below.
    return wasm_i32x4_all_true(reinterpret_cast<v128_t>(both));
#else
    std::uint64_t words[2];
    std::memcpy(words, &both, sizeof words);
    return (words[0] & words[1]) == ~std::uint64_t{0};
#endif
}

/// The `count` (1 … kWidth − 1) floats from p in the first lanes, the others a copy of p[0]: a
/// tail computed with real values in every lane, so that no extra lane can turn a test of all
/// lanes or raise a floating-point surprise.
SPOOL_LANES_INLINE Float LoadFirst(const float* p, int count) {
    float buffer[kWidth];
    for (int k = 0; k < kWidth; ++k) buffer[k] = p[k < count ? k : 0];
    return Load(buffer);
}

/// Writes only the first `count` lanes.
SPOOL_LANES_INLINE void StoreFirst(float* p, Float v, int count) {
    float buffer[kWidth];
    Store(buffer, v);
    for (int k = 0; k < count; ++k) p[k] = buffer[k];
}

}  // namespace spool::lanes

#pragma GCC diagnostic pop
