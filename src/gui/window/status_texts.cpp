/*
 * Builds the translated status-bar strings from numbers, and measures with the given font metrics
 * how wide each panel must be for its longest text. The width functions feed the same text
 * builders an extreme argument: 100 percent, or a number with as many digits as
 * TDomainItems::kMaxRows, each digit the font's widest. The measured string is therefore the same
 * template the panel later shows, in the current language.
 */
#include "window/status_texts.h"

#include <QFontMetrics>

#include <algorithm>

#include "engine/scan_control.h"
#include "model/domain_items.h"

namespace korv {
namespace {

// A little air between a panel's text and the next panel.
constexpr int kPanelPadding = 6;

int widthOf(const QFontMetrics& metrics, const QString& text) {
    return metrics.horizontalAdvance(text) + kPanelPadding;
}

// The widest number of `digits` digits: fonts whose digits differ in width exist.
long long widestNumber(const QFontMetrics& metrics, int digits) {
    QChar widest = QLatin1Char('9');
    // '0' is left out of the comparison because a string of zeros would parse back to 0 and lose
    // its width.
    for (char c = '1'; c <= '8'; ++c)
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    // For example, 7 digits with '4' measured widest gives "4444444". It is parsed back to a
    // number so the builders format it as they format real counts.
    return QString(digits, widest).toLongLong();
}

int digitsOf(long long value) {
    return int(QString::number(value).size());
}

} // namespace

QString StatusTexts::Domains(long long rows) {
    return tr("Domains: %1").arg(rows);
}

QString StatusTexts::Performed(int percent) {
    return tr("Performed: %1%").arg(percent);
}

QString StatusTexts::Counts(const ScanProgress& progress) {
    return tr("Done: %1, failing: %2, retried: %3")
        .arg(progress.done)
        .arg(progress.failing)
        .arg(progress.retried);
}

QString StatusTexts::Waiting(const QString& server, int seconds) {
    return tr("waiting for %1 limits, %2 s").arg(server).arg(seconds);
}

QString StatusTexts::NoQueries() {
    return tr("No queries");
}

QString StatusTexts::Pause() {
    return tr("Pause");
}

int StatusTexts::DomainsWidth(const QFontMetrics& metrics) {
    return widthOf(metrics, Domains(widestNumber(metrics, digitsOf(TDomainItems::kMaxRows))));
}

int StatusTexts::PerformedWidth(const QFontMetrics& metrics) {
    return widthOf(metrics, Performed(100));
}

int StatusTexts::CountsWidth(const QFontMetrics& metrics) {
    ScanProgress most;
    // All three counts get the same widest value, so every field of the measured text has the full
    // digit count.
    most.done = most.failing = int(widestNumber(metrics, digitsOf(TDomainItems::kMaxRows)));
    most.retried = most.done;
    return widthOf(metrics, Counts(most));
}

} // namespace korv
