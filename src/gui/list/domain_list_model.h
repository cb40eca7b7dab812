#pragma once
// The domain list as a table for the list views. The model keeps its own view-to-list
// and list-to-view row maps, so both lookups are O(1) whatever the order the user
// sorted into; it follows the list's batch events (one insert for an append, one
// reset for a load, one dataChanged per run of changed rows) and computes texts only
// for the rows a view asks about.

#include <QAbstractTableModel>

#include <vector>

#include "list/header_sort.h"

namespace korv {

class TDomainItems;

class DomainListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Attaches to the list's events; detaches when destroyed.
    explicit DomainListModel(TDomainItems& list, QObject* parent = nullptr);
    ~DomainListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TDomainItems& List() const { return list_; }
    // -1 when out of range / not shown.
    int ListRow(int viewRow) const;
    int ViewRow(int listRow) const;

    // The column table changed (rebuilt, settings or a document applied): captions
    // again from the table, sort marker dropped.
    void ColumnsRebuilt();
    // Captions from the table again; the sort marker stays.
    void ColumnCaptionsChanged();

    // A header click: marker and direction as the list's users know them, then a
    // sort of every row by the core's snapshot sort.
    void ClickHeader(int column);
    const HeaderSort& SortState() const { return sort_; }

    void RefreshRow(int listRow);
    void RefreshAllRows();

private:
    void attach();
    void detach();
    void rebuildIdentity();
    void rebuildListToView();
    void sortBy(int column, bool ascending);

    void onRowsAppended(int first, int count);
    void onRowsDeleting(const std::vector<int>& sortedRows);
    void onRowsRenumbered(const std::vector<int>& oldToNew);
    void onRowsChanged(const std::vector<int>& sortedRows);
    void emitChangedRuns(std::vector<int>& viewRows);

    TDomainItems& list_;
    std::vector<int> viewToList_;
    std::vector<int> listToView_; // -1: deleted or not shown
    int columnCount_ = 0;
    HeaderSort sort_;
};

} // namespace korv
