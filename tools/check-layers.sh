#!/usr/bin/env bash
# The layering `make test` keeps (docs/ARCHITECTURE.md): engine/ includes nothing from game/, and the
# platform, render and audio backends are reached only through their interfaces. A backend's header
# may be included by the backend itself and by the one interface file that makes or registers it;
# nothing else in engine/, game/, apps/, tools/ or fuzz/ names it (tests and benchmarks may, to test
# the backends themselves). Prints each include that breaks a rule, with where it is, and fails.
#
#   tools/check-layers.sh [source folder]
#   tools/check-layers.sh --self-test     checks the check on a small tree with known breaks
set -uo pipefail

if [ "${1:-}" = "--self-test" ]; then
  self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  put() { mkdir -p "$tree/$(dirname "$1")"; printf '#include "%s"\n' "$2" >>"$tree/$1"; }
  # Allowed: a backend's own files and its one interface file.
  put engine/render/Display.cpp engine/render/gl/GlRenderBackend.h
  put engine/render/gl/GlUiRenderer.cpp engine/render/gl/GlCommon.h
  put engine/app/BackendRegistry.cpp engine/app/sdl/SdlBackend.h
  put game/scene/Scene.cpp engine/render/RenderBackend.h
  if ! out="$("$self" "$tree")"; then
    echo "check-layers self-test: a tree without breaks was refused:"; echo "$out"; exit 1
  fi
  # Broken: engine/ naming game/, and backends reached from outside.
  put engine/core/Thing.cpp game/core/GameManager.h
  put game/scene/Scene.cpp engine/render/gl/GlCommon.h
  put game/ui/Sound.h engine/audio/NullAudioOutput.h
  put apps/tollvane/main.cpp engine/app/sdl/SdlBackend.h
  out="$("$self" "$tree")" && { echo "check-layers self-test: the breaks were not found"; exit 1; }
  for where in engine/core/Thing.cpp game/scene/Scene.cpp game/ui/Sound.h apps/tollvane/main.cpp; do
    if ! grep -q "^check-layers: $where " <<<"$out"; then
      echo "check-layers self-test: the break in $where was not reported:"; echo "$out"; exit 1
    fi
  done
  [ "$(grep -c '^check-layers: .* includes ' <<<"$out")" -eq 4 ] || { echo "check-layers self-test: more than the four breaks:"; echo "$out"; exit 1; }
  echo "check-layers self-test: a clean tree passes and each of four breaks is named"
  exit 0
fi

root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

failed=0
# Every #include "..." of the checked folders: file:line:header.
includes() {
  local folders=()
  for f in engine game apps tools fuzz; do [ -d "$f" ] && folders+=("$f"); done
  [ ${#folders[@]} -gt 0 ] || return 0
  grep -rnoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' \
    "${folders[@]}" | sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"$/:\1/'
}
all="$(includes)"
if [ -z "$all" ]; then
  echo "check-layers: no sources found under $(pwd)" >&2
  exit 2
fi

# engine/ never includes game/.
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  echo "check-layers: ${hit%%:*} (line $(echo "$hit" | cut -d: -f2)) includes $(echo "$hit" | cut -d: -f3-): engine/ must not include game/"
  failed=1
done < <(echo "$all" | grep -E '^engine/[^:]*:[0-9]+:game/')

# backend <header pattern> <allowed includer pattern> <what it is>
backend() {
  local header="$1" allowed="$2" what="$3"
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    local file="${hit%%:*}" rest="${hit#*:}"
    local line="${rest%%:*}" inc="${rest#*:}"
    if ! [[ "$file" =~ $allowed ]]; then
      echo "check-layers: $file (line $line) includes $inc: $what"
      failed=1
    fi
  done < <(echo "$all" | grep -E ":[0-9]+:($header)$")
}

backend 'engine/app/sdl/[^:]+' '^engine/app/(sdl/|BackendRegistry\.cpp$)' \
  "the SDL platform backend is reached through engine/app/Backend.h and BackendRegistry"
backend 'engine/app/NullBackend\.h' '^engine/app/(NullBackend\.cpp|BackendRegistry\.cpp)$' \
  "the null platform backend is reached through engine/app/Backend.h and BackendRegistry"
backend 'engine/render/gl/[^:]+' '^engine/render/(gl/|Display\.cpp$)' \
  "the GL renderer is reached through engine/render/RenderBackend.h (engine/render/Display makes it)"
backend 'engine/render/NullRenderBackend\.h' '^engine/render/(NullRenderBackend|RenderBackend)\.cpp$' \
  "the null renderer is reached through engine/render/RenderBackend.h"
backend 'engine/audio/NullAudioOutput\.h' '^engine/(audio/(NullAudioOutput|AudioOutput)\.cpp|app/sdl/SdlAudioOutput\.cpp)$' \
  "the null sound output is reached through engine/audio/AudioOutput.h"

if [ "$failed" -ne 0 ]; then
  echo "check-layers: the layering is broken (see docs/ARCHITECTURE.md)"
  exit 1
fi
echo "check-layers: engine/ includes nothing from game/; every backend is reached through its interface"
