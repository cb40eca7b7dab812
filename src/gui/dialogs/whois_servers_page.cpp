/*
 * Shows the whois server table of a scan manager as a read-only grid with one row per used index.
 * Load finds the manager's first source that is a TWhoisScanner, clears the table and adds a row
 * for each record with a non-empty host, formatting zones and rate limits through the helpers
 * above. The host cell is read from the scanner's host list rather than from the record, so a host
 * replaced in the settings is marked.
 */
#include "dialogs/whois_servers_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/scan_manager.h"
#include "whois/whois_scanner.h"

namespace korv {
namespace {

// Column order of the table; ColumnCount sizes both the table and the cells array in Load, so a
// new column must go before it.
enum Column { ColIndex, ColHost, ColZones, ColLimit, ColSource, ColumnCount };

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Picks the largest unit that divides the period exactly: 7200000 gives "2 h", 90000 gives "90 s"
// since it is not whole minutes, and 0 gives "0 d".
QString periodText(int64_t ms) {
    if (ms % 86400000 == 0) return WhoisServersPage::tr("%1 d").arg(ms / 86400000);
    if (ms % 3600000 == 0) return WhoisServersPage::tr("%1 h").arg(ms / 3600000);
    if (ms % 60000 == 0) return WhoisServersPage::tr("%1 min").arg(ms / 60000);
    if (ms % 1000 == 0) return WhoisServersPage::tr("%1 s").arg(ms / 1000);
    return WhoisServersPage::tr("%1 ms").arg(ms);
}

QString limitText(const TWhoisServer& r) {
    QString text = QStringLiteral("%1 / %2").arg(r.MaxRequests).arg(periodText(r.PeriodMs));
    // The second limit is shown only when its request count is positive, e.g. "5 / 1 s, 100 / 1
    // h".
    if (r.LongLimit.MaxRequests > 0)
        text += QStringLiteral(", %1 / %2")
                    .arg(r.LongLimit.MaxRequests)
                    .arg(periodText(r.LongLimit.PeriodMs));
    return text;
}

QString zonesText(const TZoneSet& zones) {
    QStringList names;
    for (TDomainZone z : ZoneSetToArray(zones))
        if (z < kKnownZoneCount) names << fromUtf8(std::string(ZoneName(z)));
    return names.join(QStringLiteral(", "));
}

const TWhoisScanner* whoisSource(const TScanManager& manager) {
    // Sources are tried in manager order and the first whois scanner wins; null when there is
    // none.
    for (int i = 0; i < manager.SourceCount(); ++i)
        if (auto* whois = dynamic_cast<const TWhoisScanner*>(&manager.Source(i))) return whois;
    return nullptr;
}

} // namespace

WhoisServersPage::WhoisServersPage(QWidget* parent) : QWidget(parent) {
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setHorizontalHeaderLabels(
        {tr("Index"), tr("Host"), tr("Zones"), tr("Request limit"), tr("Source")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* hint = new QLabel(tr("Records from whois-servers.conf; a host is changed with HostN in "
                               "section [WhoisServers] of the settings."),
                            this);
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(hint);
}

void WhoisServersPage::Load(const TScanManager& manager) {
    // Clearing first means a manager without a whois source leaves the table empty instead of
    // showing the previous load.
    table_->setRowCount(0);
    const TWhoisScanner* whois = whoisSource(manager);
    if (!whois) return;
    const TWhoisServerTable& servers = whois->ServerTable();
    for (int i = 0; i < servers.Count(); ++i) {
        const TWhoisServer& r = *servers.Record(i);
        if (r.Host.empty()) continue; // an index left free
        const int row = table_->rowCount();
        table_->insertRow(row);
        // The Index column keeps the record index i, which differs from the row once a free index
        // has been skipped.
        QString host = fromUtf8(whois->ServerHosts().Host(i));
        if (whois->ServerHosts().IsOverridden(i)) host += tr(" (settings)");
        const QString cells[ColumnCount] = {QString::number(i), host, zonesText(r.Zones),
                                            limitText(r), fromUtf8(r.Source)};
        for (int c = 0; c < ColumnCount; ++c)
            table_->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    table_->resizeColumnsToContents();
}

} // namespace korv
