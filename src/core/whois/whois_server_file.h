#pragma once
// Records 10 and up of the whois server table, from text files: the program's own data
// file, then a user's file in the settings folder that adds records or overrides fields
// of records from data.
//
//   [12]                           the record's index, never renumbered
//   host = whois.example.net
//   zones = net edu
//   query-prefix = "domain "       quotes keep blanks
//   limit = 5/1s, 1000/24h         a second limit over a longer period is optional
//   free = No match for            repeated keys add alternatives
//   registrar = Registrar: | Name: a key, and a sub-key in the key's block
//
// A bad field gets one message naming the file, line and field; a new record with a
// bad field is left out, everything else still loads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "whois/rdap_bootstrap.h"
#include "whois/whois_servers.h"

namespace korv {

inline constexpr std::string_view kWhoisServerFileName = "whois-servers.conf";
// Indexes above this are refused: each index is a slot of the scanner.
constexpr int kMaxWhoisServerIndex = 999;

struct WhoisServerFileError {
    std::string File;
    int Line = 0;          // 1-based; 0 for the file as a whole
    std::string Field;     // empty when the error is not about one field
    std::string Message;
    std::string Text() const; // "file:line: field \"limit\": message"
};

// Applies one file's text onto `records` (index = position; the built-in ten first).
// A section for a record already there overrides the fields it names; the built-in
// ten are never changed.
void ApplyWhoisServerText(std::string_view text, const std::string& fileName,
                          std::vector<TWhoisServer>& records,
                          std::vector<WhoisServerFileError>& errors);

// The built-in ten, then the program's data file, then the user's file (either may be
// empty or missing; a missing user file is no error).
// Each RDAP record takes the base URL the bootstrap gives the first of its zones (in the
// table's order) that the bootstrap knows; with none known it keeps its own.
void TakeRdapBasesFrom(const RdapBootstrap& bootstrap, std::vector<TWhoisServer>& records);

// With a `bootstrap`, the RDAP records from data take their base URLs from it (the
// user's file may still override them).
std::shared_ptr<const TWhoisServerTable>
LoadWhoisServerTable(const std::string& dataFile, const std::string& userFile,
                     std::vector<WhoisServerFileError>& errors,
                     const RdapBootstrap* bootstrap = nullptr);

// Where the program's data file is: beside the program (a build tree) or in
// ../share/korv (an installed program); empty when neither has one.
std::string ProgramWhoisServerFile();
// The user's file beside the settings file `settingsPath`.
std::string UserWhoisServerFile(const std::string& settingsPath);

// Reads both files and installs the table for the whole program; the messages of bad
// records and files are returned for the front end to show.
std::vector<WhoisServerFileError> InstallWhoisServerTableFromFiles(const std::string& settingsPath);

} // namespace korv
