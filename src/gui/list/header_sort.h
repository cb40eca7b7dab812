#pragma once
// The list's header-click sorting: which column sorts, in which direction, and which
// caption carries a marker. The marker shows the direction as it was before the click,
// and only from the second click on, because that is how users of the program know it.

#include <string>

namespace korv {

class HeaderSort {
public:
    enum class Direction { First, Second }; // First: largest value first

    struct Click {
        int restoredColumn = -1; // its caption loses the marker, or -1
        int markedColumn = -1;   // its caption gets Marker(), or -1
        std::string marker;
    };

    // Runs one header click and says which captions change.
    Click OnColumnClick(int column);
    // Forgets the marked caption (the columns were rebuilt); the sort state stays.
    void ColumnsRebuilt() { markedColumn_ = -1; }

    int SortColumn() const { return sortColumn_; }
    Direction SortDirection() const { return direction_; }
    bool Ascending() const { return direction_ == Direction::Second; }
    // The column whose caption carries a marker now, and that marker.
    int MarkedColumn() const { return markedColumn_; }
    const std::string& Marker() const { return marker_; }

private:
    int sortColumn_ = -1;
    Direction direction_ = Direction::First;
    int markedColumn_ = -1;
    std::string marker_;
};

} // namespace korv
