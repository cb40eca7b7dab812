/*
 * Builds one scanner for each registry entry and owns every domain list made through NewList. Each
 * scanner gets its registry index, its texts and a pointer back to the manager. A new list gets
 * columns built from every source's field specs, which are handed back to the scanners, plus
 * callbacks that start a worker for an offered row and name servers through the first source.
 * IsScanning, HasBans and ClearBans look only at the first source, while settings, shutdown and
 * WorkersEnded cover every source.
 */
#include "engine/scan_manager.h"

#include "model/domain_items.h"
#include "settings/ini_file.h"

namespace korv {

TScanManager::TScanManager(Dispatcher& dispatcher, std::vector<SourceRegistryEntry> sources)
    : dispatcher_(dispatcher), registry_(std::move(sources)) {
    for (size_t i = 0; i < registry_.size(); ++i) {
        auto source = registry_[i].create();
        source->Manager = this;
        source->SourceIndex = int(i);
        source->SourceUrl = registry_[i].sourceUrl;
        source->Caption = registry_[i].caption;
        source->Name = registry_[i].name;
        sources_.push_back(std::move(source));
    }
}

TScanManager::~TScanManager() {
    // Workers walk the lists: they end before the lists go.
    for (auto& source : sources_)
        source->ShutdownQuietly();
    // Lists are freed before sources, and only after every source has been shut down above.
    lists_.clear();
    sources_.clear();
}

TDomainItems& TScanManager::NewList() {
    lists_.push_back(std::make_unique<TDomainItems>());
    TDomainItems& list = *lists_.back();
    std::vector<std::vector<SourceFieldSpec>> fieldSpecs;
    for (const auto& source : sources_)
        fieldSpecs.push_back(source->Fields());
    const auto& columns = list.BuildFields(fieldSpecs);
    for (size_t s = 0; s < sources_.size(); ++s) {
        for (size_t i = 0; i < columns[s].size(); ++i)
            sources_[s]->SetFieldColumn(int(i), columns[s][i]);
        list.SetSourceEnabled(int(s), sources_[s]->Active);
    }
    // The callback keeps a reference to the list, which stays valid because lists_ owns it until
    // the manager is destroyed.
    list.SetRowOffer([this, &list](int row, int source) { Source(source).StartWorker(list, row); });
    if (!sources_.empty())
        list.SetServerNames([this](int server) { return Source(0).ServerName(server); });
    return list;
}

void TScanManager::LoadSettings(const IniFile& ini) {
    // The current value is passed as the default, so a missing key leaves MaxThreads unchanged.
    MaxThreads = int(ini.readInteger("Scanning", "MaxThreads", MaxThreads));
    for (auto& source : sources_)
        source->LoadSettings(ini);
}

void TScanManager::SaveSettings(IniFile& ini) const {
    ini.writeInteger("Scanning", "MaxThreads", MaxThreads);
    for (const auto& source : sources_)
        source->SaveSettings(ini);
}

bool TScanManager::IsScanning() const {
    return !sources_.empty() && sources_[0]->IsRunning();
}

bool TScanManager::HasBans() const {
    return !sources_.empty() && sources_[0]->HasBans();
}

void TScanManager::ClearBans() {
    if (!sources_.empty()) sources_[0]->ClearBans();
}

std::string TScanManager::BannedSourceNames() const {
    std::string names;
    for (const auto& source : sources_)
        if (source->HasBans()) names += (names.empty() ? "" : ", ") + source->Name;
    return names;
}

void TScanManager::Shutdown() {
    for (auto& source : sources_)
        source->Shutdown();
}

long long TScanManager::WorkersEnded() const {
    long long ended = 0;
    for (const auto& source : sources_)
        ended += source->WorkersEnded();
    return ended;
}

void TScanManager::ResetPassCounts() {
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i]->Active) sources_[i]->PassCount = registry_[i].passCount;
}

} // namespace korv
