// korv-cli check: the desktop program's "Scan all domains" on the command line.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/sources.h"
#include "arg_parser.h"
#include "base/text_utils.h"
#include "cell_json.h"
#include "command.h"
#include "engine/document_sources.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "json_text.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/field_types.h"
#include "model/list_import.h"
#include "name_lists.h"
#include "output.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"

namespace korv::cli {
namespace {

// The signal that asked the scan to stop, 0 for none. The handler stays in place until
// the document and the settings are saved: a second Ctrl+C must not kill a save.
volatile std::sig_atomic_t interruptSignal = 0;

// Only records the signal number; the scan loop in RunCheck polls interruptSignal and reacts
// outside the handler.
void onInterrupt(int signal) {
    interruptSignal = signal;
}

// The constructor clears any earlier signal and routes SIGINT and SIGTERM to onInterrupt, keeping
// the previous handlers; the destructor puts them back. Copying is deleted so the restore happens
// exactly once.
class InterruptHandlers {
public:
    InterruptHandlers() {
        interruptSignal = 0;
        previousInt_ = std::signal(SIGINT, onInterrupt);
        previousTerm_ = std::signal(SIGTERM, onInterrupt);
    }
    ~InterruptHandlers() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    InterruptHandlers(const InterruptHandlers&) = delete;
    InterruptHandlers& operator=(const InterruptHandlers&) = delete;

private:
    void (*previousInt_)(int) = SIG_DFL;
    void (*previousTerm_)(int) = SIG_DFL;
};

// A long scan saves its document this often (--save-every), so a crash loses at most this
// much work.
constexpr long long kDocumentSaveSeconds = 60;

struct Progress {
    int done = 0, queued = 0, total = 0;
};

// Counts the rows that are not deleted. A row is done when its state is 0 or more, or is one of
// the four final error codes; rcWait4Request counts as queued; any other negative state counts
// only in total.
Progress countRows(const TDomainItems& list, int stateField) {
    Progress p;
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.IsDeleted(row)) continue;
        ++p.total;
        const int state = list.GetInt(row, stateField);
        if (state >= 0 || state == rcErrNotAccess || state == rcErrBanned ||
            state == rcErrNotRecogn || state == rcErrNoServer)
            ++p.done;
        else if (state == rcWait4Request)
            ++p.queued;
    }
    return p;
}

void showProgress(const TScanManager& manager, const TDomainItems& list, double seconds) {
    // The first field column of source 0 is the state column, the same column printResults reads.
    const Progress p = countRows(list, manager.Source(0).FieldColumn(0));
    std::string workers;
    for (int s = 0; s < manager.SourceCount(); ++s)
        workers += " " + manager.Source(s).Caption + ":" +
                   std::to_string(manager.Source(s).RunningCount());
    // The leading \r and the trailing spaces redraw the same terminal line, covering the tail of a
    // longer earlier line.
    std::fprintf(stderr, "\r%d/%d done, workers%s, %d waiting their turn, %.0f s   ", p.done,
                 p.total, workers.c_str(), p.queued, seconds);
    std::fflush(stderr);
}

// Tabs and line breaks become spaces (they would split the table); every other control
// character is escaped as in JSON, so a reply cannot drive the user's terminal, and
// direction controls are written out, so that they cannot reorder what the user reads.
std::string tsvText(std::string_view raw) {
    const std::string text = VisibleBidiControls(raw);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || c == '\r' || c == '\n') {
            out += ' ';
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Goes through CellJson so that TSV and JSONL agree: null becomes an empty cell, a string is
// unwrapped, and a number is written as JSON text, such as 46000.5.
std::string cellTsv(const TDomainItems& list, int row, int field) {
    nlohmann::json value = CellJson(list, row, field);
    return tsvText(value.is_null()     ? std::string()
                   : value.is_string() ? value.get<std::string>()
                                       : value.dump());
}

// Both formats list the four fixed columns and then the whois source's fields in order. Deleted
// rows are skipped, and the loop stops once output has failed, for example on a closed pipe.
void printResults(const TScanManager& manager, const TDomainItems& list, bool tsv) {
    const TKorvScanner& whois = manager.Source(0);
    const int stateField = whois.FieldColumn(0);
    if (tsv) {
        std::string header = "domain\tzone\tstate\tstateText";
        for (int i = 0; i < whois.FieldCount(); ++i)
            header += "\t" + tsvText(whois.Field(i).name);
        Out().line(header);
    }
    std::string line;
    for (int row = 0; row < list.RowCount() && !Out().failed(); ++row) {
        if (list.IsDeleted(row)) continue;
        const int state = list.GetInt(row, stateField);
        const std::string zone(ZoneName(list.GetInt(row, TDomainItems::kZoneField)));
        if (tsv) {
            line = tsvText(list.FullName(row)) + '\t' + zone + '\t' + std::to_string(state) + '\t' +
                   tsvText(StateText(state));
            for (int i = 0; i < whois.FieldCount(); ++i)
                line += '\t' + cellTsv(list, row, whois.FieldColumn(i));
            Out().line(line);
            continue;
        }
        nlohmann::json out = {{"domain", JsonText(list.FullName(row))},
                              {"zone", zone},
                              {"state", state},
                              {"stateText", StateText(state)}};
        for (int i = 0; i < whois.FieldCount(); ++i)
            out[whois.Field(i).name] = CellJson(list, row, whois.FieldColumn(i));
        Out().line(out.dump());
    }
}

} // namespace

int RunCheck(const Args& args) {
    ArgParser parser(
        {"--settings", "--max-threads", "--timeout", "--format", "--document", "--save-every"});
    if (!parser.parse(args)) return BadInput(parser.error());
    // -1 marks an option that was not given, because intValue leaves the value as it is; the
    // overrides at 656 and 657 apply only to positive values.
    long long maxThreads = -1, timeout = -1, saveSeconds = kDocumentSaveSeconds;
    if (!parser.intValue("--max-threads", 1, 10000, maxThreads) ||
        !parser.intValue("--timeout", 1, 3600000, timeout) ||
        !parser.intValue("--save-every", 1, 86400, saveSeconds))
        return BadInput(parser.error());
    const std::string format = parser.value("--format").value_or("jsonl");
    if (format != "jsonl" && format != "tsv")
        return BadInput("--format must be jsonl or tsv, not \"" + format + "\"");

    // With a document, names come from it and from the list files given (no stdin).
    const std::optional<std::string> documentPath = parser.value("--document");
    const bool documentExists = documentPath && std::filesystem::exists(*documentPath);
    if (documentPath && !documentExists && parser.positional().empty())
        return BadInput(*documentPath + ": no such document (give name lists to start one)");
    TDomainArray names;
    std::string error;
    // With a document and no lists, ReadNameLists is not called, so stdin is not read. Without a
    // document, an empty list of files is still passed to it.
    if ((!documentPath || !parser.positional().empty()) &&
        !ReadNameLists(parser.positional(), names, error))
        return BadInput(error);

    const std::string settingsPath =
        parser.value("--settings").value_or(DefaultSettingsPath(ProgramFolder() + "/korv-cli"));
    IniFile settings(settingsPath);
    if (!settings.error().empty()) return BadInput(settings.error());

    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TOptionsRec options;
    // Each setting that was clamped is reported but does not stop the run.
    for (const ClampedSetting& clamp : ReadOptions(settings, options, manager))
        std::fprintf(stderr, "korv-cli: settings: %s\n", DescribeClamp(clamp).c_str());
    // Kept so that the command-line overrides can be undone before WriteOptions saves the
    // settings.
    const int savedMaxThreads = manager.MaxThreads;
    const int savedTimeout = manager.Source(0).TimeOut;
    if (maxThreads > 0) manager.MaxThreads = int(maxThreads);
    if (timeout > 0) manager.Source(0).TimeOut = int(timeout);
    if (const std::string why = NoWorkerReason(manager); !why.empty())
        return BadInput("no scan can start: " + why);

    TDomainItems& list = manager.NewList();
    // The document is loaded before AddNames, so names from the lists join the rows it already
    // holds.
    if (documentExists && LoadDocument(list, *documentPath, error) != dlSuccess)
        return BadInput(error);
    list.AddNames(names, -1);
    ScanControl control(manager, list);

    // Created after loading and destroyed at return, so it still covers the final saves of the
    // document and the settings.
    const InterruptHandlers handlers; // until everything is saved
    // The progress line, and the line break before a save error, appear only when stderr is a
    // terminal.
    const bool live = ::isatty(STDERR_FILENO);
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto nextTick = started;
    auto nextShow = started;
    const auto saveInterval = std::chrono::seconds(saveSeconds);
    auto nextSave = started + saveInterval;
    bool stopped = false;
    bool saveFailureShown = false;

    // A document keeps what earlier runs found: scan only the rows not known yet, so an
    // interrupted scan resumes where it stopped.
    control.StartScan(false, documentPath.has_value());
    // Each turn runs the dispatcher for about 10 ms, then checks for an interrupt, the tick, the
    // periodic save and the progress display.
    while (!control.PassesDone()) {
        dispatcher.runFor(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        // StopScan is called once; after that the loop only waits for the workers to finish.
        if (interruptSignal != 0 && !stopped) {
            control.StopScan();
            stopped = true;
        }
        // The loop ends as soon as the stopped manager is idle, without waiting for PassesDone.
        if (stopped && !manager.IsScanning()) break;
        if (now >= nextTick) {
            control.Tick();
            nextTick = now + std::chrono::milliseconds(ScanControl::kTickMs);
        }
        if (documentPath && now >= nextSave) {
            // Only the first failed periodic save is reported, and later failures are silent.
            if (!SaveDocument(list, manager, *documentPath, error) && !saveFailureShown) {
                std::fprintf(stderr, "%skorv-cli: could not save the document: %s\n",
                             live ? "\n" : "", error.c_str());
                saveFailureShown = true;
            }
            // The next save is timed from the end of this one, so a slow save does not cause saves
            // back to back.
            nextSave = Clock::now() + saveInterval;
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

    bool saved = true;
    // The document is also saved after an interrupt; because the handlers are still installed, a
    // second Ctrl+C only sets the flag.
    if (documentPath && !SaveDocument(list, manager, *documentPath, error)) {
        std::fprintf(stderr, "korv-cli: could not save the document: %s\n", error.c_str());
        saved = false;
    }

    // Results are printed after the document has been saved.
    printResults(manager, list, format == "tsv");
    Out().flush();

    // Command-line overrides are for this run only.
    manager.MaxThreads = savedMaxThreads;
    manager.Source(0).TimeOut = savedTimeout;
    WriteOptions(settings, options, manager);
    if (!settings.save()) {
        std::fprintf(stderr, "korv-cli: could not save the settings: %s\n",
                     settings.error().c_str());
        saved = false;
    }
    if (stopped) std::fprintf(stderr, "korv-cli: scan stopped\n");
    // As a shell reports a command ended by that signal.
    if (interruptSignal != 0) return 128 + int(interruptSignal);
    return saved ? kExitOk : kExitFailure;
}

static const CommandRegistration registration{
    "check", RunCheck,
    "[FILE...] [--document FILE.krv [--save-every SECONDS]] [--settings FILE] [--max-threads N] "
    "[--timeout MS] [--format jsonl|tsv]"};

} // namespace korv::cli
