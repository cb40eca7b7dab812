% Whois service of the demo registry of the Russian zones
% Queries are answered for study purposes only.
% Terms of use: see the registry's documents (in Russian).

No entries found for the selected source(s).

Last updated on 2026-12-12T03:00:00Z
