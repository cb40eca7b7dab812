#pragma once
// The texts of the main window's status bar and tray tip, and the widths their panels
// need for the longest of them in the current language.

#include <QCoreApplication>
#include <QString>

class QFontMetrics;

namespace korv {

struct ScanProgress;

class StatusTexts {
    Q_DECLARE_TR_FUNCTIONS(korv::StatusTexts)
public:
    static QString Domains(long long rows);
    static QString Performed(int percent);
    // Rows done, failing and retried in the last scan.
    static QString Counts(const ScanProgress& progress);
    // The server whose request limit holds the scan back, and for how long.
    static QString Waiting(const QString& server, int seconds);
    static QString NoQueries();
    static QString Pause();

    // The width a panel needs for the longest text it can show (as many rows as a list
    // can hold).
    static int DomainsWidth(const QFontMetrics& metrics);
    static int PerformedWidth(const QFontMetrics& metrics);
    static int CountsWidth(const QFontMetrics& metrics);
};

} // namespace korv
