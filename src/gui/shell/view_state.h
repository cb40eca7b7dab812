#pragma once
// Window geometry, tool-bar state and view style in section "View" of the settings
// file (base64 of Qt's own blobs), written through the core's INI object so the file
// keeps its format.

#include <QByteArray>

namespace korv {

class IniFile;

struct ViewState {
    QByteArray geometry;    // QWidget::saveGeometry
    QByteArray windowState; // QMainWindow::saveState
    bool listStyle = false; // "Simple list" instead of "Domains report"
};

ViewState ReadViewState(const IniFile& ini);
void WriteViewState(IniFile& ini, const ViewState& state);

} // namespace korv
