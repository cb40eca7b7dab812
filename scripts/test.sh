#!/usr/bin/env bash
# Builds and runs every test: the normal build (the desktop program's tests run offscreen), then the core and engine tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer and under
# ThreadSanitizer (the list, the socket and the engine are shared between threads).
set -euo pipefail
# A test that hangs fails after ten minutes instead of holding the whole run.
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/build.sh build -DKORV_BUILD_BENCH=ON -DKORV_BUILD_GUI=ON
(cd build && ctest --output-on-failure --timeout 600 -j"$jobs")

scripts/build.sh build-asan -DKORV_SANITIZE=address,undefined -DKORV_BUILD_BENCH=OFF -DKORV_BUILD_GUI=OFF \
    "-DKORV_TEST_KINDS=core;engine"
(cd build-asan && ctest --output-on-failure --timeout 600 -j"$jobs" -L 'core|engine')

scripts/build.sh build-tsan -DKORV_SANITIZE=thread -DKORV_BUILD_BENCH=OFF -DKORV_BUILD_GUI=OFF \
    "-DKORV_TEST_KINDS=core;engine"
(cd build-tsan && ctest --output-on-failure --timeout 600 -j"$jobs" -L 'core|engine')
