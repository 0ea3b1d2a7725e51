#!/usr/bin/env bash
# Runs the normal build's tests (build/dev) at moments of the clock where date code breaks: a weekend,
# midnight into a new week and into a new year, the two nights the clocks change in Europe/Berlin,
# and time zones far ahead of UTC and half an hour off it. libfaketime starts the wall clock at each
# moment and lets it run on; every process the tests start reads the same running clock.
#
#   tools/test-clock.sh [ctest options...]      e.g. tools/test-clock.sh -j 6 -R '^DataFolderRunTest\.'
#
# ctest itself keeps the real clock, and the monotonic clock is never faked, so ctest's timeouts and
# the game's frame times stay real. Only the normal build: AddressSanitizer must be the first library
# a process loads, so libfaketime cannot be preloaded into the sanitizer build.
# Each moment's full ctest output is kept in build/dev/clock/<n>.log.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! command -v faketime >/dev/null; then
  echo "test-clock: faketime is not installed (tools/deps.sh installs it)" >&2
  exit 1
fi

# TZ | the moment, local time in TZ | what it is
moments=(
  "UTC|2027-01-02 12:00:00|a Saturday at noon"
  "UTC|2027-01-03 23:59:50|Sunday, ten seconds before Monday"
  "UTC|2027-01-04 00:00:05|Monday, five seconds after midnight"
  "UTC|2026-12-31 23:59:55|31 December, five seconds before the new year"
  "Europe/Berlin|2027-03-28 01:59:50|summer time begins: 02:00 becomes 03:00"
  "Europe/Berlin|2027-10-31 02:59:50|summer time ends: 03:00 becomes 02:00 again"
  "Pacific/Kiritimati|2027-01-02 08:00:00|UTC+14: Saturday morning, still Friday in UTC"
  "America/St_Johns|2027-01-03 22:00:00|UTC-03:30: Sunday night, already Monday in UTC"
)

mkdir -p build/dev/clock
failed=0
n=0
for entry in "${moments[@]}"; do
  n=$((n + 1))
  IFS='|' read -r zone moment what <<<"$entry"
  log="build/dev/clock/$n.log"
  # A zone without its data, or a clock libfaketime does not reach, would pass without testing anything.
  if [ "$zone" != UTC ] && [ ! -e "/usr/share/zoneinfo/$zone" ]; then
    echo "test-clock: no time zone data for $zone (tools/deps.sh installs tzdata)" >&2
    exit 1
  fi
  seen=$(TZ="$zone" faketime -m --exclude-monotonic -f "@$moment" date '+%Y-%m-%d %H:%M')
  if [ "$seen" != "${moment:0:16}" ]; then
    echo "test-clock: the clock reads $seen instead of $moment: libfaketime is not in effect" >&2
    exit 1
  fi
  # The crash harness kills games at random moments. Every process under one faked clock shares
  # libfaketime's lock, and a game killed while holding it leaves all the others of that clock
  # waiting for ever (seen: the moment's game-starting tests hung until their time-out). The harness
  # tests a kill, not a date, so it runs on the real clock only.
  TZ="$zone" FAKETIME_DONT_RESET=1 FAKETIME_SKIP_CMDS=ctest \
    faketime -m --exclude-monotonic -f "@$moment" \
    ctest --test-dir build/dev --output-on-failure -E CrashHarness "$@" >"$log" 2>&1
  rc=$?
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no tests ran")
  printf '%-18s %s  %-52s %s\n' "$zone" "$moment" "$what" "$summary"
  if [ $rc -ne 0 ]; then
    failed=1
    sed -n '/The following tests FAILED/,$p' "$log"
    echo "  (output of the failed tests: $log)"
  fi
done
exit $failed
