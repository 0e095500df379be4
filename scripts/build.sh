#!/usr/bin/env bash
# Configures and builds into a folder: scripts/build.sh FOLDER BUILD_TYPE [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1 type=$2
shift 2
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$folder" --parallel "$(nproc)"
