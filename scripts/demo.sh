#!/usr/bin/env bash
# Offline demo: builds Korv, starts the loopback whois server with sample replies
# and looks up every name of demo/names.txt through it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build >&2

work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
coproc FAKE { exec build/fakewhois --port 0 --replies demo/replies; }
server=$FAKE_PID
read -r port <&"${FAKE[0]}"

{
    echo "[WhoisServers]"
    for i in 0 1 2 3 4 5 6 7 8 9; do echo "Host$i=127.0.0.1:$port"; done
} >"$work/korv.ini"

first=$(head -n 1 demo/names.txt)
echo "== One lookup, the raw reply: korv-cli whois $first"
build/korv-cli whois "$first" --settings "$work/korv.ini"
echo
echo "== The whole list, scanned: korv-cli check demo/names.txt"
build/korv-cli check demo/names.txt --settings "$work/korv.ini" --format tsv |
    cut -f 1,4,13,15
