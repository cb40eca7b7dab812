#include "generators/generator_launch.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

#include "generators/generation_runner.h"
#include "generators/mask_dialog.h"
#include "generators/name_generator_dialog.h"
#include "namegen/mask_generator.h"
#include "namegen/name_generator.h"
#include "shell/product_info.h"

namespace korv {
namespace {

// The mask window's pattern and keys last for the run, as the window itself would.
MaskSession& RunMaskSession() {
    static MaskSession session;
    return session;
}

} // namespace

std::optional<std::string> RunMaskDialog(QWidget* parent, const std::string& maskKeysPath) {
    MaskDialog dialog(parent, RunMaskSession(), maskKeysPath);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.pattern().toStdString();
}

std::optional<std::vector<std::string>> RunMaskGenerator(QWidget* parent,
                                                         const std::string& maskKeysPath) {
    const std::optional<std::string> pattern = RunMaskDialog(parent, maskKeysPath);
    if (!pattern) return std::nullopt;
    const MaskKeyTable keys = RunMaskSession().keys;
    MaskWords counter(keys, *pattern);
    const std::uint64_t expected = std::min<std::uint64_t>(counter.wordCount(), kMaskWordLimit);
    std::vector<std::string> words;
    const bool completed =
        RunGeneration(parent, QCoreApplication::translate("GeneratorLaunch", "Generating words by mask..."), expected,
                      [&](const GenerationControl& control) {
                          ExpandMask(keys, *pattern, words, false, kMaskWordLimit, 0, control);
                      });
    if (!completed) return std::nullopt;
    return words;
}

std::optional<TDomainArray> RunNameGenerator(QWidget* parent, const std::string& maskKeysPath,
                                             NameGeneratorMode mode) {
    // Its editors may hold a million lines, which take a while to free: workers free them, and
    // the window goes in a later turn of the event loop, not in the one that starts the
    // generation.
    const std::unique_ptr<NameGeneratorDialog, void (*)(NameGeneratorDialog*)> dialog(
        new NameGeneratorDialog(parent), [](NameGeneratorDialog* done) {
            done->hide();
            for (KeywordsFrame* list : {done->prefixFrame(), done->middleFrame(), done->suffixFrame()})
                list->releaseLines();
            done->deleteLater();
        });
    dialog->setMaskWordsSource(
        [maskKeysPath](QWidget* owner) { return RunMaskGenerator(owner, maskKeysPath); });
    // The mask window opens over the shown generator: an editor that gets its first size while
    // holding a million lines spends seconds laying them out.
    if (mode == NameGeneratorMode::mask)
        QTimer::singleShot(0, dialog.get(),
                           [&dialog] { dialog->middleFrame()->generateKeywordsByMask(); });
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;

    const NameGenInput input = dialog->input();
    TDomainArray names;
    const bool completed =
        RunGeneration(parent, QCoreApplication::translate("GeneratorLaunch", "Generating domain names..."),
                      dialog->namesCount(), [&](const GenerationControl& control) {
                          GenerateNames(input.toParams(), names, control);
                      });
    if (!completed) return std::nullopt;
    if (names.empty())
        QMessageBox::information(
            parent, QString::fromLatin1(kApplicationTitle),
            QCoreApplication::translate("GeneratorLaunch",
                                        "No names were made, so nothing was added: every "
                                        "combination is empty, longer than the longest name "
                                        "allowed, or starts or ends with a hyphen."));
    return names;
}

} // namespace korv
