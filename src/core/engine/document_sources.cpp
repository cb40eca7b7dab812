/*
 * Builds the per-source descriptions a document stores from a scan manager's live sources. It
 * reads each source's counters, run state, cell grid size and field types, then hands them to the
 * list-based SaveDocument overload.
 */
#include "engine/document_sources.h"

#include "engine/korv_scanner.h"
#include "engine/scan_manager.h"

namespace korv {

DocumentSourceInfo DescribeSource(const TKorvScanner& source) {
    DocumentSourceInfo info;
    info.caption = source.Caption;
    info.name = source.Name;
    info.passCount = source.PassCount.load();
    info.running = source.IsRunning();
    info.slotCount = source.SlotCount();
    info.proxyCount = source.ProxyCount();
    // Only the type of each field is recorded, in field order.
    for (const SourceFieldSpec& field : source.Fields())
        info.fieldTypes.push_back(field.type);
    return info;
}

std::vector<DocumentSourceInfo> DescribeSources(const TScanManager& manager) {
    std::vector<DocumentSourceInfo> sources;
    for (int i = 0; i < manager.SourceCount(); ++i)
        sources.push_back(DescribeSource(manager.Source(i)));
    return sources;
}

bool SaveDocument(const TDomainItems& list, const TScanManager& manager, const std::string& path,
                  std::string& error) {
    return SaveDocument(list, DescribeSources(manager), path, error);
}

} // namespace korv
