/*
 * Builds the options dialog's four tabs once. On each ExecuteOptions call it fills them from the
 * list, the options and the scan manager, creates a settings frame per source and runs the dialog
 * modally. Only on OK, and only outside read-only mode, does takeOver write everything back.
 * Frames last for one call: createFrames makes them and destroyFrames deletes them after exec
 * returns. frames_ holds one entry per source, null where there is no frame class, so its indices
 * match the source list's rows. Window geometry and the active tab persist through LoadFormState
 * and SaveFormState.
 */
#include "dialogs/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/group_file.h"
#include "app/options.h"
#include "dialogs/source_options_frame.h"
#include "dialogs/whois_servers_page.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "settings/ini_file.h"
#include "shell/product_info.h"

namespace korv {

namespace {

constexpr const char* kViewSection = "View";
constexpr const char* kGeometryKey = "OptionsGeometry";
constexpr const char* kActivePageKey = "OptionsActivePage";

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    pages_ = new QTabWidget(this);
    pages_->addTab(buildScanPage(), tr("Scan"));
    pages_->addTab(buildGroupsPage(), tr("Groups"));
    pages_->addTab(buildFilePage(), tr("File"));
    serversPage_ = new WhoisServersPage(this);
    // The tab order fixes the stored page index: 0 Scan, 1 Groups, 2 File, 3 Whois servers.
    pages_->addTab(serversPage_, tr("Whois servers"));
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons_);
    resize(520, 400);
}

QWidget* OptionsDialog::buildScanPage() {
    scanPage_ = new QWidget(this);
    sources_ = new QListWidget(scanPage_);
    sources_->setMaximumWidth(180);
    connect(sources_, &QListWidget::currentRowChanged, this, &OptionsDialog::showSourceFrame);

    auto* sourceBox = new QGroupBox(tr("Scanner options"), scanPage_);
    framePanel_ = new QVBoxLayout(sourceBox);
    // The stretch stays last, and frames are inserted in front of it so they sit at the top of the
    // box.
    framePanel_->addStretch(1);

    threads_ = new QSpinBox(scanPage_);
    threads_->setRange(kMinMaxThreads, kMaxMaxThreads);
    auto* threadsRow = new QHBoxLayout;
    auto* threadsLabel = new QLabel(tr("Maximum number of threads"), scanPage_);
    threadsLabel->setBuddy(threads_);
    threadsRow->addWidget(threadsLabel);
    threadsRow->addWidget(threads_);
    threadsRow->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(sources_);
    columns->addWidget(sourceBox, 1);
    auto* layout = new QVBoxLayout(scanPage_);
    layout->addLayout(columns, 1);
    layout->addLayout(threadsRow);
    return scanPage_;
}

QWidget* OptionsDialog::buildGroupsPage() {
    auto* page = new QWidget(this);
    groups_ = new QPlainTextEdit(page);
    groups_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A group name holds no tab: Tab leaves the list for the buttons.
    groups_->setTabChangesFocus(true);
    saveGroups_ = new QPushButton(tr("Save by defalut"), page);
    loadGroups_ = new QPushButton(tr("Load default"), page);
    connect(saveGroups_, &QPushButton::clicked, this, &OptionsDialog::saveDefaultGroups);
    connect(loadGroups_, &QPushButton::clicked, this, &OptionsDialog::loadDefaultGroups);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveGroups_);
    buttons->addWidget(loadGroups_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(groups_, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* OptionsDialog::buildFilePage() {
    auto* page = new QWidget(this);
    openFileOnRun_ = new QCheckBox(tr("Open recent domains list file"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(openFileOnRun_);
    layout->addStretch(1);
    return page;
}

bool OptionsDialog::ExecuteOptions(TDomainItems& list, TOptionsRec& options, TScanManager& manager,
                                   bool readOnly) {
    sources_->clear();
    // Rows are filled before createFrames, which sets the flags and check state on
    // sources_->item(i) for each source.
    for (int i = 0; i < manager.SourceCount(); ++i)
        sources_->addItem(fromUtf8(manager.Source(i).Caption));
    sources_->setEnabled(false);
    setReadOnly(readOnly);
    openFileOnRun_->setChecked(options.OpenFileOnRun);
    createFrames(manager);
    serversPage_->Load(manager);
    threads_->setValue(manager.MaxThreads);
    setGroupLines(list.GroupNames());

    // Row 0 is selected and its frame shown; the list is disabled, so the user does not move the
    // selection.
    shownSource_ = 0;
    sources_->setCurrentRow(0);
    showSourceFrame(0);
    // A read-only run reports false even after OK, and nothing is taken over.
    const bool accepted = exec() == QDialog::Accepted && !readOnly_;
    if (accepted) takeOver(list, options, manager);
    destroyFrames();
    return accepted;
}

void OptionsDialog::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setWindowTitle(readOnly
                       ? tr("Options") + QStringLiteral(" (") + tr("Only Read") + QLatin1Char(')')
                       : tr("Options"));
    scanPage_->setEnabled(!readOnly);
    groups_->setReadOnly(readOnly);
    saveGroups_->setEnabled(!readOnly);
    loadGroups_->setEnabled(!readOnly);
    // Read-only mode hides Cancel, which leaves OK as the only button that closes the dialog.
    buttons_->button(QDialogButtonBox::Cancel)->setVisible(!readOnly);
}

void OptionsDialog::createFrames(TScanManager& manager) {
    // Frames from an earlier run are removed before new ones are made.
    destroyFrames();
    const auto& classes = SourceFrameClasses();
    for (int i = 0; i < manager.SourceCount(); ++i) {
        TKorvScanner& source = manager.Source(i);
        // The check marks show which sources are active; the list itself stays locked.
        sources_->item(i)->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        sources_->item(i)->setCheckState(source.Active ? Qt::Checked : Qt::Unchecked);
        SourceOptionsFrame* frame =
            size_t(i) < classes.size() ? classes[size_t(i)](source, this) : nullptr;
        if (frame) {
            frame->LoadFromSource();
            // Inserted at count() - 1, just before the closing stretch; with only the stretch
            // present, the first frame goes to index 0.
            framePanel_->insertWidget(framePanel_->count() - 1, frame);
            frame->hide();
        }
        frames_.push_back(frame);
    }
    placeFramesInTabOrder();
}

// Frames are made after the dialog's own controls and would come after OK and Cancel
// in the focus chain; they belong between the source list and the thread count.
void OptionsDialog::placeFramesInTabOrder() {
    QWidget* previous = sources_;
    for (SourceOptionsFrame* frame : frames_) {
        if (!frame) continue;
        for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only controls that take Tab focus join the chain; the others are skipped.
            if (!(control->focusPolicy() & Qt::TabFocus)) continue;
            setTabOrder(previous, control);
            previous = control;
        }
    }
    // The chain ends at the thread count, so with no frames it runs from sources_ straight to
    // threads_.
    setTabOrder(previous, threads_);
}

void OptionsDialog::destroyFrames() {
    for (SourceOptionsFrame* frame : frames_)
        delete frame;
    frames_.clear();
}

void OptionsDialog::showSourceFrame(int source) {
    // Both indices are checked for range and null: a row of -1 (no current row), or a source
    // without a frame, just hides the previous frame and shows none.
    if (shownSource_ >= 0 && size_t(shownSource_) < frames_.size() && frames_[size_t(shownSource_)])
        frames_[size_t(shownSource_)]->hide();
    shownSource_ = source;
    if (source >= 0 && size_t(source) < frames_.size() && frames_[size_t(source)])
        frames_[size_t(source)]->show();
}

void OptionsDialog::takeOver(TDomainItems& list, TOptionsRec& options, TScanManager& manager) {
    options.OpenFileOnRun = openFileOnRun_->isChecked();
    for (int i = 0; i < manager.SourceCount(); ++i) {
        TKorvScanner& source = manager.Source(i);
        // Each source's active flag goes both to the list and to the scanner, and its no-reply
        // count starts again at zero.
        const bool active = sources_->item(i)->checkState() == Qt::Checked;
        list.SetSourceEnabled(i, active);
        source.Active = active;
        // The dialog offers no proxy settings: silent proxies are not turned off.
        source.SetTurnOff(false);
        source.NoReplyCount = 0;
        // frames_ has one entry per source from createFrames, and the frames still exist here
        // because destroyFrames runs only after takeOver.
        if (frames_[size_t(i)]) frames_[size_t(i)]->SaveToSource();
    }
    manager.MaxThreads = threads_->value();
    list.SetGroupNames(groupLines());
}

std::vector<std::string> OptionsDialog::groupLines() const {
    std::vector<std::string> lines;
    // An empty editor gives no groups at all, rather than one empty name.
    if (groups_->document()->isEmpty()) return lines;
    // Every block is read, including the empty one a final line break leaves: "a", line break,
    // "b", line break gives a, b and an empty block, trimmed below to {a, b}.
    for (QTextBlock block = groups_->document()->firstBlock(); block.isValid();
         block = block.next())
        lines.push_back(block.text().toStdString());
    // A final line break opens no further group.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

void OptionsDialog::setGroupLines(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << fromUtf8(line);
    // Group names are joined unchanged; unlike in the names dialog, nothing is lowered.
    groups_->setPlainText(texts.join(QLatin1Char('\n')));
}

void OptionsDialog::saveDefaultGroups() {
    std::string error;
    // Writes the editor's current lines, not the list's stored groups.
    if (!SaveGroupFile(groupFilePath_, groupLines(), error)) showError(error);
}

void OptionsDialog::loadDefaultGroups() {
    std::vector<std::string> lines = groupLines();
    std::string error;
    // LoadGroupFile is handed the editor's current lines, and the editor is rewritten only when it
    // succeeds.
    if (!LoadGroupFile(groupFilePath_, lines, error)) return showError(error);
    setGroupLines(lines);
}

void OptionsDialog::showError(const std::string& error) {
    QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle), fromUtf8(error));
}

void OptionsDialog::LoadFormState(const IniFile& ini) {
    const std::string geometry = ini.readString(kViewSection, kGeometryKey, "");
    // Nothing is restored when no geometry was saved, which leaves the size set in the
    // constructor.
    if (!geometry.empty())
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
    // The stored index is read as an integer, with 0 (the Scan tab) as the default.
    pages_->setCurrentIndex(int(ini.readInteger(kViewSection, kActivePageKey, 0)));
}

void OptionsDialog::SaveFormState(IniFile& ini) const {
    ini.writeString(kViewSection, kGeometryKey, saveGeometry().toBase64().toStdString());
    ini.writeInteger(kViewSection, kActivePageKey, pages_->currentIndex());
}

} // namespace korv
