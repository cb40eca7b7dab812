#pragma once
// Sizes the list's views to the names they show. Measuring every row of a million-row list
// would stall the window, so a sample is measured: the rows a view shows first and rows
// spread evenly over the rest. A wider name between the samples is elided like any other.

class QListView;
class QTableView;

namespace korv {

// Gives the list style's cells the size of the widest sampled name, so names are not cut
// (a list view of uniform items would otherwise take one row's size for all).
void FitListGridToNames(QListView& view);

// Widens each visible column of the report style to its widest sampled text or its caption,
// up to `maxWidth` pixels; never narrows a column.
void WidenColumnsToContents(QTableView& view, int maxWidth);

} // namespace korv
