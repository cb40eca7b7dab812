/*
 * A row of three fixed-width, underlined labels whose text, tool-tip hint and web link come from a
 * text file fetched on a worker thread. Fetch starts the HTTP request through QtConcurrent, and
 * the watcher's finished signal hands the lines to Fill on the widget's thread. Fill sets the
 * labels and the hint and link arrays. The labels ignore the mouse, so clicks, context menus and
 * tool tips reach the bar itself, which maps x to a panel with PanelAt and acts on that panel's
 * stored hint or link.
 */
#include "window/info_bar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

#include "base/text_utils.h"
#include "net/http_get.h"
#include "settings/ini_file.h"
#include "shell/product_info.h"

namespace korv {
namespace {

// Pixel widths of the panels, left to right; the array's size is tied to kPanelCount.
constexpr std::array<int, InfoBar::kPanelCount> kPanelWidths = {180, 291, 566};
// The request runs while the user works; it must not outlive a quick exit by much.
constexpr int kFetchTimeoutMs = 10000;

QString qText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

std::string InfoFileUrl(const IniFile& ini, const std::string& language) {
    std::string base = ini.readString("InfoServer", "Host", kDefaultInfoHost);
    if (!IsWebAddress(base)) base = "https://" + base;
    return base + "/infodir/sttsbr." + language + ".txt";
}

InfoBar::InfoBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(kPanelWidths[size_t(i)]);
        label->setCursor(Qt::PointingHandCursor);
        // Transparent for mouse events, so presses, context menus and tool-tip events over a label
        // reach InfoBar's own handlers.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         palette.color(QPalette::Active, QPalette::Highlight));
        label->setPalette(palette);
        layout->addWidget(label);
        panels_[size_t(i)] = label;
    }
    layout->addStretch(1);
    setCursor(Qt::PointingHandCursor);
    connect(&watcher_, &QFutureWatcher<Fetched>::finished, this, [this] {
        // This lambda runs on the widget's thread, so Fill never touches the labels from the
        // worker.
        const Fetched fetched = watcher_.result();
        if (fetched.ok) Fill(fetched.lines);
    });
}

void InfoBar::Fetch(const std::string& url) {
    // url is captured by value because the lambda runs on a pool thread after Fetch has returned.
    watcher_.setFuture(QtConcurrent::run([url] {
        Fetched fetched;
        HttpGetLimits limits;
        limits.timeoutMs = kFetchTimeoutMs;
        fetched.ok = HttpGetLines(url, "", fetched.lines, nullptr, limits);
        return fetched;
    }));
}

void InfoBar::Fill(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < size_t(kPanelCount); ++i) {
        if (lines.size() < 3 * i + 3) continue;
        panels_[i]->setText(qText(lines[3 * i]));
        infoHints_[i] = qText(lines[3 * i + 1]);
        // A link that is not a web page's would start a file, a program or a mail client.
        infoUrls_[i] = IsWebAddress(lines[3 * i + 2]) ? qText(lines[3 * i + 2]) : QString();
    }
    emit filled();
}

QString InfoBar::PanelText(int panel) const {
    return panels_[size_t(panel)]->text();
}

QString InfoBar::PanelTip(int panel) const {
    // A tool tip renders what looks like markup; the hint is shown as the letters it holds.
    const QString& hint = infoHints_[size_t(panel)];
    return hint.isEmpty() ? QString() : Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal);
}

// Panels run left to right, so the first whose right edge is at or past x is the one. An x left of
// the first panel still gives 0, and an x past the last panel's edge (the stretch) gives -1.
int InfoBar::PanelAt(int x) const {
    int right = 0;
    for (int i = 0; i < kPanelCount; ++i) {
        right = panels_[size_t(i)]->geometry().right();
        if (x <= right) return i;
    }
    return -1;
}

void InfoBar::openPanelLink(int panel) {
    // A -1 from PanelAt and a panel without an accepted link both do nothing.
    if (panel < 0 || infoUrls_[size_t(panel)].isEmpty()) return;
    emit linkActivated(infoUrls_[size_t(panel)]);
}

void InfoBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) openPanelLink(PanelAt(event->position().toPoint().x()));
    QWidget::mousePressEvent(event);
}

void InfoBar::contextMenuEvent(QContextMenuEvent* event) {
    const int panel = PanelAt(event->pos().x());
    QMenu menu(this);
    // The menu appears even off the panels; its action then does nothing because panel is -1.
    menu.addAction(tr("Read more..."), this, [this, panel] { openPanelLink(panel); });
    menu.exec(event->globalPos());
}

bool InfoBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int panel = PanelAt(help->pos().x());
        const QString hint = panel < 0 ? QString() : PanelTip(panel);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        // The event is marked handled even when no hint is shown, so no other tool tip replaces
        // the hidden one.
        return true;
    }
    return QWidget::event(event);
}

} // namespace korv
