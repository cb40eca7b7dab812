// The information panels: the file is fetched off the window's thread from the
// configured server with the program's user agent; complete groups of three lines
// fill the panels, and only a 2xx answer is used. What the server sends is shown as
// plain text, and only its web links can be opened.

#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "gui_test_support.h"
#include "net/http_get.h"
#include "settings/ini_file.h"
#include "window/info_bar.h"

using namespace korv;
using namespace korv::test;

namespace {

// Answers every request with one fixed HTTP response and keeps the request heads.
class OneAnswerServer : public QObject {
public:
    // Listens on a free localhost port. Each readyRead appends to the head buffer until a blank
    // line ends the request head; then the head is recorded, the fixed response is written and the
    // connection is closed. Any request body is ignored.
    explicit OneAnswerServer(QByteArray response) : response_(std::move(response)) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                head_ += socket->readAll();
                if (!head_.contains("\r\n\r\n")) return;
                requests << QString::fromLatin1(head_);
                head_.clear();
                socket->write(response_);
                socket->disconnectFromHost();
            });
            // Each socket deletes itself once the client side is disconnected.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    // The port is whichever one listen picked, so the settings must be written from this value.
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    QStringList requests;

private:
    QTcpServer server_;
    QByteArray response_;
    QByteArray head_;
};

QByteArray httpResponse(const char* status, const QByteArray& body) {
    // Content-Length comes from the body size, e.g. a two-byte body gives "Content-Length: 2";
    // "Connection: close" marks the end of the answer.
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Two complete groups of three lines plus a leftover line that makes no group and must not fill a
// panel.
const QByteArray kSevenLines = "News\r\nWhat is new\r\nhttps://korv.example/news\r\n"
                               "Tips\r\nHow to scan faster\r\nhttps://korv.example/tips\r\n"
                               "Orphan line\r\n";

StartupOptions fetchingFrom(const TempDir& dir, const OneAnswerServer& server) {
    // The settings point the info host at the local server with an explicit http scheme, and
    // fetchInfo is turned back on, since testStartup turns it off.
    dir.write("korv.ini",
              "[InfoServer]\nHost=http://" + server.hostPort().toStdString() + "\n");
    StartupOptions options = testStartup(dir);
    options.fetchInfo = true;
    return options;
}

} // namespace

class InfoPanelsTest : public QObject {
    Q_OBJECT
public slots:
    // Invoked by name as the QDesktopServices URL handler; it records each URL that would have
    // been opened.
    void opened(const QUrl& url) { openedUrls_ << url.toString(); }

private:
    QStringList openedUrls_;

private slots:
    void sevenLinesFillTwoPanels();
    void infoFileIsAskedOverHttps_data();
    void infoFileIsAskedOverHttps();
    void onlyWebLinksReachTheOpener_data();
    void onlyWebLinksReachTheOpener();
    void markupShowsAsLiteralText();
    void firstShowFetchesWithTheUserAgent();
    void errorStatusLeavesPanelsEmpty();
};

void InfoPanelsTest::sevenLinesFillTwoPanels() {
    InfoBar bar;
    bar.Fill({"News", "What is new", "https://korv.example/news", "Tips", "How to scan faster",
              "https://korv.example/tips", "Orphan line"});
    QCOMPARE(bar.PanelText(0), QStringLiteral("News"));
    QCOMPARE(bar.PanelText(1), QStringLiteral("Tips"));
    // The leftover seventh line leaves the third panel, its hint and its URL empty.
    QCOMPARE(bar.PanelText(2), QString());
    QCOMPARE(bar.InfoHints()[1], QStringLiteral("How to scan faster"));
    QCOMPARE(bar.InfoUrls()[0], QStringLiteral("https://korv.example/news"));
    QCOMPARE(bar.InfoUrls()[2], QString());
}

void InfoPanelsTest::infoFileIsAskedOverHttps_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("url");
    // With no host set, the default host is used over https; a host with a port but no scheme gets
    // https too; an explicit http scheme is kept. The path is /infodir/sttsbr.<language>.txt.
    QTest::newRow("default host") << QString() << QStringLiteral("https://korv.example/infodir/sttsbr.en.txt");
    QTest::newRow("host and port") << QStringLiteral("[InfoServer]\nHost=info.example:8443\n")
                                   << QStringLiteral("https://info.example:8443/infodir/sttsbr.en.txt");
    QTest::newRow("scheme named") << QStringLiteral("[InfoServer]\nHost=http://127.0.0.1:8080\n")
                                  << QStringLiteral("http://127.0.0.1:8080/infodir/sttsbr.en.txt");
}

void InfoPanelsTest::infoFileIsAskedOverHttps() {
    QFETCH(QString, settings);
    QFETCH(QString, url);
    IniFile ini;
    ini.loadFromText(settings.toStdString());
    QCOMPARE(QString::fromStdString(InfoFileUrl(ini, "en")), url);
}

void InfoPanelsTest::onlyWebLinksReachTheOpener_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    // Only http or https links with a host open, and the scheme is matched without regard to case.
    QTest::newRow("file url") << QStringLiteral("file:///usr/bin/xterm") << false;
    QTest::newRow("local path") << QStringLiteral("/usr/bin/xterm") << false;
    QTest::newRow("relative script") << QStringLiteral("run.sh") << false;
    QTest::newRow("mail with body") << QStringLiteral("mailto:team@korv.example?body=hello") << false;
    QTest::newRow("scheme only") << QStringLiteral("https://") << false;
    QTest::newRow("https") << QStringLiteral("https://korv.example/news") << true;
    QTest::newRow("http in capitals") << QStringLiteral("HTTP://korv.example/tips") << true;
}

void InfoPanelsTest::onlyWebLinksReachTheOpener() {
    QFETCH(QString, link);
    QFETCH(bool, opens);
    TempDir dir;
    TFrmMain window(testStartup(dir));
    window.show();
    InfoBar* bar = window.InfoPanels();
    const QStringList schemes = {QStringLiteral("file"), QStringLiteral("mailto"), QStringLiteral("http"),
                                 QStringLiteral("https"), QStringLiteral("run.sh"), QString()};
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "opened");
    openedUrls_.clear();
    QSignalSpy activated(bar, &InfoBar::linkActivated);
    bar->Fill({"News", "What is new", link.toStdString()});
    // Clicking five pixels in at half height hits the first panel.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, bar->height() / 2));
    // The handlers are removed before the checks, because a failing QCOMPARE returns at once and
    // would leave them installed.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    // Both the panel's signal and the URL opener have to see the link for web links and neither
    // for the others.
    QCOMPARE(activated.size(), opens ? 1 : 0);
    QCOMPARE(openedUrls_.size(), opens ? 1 : 0);
}

void InfoPanelsTest::markupShowsAsLiteralText() {
    InfoBar bar;
    const QString text = QStringLiteral("<font size=7 color=red>Big</font><img src=/tmp/a.png>");
    const QString hint = QStringLiteral("<table><tr><td>cell</td></tr></table>");
    bar.Fill({text.toStdString(), hint.toStdString(), "https://korv.example/"});
    QCOMPARE(bar.PanelText(0), text);
    // Rendered as markup the label would need the room of "Big" and a picture only.
    const auto* label = bar.findChildren<QLabel*>().first();
    // Shown as rich text the label would only need room for "Big" and a picture; needing the width
    // of the whole raw string proves it is plain text.
    QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(text));
    // The hint goes into the tooltip with its angle brackets escaped, so the table markup is not
    // rendered.
    QVERIFY2(bar.PanelTip(0).contains(QStringLiteral("&lt;table&gt;")), qPrintable(bar.PanelTip(0)));
}

void InfoPanelsTest::firstShowFetchesWithTheUserAgent() {
    TempDir dir;
    OneAnswerServer server(httpResponse("200 OK", kSevenLines));
    TFrmMain window(fetchingFrom(dir, server));
    QSignalSpy filled(window.InfoPanels(), &InfoBar::filled);
    window.show();
    // The fetch runs off the window's thread, so the check waits up to 15 s for the panels to be
    // filled.
    QTRY_COMPARE_WITH_TIMEOUT(filled.size(), 1, 15000);
    QCOMPARE(window.InfoPanels()->PanelText(1), QStringLiteral("Tips"));
    QCOMPARE(server.requests.size(), 1);
    const QString request = server.requests.first();
    QVERIFY2(request.startsWith(QStringLiteral("GET /infodir/sttsbr.en.txt HTTP/")),
             qPrintable(request));
    QVERIFY(request.contains(QStringLiteral("User-Agent: ") +
                             QString::fromStdString(ProgramUserAgent())));
    window.hide();
    window.show(); // only the first showing fetches
    // After hiding and showing again, 200 ms pass with no second request, since only the first
    // showing fetches.
    QTest::qWait(200);
    QCOMPARE(server.requests.size(), 1);
}

void InfoPanelsTest::errorStatusLeavesPanelsEmpty() {
    TempDir dir;
    OneAnswerServer server(httpResponse("404 Not Found", kSevenLines));
    TFrmMain window(fetchingFrom(dir, server));
    QSignalSpy filled(window.InfoPanels(), &InfoBar::filled);
    window.show();
    // First wait for the request, then give the 404 answer 300 ms to arrive; filled must never
    // fire and the panels stay empty.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 15000);
    QTest::qWait(300);
    QCOMPARE(filled.size(), 0);
    QCOMPARE(window.InfoPanels()->PanelText(0), QString());
}

QTEST_MAIN(InfoPanelsTest)
#include "info_panels_test.moc"
