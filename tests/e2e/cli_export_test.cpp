// korv-cli export: a saved document out as delimited text, with the settings file's export
// keys as defaults and the command line's options over them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/sources.h"
#include "engine/dispatcher.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace korv::test {
namespace {

// Each test gets a fresh temporary folder holding list.krv and an empty settings file.
class CliExport : public ::testing::Test {
protected:
    // Three rows with a note and a state, saved as a document.
    CliExport() {
        LoopDispatcher dispatcher;
        TScanManager manager(dispatcher, BuiltInSources());
        TDomainItems& list = manager.NewList();
        list.AddNames({{"alpha", dzCom, 0}, {"beta", dzNet, 0}, {"пример", dzruRF, 0}}, -1);
        // The note holds quotes and a semicolon, the default delimiter character, to show how
        // export treats them.
        list.SetString(0, TDomainItems::kNoteField, "say \"hi\"; now");
        list.SetInt(1, list.FieldIndex("State"), dsFree);
        // Row 2 is deleted before gamma is added, so the export must show alpha, beta, gamma and
        // not the deleted name.
        list.DeleteRow(2);
        list.AddNames({{"gamma", dzOrg, 0}}, -1);
        std::string error;
        EXPECT_TRUE(SaveDocument(list, manager, document, error)) << error;
        // An empty settings file keeps the user's real settings out of the run, so only the
        // program's own defaults apply.
        dir.write("empty.ini", "");
    }

    // `arguments` are shell words after "korv-cli export".
    CliRun Export(const std::string& arguments) const {
        return RunKorvCliShell("export " + arguments);
    }

    // Rewrites korv.ini on each call and returns the option that points at it.
    std::string settings(const std::string& ini) const {
        return " --settings " + ShellQuoted(dir.write("korv.ini", ini).string());
    }

    TempDir dir;
    // Members are initialised in declaration order, and this one uses dir, so dir must stay
    // declared above it.
    std::string document = (dir.path() / "list.krv").string();
    std::string empty = " --settings " + ShellQuoted((dir.path() / "empty.ini").string());
};

TEST_F(CliExport, DefaultsGiveThePrefixedNameZoneAndGroupInListOrder) {
    const std::string out = (dir.path() / "out.txt").string();
    const CliRun run = Export(ShellQuoted(document) + " " + ShellQuoted(out) + empty);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.read("out.txt"), "www.alpha.com; com; \r\n"
                                   "www.beta.net; net; \r\n"
                                   "www.gamma.org; org; \r\n");
}

TEST_F(CliExport, ADocumentMadeByKrvCreateExportsItsNamesInListOrder) {
    const std::string made = (dir.path() / "made.krv").string();
    // "B.com,x,y" should export as "b.com" with the text after the comma ignored, and "no-dot"
    // should produce no row; krv create's stderr is discarded.
    const std::string names = dir.write("names.txt", "B.com,x,y\r\nno-dot\nпример.рф\n").string();
    const std::string create = ShellQuoted(KORV_CLI_PATH) + " krv create " + ShellQuoted(made) +
                               " " + ShellQuoted(names) + " 2>/dev/null";
    ASSERT_EQ(std::system(create.c_str()), 0);
    const CliRun run =
        Export(ShellQuoted(made) + " - --prefix '' --columns 0,1,3 --quote \"'\"" + empty);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "'b.com'; 'com'; ''\r\n'пример.рф'; 'рф'; ''\r\n");
}

TEST_F(CliExport, TheSettingsFileGivesTheDefaultsAndOptionsOverrideThem) {
    // Fields=24 is a bit mask: 24 = 8 + 16 selects columns 3 and 4. Delimiter and quote come from
    // this file, and End appends "/".
    const std::string ini = "[DomainAddress]\nPrefix=\nEnd=/\n"
                            "[Fields]\nFieldDelimiter=\"\t\"\nTextQuote=\"\nFields=24\n"
                            "OnlySelected=1\n";
    CliRun run = Export(ShellQuoted(document) + " -" + settings(ini));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Quotes inside a value are written as they are, neither doubled nor escaped.
    EXPECT_EQ(run.out, "\"alpha.com/\"\t\"say \"hi\"; now\"\t\"\"\r\n"
                       "\"beta.net/\"\t\"\"\t\"Free\"\r\n"
                       "\"gamma.org/\"\t\"\"\t\"\"\r\n")
        << "columns 3 and 4 (Note, State); every row although only selected ones are asked for";

    // Every option here overrides the matching key from the same settings file.
    run = Export(ShellQuoted(document) + " - --columns 0,4 --delimiter ,  --quote '' --prefix " +
                 "http:// --end ''" + settings(ini));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "http://alpha.com,\r\nhttp://beta.net,Free\r\nhttp://gamma.org,\r\n");
    EXPECT_EQ(dir.read("korv.ini"), ini) << "options are for this run only";
}

TEST_F(CliExport, BadInputGivesOneLineAndExitCode2) {
    // The output file is filled beforehand, so the test can show that no failing run touches it.
    dir.write("out.txt", "previous");
    const std::string out = " " + ShellQuoted((dir.path() / "out.txt").string());
    const std::string notADocument = ShellQuoted(dir.write("list.txt", "a.com\n").string());
    for (const std::string& arguments :
         {ShellQuoted(document), ShellQuoted(document) + out + " --columns 1,x",
          ShellQuoted(document) + out + " --columns 99",
          ShellQuoted(document) + out + " --columns 1,",
          ShellQuoted(document) + out + " --unknown 1", notADocument + out,
          ShellQuoted((dir.path() / "missing.krv").string()) + out}) {
        const CliRun run = Export(arguments + empty);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.err.find("korv-cli: "), 0u) << arguments;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_EQ(dir.read("out.txt"), "previous");

    const CliRun run = Export(ShellQuoted(document) + " " +
                              ShellQuoted((dir.path() / "no" / "out.txt").string()) + empty);
    // An output path in a folder that does not exist exits with 1, not 2, and the message names
    // the path.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no/out.txt"), std::string::npos) << run.err;
}

TEST_F(CliExport, OutputPathsAreWrittenThroughNeverReplaced) {
    const std::string before = dir.read("list.krv");
    const std::string expected = "www.alpha.com; com; \r\nwww.beta.net; net; \r\n"
                                 "www.gamma.org; org; \r\n";
    // The document being exported, under its own name or another, is refused.
    std::filesystem::create_symlink("list.krv", dir.path() / "alias.krv");
    for (const char* output : {"list.krv", "alias.krv"}) {
        const CliRun run = Export(ShellQuoted(document) + " " +
                                  ShellQuoted((dir.path() / output).string()) + empty);
        EXPECT_EQ(run.exitCode, 2) << output;
        EXPECT_NE(run.err.find("is the document being exported"), std::string::npos) << run.err;
    }
    // Neither refused run altered the document.
    EXPECT_EQ(dir.read("list.krv"), before);

    // A descriptor path writes where the shell points it.
    CliRun run = RunKorvCliShell("export " + ShellQuoted(document) + " /dev/stdout" + empty +
                                 " > " + ShellQuoted((dir.path() / "redirected.txt").string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.read("redirected.txt"), expected);
    run = Export(ShellQuoted(document) + " /dev/stdout" + empty + " | cat");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);

    // A linked export file is saved where the link leads.
    dir.write("kept/out.txt", "previous");
    std::filesystem::create_symlink("kept/out.txt", dir.path() / "out-link.txt");
    run = Export(ShellQuoted(document) + " " + ShellQuoted((dir.path() / "out-link.txt").string()) +
                 empty);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The link is still a link afterwards and its target holds the export, so the file was written
    // through the link, not replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "out-link.txt"));
    EXPECT_EQ(dir.read("kept/out.txt"), expected);
}

} // namespace
} // namespace korv::test
