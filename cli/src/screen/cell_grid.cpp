/*
 * Keeps the grid row by row in one vector, with negative sizes taken as zero.
 */
#include "screen/cell_grid.hpp"

#include <algorithm>
#include <cstddef>

namespace cli::screen {

// size_ is declared before cells_, so the cell count uses the clamped values.
CellGrid::CellGrid(Size size)
    : size_{std::max(size.columns, 0), std::max(size.rows, 0)},
      cells_(static_cast<std::size_t>(size_.columns) * static_cast<std::size_t>(size_.rows)) {}

// Unchecked: callers must stay within size(). With 80 columns, column 3 of row 2 is index 163.
Cell& CellGrid::at(int column, int row) {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) +
                  static_cast<std::size_t>(column)];
}

const Cell& CellGrid::at(int column, int row) const {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) +
                  static_cast<std::size_t>(column)];
}

}  // namespace cli::screen
