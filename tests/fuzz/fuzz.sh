#!/usr/bin/env bash
# Builds and runs the libFuzzer targets in a clang configuration of their own.
#   fuzz.sh build SOURCE_DIR BUILD_DIR          configure (once) and build every target
#   fuzz.sh run BUILD_DIR ENTRY SECONDS SEED...  fuzz one entry; new inputs go to
#                                               BUILD_DIR/corpus/ENTRY, crashes to BUILD_DIR/crashes/
set -euo pipefail
entries=(scene prefab curve config sound script store)

case "$1" in
  build)
    source_dir=$2 build_dir=$3
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    if [ ! -f "$build_dir/build.ninja" ]; then
      # -O1 with line tables: fast to build, fast to fuzz, and crash reports name the lines.
      cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" -DSPOOL_FUZZ=ON \
        -DSPOOL_BENCH=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
    fi
    targets=()
    for e in "${entries[@]}"; do targets+=("fuzz_$e"); done
    cmake --build "$build_dir" -j "${SPOOL_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
    ;;
  run)
    build_dir=$2 entry=$3 seconds=$4
    shift 4
    corpus="$build_dir/corpus/$entry"
    mkdir -p "$corpus" "$build_dir/crashes"
    seeds=()
    for d in "$@"; do [ -d "$d" ] && seeds+=("$d"); done
    # The store entry syncs a file per input: in memory that costs nothing.
    [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
    # Leaks of a loader that refused its input are real faults too; a slow input is one as well.
    exec "$build_dir/tests/fuzz/targets/fuzz_$entry" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build_dir/crashes/$entry-" "$corpus" "${seeds[@]}"
    ;;
  *)
    echo "usage: fuzz.sh build SOURCE_DIR BUILD_DIR | run BUILD_DIR ENTRY SECONDS SEED..." >&2
    exit 2
    ;;
esac
