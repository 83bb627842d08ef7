#!/usr/bin/env bash
# Sets up and runs every test: the normal build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a short bounded time. A PostgreSQL server of its
# own runs on a loopback port for the database tests and is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

if [ -f scripts/postgres.sh ]; then
  # shellcheck source=/dev/null
  source scripts/postgres.sh
  vr_pg_start
  trap vr_pg_stop EXIT
fi

echo "== build (release with debug info)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build -j "$jobs" --timeout 600

echo "== build (address and undefined-behaviour sanitizers)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVR_SANITIZE=ON -DVR_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
echo "== tests under sanitizers"
ctest --test-dir build-asan -j "$jobs" --timeout 900

if [ -d fuzz ] && compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  echo "== fuzz targets (bounded runs)"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVR_FUZZ=ON -DVR_TESTS=OFF -DVR_BENCHMARKS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target vr_fuzz_all
  seconds=${VR_FUZZ_SECONDS:-15}
  while read -r fuzzer; do
    [ -n "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus="$root/fuzz/corpus/$name"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
    echo "-- $name (${seconds}s)"
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work" \
      >"$work.log" 2>&1 || { tail -50 "$work.log"; echo "fuzz target $name failed"; exit 1; }
    rm -rf "$work" "$work.log"
  done < build-fuzz/fuzzers.txt
fi
echo "== all tests passed"
