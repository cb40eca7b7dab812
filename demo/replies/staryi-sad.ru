% Whois service of the demo registry of the Russian zones
% Queries are answered for study purposes only.
% Terms of use: see the registry's documents (in Russian).

domain:        STARYI-SAD.RU
state:         REGISTERED, NOT DELEGATED, VERIFIED
org:           IP Sadovnikova A. V.
registrar:     DEMOREG-RU
admin-contact: https://demoreg.example/whois
created:       2015-11-19T21:00:00Z
paid-till:     2026-11-19T21:00:00Z
free-date:     2026-12-21
source:        TCI

Last updated on 2026-12-12T03:00:00Z
