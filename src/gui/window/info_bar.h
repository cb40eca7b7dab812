#pragma once
// The three information panels under the list: a text, a hint and a link each,
// filled from the maker's information file. A click opens the panel's link.

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QLabel;

namespace korv {

class IniFile;

// "https://" + host + "/infodir/sttsbr." + language + ".txt"; the host comes from
// section "InfoServer", key "Host" (host or host:port) of the settings. A value that
// names its scheme ("http://127.0.0.1:8080") is used as the address's start instead.
std::string InfoFileUrl(const IniFile& ini, const std::string& language);

class InfoBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 3;

    explicit InfoBar(QWidget* parent = nullptr);

    // Fetches the file off this thread; the panels are filled when it arrives. A
    // failed fetch leaves them as they are.
    void Fetch(const std::string& url);
    // Panel i gets line 3i (text), 3i+1 (hint) and 3i+2 (link) when all three exist.
    // Texts and hints are plain text; a link other than http(s) is dropped.
    void Fill(const std::vector<std::string>& lines);

    QString PanelText(int panel) const;
    // The tool tip shown over the panel: its hint, escaped so that no markup renders.
    QString PanelTip(int panel) const;
    const std::array<QString, kPanelCount>& InfoHints() const { return infoHints_; }
    const std::array<QString, kPanelCount>& InfoUrls() const { return infoUrls_; }
    // The panel under x (in this widget's coordinates): widths added up from the left.
    int PanelAt(int x) const;

signals:
    void filled();
    // Asks the desktop to open a panel's link (the window connects it to the browser).
    void linkActivated(const QString& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Fetched {
        bool ok = false;
        std::vector<std::string> lines;
    };
    void openPanelLink(int panel);

    std::array<QLabel*, kPanelCount> panels_{};
    std::array<QString, kPanelCount> infoHints_;
    std::array<QString, kPanelCount> infoUrls_;
    QFutureWatcher<Fetched> watcher_;
};

} // namespace korv
