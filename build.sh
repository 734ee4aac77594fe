#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds everything
# (libraries, tests, benchmarks and the plug-in) in ./build, and the fuzz targets with clang in
# ./build-fuzz.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config ccache patch clang libclang-rt-14-dev
    juce-modules-source fonts-roboto-unhinted fonts-inter
    libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev
    zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libfontconfig1-dev libasound2-dev
    libx11-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
    xvfb xauth strace
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "$(nproc)"

# The README's fuzz build, so that it keeps building: only the libFuzzer executable, its links and what they need.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKESTRA_SANITIZER=address -DKESTRA_FUZZ=ON
cmake --build build-fuzz --parallel "$(nproc)" --target kestra_fuzz_targets
