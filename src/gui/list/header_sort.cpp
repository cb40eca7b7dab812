/*
 * Tracks header clicks: a new column sorts First, a repeat click flips the direction, and every
 * click after the first marks the clicked caption with the direction held before that click.
 */
#include "list/header_sort.h"

namespace korv {

HeaderSort::Click HeaderSort::OnColumnClick(int column) {
    Click click;
    if (sortColumn_ >= 0) {
        if (column != sortColumn_) click.restoredColumn = sortColumn_;
        click.markedColumn = column;
        click.marker = direction_ == Direction::First ? "- " : "+ ";
        markedColumn_ = column;
        marker_ = click.marker;
    }
    if (column == sortColumn_) {
        direction_ = direction_ == Direction::First ? Direction::Second : Direction::First;
    } else {
        sortColumn_ = column;
        direction_ = Direction::First;
    }
    return click;
}

} // namespace korv
