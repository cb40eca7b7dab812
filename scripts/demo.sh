#!/usr/bin/env bash
# Offline demo: builds Korv, starts the loopback whois server with sample replies
# and looks up every name of demo/names.txt through it; then opens the desktop program
# on that list (with a display) or writes a picture of it (without one).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-settings.sh

first=$(head -n 1 demo/names.txt)
echo "== One lookup, the raw reply: korv-cli whois $first"
build/korv-cli whois "$first" --settings "$work/korv.ini"
echo
echo "== The whole list, scanned: korv-cli check demo/names.txt"
build/korv-cli check demo/names.txt --settings "$work/korv.ini" --format tsv |
    cut -f 1,4,13,15

echo
build/korv-cli krv create "$work/demo.krv" demo/names.txt
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== The desktop program on the same list: Scan > Scan all domains (Ctrl+Shift+W)"
    build/korv --settings "$work/korv.ini" "$work/demo.krv"
else
    echo "== No display: a picture of the desktop program with the list scanned"
    build/korv-cli check --document "$work/demo.krv" --settings "$work/korv.ini" >/dev/null
    xvfb-run -a -s "-screen 0 1280x800x24" \
        build/korv-screenshots "$work/korv.ini" "$work/demo.krv" build/screenshots >/dev/null
    echo "Written: $(realpath build/screenshots/main-window-report.png)"
fi
