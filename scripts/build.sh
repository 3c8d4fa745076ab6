#!/usr/bin/env bash
# Configures and builds the project with Ninja into build/ (executables in build/bin/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
"$here/scripts/install_deps.sh"
# A unity build compiles the sources in batches: half the time of one compiler run per file.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON "$@" >/dev/null
cmake --build build
