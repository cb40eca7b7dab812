# Sourced by the demo scripts: builds Korv, starts fakewhois and the loopback RDAP server
# (HTTPS, with a certificate made here) with the demo replies and writes "$work/korv.ini"
# pointing every whois server at them. Sets $work and $port.
scripts/build.sh build >&2

work=$(mktemp -d)
trap 'kill "$server" "$rdapserver" 2>/dev/null || true; rm -rf "$work"' EXIT
coproc FAKE { exec build/fakewhois --port 0 --replies demo/replies; }
server=$FAKE_PID
read -r port <&"${FAKE[0]}"
sh tools/fakerdap/make-test-certs.sh "$work/certs"
build/fakerdap --port 0 --replies demo/rdap --cert "$work/certs/server.pem" \
    --key "$work/certs/server.key" >"$work/rdap.port" &
rdapserver=$!
until [ -s "$work/rdap.port" ]; do sleep 0.05; done
read -r rdapport <"$work/rdap.port"

{
    echo "[WhoisServers]"
    # Every record of the table: port-43 ones at fakewhois, RDAP ones at fakerdap.
    build/korv-cli servers | python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(line)
    target = sys.argv[2] if r["protocol"] == "rdap" else sys.argv[1]
    print("Host%d=%s" % (r["index"], target))' "127.0.0.1:$port" "https://127.0.0.1:$rdapport/"
    echo "[Network]"
    echo "CaFile=$work/certs/ca.pem"
    # The information panels ask the product's host; the demo stays on this machine.
    echo "[InfoServer]"
    echo "Host=127.0.0.1:9"
} >"$work/korv.ini"
