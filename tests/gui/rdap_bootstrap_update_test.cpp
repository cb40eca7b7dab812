// The Tools menu's RDAP bootstrap update: fetched from the loopback RDAP server, trusted
// through the settings, and the user told what came of it.

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <iterator>

#include "dialogs/rdap_bootstrap_update.h"
#include "generator_test_modal.h"
#include "support/fake_rdap.h"
#include "support/temp_dir.h"
#include "whois/rdap_bootstrap.h"

namespace {

// Closes the next message box once it shows and hands back its text.
void closeNextMessageBox(QString& text) {
    // The handler is registered before the call under test so that it catches the box which that
    // call shows. It writes into `text` through the captured reference, so the caller's QString
    // must still be alive when the box appears.
    korv::testing::WhenShown<QMessageBox>([&text](QMessageBox* box) {
        text = box->text();
        box->accept();
    });
}

// Reads the shipped bootstrap file and puts the given text in place of its "publication" value.
// The server then serves a file whose publication only this test could have chosen. It finds
// "publication", then the colon after it, then the quote after the colon.
std::string ShippedFileWithPublication(const std::string& publication) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/rdap-bootstrap.json");
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The start is the first character inside the value's quotes. For `"publication": "X"` it
    // points at X.
    const auto start = text.find('"', text.find(':', text.find("\"publication\""))) + 1;
    // The replaced span runs from there to just before the closing quote, so both quotes stay and
    // the JSON keeps its shape.
    return text.replace(start, text.find('"', start) - start, publication);
}

} // namespace

class RdapBootstrapUpdateTest : public QObject {
    Q_OBJECT
private slots:
    void fetchedFileIsKeptAndTheUserToldSo();
    void aFailedFetchSaysWhy();
    void cancelAbortsAHangingFetch();
};

// The settings name the fake server's CA file under [Network]/CaFile so the fetch from it is
// accepted. Success shows up three ways: a true result, the chosen publication in the message, and
// a user copy of the file on disk.
void RdapBootstrapUpdateTest::fetchedFileIsKeptAndTheUserToldSo() {
    korv::test::TempDir files;
    files.write("dns.json", ShippedFileWithPublication("2026-12-01T00:00:00Z"));
    korv::test::FakeRdap server({"--replies", files.path().string()});
    korv::test::TempDir settings;
    const std::string ini =
        settings.write("korv.ini", "[Network]\nCaFile=" + server.caFile() + "\n").string();
    QWidget parent;
    QString text;
    closeNextMessageBox(text);
    QVERIFY(korv::UpdateRdapBootstrapWithProgress(&parent, ini, server.baseUrl() + "dns.json"));
    QVERIFY2(text.contains(QStringLiteral("2026-12-01T00:00:00Z")), qPrintable(text));
    QVERIFY(QFile::exists(QString::fromStdString(korv::UserRdapBootstrapFile(ini))));
}

// With empty settings and no reply file on the server, the fetch fails. It returns false, says
// "cannot fetch" and writes no user copy.
void RdapBootstrapUpdateTest::aFailedFetchSaysWhy() {
    korv::test::FakeRdap server;
    korv::test::TempDir settings;
    const std::string ini = settings.write("korv.ini", "").string();
    QWidget parent;
    QString text;
    closeNextMessageBox(text);
    QVERIFY(!korv::UpdateRdapBootstrapWithProgress(&parent, ini, server.baseUrl() + "dns.json"));
    QVERIFY2(text.contains(QStringLiteral("cannot fetch")), qPrintable(text));
    QVERIFY(!QFile::exists(QString::fromStdString(korv::UserRdapBootstrapFile(ini))));
}

void RdapBootstrapUpdateTest::cancelAbortsAHangingFetch() {
    korv::test::FakeRdap server({"--behave", "*=hang"});
    korv::test::TempDir settings;
    const std::string ini =
        settings.write("korv.ini", "[Network]\nCaFile=" + server.caFile() + "\n").string();
    QWidget parent;
    // The handler blocks inside the dialog's showing until the server has logged a request. The
    // cancel therefore hits a request that is already waiting at the server, not one that was
    // never sent.
    korv::testing::WhenShown<QProgressDialog>([&server](QProgressDialog* progress) {
        // Cancel once the request is at the server and hanging there.
        QTRY_VERIFY(!server.requests().empty());
        progress->cancel();
    });
    QString text;
    closeNextMessageBox(text);
    // Behaviours apply to domain paths: this one hangs.
    QVERIFY(!korv::UpdateRdapBootstrapWithProgress(&parent, ini, server.baseUrl() + "domain/dns.json"));
    QVERIFY2(text.contains(QStringLiteral("aborted")), qPrintable(text));
}

QTEST_MAIN(RdapBootstrapUpdateTest)
#include "rdap_bootstrap_update_test.moc"
