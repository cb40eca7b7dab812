/*
 * Presents a TDomainItems list as a flat table through two maps: viewToList_ gives the list row
 * behind each view row, and listToView_ gives each list row's view row or -1. The constructor
 * fills them from the list's rows that are not deleted, then installs callbacks on the list; each
 * callback turns list rows into view rows, keeps both maps in step and emits the matching insert,
 * remove, change or reset signals. A header sort replaces viewToList_ with the list's sorted
 * order. The destructor clears the callbacks, so the list is left with no pointer to a dead model.
 */
#include "list/domain_list_model.h"

#include <algorithm>

#include "base/text_utils.h"
#include "list/state_images.h"
#include "model/domain_items.h"

namespace korv {
namespace {

// Removing more runs than this one by one costs more than a reset: each removal
// moves the rest of the map.
constexpr size_t kMaxRemovedRuns = 32;

// The length is passed explicitly, so a NUL inside the text does not end it.
QString qText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Names and replies come from outside; their direction controls are shown, not obeyed.
QString shownText(const std::string& text) {
    return qText(VisibleBidiControls(text));
}

// Consecutive values of a sorted vector as [first, last] pairs.
std::vector<std::pair<int, int>> runsOf(const std::vector<int>& sorted) {
    std::vector<std::pair<int, int>> runs;
    for (int value : sorted) {
        if (!runs.empty() && runs.back().second + 1 == value)
            runs.back().second = value;
        else
            runs.emplace_back(value, value);
    }
    return runs;
}

} // namespace

DomainListModel::DomainListModel(TDomainItems& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), columnCount_(int(list.ColumnTable().size())) {
    rebuildIdentity();
    attach();
}

DomainListModel::~DomainListModel() {
    detach();
}

void DomainListModel::attach() {
    // The lambdas capture this, which is why the destructor calls detach().
    list_.OnRowsAppended = [this](int first, int count) { onRowsAppended(first, count); };
    list_.OnRowsDeleting = [this](const std::vector<int>& rows) { onRowsDeleting(rows); };
    list_.OnRowsRenumbered = [this](const std::vector<int>& map) { onRowsRenumbered(map); };
    list_.OnRowsChanged = [this](const std::vector<int>& rows) { onRowsChanged(rows); };
    list_.OnResetBegin = [this] { beginResetModel(); };
    // Column count and both maps are refreshed between begin and end, so views read the new shape
    // only after endResetModel.
    list_.OnResetEnd = [this] {
        columnCount_ = int(list_.ColumnTable().size());
        rebuildIdentity();
        endResetModel();
    };
}

void DomainListModel::detach() {
    list_.OnRowsAppended = nullptr;
    list_.OnRowsDeleting = nullptr;
    list_.OnRowsRenumbered = nullptr;
    list_.OnRowsChanged = nullptr;
    list_.OnResetBegin = nullptr;
    list_.OnResetEnd = nullptr;
}

int DomainListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(viewToList_.size());
}

int DomainListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

int DomainListModel::ListRow(int viewRow) const {
    // Out-of-range rows give -1 instead of reading outside the vectors.
    return viewRow >= 0 && size_t(viewRow) < viewToList_.size() ? viewToList_[size_t(viewRow)] : -1;
}

int DomainListModel::ViewRow(int listRow) const {
    return listRow >= 0 && size_t(listRow) < listToView_.size() ? listToView_[size_t(listRow)] : -1;
}

QVariant DomainListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = viewToList_[size_t(index.row())];
    const auto& table = list_.ColumnTable();
    // columnCount_ is a cached count, so the table's current size is checked again before indexing
    // it.
    if (size_t(index.column()) >= table.size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 always names the domain, whatever field it is set to show.
        if (index.column() == 0) return shownText(list_.FullName(row));
        return shownText(list_.DisplayText(row, table[size_t(index.column())].FieldIndex));
    case Qt::DecorationRole:
        if (index.column() != 0) return {};
        // The icon follows the value of the row's first source state field, mapped through
        // StateImageOf.
        return StateIcon(StateImageOf(list_.GetInt(row, list_.SourceStateField(0))));
    default:
        return {};
    }
}

QVariant DomainListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto& table = list_.ColumnTable();
    if (section < 0 || size_t(section) >= table.size()) return {};
    QString caption = qText(ShownCaption(table[size_t(section)]));
    // Only the caption HeaderSort has marked carries the marker; after ColumnsRebuilt no caption
    // does.
    if (section == sort_.MarkedColumn()) caption.prepend(qText(sort_.Marker()));
    return caption;
}

Qt::ItemFlags DomainListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void DomainListModel::rebuildIdentity() {
    viewToList_.clear();
    const int count = list_.RowCount();
    viewToList_.reserve(size_t(count));
    // Deleted rows get no view row, so rowCount() can be smaller than the list's RowCount().
    for (int row = 0; row < count; ++row)
        if (!list_.IsDeleted(row)) viewToList_.push_back(row);
    rebuildListToView();
}

void DomainListModel::rebuildListToView() {
    // Sized to every list row; rows absent from viewToList_ keep -1.
    listToView_.assign(size_t(list_.RowCount()), -1);
    for (size_t view = 0; view < viewToList_.size(); ++view)
        listToView_[size_t(viewToList_[view])] = int(view);
}

void DomainListModel::ColumnsRebuilt() {
    sort_.ColumnsRebuilt();
    const int count = int(list_.ColumnTable().size());
    // A different column count changes the table's shape and needs a reset; an equal count only
    // needs the captions sent again.
    if (count != columnCount_) {
        beginResetModel();
        columnCount_ = count;
        endResetModel();
        return;
    }
    ColumnCaptionsChanged();
}

void DomainListModel::ColumnCaptionsChanged() {
    if (columnCount_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}

void DomainListModel::ClickHeader(int column) {
    if (column < 0 || column >= columnCount_) return;
    const HeaderSort::Click click = sort_.OnColumnClick(column);
    if (click.restoredColumn >= 0)
        emit headerDataChanged(Qt::Horizontal, click.restoredColumn, click.restoredColumn);
    if (click.markedColumn >= 0)
        emit headerDataChanged(Qt::Horizontal, click.markedColumn, click.markedColumn);
    sortBy(sort_.SortColumn(), sort_.Ascending());
}

void DomainListModel::sortBy(int column, bool ascending) {
    const int field = list_.ColumnTable()[size_t(column)].FieldIndex;
    std::vector<int> order = list_.SortedOrder(field, ascending);

    // Persistent indexes (current item, selection) are turned into list rows before the maps
    // change and back into view rows after, e.g. a selection on view row 5 showing list row 12
    // follows row 12 to its sorted place; a list row the new order lacks gets an invalid index.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rowsBefore;
    rowsBefore.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        rowsBefore.push_back(ListRow(index.row()));

    viewToList_ = std::move(order);
    rebuildListToView();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int view = ViewRow(rowsBefore[size_t(i)]);
        after.push_back(view < 0 ? QModelIndex() : index(view, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DomainListModel::RefreshRow(int listRow) {
    const int view = ViewRow(listRow);
    if (view >= 0 && columnCount_ > 0)
        emit dataChanged(index(view, 0), index(view, columnCount_ - 1));
}

void DomainListModel::RefreshAllRows() {
    if (!viewToList_.empty() && columnCount_ > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}

void DomainListModel::onRowsAppended(int first, int count) {
    if (count <= 0) return;
    // Appended rows go to the end of the view, whatever sort is shown.
    const int firstView = rowCount();
    beginInsertRows({}, firstView, firstView + count - 1);
    viewToList_.reserve(viewToList_.size() + size_t(count));
    // Grows listToView_ to at least first + count entries; new slots start at -1 and are filled
    // just below.
    listToView_.resize(size_t(std::max<int>(int(listToView_.size()), first + count)), -1);
    for (int i = 0; i < count; ++i) {
        viewToList_.push_back(first + i);
        listToView_[size_t(first + i)] = firstView + i;
    }
    endInsertRows();
}

void DomainListModel::onRowsDeleting(const std::vector<int>& sortedRows) {
    std::vector<int> viewRows;
    viewRows.reserve(sortedRows.size());
    for (int row : sortedRows)
        if (const int view = ViewRow(row); view >= 0) viewRows.push_back(view);
    // Rows the view does not show need no signal.
    if (viewRows.empty()) return;
    std::sort(viewRows.begin(), viewRows.end());
    const auto runs = runsOf(viewRows);

    // Example: deleting every other one of 100 shown rows gives 50 runs, more than 32, so one
    // reset replaces 50 removals.
    if (runs.size() > kMaxRemovedRuns) {
        beginResetModel();
        // Marks the deleted rows -1 first; erase_if then drops view entries whose list row carries
        // that mark, and the rebuild renumbers what remains.
        for (int row : sortedRows)
            if (size_t(row) < listToView_.size()) listToView_[size_t(row)] = -1;
        std::erase_if(viewToList_, [this](int row) { return listToView_[size_t(row)] < 0; });
        rebuildListToView();
        endResetModel();
        return;
    }
    // Runs go from last to first, so the view numbers of runs still waiting are not shifted by an
    // earlier removal.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        for (int view = run->first; view <= run->second; ++view)
            listToView_[size_t(viewToList_[size_t(view)])] = -1;
        viewToList_.erase(viewToList_.begin() + run->first, viewToList_.begin() + run->second + 1);
        // Every view row after the removed run moves up, so its listToView_ entry is rewritten;
        // this is the per-run cost kMaxRemovedRuns limits.
        for (size_t view = size_t(run->first); view < viewToList_.size(); ++view)
            listToView_[size_t(viewToList_[view])] = int(view);
        endRemoveRows();
    }
}

void DomainListModel::onRowsRenumbered(const std::vector<int>& oldToNew) {
    // Only deleted rows are dropped, and those have left the view already; anything
    // else means the maps are out of step, and the safe answer is to start over.
    bool dropsShownRow = false;
    for (int& row : viewToList_) {
        // A list row past the end of oldToNew counts as dropped, like a -1 entry.
        row = size_t(row) < oldToNew.size() ? oldToNew[size_t(row)] : -1;
        if (row < 0) dropsShownRow = true;
    }
    if (dropsShownRow) {
        beginResetModel();
        rebuildIdentity();
        endResetModel();
        return;
    }
    // Nothing shown moved in the view, so no signal is needed; only listToView_ is rebuilt at the
    // list's new row count.
    rebuildListToView();
}

void DomainListModel::onRowsChanged(const std::vector<int>& sortedRows) {
    std::vector<int> viewRows;
    viewRows.reserve(sortedRows.size());
    for (int row : sortedRows)
        if (const int view = ViewRow(row); view >= 0) viewRows.push_back(view);
    emitChangedRuns(viewRows);
}

void DomainListModel::emitChangedRuns(std::vector<int>& viewRows) {
    if (viewRows.empty() || columnCount_ == 0) return;
    const int lastColumn = columnCount_ - 1;
    // More than half the shown rows changed means one signal for the whole table, e.g. 600 of 1000
    // rows; 400 of 1000 are sent as runs.
    if (viewRows.size() * 2 > viewToList_.size()) {
        RefreshAllRows();
        return;
    }
    // Sorted in place before grouping, which is why viewRows is taken by non-const reference.
    std::sort(viewRows.begin(), viewRows.end());
    for (const auto& [first, last] : runsOf(viewRows))
        emit dataChanged(index(first, 0), index(last, lastColumn));
}

} // namespace korv
