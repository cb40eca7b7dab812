/*
 * Reads and writes the application options in sections File, DomainList and Help, with the scan
 * manager handling its own settings. Read loads the manager first and then clamps the thread limit
 * and each source's timeout (in a section named by the source's Caption), returning every clamp so
 * the caller can word it with DescribeClamp. NoWorkerReason says why no scan worker can run.
 */
#include "app/options.h"

#include <algorithm>
#include <string_view>

#include "base/text_utils.h"
#include "engine/korv_scanner.h"
#include "engine/scan_manager.h"
#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr const char* kFileSection = "File";
constexpr const char* kDomainListSection = "DomainList";
constexpr const char* kScanningSection = "Scanning";
constexpr const char* kHelpSection = "Help";

// Brings `value` into [low, high]; records the clamp when the file held the key.
int clampSetting(const IniFile& ini, const std::string& section, const char* key, int value,
                 int low, int high, std::vector<ClampedSetting>& clamped) {
    // The entry's stored text is read back from the file, with the value itself as the default.
    // For example, MaxThreads 0 with low 1 gives 1 and the entry {Scanning, MaxThreads, "0", 1}.
    const int used = std::clamp(value, low, high);
    if (used != value)
        clamped.push_back(
            {section, key, ini.readString(section, key, std::to_string(value)), used});
    return used;
}

} // namespace

std::vector<ClampedSetting> ReadOptions(const IniFile& ini, TOptionsRec& options,
                                        TScanManager& manager) {
    options.OpenFileOnRun = ini.readBool(kFileSection, "OpenFileOnRun", options.OpenFileOnRun);
    options.FieldDelimiter =
        ini.readText(kDomainListSection, "FieldDelimiter", options.FieldDelimiter);
    // The help address is replaced only when IsWebAddress accepts the text read.
    if (const std::string help = ini.readText(kHelpSection, "Url", ""); IsWebAddress(help))
        options.HelpUrl = help;
    // Runs before the clamps so that they apply to the values just loaded.
    manager.LoadSettings(ini);

    std::vector<ClampedSetting> clamped;
    manager.MaxThreads = clampSetting(ini, kScanningSection, "MaxThreads", manager.MaxThreads,
                                      kMinMaxThreads, kMaxMaxThreads, clamped);
    for (int i = 0; i < manager.SourceCount(); ++i) {
        TKorvScanner& source = manager.Source(i);
        // TimeOut is read with load() before clamping and assigned back afterwards.
        source.TimeOut = clampSetting(ini, source.Caption, "TimeOut", source.TimeOut.load(),
                                      kMinTimeOutMs, kMaxTimeOutMs, clamped);
    }
    return clamped;
}

void WriteOptions(IniFile& ini, const TOptionsRec& options, const TScanManager& manager) {
    ini.writeBool(kFileSection, "OpenFileOnRun", options.OpenFileOnRun);
    ini.writeText(kDomainListSection, "FieldDelimiter", options.FieldDelimiter);
    manager.SaveSettings(ini);
}

std::string NoWorkerReason(const TScanManager& manager) {
    // For example, "the thread limit (Scanning/MaxThreads) is 0".
    if (manager.MaxThreads < 1)
        return "the thread limit (" + std::string(kScanningSection) + "/MaxThreads) is " +
               std::to_string(manager.MaxThreads);
    std::string off;
    for (int i = 0; i < manager.SourceCount(); ++i) {
        // Any active source means a worker can run, so the reason is empty. Only when none is
        // active does the text list each one, as "every source is turned off (A/Active=0,
        // B/Active=0)".
        if (manager.IsSourceActive(i)) return "";
        off += (off.empty() ? "" : ", ") + manager.Source(i).Caption + "/Active=0";
    }
    return "every source is turned off (" + off + ")";
}

std::string DescribeClamp(const ClampedSetting& clamp) {
    // For example, "Scanning/MaxThreads=0 is out of range, 1 used".
    return clamp.section + "/" + clamp.key + "=" + clamp.stored + " is out of range, " +
           std::to_string(clamp.used) + " used";
}

} // namespace korv
