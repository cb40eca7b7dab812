% Whois service of the demo registry of the Russian zones
% Queries are answered for study purposes only.
% Terms of use: see the registry's documents (in Russian).

domain:        SEVERNOE-SIYANIE.RU
nserver:       ns1.severnoe-siyanie.ru. 192.0.2.53
nserver:       ns2.hosting-demo.net.
state:         REGISTERED, DELEGATED, VERIFIED
org:           OOO "Severnoe Siyanie"
taxpayer-id:   7700000000
registrar:     DEMOREG-RU
admin-contact: https://demoreg.example/whois
created:       2011-05-16T20:00:00Z
paid-till:     2027-05-16T21:00:00Z
free-date:     2027-06-17
source:        TCI

Last updated on 2026-12-12T03:00:00Z
