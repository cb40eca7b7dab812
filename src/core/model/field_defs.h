#pragma once
// The field list of a domain list and the columns the list view shows of it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_types.h"
#include "text/strings.h"

namespace korv {

class TDmnFldsDefs;
class TDomainItems;

// One result field as a data source declares it.
struct SourceFieldSpec {
    std::string name;
    TFieldType type = ftUnknown;
    std::string caption;
    int width = 0;
    bool visible = true;
    // Set when the caption is one of the program's texts: `caption` then holds its English
    // default, and ShownCaption translates it each time it is shown.
    std::optional<Str> captionText = std::nullopt;
};

// A field whose caption is the program's text `caption`.
SourceFieldSpec TextField(std::string name, TFieldType type, Str caption, int width, bool visible);

struct TDomainFieldsDefinition {
    int32_t ColumnIndex = -1; // column of ColumnTable showing the field; -1 when not shown
    TDmnFldsDefs* Owner = nullptr;
    int32_t Index = 0; // position in the field list
    TFieldType FieldType = ftUnknown;
    std::string Name; // identifier, also stored in documents
    bool Visible = true;
    int32_t Width = 0; // default column width in pixels
    std::string Caption;
    std::optional<Str> CaptionText = std::nullopt; // as in SourceFieldSpec
};

class TDmnFldsDefs {
public:
    explicit TDmnFldsDefs(TDomainItems* owner = nullptr) : owner_(owner) {}
    TDmnFldsDefs(const TDmnFldsDefs&) = delete;
    TDmnFldsDefs& operator=(const TDmnFldsDefs&) = delete;

    void Clear();
    // Appends a definition whose Index is its position.
    TDomainFieldsDefinition& Add(std::string name, TFieldType type, std::string caption,
                                 int32_t width, bool visible,
                                 std::optional<Str> captionText = std::nullopt);
    int Count() const { return int(defs_.size()); }
    TDomainFieldsDefinition& Item(int index) { return *defs_[size_t(index)]; }
    const TDomainFieldsDefinition& Item(int index) const { return *defs_[size_t(index)]; }
    // First definition with that exact name, or -1.
    int IndexOf(std::string_view name) const;
    TDomainItems* Owner() const { return owner_; }

    // The hidden field that keeps each row's list-view item; null before it is added.
    TDomainFieldsDefinition* ListItemDef = nullptr;

private:
    TDomainItems* owner_;
    // Definitions are referred to by address (ListItemDef), so each is allocated once.
    std::vector<std::unique_ptr<TDomainFieldsDefinition>> defs_;
};

struct TDomainColProperties {
    std::string Caption; // at most 50 bytes: documents keep it in a fixed field
    int32_t Width = 0;
    int32_t FieldIndex = 0;
    bool Visible = true;
    std::optional<Str> CaptionText = std::nullopt; // as in SourceFieldSpec
};
using TDomainColTable = std::vector<TDomainColProperties>;

inline constexpr size_t kColumnCaptionBytes = 50;

// One column per visible definition, in field order; sets every definition's
// ColumnIndex (its column, or -1 for a hidden field).
TDomainColTable BuildColumnTable(TDmnFldsDefs& defs);

// The caption as the user sees it: a program text that still reads as its English default
// is translated now (so a translator installed later, or a change of language, shows);
// a caption the user or the settings file changed is shown as it is.
std::string ShownCaption(const TDomainFieldsDefinition& def);
std::string ShownCaption(const TDomainColProperties& column);

// `text` cut to at most `maxBytes` without splitting a UTF-8 sequence.
std::string CutUtf8(std::string_view text, size_t maxBytes);

} // namespace korv
