#pragma once
// "Options": the general options, the thread limit, each source's settings through its
// frame, and the group list. While a scan is busy it only shows ("Only Read").

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QPushButton;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace korv {

class IniFile;
class TDomainItems;
class TScanManager;
struct TOptionsRec;

class SourceOptionsFrame;
class WhoisServersPage;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    // "groups.dat" for "Save by defalut" and "Load default".
    void setGroupFilePath(std::string path) { groupFilePath_ = std::move(path); }

    // True only when closed with OK and not read-only; only then are values taken over.
    bool ExecuteOptions(TDomainItems& list, TOptionsRec& options, TScanManager& manager,
                        bool readOnly);

    // Position, size and active page, in section "View".
    void LoadFormState(const IniFile& ini);
    void SaveFormState(IniFile& ini) const;

    QTabWidget* pages() const { return pages_; }
    QListWidget* sourceList() const { return sources_; }
    QSpinBox* threadsSpin() const { return threads_; }
    QPlainTextEdit* groupsEdit() const { return groups_; }
    QCheckBox* openFileOnRunCheck() const { return openFileOnRun_; }
    QDialogButtonBox* buttons() const { return buttons_; }
    const std::vector<SourceOptionsFrame*>& frames() const { return frames_; }
    WhoisServersPage* serversPage() const { return serversPage_; }

    void saveDefaultGroups();
    void loadDefaultGroups();

private:
    QWidget* buildScanPage();
    QWidget* buildGroupsPage();
    QWidget* buildFilePage();
    void setReadOnly(bool readOnly);
    void createFrames(TScanManager& manager);
    void destroyFrames();
    void placeFramesInTabOrder();
    void showSourceFrame(int source);
    void takeOver(TDomainItems& list, TOptionsRec& options, TScanManager& manager);
    std::vector<std::string> groupLines() const;
    void setGroupLines(const std::vector<std::string>& lines);
    void showError(const std::string& error);

    QTabWidget* pages_ = nullptr;
    QWidget* scanPage_ = nullptr;
    QListWidget* sources_ = nullptr;
    QVBoxLayout* framePanel_ = nullptr;
    QSpinBox* threads_ = nullptr;
    QPlainTextEdit* groups_ = nullptr;
    QPushButton* saveGroups_ = nullptr;
    QPushButton* loadGroups_ = nullptr;
    QCheckBox* openFileOnRun_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    WhoisServersPage* serversPage_ = nullptr;
    std::vector<SourceOptionsFrame*> frames_;
    int shownSource_ = 0;
    bool readOnly_ = false;
    std::string groupFilePath_;
};

} // namespace korv
