#!/usr/bin/env bash
# A picture of a balance report page: tools/report-shot.sh REPORT.html OUT.png [WIDTHxHEIGHT]
# Opens the page in headless Chromium (Debian's chromium, installed by tools/deps.sh when missing),
# with nothing of the browser's own going to the network.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
page="${1:?usage: tools/report-shot.sh REPORT.html OUT.png [WIDTHxHEIGHT]}"
out="${2:?usage: tools/report-shot.sh REPORT.html OUT.png [WIDTHxHEIGHT]}"
size="${3:-1480x1500}"
[ -f "$page" ] || { echo "tools/report-shot.sh: no page at $page" >&2; exit 2; }
"$repo/tools/deps.sh" --extra chromium
flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
       --disable-sync --hide-scrollbars "--window-size=${size/x/,}" "--screenshot=$(realpath -m "$out")")
# The sandbox needs a user namespace that root does not get.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
chromium "${flags[@]}" "--user-data-dir=$profile" "file://$(realpath "$page")" >/dev/null 2>&1
[ -s "$out" ] || { echo "tools/report-shot.sh: chromium made no picture" >&2; exit 1; }
echo "$out"
