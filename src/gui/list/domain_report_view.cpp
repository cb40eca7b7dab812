#include "list/domain_report_view.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>

namespace korv {

DomainReportView::DomainReportView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false); // Tab leaves the list, as in any other list
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitRowHeightToFont();
}

void DomainReportView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeightToFont();
    QTableView::changeEvent(event);
}

// Rows as high as a line of text or a state image, whichever is taller, with a little air.
void DomainReportView::fitRowHeightToFont() {
    const int image = iconSize().isValid() ? iconSize().height() : 16;
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), image) + 4);
    verticalHeader()->setMinimumSectionSize(1);
}

} // namespace korv
