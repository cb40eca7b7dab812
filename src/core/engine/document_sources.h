#pragma once
// What a document records about the data sources, taken from the running scan.

#include <string>
#include <vector>

#include "model/document_file.h"

namespace korv {

class TDomainItems;
class TKorvScanner;
class TScanManager;

DocumentSourceInfo DescribeSource(const TKorvScanner& source);
// Every source of the manager, in source order.
std::vector<DocumentSourceInfo> DescribeSources(const TScanManager& manager);

// SaveDocument with the manager's sources described.
bool SaveDocument(const TDomainItems& list, const TScanManager& manager, const std::string& path,
                  std::string& error);

} // namespace korv
