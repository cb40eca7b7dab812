#pragma once
// "Input domain names": a plain editor in which the user types, pastes, loads, cleans
// and generates one name per line before the lines go to the list. Created once and
// reused; the text is replaced on every call.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/domain_name.h"

class QAction;
class QLabel;

namespace korv {

class LowerCaseEdit;

class InputNamesDialog : public QDialog {
    Q_OBJECT
public:
    // Runs a name generator and returns its names, or nothing when cancelled. Set by the
    // main window; without it the generator command is disabled.
    using GenerateNames = std::function<std::optional<TDomainArray>(QWidget* parent)>;

    explicit InputNamesDialog(QWidget* parent = nullptr);
    void setNameGenerator(GenerateNames generator);

    // Shows the dialog on `lines`; on OK replaces them by the editor's lines and returns true.
    bool InputDomainsList(std::vector<std::string>& lines);

    // "Open..." and "Save..." once the file dialog has given a path.
    void appendFile(const QString& path);
    void saveToFile(const QString& path);

    LowerCaseEdit* editor() const { return editor_; }
    QAction* validateAction() const { return validate_; }
    QAction* sortAlphaAction() const { return sortAlpha_; }
    QAction* deleteDuplicatesAction() const { return deleteDuplicates_; }
    QString counterText() const;

private:
    void buildActions();
    void buildLayout();
    void textChanged();
    std::vector<std::string> editorLines() const;
    void setEditorLines(const std::vector<std::string>& lines);
    void applyToLines(void (*operation)(std::vector<std::string>&));
    void openFile();
    void saveFile();
    void generate();
    void showFileError(const std::string& error);

    LowerCaseEdit* editor_ = nullptr;
    QLabel* counter_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* generate_ = nullptr;
    QAction* validate_ = nullptr;
    QAction* sortAlpha_ = nullptr;
    QAction* deleteDuplicates_ = nullptr;
    GenerateNames generator_;
};

} // namespace korv
