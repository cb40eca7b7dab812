// korv-cli export: a document's rows as the desktop program's export writes them.

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstdio>
#include <iostream>

#include "app/sources.h"
#include "arg_parser.h"
#include "base/atomic_file_writer.h"
#include "command.h"
#include "engine/dispatcher.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_items.h"
#include "model/list_export.h"
#include "output.h"
#include "settings/settings_paths.h"

namespace korv::cli {
namespace {

// "0,1,2" -> those columns; every number must name a column of the list's table.
bool parseColumns(const std::string& text, size_t columnCount,
                  std::bitset<kExportColumnLimit>& columns, std::string& error) {
    // Clears the set read from the settings, so the numbers given with --columns replace it rather
    // than add to it.
    columns.reset();
    size_t start = 0;
    // An empty text skips the loop and returns true with no column set. Otherwise `start <=
    // text.size()` lets a trailing comma yield an empty last item, which from_chars then rejects.
    while (start <= text.size() && !text.empty()) {
        // find gives npos when no comma follows, so min clamps it to the text's end. For "0,12":
        // the first pass takes "0" (comma 1), then start 2 takes "12" (comma clamped to 4), and
        // start 5 ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = std::string_view(text).substr(start, comma - start);
        size_t column = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), column);
        // Rejects an item that is not wholly digits, such as "", "1x" or " 1", and any number at
        // or past the table's column count. A minus sign is never accepted, because the target
        // type is unsigned.
        if (ec != std::errc() || end != item.data() + item.size() || column >= columnCount) {
            error = "--columns needs column numbers from 0 to " + std::to_string(columnCount - 1) +
                    " separated by commas, not \"" + text + "\"";
            return false;
        }
        columns.set(column);
        // Steps past the comma. After the last item, start becomes size + 1, which ends the loop.
        start = comma + 1;
    }
    return true;
}

// Reads the export settings, then lets the command line override them for this run.
bool exportOptions(const ArgParser& parser, const TDomainItems& list,
                   TSaveDomainListOptions& options, std::string& error) {
    // Uses the settings file given with --settings, or else the default settings path for korv-cli
    // under the program's folder.
    const std::string settingsPath =
        parser.value("--settings").value_or(DefaultSettingsPath(ProgramFolder() + "/korv-cli"));
    // The settings are read first, so each option below overrides the stored value for this run
    // only.
    if (!ReadSaveDomainListOptions(settingsPath, options, error)) return false;
    options.OnlySelected = false; // there is no selection here: every row goes out
    if (auto text = parser.value("--columns"))
        if (!parseColumns(*text, list.ColumnTable().size(), options.Fields, error)) return false;
    // Each text option replaces the setting with exactly the text given, an empty text included.
    if (auto text = parser.value("--delimiter")) options.FieldDelimiter = *text;
    if (auto text = parser.value("--quote")) options.TextQuote = *text;
    if (auto text = parser.value("--prefix")) options.Prefix = *text;
    if (auto text = parser.value("--end")) options.DomainEnd = *text;
    return true;
}

// Resolves the exported fields once, then formats one line per row in list order. It reuses one
// buffer for every row.
void writeToStdout(const TDomainItems& list, const TSaveDomainListOptions& options) {
    const std::vector<int> columns = ExportedFields(list, options);
    std::string line;
    for (int row : RowsInListOrder(list)) {
        // Checked before each row, so once output has failed no further rows are formatted.
        if (Out().failed()) return;
        line.clear();
        AppendExportLine(list, options, columns, row, line);
        Out().write(line);
    }
}

} // namespace

// Loads the document into a fresh list, merges settings with command-line options, and then writes
// either to standard output or to a file.
int RunExport(const Args& args) {
    ArgParser parser({"--settings", "--columns", "--delimiter", "--quote", "--prefix", "--end"});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (parser.positional().size() != 2)
        return BadInput("export needs a document and an output file (- for standard output)");
    const std::string& documentPath = parser.positional()[0];
    const std::string& outputPath = parser.positional()[1];

    // The list comes from a scan manager built on the built-in sources; LoadDocument fills that
    // list.
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    std::string error;
    // Any load result other than dlSuccess stops the export, with LoadDocument's error text.
    if (LoadDocument(list, documentPath, error) != dlSuccess) return BadInput(error);

    TSaveDomainListOptions options;
    if (!exportOptions(parser, list, options, error)) return BadInput(error);

    // "-" bypasses the same-file check and ExportDomainList; rows go straight to standard output.
    if (outputPath == "-") {
        writeToStdout(list, options);
        return kExitOk;
    }
    // Stops the export from writing over the very document it has just read.
    if (IsSameFile(documentPath, outputPath))
        return BadInput(outputPath + ": is the document being exported");
    // A failure here is reported on stderr with kExitFailure, not as bad input, because the
    // arguments were valid.
    if (!ExportDomainList(list, options, RowsInListOrder(list), {}, outputPath, error)) {
        std::fprintf(stderr, "korv-cli: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

// Pairs the name "export" with RunExport and the usage text for its arguments.
static const CommandRegistration registration{
    "export", RunExport,
    "FILE.krv OUT|- [--columns 0,1,2] [--delimiter TEXT] [--quote TEXT] [--prefix TEXT] "
    "[--end TEXT] [--settings FILE]"};

} // namespace korv::cli
