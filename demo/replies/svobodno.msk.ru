% Whois service of the demo registry of the regional zones
% (msk.ru, spb.ru, msk.su, spb.su, com.ru)

Domain not found.

>>> Last update of WHOIS database: 2026-12-12T03:00:00Z <<<
