#!/bin/bash
# Builds the picture drawing program and redraws every picture into
# resources/img/. Needs only Debian's qtbase5-dev and g++.
#   tools/drawimages/build.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${TMPDIR:-/tmp}/velmor-drawimages"
mkdir -p "$out"
g++ -std=c++17 -O1 -fPIC -o "$out/drawimages" "$here/drawimages.cpp" $(pkg-config --cflags --libs Qt5Gui)
mkdir -p "$root/resources/img"
QT_QPA_PLATFORM=offscreen "$out/drawimages" "$root/resources/img"
