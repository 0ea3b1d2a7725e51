#!/usr/bin/env bash
# Long run: plays DAYS simulated days headless under AddressSanitizer and LeakSanitizer with the
# game's own player, and compares the peak memory of that run with the peak of a SHORT-day run on a
# fresh folder. Fails on any sanitizer report, a leak, or a peak more than 5 % above the short run's.
# BUILD=dev runs the normal build instead (no sanitizer, the memory a player's game takes).
#   tools/soak.sh            # 200 days against 20
#   DAYS=50 SHORT=10 tools/soak.sh
#   BUILD=dev tools/soak.sh
set -euo pipefail
cd "$(dirname "$0")/.."
DAYS=${DAYS:-200}
SHORT=${SHORT:-20}
SEED=${SEED:-11}
BUILD=${BUILD:-asan}
case "$BUILD" in
asan) make -s build-asan >/dev/null ;;
dev) make -s build >/dev/null ;;
*) echo "soak: BUILD is asan or dev, not '$BUILD'" >&2; exit 2 ;;
esac
bin=build/$BUILD/tollvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak_kb() { # runs the game for $1 days, prints its peak resident memory in KiB
    local days=$1 dir="$work/data-$1"
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 /usr/bin/time -f '%M' -o "$work/peak-$days" \
        "$bin" --headless --quiet --seed "$SEED" --days "$days" --data-dir "$dir" >"$work/out-$days" 2>"$work/err-$days" || {
        echo "soak: the $days-day run failed:" >&2
        tail -n 40 "$work/err-$days" >&2
        exit 1
    }
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err-$days"; then
        echo "soak: sanitizer report in the $days-day run:" >&2
        grep -A 20 -E 'ERROR: |runtime error:' "$work/err-$days" | head -n 60 >&2
        exit 1
    fi
    local played
    played=$(grep -c '^day ' "$work/out-$days" || true)
    [ "$played" -eq "$days" ] || { echo "soak: played $played of $days days" >&2; exit 1; }
    cat "$work/peak-$days"
}

start=$(date +%s)
short_kb=$(peak_kb "$SHORT")
long_kb=$(peak_kb "$DAYS")
elapsed=$(( $(date +%s) - start ))
ratio=$(awk -v a="$long_kb" -v b="$short_kb" 'BEGIN { printf "%.3f", a / b }')
checked=$([ "$BUILD" = asan ] && echo "no sanitizer report" || echo "normal build")
echo "soak: $SHORT days peak ${short_kb} KiB, $DAYS days peak ${long_kb} KiB, ratio $ratio, ${elapsed}s, $checked"
echo "ratio peak memory $DAYS days/$SHORT days: $ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.05) }' || { echo "soak: peak memory grew by more than 5 %" >&2; exit 1; }
