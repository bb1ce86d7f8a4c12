#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Usage: tools/test.sh [release|debug|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
./tools/install-deps.sh
# DINO_WERROR=1 (CI) turns every compiler warning into an error.
werror=OFF
[ -n "${DINO_WERROR:-}" ] && werror=ON
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
