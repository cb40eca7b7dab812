#pragma once
// The general options and everything the options dialog takes over, read from and
// written to the settings file in one place: the front ends only hold the record.

#include <string>
#include <vector>

namespace korv {

class IniFile;
class TScanManager;

struct TOptionsRec {
    bool OpenFileOnRun = false;       // "File" / "OpenFileOnRun"
    std::string FieldDelimiter = ";"; // "DomainList" / "FieldDelimiter"
    // "Help" / "Url": the online help page; empty for the program's own. Only an http or
    // https address is taken: the desktop would open anything else, files included.
    std::string HelpUrl;
};

// The ranges the options dialog offers; values read outside them are brought inside.
inline constexpr int kMinMaxThreads = 1;
inline constexpr int kMaxMaxThreads = 500;
inline constexpr int kMinTimeOutMs = 1000;
inline constexpr int kMaxTimeOutMs = 30000;

// A value the settings file held outside its range, and the value used instead.
struct ClampedSetting {
    std::string section, key;
    std::string stored; // as the file had it
    long long used = 0;
};

// Reads the options record, then lets the manager read its thread limit and every
// source its own settings. Out-of-range thread limits and time-outs are clamped;
// what was clamped is returned so that a front end can say so.
std::vector<ClampedSetting> ReadOptions(const IniFile& ini, TOptionsRec& options,
                                        TScanManager& manager);
// Writes the options record, the manager's thread limit and every source's settings.
// The caller writes the file back (IniFile::save), so that one save covers the
// recent-file list too.
void WriteOptions(IniFile& ini, const TOptionsRec& options, const TScanManager& manager);

// Why no worker could start a scan with these settings ("" when one can): every source
// turned off, or a thread limit below one.
std::string NoWorkerReason(const TScanManager& manager);

// One line for each clamped value, e.g. "Scanning/MaxThreads=0 is out of range, 1 used".
std::string DescribeClamp(const ClampedSetting& clamp);

} // namespace korv
