   Domain Name: NORTHWIND-TRADING.COM
   Registry Domain ID: 2210480917_DOMAIN_COM-VRSN
   Registrar WHOIS Server: whois.registrar-demo.example
   Registrar URL: http://www.registrar-demo.example
   Updated Date: 2026-03-02T08:14:51Z
   Creation Date: 2017-09-05T15:22:10Z
   Registry Expiry Date: 2027-09-05T15:22:10Z
   Registrar: Registrar Demo, LLC
   Registrar IANA ID: 4921
   Registrar Abuse Contact Email: abuse@registrar-demo.example
   Registrar Abuse Contact Phone: +1.5550100200
   Domain Status: clientDeleteProhibited https://icann.org/epp#clientDeleteProhibited
   Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited
   Domain Status: clientUpdateProhibited https://icann.org/epp#clientUpdateProhibited
   Name Server: NS1.HOSTING-DEMO.NET
   Name Server: NS2.HOSTING-DEMO.NET
   DNSSEC: unsigned
   URL of the ICANN Whois Inaccuracy Complaint Form: https://www.icann.org/wicf/
>>> Last update of whois database: 2026-12-12T03:00:00Z <<<

For more information on Whois status codes, please visit https://icann.org/epp

NOTICE: This is a demonstration reply. The expiration date shown is the date the
registrar's sponsorship of the name in the registry is currently set to end; the
registrant's agreement with the registrar may differ.

TERMS OF USE: The data above are made up for a demonstration and describe no real
registration. Do not query this service by automated high-volume processes.

The Registry database contains ONLY .COM, .NET, .EDU domains and
Registrars.
