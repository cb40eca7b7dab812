// Texts of the core shown through the translation hook at the time they are shown.

#include <gtest/gtest.h>

#include "app/column_settings.h"
#include "app/sources.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_items.h"
#include "settings/ini_file.h"

using namespace korv;

namespace {

// Installs a translator for the test's duration: "str_x" becomes "<ru>English".
struct TranslatorInstalled {
    TranslatorInstalled() {
        SetTranslator([](std::string_view, std::string_view english) {
            return "<ru>" + std::string(english);
        });
    }
    ~TranslatorInstalled() { SetTranslator(nullptr); }
};

} // namespace

TEST(ColumnCaptions, AreTranslatedWhenShownNotWhenTheListIsBuilt) {
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    TDomainColTable& columns = list.ColumnTable();
    ASSERT_GE(columns.size(), 5u);
    EXPECT_EQ(columns[0].Caption, "Domain") << "the table keeps the English default";
    EXPECT_EQ(ShownCaption(columns[0]), "Domain");

    TranslatorInstalled translator; // installed after the list exists
    EXPECT_EQ(ShownCaption(columns[0]), "<ru>Domain");
    EXPECT_EQ(ShownCaption(list.Fields().Item(4)), "<ru>Status");
    bool emailSeen = false;
    for (const TDomainColProperties& column : columns)
        if (column.Caption == "Email") {
            emailSeen = true;
            EXPECT_EQ(ShownCaption(column), "Email") << "a caption with no text id stays";
        }
    EXPECT_TRUE(emailSeen);

    // A title from the settings file is the user's own; the English default stays translated.
    IniFile ini;
    ini.loadFromText("[Columns]\nTitle0=My names\nTitle1=Zone\n");
    LoadColumnSettings(ini, columns);
    EXPECT_EQ(ShownCaption(columns[0]), "My names");
    EXPECT_EQ(ShownCaption(columns[1]), "<ru>Zone");
}

TEST(ColumnCaptions, TheDocumentReadersMessagesAreTranslated) {
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    TranslatorInstalled translator;
    std::string error;
    EXPECT_EQ(LoadDocumentFromBytes(list, "not a document at all", error), dlNotRecognized);
    EXPECT_EQ(error, "<ru>File is not recognized");
}
