/*
 * Assembles the generator window from three KeywordsFrame lists, a ZonesFrame, the hyphen option
 * and the length box. Any change to a list, the zones or the hyphen option reruns
 * updateNamesCount, which recomputes the upper bound, shows it and enables OK only when it is
 * above zero. The length box is not connected because NamesCount does not take it. accept keeps
 * the window open when the bound exceeds kMaxGeneratedNames. input hands out the editors'
 * documents instead of their text, and NameGenInput::toParams later turns them into word lists.
 */
#include "generators/name_generator_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include "generators/zones_frame.h"
#include "shell/product_info.h"

namespace korv {

NameGeneratorDialog::NameGeneratorDialog(QWidget* parent)
    : QDialog(parent), prefix_(new KeywordsFrame(tr("At the beginning"), this)),
      middle_(new KeywordsFrame(tr("At the middle"), this)),
      suffix_(new KeywordsFrame(tr("At the end"), this)), zones_(new ZonesFrame(this)),
      hyphen_(new QCheckBox(tr("Use the variants with the sign \"-\" too"), this)),
      maxLength_(new QSpinBox(this)), count_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      menuBar_(new QMenuBar(this)) {
    setWindowTitle(tr("Domain names generator"));
    // The length box starts at the longest allowed label.
    maxLength_->setRange(kMinGeneratedNameLength, kMaxGeneratedNameLength);
    maxLength_->setValue(kMaxGeneratedNameLength);
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &NameGeneratorDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &NameGeneratorDialog::reject);

    // All three lists share one slot, so any list change recounts everything.
    for (KeywordsFrame* frame : {prefix_, middle_, suffix_})
        connect(frame, &KeywordsFrame::keywordsChanged, this,
                &NameGeneratorDialog::updateNamesCount);
    connect(zones_, &ZonesFrame::zonesChanged, this, &NameGeneratorDialog::updateNamesCount);
    connect(hyphen_, &QCheckBox::toggled, this, &NameGeneratorDialog::updateNamesCount);
    buildMenu();

    auto* lists = new QHBoxLayout;
    lists->addWidget(prefix_);
    lists->addWidget(middle_);
    lists->addWidget(suffix_);

    auto* zonesBox = new QGroupBox(tr("Domain zones"), this);
    auto* zonesLayout = new QVBoxLayout(zonesBox);
    zonesLayout->setContentsMargins(4, 4, 4, 4);
    zonesLayout->addWidget(zones_);

    auto* lower = new QHBoxLayout;
    lower->addWidget(zonesBox, 1);
    lower->addWidget(buildOptions());

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addLayout(lists, 3);
    layout->addLayout(lower, 2);
    resize(980, 660);
    // Sets the count label and the OK state before the window is first shown.
    updateNamesCount();
}

void NameGeneratorDialog::buildMenu() {
    // The keyword commands resolve their target list through focusedKeywords when triggered, not
    // when the menu is built.
    QMenu* keywords = menuBar_->addMenu(tr("&Keywords"));
    QAction* open = keywords->addAction(tr("Open keywords file..."));
    connect(open, &QAction::triggered, this, [this] { focusedKeywords()->openTextListFile(); });
    QAction* byMask = keywords->addAction(tr("Generator by mask..."));
    connect(byMask, &QAction::triggered, this,
            [this] { focusedKeywords()->generateKeywordsByMask(); });

    QMenu* zones = menuBar_->addMenu(tr("&Domain zones"));
    QMenu* select = zones->addMenu(tr("Select"));
    for (const ZoneChoiceText& text : ZoneChoiceTexts()) {
        // The submenu follows the order of ZoneChoiceTexts. A separator sets the "all" entry, and
        // the "clear" entry after it, apart from the group choices.
        if (text.choice == ZoneChoice::all) select->addSeparator();
        QAction* action = select->addAction(text.action);
        action->setToolTip(text.hint);
        // The choice is copied into the lambda so that each action keeps its own value after the
        // loop.
        const ZoneChoice choice = text.choice;
        connect(action, &QAction::triggered, this, [this, choice] { zones_->selectChoice(choice); });
    }
}

QWidget* NameGeneratorDialog::buildOptions() {
    auto* options = new QWidget(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Max. label length"), maxLength_);
    form->addRow(tr("Domain names count, at most: "), count_);

    auto* layout = new QVBoxLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hyphen_);
    layout->addLayout(form);
    // The stretch pushes the OK and Cancel buttons to the bottom of the options column.
    layout->addStretch(1);
    layout->addWidget(buttons_);
    return options;
}

void NameGeneratorDialog::setMaskWordsSource(const KeywordsFrame::MaskWordsSource& source) {
    for (KeywordsFrame* frame : {prefix_, middle_, suffix_})
        frame->setMaskWordsSource(source);
}

// focusWidget still names the last focused child while a menu is open. Only the beginning and end
// memos are matched, so every other widget, or none, gives the middle list.
KeywordsFrame* NameGeneratorDialog::focusedKeywords() const {
    const QWidget* focused = focusWidget();
    if (focused == prefix_->memo()) return prefix_;
    if (focused == suffix_->memo()) return suffix_;
    return middle_;
}

QPushButton* NameGeneratorDialog::okButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

// The documents stay owned by the memos, so the pointers are valid only while this dialog lives.
// The options are read here, on the window's thread.
NameGenInput NameGeneratorDialog::input() const {
    NameGenInput input;
    input.prefixes = prefix_->memo()->document();
    input.middles = middle_->memo()->document();
    input.suffixes = suffix_->memo()->document();
    input.options.Zones = zones_->selection();
    input.options.UseHyphen = hyphen_->isChecked();
    input.options.MaxLength = maxLength_->value();
    return input;
}

// Starts from the options already taken and fills only the three word lists, by splitting each
// document's plain text with KeywordLines.
NameGenParams NameGenInput::toParams() const {
    NameGenParams params = options;
    params.Prefixes = KeywordLines(prefixes->toPlainText().toStdString());
    params.Middles = KeywordLines(middles->toPlainText().toStdString());
    params.Suffixes = KeywordLines(suffixes->toPlainText().toStdString());
    return params;
}

void NameGeneratorDialog::updateNamesCount() {
    // The line counts include empty lines, as KeywordsFrame counts them. The result is stored so
    // that accept and namesCount can use it without recounting.
    namesCount_ = NamesCount(size_t(prefix_->lineCount()), size_t(middle_->lineCount()),
                             size_t(suffix_->lineCount()), hyphen_->isChecked(),
                             zones_->zoneCount());
    count_->setText(QString::number(namesCount_));
    okButton()->setEnabled(namesCount_ > 0);
}

void NameGeneratorDialog::accept() {
    // The check is strict, so a bound equal to kMaxGeneratedNames is accepted. A larger one keeps
    // the dialog open after the warning.
    if (namesCount_ > kMaxGeneratedNames) {
        QMessageBox::warning(this, QString::fromLatin1(kApplicationTitle),
                             tr("Too many names: at most %1 can be generated at once. Shorten "
                                "the lists or choose fewer zones.")
                                 .arg(kMaxGeneratedNames));
        return;
    }
    QDialog::accept();
}

} // namespace korv
