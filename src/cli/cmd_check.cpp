// korv-cli check: the desktop program's "Scan all domains" on the command line.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "arg_parser.h"
#include "cell_json.h"
#include "command.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "json_text.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/field_types.h"
#include "model/list_import.h"
#include "name_lists.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "whois/whois_servers.h"

namespace korv::cli {
namespace {

std::atomic<bool> interrupted{false};

void onInterrupt(int) {
    interrupted.store(true);
}

struct Progress {
    int done = 0, queued = 0, total = 0;
};

Progress countRows(const TDomainItems& list, int stateField) {
    Progress p;
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.IsDeleted(row)) continue;
        ++p.total;
        const int state = list.getInt(row, stateField);
        if (state >= 0 || state == rcErrNotAccess || state == rcErrBanned ||
            state == rcErrNotRecogn)
            ++p.done;
        else if (state == rcWait4Request)
            ++p.queued;
    }
    return p;
}

void showProgress(const TScanManager& manager, const TDomainItems& list, double seconds) {
    const Progress p = countRows(list, manager.Source(0).FieldColumn(0));
    std::string workers;
    for (int s = 0; s < manager.SourceCount(); ++s)
        workers += " " + manager.Source(s).Caption + ":" +
                   std::to_string(manager.Source(s).RunningCount());
    std::fprintf(stderr, "\r%d/%d done, workers%s, %d waiting their turn, %.0f s   ", p.done,
                 p.total, workers.c_str(), p.queued, seconds);
    std::fflush(stderr);
}

std::string cellTsv(const TDomainItems& list, int row, int field) {
    nlohmann::json value = CellJson(list, row, field);
    std::string text = value.is_null()     ? std::string()
                       : value.is_string() ? value.get<std::string>()
                                           : value.dump();
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

void printResults(const TScanManager& manager, const TDomainItems& list, bool tsv) {
    const TKorvScanner& whois = manager.Source(0);
    const int stateField = whois.FieldColumn(0);
    if (tsv) {
        std::cout << "domain\tzone\tstate\tstateText";
        for (int i = 0; i < whois.FieldCount(); ++i)
            std::cout << '\t' << whois.Field(i).name;
        std::cout << '\n';
    }
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.IsDeleted(row)) continue;
        const int state = list.getInt(row, stateField);
        const std::string zone(ZoneName(list.getInt(row, TDomainItems::kZoneField)));
        if (tsv) {
            std::cout << list.FullName(row) << '\t' << zone << '\t' << state << '\t'
                      << StateText(state);
            for (int i = 0; i < whois.FieldCount(); ++i)
                std::cout << '\t' << cellTsv(list, row, whois.FieldColumn(i));
            std::cout << '\n';
            continue;
        }
        nlohmann::json out = {{"domain", JsonText(list.FullName(row))},
                              {"zone", zone},
                              {"state", state},
                              {"stateText", StateText(state)}};
        for (int i = 0; i < whois.FieldCount(); ++i)
            out[whois.Field(i).name] = CellJson(list, row, whois.FieldColumn(i));
        std::cout << out.dump() << '\n';
    }
}

} // namespace

int RunCheck(const Args& args) {
    ArgParser parser({"--settings", "--max-threads", "--timeout", "--format", "--document"});
    if (!parser.parse(args)) return BadInput(parser.error());
    long long maxThreads = -1, timeout = -1;
    if (!parser.intValue("--max-threads", 1, 10000, maxThreads) ||
        !parser.intValue("--timeout", 1, 3600000, timeout))
        return BadInput(parser.error());
    const std::string format = parser.value("--format").value_or("jsonl");
    if (format != "jsonl" && format != "tsv")
        return BadInput("--format must be jsonl or tsv, not \"" + format + "\"");

    // With a document, names come from it and from the list files given (no stdin).
    const std::optional<std::string> documentPath = parser.value("--document");
    TDomainArray names;
    std::string error;
    if ((!documentPath || !parser.positional().empty()) &&
        !ReadNameLists(parser.positional(), names, error))
        return BadInput(error);

    const std::string settingsPath =
        parser.value("--settings").value_or(DefaultSettingsPath(ProgramFolder() + "/korv-cli"));
    IniFile settings(settingsPath);
    if (!settings.error().empty()) return BadInput(settings.error());
    LoadServerHostOverrides(settings);

    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher);
    manager.LoadSettings(settings);
    const int savedMaxThreads = manager.MaxThreads;
    const int savedTimeout = manager.Source(0).TimeOut;
    if (maxThreads > 0) manager.MaxThreads = int(maxThreads);
    if (timeout > 0) manager.Source(0).TimeOut = int(timeout);

    TDomainItems& list = manager.NewList();
    if (documentPath && std::filesystem::exists(*documentPath) &&
        LoadDocument(list, *documentPath, error) != dlSuccess)
        return BadInput(error);
    list.AddNames(names, -1);
    ScanControl control(manager, list);

    interrupted.store(false);
    auto previousInt = std::signal(SIGINT, onInterrupt);
    auto previousTerm = std::signal(SIGTERM, onInterrupt);
    const bool live = ::isatty(STDERR_FILENO);
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto nextTick = started;
    auto nextShow = started;
    bool stopped = false;

    // A document keeps what earlier runs found: scan only the rows not known yet, so an
    // interrupted scan resumes where it stopped.
    control.StartScan(false, documentPath.has_value());
    while (!control.PassesDone()) {
        dispatcher.runFor(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        if (interrupted.load() && !stopped) {
            control.StopScan();
            stopped = true;
        }
        if (stopped && !manager.IsScanning()) break;
        if (now >= nextTick) {
            control.Tick();
            nextTick = now + std::chrono::milliseconds(ScanControl::kTickMs);
        }
        if (live && now >= nextShow) {
            showProgress(manager, list, std::chrono::duration<double>(now - started).count());
            nextShow = now + std::chrono::milliseconds(250);
        }
    }
    if (live) {
        showProgress(manager, list, std::chrono::duration<double>(Clock::now() - started).count());
        std::fputc('\n', stderr);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    bool documentSaved = true;
    if (documentPath && !SaveDocument(list, manager, *documentPath, error)) {
        std::fprintf(stderr, "korv-cli: could not save the document: %s\n", error.c_str());
        documentSaved = false;
    }

    printResults(manager, list, format == "tsv");
    std::cout.flush();

    // Command-line overrides are for this run only.
    manager.MaxThreads = savedMaxThreads;
    manager.Source(0).TimeOut = savedTimeout;
    manager.SaveSettings(settings);
    if (!settings.save()) {
        std::fprintf(stderr, "korv-cli: could not save the settings: %s\n",
                     settings.error().c_str());
        return kExitFailure;
    }
    if (stopped) std::fprintf(stderr, "korv-cli: scan stopped\n");
    return documentSaved ? kExitOk : kExitFailure;
}

static const CommandRegistration registration{
    "check", RunCheck,
    "[FILE...] [--document FILE.krv] [--settings FILE] [--max-threads N] [--timeout MS] "
    "[--format jsonl|tsv]"};

} // namespace korv::cli
