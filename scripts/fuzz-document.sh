#!/usr/bin/env bash
# Fuzzes the document reader for SECONDS (default 60) with libFuzzer, starting from
# seed documents made by the writer. Needs clang-14 and libclang-rt-14-dev.
#   scripts/fuzz-document.sh 600
# Build folder: $KORV_FUZZ_BUILD (default build-fuzz). The corpus grows in
# <build>/document-corpus across runs; crashing inputs are saved in <build>/document-crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh fuzz
build=${KORV_FUZZ_BUILD:-build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DKORV_BUILD_FUZZ=ON \
    -DKORV_BUILD_TESTS=OFF -DKORV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target document_fuzz document_seeds

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$build/fuzz/document_seeds" "$seeds"
mkdir -p "$build/document-corpus" "$build/document-crashes"

# A single allocation above 64 MB is a finding: inputs are at most 64 KB, and the reader
# must never allocate more than the file holds.
"$build/fuzz/document_fuzz" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/document-crashes/" \
    "$build/document-corpus" "$seeds"
