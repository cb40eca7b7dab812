#pragma once
// "Domain names generator": three keyword lists, the zone chooser, the hyphen option and the
// maximum length, with a live upper bound of the names that OK would make. Made for one use:
// every opening starts empty.

#include <QDialog>

#include <cstdint>

#include "generators/keywords_frame.h"
#include "namegen/name_generator.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTextDocument;

namespace korv {

class ZonesFrame;

// What OK generates from. Reading a million lines out of an editor takes a tenth of a second,
// so the generating thread reads the word lists itself, while the closed dialog leaves its
// documents untouched; the options are taken on the window's thread.
struct NameGenInput {
    const QTextDocument* prefixes = nullptr;
    const QTextDocument* middles = nullptr;
    const QTextDocument* suffixes = nullptr;
    NameGenParams options; // zones, hyphens and maximum length; no words

    NameGenParams toParams() const;
};

class NameGeneratorDialog : public QDialog {
    Q_OBJECT
public:
    explicit NameGeneratorDialog(QWidget* parent = nullptr);

    void setMaskWordsSource(const KeywordsFrame::MaskWordsSource& source);

    NameGenInput input() const;
    std::uint64_t namesCount() const { return namesCount_; }

    KeywordsFrame* prefixFrame() const { return prefix_; }
    KeywordsFrame* middleFrame() const { return middle_; }
    KeywordsFrame* suffixFrame() const { return suffix_; }
    // The list the menu's commands work on: the beginning or end list when it has (or last
    // had) the focus, else the middle one.
    KeywordsFrame* focusedKeywords() const;
    ZonesFrame* zones() const { return zones_; }
    QCheckBox* hyphenOption() const { return hyphen_; }
    QSpinBox* maxLength() const { return maxLength_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* okButton() const;
    QMenuBar* menuBar() const { return menuBar_; }

public slots:
    void accept() override;

private:
    void buildMenu();
    QWidget* buildOptions();
    void updateNamesCount();

    KeywordsFrame* prefix_;
    KeywordsFrame* middle_;
    KeywordsFrame* suffix_;
    ZonesFrame* zones_;
    QCheckBox* hyphen_;
    QSpinBox* maxLength_;
    QLabel* count_;
    QDialogButtonBox* buttons_;
    QMenuBar* menuBar_;
    std::uint64_t namesCount_ = 0;
};

} // namespace korv
