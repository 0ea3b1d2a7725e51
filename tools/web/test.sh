#!/usr/bin/env bash
# The browser build's tests (part of `make test`): the page in the system's headless Chromium and
# the headless run under node, against build/web and build/dev. --bench measures instead.
# puppeteer-core comes pinned from the npm registry (npm ci; it never downloads a browser).
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.tollvane-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2
  cp package-lock.json "$stamp"
fi
for f in ../../build/web/index.html ../../build/web/tollvane.js ../../build/web/web_engine_tests.js ../../build/dev/tollvane; do
  [ -e "$f" ] || { echo "web tests: ${f#../../} is missing; run make web and make build" >&2; exit 2; }
done
exec node test.mjs "$@"
