#!/usr/bin/env python3
"""Runs `korv-cli analyze` over saved real whois replies and prints how many
verdicts agree with the state each reply was collected as.

Each row of the folder's INVENTORY.tsv names a reply file, the state the
collection filed it under and, where known, the creation and expiry dates. Replies
of the built-in servers are read as those servers' replies; every other reply as a
reply of the record that serves its zone (korv-cli picks it).

    tools/measure_analysis.py [--fixtures DIR] [--cli PATH] [--today YYYY-MM-DD] [--list]

The replies are snapshots of past years, so by default "today" is 2000-01-01:
no expiry date counts as passed and a registered name stays registered.
"""

import argparse
import collections
import csv
import json
import os
import re
import subprocess
import sys

# Host of a built-in server -> (server index, zone when the reply does not name one).
HOSTS = {
    "whois.tcinet.ru": (0, "ru"),
    "whois.ripn.net": (0, "ru"),
    "whois.nic.ru": (2, "ru"),
    "whois.verisign-grs.com": (7, "com"),
    "whois.crsnic.net": (8, "com"),
}
BUILT_IN_ZONES = {
    0: {"ru", "su", "xn--p1ai", "org.ru", "net.ru", "pp.ru"},
    2: {"ru", "su", "xn--p1ai", "org.ru", "net.ru", "pp.ru"},
    7: {"com"},
    8: {"com"},
}
# Other hosts -> the zone of their replies when the reply does not name one.
HOST_ZONES = {
    "whois.cira.ca": "ca", "whois.denic.de": "de", "whois.dns.be": "be", "whois.dns.pl": "pl",
    "whois.domain-registry.nl": "nl", "whois.domain.kg": "kg", "whois.kg": "kg",
    "whois.eu": "eu", "whois.iis.se": "se", "whois.in.ua": "in.ua", "whois.jprs.jp": "jp",
    "whois.kr": "kr", "whois.nic.ch": "ch", "whois.nic.io": "io", "whois.nic.it": "it",
    "whois.nic.kz": "kz", "whois.nic.name": "name", "whois.nic.uk": "uk",
    "whois.registro.br": "br", "whois.tld.ee": "ee", "whois.ua": "ua",
}

# Zones served by the same host as the key.
HOST_ZONE_FAMILY = {
    "uk": {"uk", "co.uk", "org.uk", "me.uk"},
    "pl": {"pl", "org.pl", "com.pl", "info.pl", "net.pl"},
    "kz": {"kz", "com.kz", "net.kz", "org.kz"},
    "br": {"br", "com.br", "eco.br", "emp.br", "net.br", "blog.br", "flog.br", "vlog.br",
           "wiki.br", "tv.br", "pro.br"},
    "ua": {"ua", "org.ua", "net.ua", "com.ua", "kiev.ua"},
}

# State the collection filed a reply under -> the verdicts that agree with it.
REGISTERED = {1, 2, 4, 5, 6}
EXPECTED = {
    "available": {0},
    "available(available_limited)": {0},
    "clienthold": REGISTERED,
    "graceperiod": REGISTERED,
    "inactive": REGISTERED,
    "suspended": REGISTERED,
    "invalid": {-7},
    "error": {-7},
    "registered": {1, 2, 4},
    "pending-delete": {6},
    "redemption": {5},
    "reserved": {7},
    "unavailable": {7},
    "invalid-request": {-7},
    "server-unavailable": {-7},
    "rate-limit": {-6},
}

# Replies that are not a registry's answer about a domain.
NOT_A_REGISTRY_REPLY = ("REGISTRAR-level reply", "IANA whois reply")

STATE_NAMES = {0: "free", 1: "not delegated", 2: "registered", 3: "registering",
               4: "not renewed", 5: "redemption", 6: "pending delete", 7: "unavailable",
               -6: "ban", -7: "unrecognised"}


def default_paths():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    fixtures = os.path.normpath(os.path.join(repo, "..", "shared", "fixtures", "whois"))
    cli = None
    for build in sorted(os.listdir(repo)):
        for candidate in (os.path.join(repo, build, "korv-cli"),
                          os.path.join(repo, build, "src", "cli", "korv-cli")):
            if build.startswith("build") and not cli and os.access(candidate, os.X_OK):
                cli = candidate
    return fixtures, cli


def known_zones(cli):
    out = subprocess.run([cli, "zones"], capture_output=True, text=True, check=True).stdout
    return {line.split("\t")[1] for line in out.splitlines() if "\t" in line}


def zone_of(row, zones, default):
    """The zone of the queried name: from the reply's domain, else from the file
    name or a folder named after the zone, else the host's usual zone."""
    candidates = [row["domain_in_reply"]]
    path = row["reply_file"]
    name = re.sub(r"\.txt$", "", os.path.basename(path))
    if name != "input":
        candidates.append(name)
    candidates.extend(reversed(path.split("/")[:-1]))
    for text in candidates:
        text = text.strip().strip(".").lower()
        labels = text.split(".")
        for i in range(len(labels)):
            suffix = ".".join(labels[i:])
            if suffix in zones:
                return suffix
        for part in re.split(r"[_/]", text):
            if part in zones:
                return part
            if part == "xnplai":
                return "xn--p1ai"
    return default


def first_date(text):
    match = re.search(r"\d{4}-\d{2}-\d{2}", text or "")
    return match.group(0) if match else None


def analyze(cli, server, zone, path, today):
    command = [cli, "analyze", "--zone", zone, "--today", today, path]
    if server is not None:
        command += ["--server", str(server)]
    run = subprocess.run(command, capture_output=True)
    if run.returncode != 0:
        raise RuntimeError(f"{path}: {run.stderr.decode(errors='replace').strip()}")
    return json.loads(run.stdout)


def main():
    fixtures, cli = default_paths()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fixtures", default=fixtures)
    parser.add_argument("--cli", default=cli)
    parser.add_argument("--today", default="2000-01-01")
    parser.add_argument("--list", action="store_true", help="list every disagreeing reply")
    args = parser.parse_args()
    if not args.cli or not os.access(args.cli, os.X_OK):
        sys.exit("korv-cli not found; build it or pass --cli")
    inventory = os.path.join(args.fixtures, "INVENTORY.tsv")
    if not os.path.exists(inventory):
        sys.exit(f"no {inventory}")
    zones = known_zones(args.cli)

    per_host = collections.OrderedDict()
    wrong = []
    with open(inventory, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            host = row["host"]
            t = per_host.setdefault(host, collections.Counter())
            expected_state = row["state(by name)"]
            expected = EXPECTED.get(expected_state)
            if expected is None and expected_state.startswith("registered"):
                expected = REGISTERED
            if any(n in row["note"] for n in NOT_A_REGISTRY_REPLY) or expected is None:
                t["skipped"] += 1
                continue
            server, default_zone = HOSTS.get(host, (None, HOST_ZONES.get(host)))
            zone = zone_of(row, zones, default_zone)
            # A reply of another host is about a zone that host serves, whatever its file
            # is called ("property_status_ok" is no reply about .property).
            if server is None and zone not in HOST_ZONE_FAMILY.get(default_zone, {default_zone}):
                zone = default_zone
            if server is not None and zone not in BUILT_IN_ZONES[server]:
                server = None
            path = os.path.join(args.fixtures, host, row["collection"], row["reply_file"])
            result = analyze(args.cli, server, zone, path, args.today)
            t["replies"] += 1
            if result["state"] in expected:
                t["right"] += 1
            else:
                t["wrong"] += 1
                if result["state"] == 0:
                    t["wrongly free"] += 1
                wrong.append((host, row["collection"], row["reply_file"], zone, expected_state,
                              STATE_NAMES.get(result["state"], result["state"])))
            for field, column in (("created", "exp_created"), ("paidTill", "exp_expires")):
                want = first_date(row[column])
                if not want:
                    continue
                t[f"{field} known"] += 1
                if first_date(result[field] or "") == want:
                    t[f"{field} right"] += 1

    header = f"{'host':24} {'replies':>7} {'right':>5} {'wrong':>5} {'as free':>7} " \
             f"{'skipped':>7} {'created':>9} {'expires':>9}"
    print(header)
    print("-" * len(header))
    total = collections.Counter()
    for host, t in per_host.items():
        total.update(t)
        print(f"{host:24} {t['replies']:>7} {t['right']:>5} {t['wrong']:>5} {t['wrongly free']:>7} "
              f"{t['skipped']:>7} {t['created right']:>4}/{t['created known']:<4} "
              f"{t['paidTill right']:>4}/{t['paidTill known']:<4}")
    print("-" * len(header))
    share = 100.0 * total['right'] / max(1, total['replies'])
    print(f"{'all':24} {total['replies']:>7} {total['right']:>5} {total['wrong']:>5} "
          f"{total['wrongly free']:>7} "
          f"{total['skipped']:>7} {total['created right']:>4}/{total['created known']:<4} "
          f"{total['paidTill right']:>4}/{total['paidTill known']:<4}")
    print(f"right: {share:.1f} %; as free: replies filed otherwise but read as free")
    print("(created, expires: dates equal to the collection's expected day / replies with one)")
    if args.list and wrong:
        print("\ndisagreeing verdicts:")
        for host, collection, reply_file, zone, expected, got in wrong:
            print(f"  {host}/{collection}/{reply_file} [{zone}]: filed as {expected}, read as {got}")


if __name__ == "__main__":
    main()
