/*
 * Reads and writes the main window's view state in section "View" of an IniFile. The two Qt blobs
 * are stored as base64 text and the view style as the word "list" or "report". Reading and writing
 * use the same keys, so a written state reads back unchanged.
 */
#include "shell/view_state.h"

#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr const char* kSection = "View";

QByteArray readBlob(const IniFile& ini, const char* key) {
    const std::string text = ini.readString(kSection, key, "");
    return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

void writeBlob(IniFile& ini, const char* key, const QByteArray& blob) {
    ini.writeString(kSection, key, blob.toBase64().toStdString());
}

} // namespace

ViewState ReadViewState(const IniFile& ini) {
    ViewState state;
    state.geometry = readBlob(ini, "Geometry");
    state.windowState = readBlob(ini, "WindowState");
    // Any other value, including a missing key, gives the report style.
    state.listStyle = ini.readString(kSection, "LstVw.ViewStyle", "report") == "list";
    return state;
}

void WriteViewState(IniFile& ini, const ViewState& state) {
    writeBlob(ini, "Geometry", state.geometry);
    writeBlob(ini, "WindowState", state.windowState);
    ini.writeString(kSection, "LstVw.ViewStyle", state.listStyle ? "list" : "report");
}

} // namespace korv
