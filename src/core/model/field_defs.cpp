/*
 * Keeps a list's field definitions in order, each allocated once so that its address stays valid
 * while later ones are added. Add gives each definition its position as Index and this list as
 * Owner. BuildColumnTable then turns the visible definitions into columns and writes each
 * definition's ColumnIndex back. Captions that come from the program's texts are translated only
 * at the moment they are shown.
 */
#include "model/field_defs.h"

namespace korv {

// ListItemDef is reset first: it points at one of the definitions that defs_.clear() destroys.
// Index values restart at 0 after this.
void TDmnFldsDefs::Clear() {
    ListItemDef = nullptr;
    defs_.clear();
}

// Index is the list size before the push, so it equals the definition's position as long as
// definitions are only appended.
TDomainFieldsDefinition& TDmnFldsDefs::Add(std::string name, TFieldType type, std::string caption,
                                           int32_t width, bool visible,
                                           std::optional<Str> captionText) {
    auto def = std::make_unique<TDomainFieldsDefinition>();
    def->Owner = this;
    def->Index = int32_t(defs_.size());
    def->FieldType = type;
    def->Name = std::move(name);
    def->Visible = visible;
    def->Width = width;
    def->Caption = std::move(caption);
    def->CaptionText = captionText;
    defs_.push_back(std::move(def));
    return *defs_.back();
}

int TDmnFldsDefs::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i]->Name == name) return int(i);
    return -1;
}

// Visible, hidden, visible fields get ColumnIndex 0, -1 and 1, and the two columns carry
// FieldIndex 0 and 2. Each column caption is cut to kColumnCaptionBytes.
TDomainColTable BuildColumnTable(TDmnFldsDefs& defs) {
    TDomainColTable columns;
    for (int i = 0; i < defs.Count(); ++i) {
        TDomainFieldsDefinition& def = defs.Item(i);
        if (!def.Visible) {
            def.ColumnIndex = -1;
            continue;
        }
        def.ColumnIndex = int32_t(columns.size());
        columns.push_back({CutUtf8(def.Caption, kColumnCaptionBytes), def.Width, def.Index, true,
                           def.CaptionText});
    }
    return columns;
}

SourceFieldSpec TextField(std::string name, TFieldType type, Str caption, int width, bool visible) {
    return {std::move(name), type, std::string(StrEnglish(caption)), width, visible, caption};
}

namespace {

// Once the caption no longer equals the English default of captionText (the user renamed it), it
// is kept as it stands; otherwise the current translation is cut to the column size.
std::string shownCaption(const std::string& caption, const std::optional<Str>& captionText) {
    if (captionText && caption == StrEnglish(*captionText))
        return CutUtf8(Text(*captionText), kColumnCaptionBytes);
    return caption;
}

} // namespace

std::string ShownCaption(const TDomainFieldsDefinition& def) {
    return shownCaption(def.Caption, def.CaptionText);
}

std::string ShownCaption(const TDomainColProperties& column) {
    return shownCaption(column.Caption, column.CaptionText);
}

// When the byte at maxBytes is ASCII or a lead byte, the cut falls exactly at maxBytes. When it is
// a continuation byte, the cut moves back to the start of that character, so the result can be
// shorter than maxBytes.
std::string CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = maxBytes;
    // Step back over continuation bytes so that the cut falls before a lead byte.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

} // namespace korv
