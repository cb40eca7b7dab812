#include "list/view_fitting.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QTableView>

#include <algorithm>

namespace korv {
namespace {

constexpr int kLeadingRows = 200; // about what a maximised window shows first
constexpr int kSpreadRows = 300;

// The row of `column` whose text is the widest among the sampled rows, or -1 for none.
int WidestSampledRow(const QAbstractItemModel& model, int column, const QFontMetrics& metrics) {
    const int rows = model.rowCount();
    int widestRow = -1;
    int widest = -1;
    const auto measure = [&](int row) {
        const int width =
            metrics.horizontalAdvance(model.index(row, column).data(Qt::DisplayRole).toString());
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    };
    for (int row = 0; row < std::min(rows, kLeadingRows); ++row)
        measure(row);
    if (rows > kLeadingRows) {
        const int step = std::max(1, (rows - kLeadingRows) / kSpreadRows);
        for (int row = kLeadingRows; row < rows; row += step)
            measure(row);
        measure(rows - 1);
    }
    return widestRow;
}

} // namespace

void FitListGridToNames(QListView& view) {
    const QAbstractItemModel* model = view.model();
    const int column = view.modelColumn();
    const int row = model ? WidestSampledRow(*model, column, view.fontMetrics()) : -1;
    if (row < 0) {
        view.setGridSize(QSize());
        return;
    }
    constexpr int kGap = 12; // between a name and the next column of names
    const QSize item = view.sizeHintForIndex(model->index(row, column));
    view.setGridSize(QSize(item.width() + kGap, item.height()));
}

void WidenColumnsToContents(QTableView& view, int maxWidth) {
    const QAbstractItemModel* model = view.model();
    if (!model || model->rowCount() == 0) return;
    QHeaderView& header = *view.horizontalHeader();
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column)) continue;
        const int row = WidestSampledRow(*model, column, view.fontMetrics());
        if (row < 0) continue;
        constexpr int kPadding = 8;
        // The caption counts too: a translated caption is often longer than its cells.
        int wanted = std::max(view.sizeHintForIndex(model->index(row, column)).width() + kPadding,
                              header.sectionSizeHint(column));
        wanted = std::min(wanted, maxWidth);
        if (wanted > header.sectionSize(column)) header.resizeSection(column, wanted);
    }
}

} // namespace korv
