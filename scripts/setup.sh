#!/usr/bin/env bash
# Installs the Debian packages Korv needs (only those missing). Run as root.
#   scripts/setup.sh          build, run and test
#   scripts/setup.sh fuzz     also the fuzzing toolchain (clang-14, libFuzzer)
set -euo pipefail

packages=(
    cmake g++ make pkg-config git python3
    libgtest-dev libgmock-dev libbenchmark-dev
    libutf8proc-dev nlohmann-json3-dev libcurl4-openssl-dev
    microsocks openssl libssl-dev
    libcurl4-openssl-dev
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-qpa-plugins
    qt6-translations-l10n libgl-dev fonts-dejavu-core
    xvfb xauth imagemagick trayer
)
if [ "${1:-}" = fuzz ]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
