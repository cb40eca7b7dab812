// The file dialogs start in the folder a file was last chosen in, from one run to the
// next; Qt's own texts (standard buttons, the file dialog) come in the user's language.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QtTest>

#include <functional>

#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "settings/ini_file.h"
#include "shell/translations.h"

using namespace korv;
using namespace korv::test;

namespace {

// Runs `act` on the first file dialog that opens, once.
class FileDialogHandler : public QObject {
public:
    // The file dialog blocks in exec(), so a timer checks every 10 ms for an active modal
    // QFileDialog. The timer is a member, so polling stops when the handler goes out of scope.
    explicit FileDialogHandler(std::function<void(QFileDialog&)> act) : act_(std::move(act)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // done_ keeps the action to a single run even if the same dialog is still open on
            // later ticks.
            if (!dialog || done_) return;
            done_ = true;
            act_(*dialog);
        });
        timer_.start(10);
    }
    bool done() const { return done_; }

private:
    std::function<void(QFileDialog&)> act_;
    QTimer timer_;
    bool done_ = false;
};

// Removes every '&', so "&Cancel" becomes "Cancel" and translated captions can be compared
// whatever shortcut letter the catalog marks.
QString withoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void dialogsStartInTheFolderLastUsed();
    void qtTextsComeInTheUsersLanguage();
};

void FileDialogsTest::dialogsStartInTheFolderLastUsed() {
    // dir holds the settings file, first is the folder seeded as last used, and second is where
    // the document is saved and later chosen.
    TempDir dir, first, second;
    const StartupOptions startup = testStartup(dir);
    {
        IniFile ini(startup.settingsPath);
        ini.writeText("File", "LastFolder", first.path().string());
        QVERIFY(ini.save());
    }
    const QString document = qPath(second.path() / "chosen.krv");
    {
        // The writer runs on settings of its own, so saving the document cannot touch LastFolder
        // in the settings under test.
        TempDir other;
        TFrmMain writer(testStartup(other));
        writer.AddDomains(parsed({"one.ru"}));
        // QTRY waits until the model shows the added name, so the saved document has a row in it.
        QTRY_COMPARE(writer.Model().rowCount(), 1);
        QVERIFY(writer.SaveDocument(document));
    }

    TFrmMain window(startup);
    window.show();
    QString openedIn;
    {
        FileDialogHandler chooser([&](QFileDialog& dialog) {
            openedIn = dialog.directory().absolutePath();
            dialog.selectFile(document);
            static_cast<QDialog&>(dialog).accept(); // QFileDialog keeps accept() protected
        });
        window.ActnFlOpen->trigger();
        QTRY_VERIFY(chooser.done());
    }
    // The Open dialog started in the folder seeded in the settings, not in the document's folder.
    QCOMPARE(openedIn, qPath(first.path()));
    QTRY_COMPARE(window.CurrentFileName(), document);

    // The next run's dialogs start where the document was chosen.
    TFrmMain next(startup);
    next.show();
    QString savedIn;
    FileDialogHandler saver([&](QFileDialog& dialog) {
        savedIn = dialog.directory().absolutePath();
        // Rejecting closes Save As without writing anything.
        dialog.reject();
    });
    next.ActnFlSaveAs->trigger();
    QTRY_VERIFY(saver.done());
    QCOMPARE(savedIn, qPath(second.path()));
}

void FileDialogsTest::qtTextsComeInTheUsersLanguage() {
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The test is skipped rather than failed when Qt's own Russian catalog is missing, since Qt's
    // button texts cannot be translated without it.
    if (!QFile::exists(qtTranslations + QStringLiteral("/qtbase_ru.qm")))
        QSKIP("Qt's Russian translation is not installed");
    InstallTranslations(ChooseLanguage(QStringLiteral("ru")));

    QMessageBox box(QMessageBox::Question, QStringLiteral("Korv"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(withoutMnemonic(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
    QCOMPARE(withoutMnemonic(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
    QCOMPARE(withoutMnemonic(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Отмена"));

    QFileDialog dialog;
    // Qt's own widget dialog is needed so that findChild can reach its QDialogButtonBox; a native
    // dialog has no such child.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(withoutMnemonic(buttons->button(QDialogButtonBox::Cancel)->text()),
             QStringLiteral("Отмена"));
}

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
