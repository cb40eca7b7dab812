// korv-cli krv: documents on the command line.
//   krv dump FILE            what a document holds, as JSON lines
//   krv create OUT [LIST...] a new document from name lists (stdin without LIST)

#include <cstdio>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/sources.h"
#include "arg_parser.h"
#include "cell_json.h"
#include "command.h"
#include "engine/dispatcher.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "json_text.h"
#include "model/document_file.h"
#include "model/domain_items.h"
#include "model/list_import.h"
#include "name_lists.h"
#include "output.h"

namespace korv::cli {
namespace {

// Keys in the order written: header fields as listed, row fields in field order.
using json = nlohmann::ordered_json;

// Maps each stored column's file field index to the current field for the document's format
// version. A negative result gives a null "field", and the stored fieldIndex is kept as well.
json columnsJson(const TDomainItems& list, const DocumentInfo& info) {
    json columns = json::array();
    for (const DocumentColumnRecord& column : info.columns) {
        const int field = CurrentFieldOfFileField(list, info.formatVersion, column.fieldIndex);
        columns.push_back({{"title", JsonText(column.caption)},
                           {"field", field >= 0 ? json(list.Fields().Item(field).Name) : json()},
                           {"fieldIndex", column.fieldIndex},
                           {"width", column.width},
                           {"visible", column.visible}});
    }
    return columns;
}

// One object per stored source record, with slotCount written as "servers" and proxyCount as
// "proxies".
json sourcesJson(const DocumentInfo& info) {
    json sources = json::array();
    for (const DocumentSourceRecord& source : info.sources)
        sources.push_back({{"caption", JsonText(source.caption)},
                           {"name", JsonText(source.name)},
                           {"passCount", source.passCount},
                           {"running", source.running},
                           {"servers", source.slotCount},
                           {"proxies", source.proxyCount},
                           {"fieldTypes", source.fieldTypes}});
    return sources;
}

// Builds the header line: format and program versions, counts, group names, columns, sources,
// field types and the counts of cut texts. programVersion is written as a three-number array of
// major, minor and release.
json headerJson(const TDomainItems& list, const DocumentInfo& info) {
    json groups = json::array();
    for (const std::string& group : info.groupNames)
        groups.push_back(JsonText(group));
    return {{"formatMajor", info.formatMajor},
            {"formatVersion", info.formatVersion},
            {"formatRelease", info.formatRelease},
            {"program", JsonText(info.programId)},
            {"programVersion", {info.programMajor, info.programMinor, info.programRelease}},
            {"rowCount", info.rowCount},
            {"columnCount", info.columnCount},
            {"groupCount", info.groupCount},
            {"groupNames", groups},
            {"columns", columnsJson(list, info)},
            {"sourceRunning", info.sourceRunning},
            {"fieldTypes", info.fieldTypes},
            {"sources", sourcesJson(info)},
            {"cutTexts",
             {{"names", info.cut.names},
              {"texts", info.cut.texts},
              {"groupNames", info.cut.groupNames}}}};
}

// Every field but the hidden list-item field, by name.
json rowJson(const TDomainItems& list, int row) {
    // Each field's key is its name, and each value comes from CellJson for that row.
    json out = json::object();
    for (int field = 0; field < list.FieldCount(); ++field)
        if (field != list.ListItemField())
            out[list.Fields().Item(field).Name] = json(CellJson(list, row, field));
    return out;
}

// Builds the stderr note on texts shortened at load time, with each kind's count and the byte
// limit it was cut to.
std::string CutTextsText(const DocumentCutTexts& cut) {
    return "texts longer than the program keeps were cut: " + std::to_string(cut.names) +
           " names (to " + std::to_string(kDomainFieldBytes) + " bytes), " +
           std::to_string(cut.texts) + " other texts of rows (to " +
           std::to_string(kMaxDocumentTextBytes) + " bytes), " + std::to_string(cut.groupNames) +
           " group names (to " + std::to_string(kMaxGroupNameBytes) + " bytes)";
}

// Loads one document together with its DocumentInfo and prints the header, then one JSON line per
// row that is not deleted.
int RunDump(const Args& args) {
    ArgParser parser({});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (parser.positional().size() != 1) return BadInput("krv dump takes one document");

    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    DocumentInfo info;
    std::string error;
    const DocumentLoadResult result = LoadDocument(list, parser.positional()[0], error, &info);
    // Stops only when nothing usable was read: an unrecognized file, an unsupported version, or a
    // read error before the format version was known (formatVersion still 0).
    if (result == dlNotRecognized || result == dlVersionNotSupported ||
        (result == dlReadError && info.formatVersion == 0))
        return BadInput(error);

    if (info.cut.any())
        std::fprintf(stderr, "korv-cli: %s\n", CutTextsText(info.cut).c_str());
    // A damaged document still shows what could be read before the damage.
    Out().line(headerJson(list, info).dump());
    // Rows marked deleted are skipped, and the loop ends once output has failed.
    for (int row = 0; row < list.RowCount() && !Out().failed(); ++row)
        if (!list.IsDeleted(row)) Out().line(rowJson(list, row).dump());
    // A partly read document has already been printed, yet it still ends as bad input with the
    // load error.
    return result == dlSuccess ? kExitOk : BadInput(error);
}

// The first positional is the document to write, and the rest are name lists. With no lists,
// ReadNameLists gets an empty vector.
int RunCreate(const Args& args) {
    ArgParser parser({});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (parser.positional().empty()) return BadInput("krv create needs the document to write");
    const std::string out = parser.positional()[0];
    const std::vector<std::string> lists(parser.positional().begin() + 1,
                                         parser.positional().end());
    TDomainArray names;
    std::string error;
    if (!ReadNameLists(lists, names, error)) return BadInput(error);

    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    list.AddNames(names, -1);
    if (!SaveDocument(list, manager, out, error)) return BadInput(error);
    // Reports the list's row count after AddNames, on stderr.
    std::fprintf(stderr, "korv-cli: %d names written to %s\n", list.RowCount(), out.c_str());
    return kExitOk;
}

// Hands everything after the subcommand word to dump or create.
int RunKrv(const Args& args) {
    if (args.empty()) return BadInput("krv needs a subcommand: dump or create");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "dump") return RunDump(rest);
    if (args[0] == "create") return RunCreate(rest);
    return BadInput("unknown krv subcommand \"" + args[0] + "\" (dump or create)");
}

} // namespace

// Pairs "krv" with RunKrv and the usage for both subcommands.
static const CommandRegistration registration{"krv", RunKrv,
                                              "dump FILE.krv | create OUT.krv [LIST...]"};

} // namespace korv::cli
