#pragma once
// Owns the data sources, made from a registry of them (the program's is
// BuiltInSources in app/sources.h), and the domain lists; reads and writes the
// engine's settings.

#include <memory>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/korv_scanner.h"

namespace korv {

class IniFile;
class TDomainItems;

constexpr int kDefaultMaxThreads = 120;

struct SourceRegistryEntry {
    std::unique_ptr<TKorvScanner> (*create)();
    const char* name;
    const char* caption;
    int passCount;
    const char* sourceUrl;
};

class TScanManager {
public:
    TScanManager(Dispatcher& dispatcher, std::vector<SourceRegistryEntry> sources);
    ~TScanManager();
    TScanManager(const TScanManager&) = delete;
    TScanManager& operator=(const TScanManager&) = delete;

    Dispatcher& EventDispatcher() const { return dispatcher_; }

    int SourceCount() const { return int(sources_.size()); }
    TKorvScanner& Source(int i) const { return *sources_[size_t(i)]; }
    bool IsSourceActive(int i) const { return Source(i).Active; }
    void SetSourceActive(int i, bool active) { Source(i).Active = active; }

    TDomainItems& NewList();
    int ListCount() const { return int(lists_.size()); }
    TDomainItems& List(int i) const { return *lists_[size_t(i)]; }

    int MaxThreads = kDefaultMaxThreads;

    void LoadSettings(const IniFile& ini);
    void SaveSettings(IniFile& ini) const;

    bool IsScanning() const;
    bool HasBans() const;
    void ClearBans();
    // The names of the sources with bans, joined with ", ".
    std::string BannedSourceNames() const;
    void ResetPassCounts();
    // Stops every source for good and joins every worker, raising the rows they
    // changed; no worker outlives it. Idempotent; the program calls it at exit.
    void Shutdown();
    // How many workers have been taken back so far: the pass sweep runs only after
    // this moved.
    long long WorkersEnded() const;

private:
    Dispatcher& dispatcher_;
    std::vector<SourceRegistryEntry> registry_;
    std::vector<std::unique_ptr<TKorvScanner>> sources_;
    std::vector<std::unique_ptr<TDomainItems>> lists_;
};

} // namespace korv
