# Sourced by the demo scripts: builds Korv, starts fakewhois with the demo replies and
# writes "$work/korv.ini" pointing every whois server at it. Sets $work and $port.
scripts/build.sh build >&2

work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
coproc FAKE { exec build/fakewhois --port 0 --replies demo/replies; }
server=$FAKE_PID
read -r port <&"${FAKE[0]}"

{
    echo "[WhoisServers]"
    for i in 0 1 2 3 4 5 6 7 8 9; do echo "Host$i=127.0.0.1:$port"; done
    # The information panels ask the product's host; the demo stays on this machine.
    echo "[InfoServer]"
    echo "Host=127.0.0.1:9"
} >"$work/korv.ini"
