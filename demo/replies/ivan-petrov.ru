% Whois service of the demo registry of the Russian zones
% Queries are answered for study purposes only.
% Terms of use: see the registry's documents (in Russian).

domain:        IVAN-PETROV.RU
nserver:       ns1.hosting-demo.net.
nserver:       ns2.hosting-demo.net.
state:         REGISTERED, DELEGATED, UNVERIFIED
person:        Private Person
registrar:     SAMPLE-REG-RU
admin-contact: https://sample-registrar.example/contact
created:       2019-02-27T21:00:00Z
paid-till:     2027-02-27T21:00:00Z
free-date:     2027-03-31
source:        TCI

Last updated on 2026-12-12T03:00:00Z
