#pragma once
// The report style of the domain list: one row per domain, one column per field. A table
// view, not a tree view: a tree lays out every row again after each insert, removal or
// sort (a fifth of a second on a million rows), while a table keeps fixed-height rows
// in its vertical header and lays out only what it paints.

#include <QTableView>

namespace korv {

class DomainReportView : public QTableView {
    Q_OBJECT
public:
    explicit DomainReportView(QWidget* parent = nullptr);

    // The column header, by the name the other item views use.
    QHeaderView* header() const { return horizontalHeader(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeightToFont();
};

} // namespace korv
