No match for "BRIGHTFIELD-ORCHARD.COM".
>>> Last update of whois database: 2026-12-12T03:00:00Z <<<

For more information on Whois status codes, please visit https://icann.org/epp

NOTICE: This is a demonstration reply. The expiration date shown is the date the
registrar's sponsorship of the name in the registry is currently set to end; the
registrant's agreement with the registrar may differ.

TERMS OF USE: The data above are made up for a demonstration and describe no real
registration. Do not query this service by automated high-volume processes.

The Registry database contains ONLY .COM, .NET, .EDU domains and
Registrars.
