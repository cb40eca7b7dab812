#!/usr/bin/env bash
# Pictures of the desktop program under Xvfb, with the demo list scanned against the
# loopback whois server: scripts/screenshots.sh [OUTDIR] [LANG] (default docs, en).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs}")
lang=${2:-en}
source scripts/demo-settings.sh

build/korv-cli krv create "$work/demo.krv" demo/names.txt
build/korv-cli check --document "$work/demo.krv" --settings "$work/korv.ini" >/dev/null
xvfb-run -a -s "-screen 0 1280x800x24" \
    build/korv-screenshots "$work/korv.ini" "$work/demo.krv" "$out" "$lang"
