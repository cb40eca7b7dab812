% Whois service of the demo registry of the regional zones
% (msk.ru, spb.ru, msk.su, spb.su, com.ru)

Domain Name: PEKARNYA-NA-ARBATE.MSK.RU
Domain ID: D5531207-MSK
Created Date: 2016-04-11T10:12:33Z
Updated Date: 2026-04-02T07:45:10Z
Registry Expiry Date: 2027-04-11T10:12:33Z
Sponsoring Registrar: Sample Registrar Moscow
Domain Status: ok
Registrant Name: Private Person
Registrant Organization: OOO "Pekarnya na Arbate"
Registrant Email: info@pekarnya-demo.example
Name Server: ns1.hosting-demo.net
Name Server: ns2.hosting-demo.net

>>> Last update of WHOIS database: 2026-12-12T03:00:00Z <<<
