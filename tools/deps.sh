#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing. As root it runs apt-get;
# otherwise it prints the exact command to run and stops.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libstb-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libsigc++-3.0-dev time xvfb xauth
  faketime tzdata
)
if [ "${1:-}" = "--extra" ]; then
  shift
  packages+=("$@")
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run as root:"
  echo "  apt-get install -y ${missing[*]}"
  exit 1
fi
