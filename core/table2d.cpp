/*
 * Keeps a two-dimensional table of variant cells, stored row by row in one vector, with VB-style
 * lower and upper bounds in each direction. It also gives the ARR_ routines that search, fill,
 * copy, measure and sort such tables. The Table2D members that reallocate or index raise the
 * subscript error on bad bounds. The free routines clip each requested range to the table's
 * bounds, and most of them do nothing or give false for a table without bounds; ARR_AddRowUnique
 * instead gives it bounds 0 to 0. Copies and sorts build a new table and move it in at the end, so
 * the target changes only once the result is complete.
 */
#include "core/table2d.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "core/delimited_lists.h"
#include "core/letters.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"

namespace core {

// Throws away every cell; the new table is all empty cells, row-major, so a cell sits at (row -
// r0_) * cols_ + (col - c0_). A reversed pair of bounds raises the subscript error before anything
// changes. Example: redim(1, 3, 0, 1) gives 3 rows of 2 cells, 6 in all.
void Table2D::redim(long rowLo, long rowHi, long colLo, long colHi) {
    if (rowHi < rowLo || colHi < colLo) sys::raise(sys::kErrSubscript, "ReDim");
    std::vector<Cell> cells(static_cast<std::size_t>(rowHi - rowLo + 1) *
                            static_cast<std::size_t>(colHi - colLo + 1));
    cells_ = std::move(cells);
    r0_ = rowLo;
    c0_ = colLo;
    rows_ = rowHi - rowLo + 1;
    cols_ = colHi - colLo + 1;
    bounded_ = true;
}

// Changes only the upper column bound, keeping each row's cells in the columns both widths share;
// new columns are empty. Because the row width changes, every kept cell moves: with 3 rows going
// from 2 to 4 columns, the cell at offset r*2+c goes to r*4+c.
void Table2D::redimPreserveCols(long colHi) {
    if (!bounded_ || colHi < c0_) sys::raise(sys::kErrSubscript, "ReDim");
    long cols = colHi - c0_ + 1;
    std::vector<Cell> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols));
    long kept = std::min(cols, cols_);
    for (long r = 0; r < rows_; ++r)
        for (long c = 0; c < kept; ++c)
            cells[static_cast<std::size_t>(r * cols + c)] =
                std::move(cells_[static_cast<std::size_t>(r * cols_ + c)]);
    cells_ = std::move(cells);
    cols_ = cols;
}

// The lower row bound becomes 0 when it was above 0 and is kept otherwise; the rows this opens in
// front are inserted empty, then the vector is resized to reach rowHi. Example: rows 3 to 5 with 2
// columns and rowHi 9 insert 3 rows (6 cells) in front, grow to 10 rows of 2, and give bounds 0 to
// 9.
void Table2D::growRows(long rowHi) {
    if (!bounded_ || rowHi < rowUBound()) sys::raise(sys::kErrSubscript, "ReDim");
    const long lo = std::min(0L, r0_);
    const std::size_t width = static_cast<std::size_t>(cols_);
    // Spare rows in front first, then the amortised growth of the vector at the end.
    cells_.insert(cells_.begin(), static_cast<std::size_t>(r0_ - lo) * width, Cell());
    cells_.resize(static_cast<std::size_t>(rowHi - lo + 1) * width);
    r0_ = lo;
    rows_ = rowHi - lo + 1;
}

void Table2D::erase() { *this = Table2D(); }

std::size_t Table2D::offset(long row, long col) const {
    // Every cell access goes through this check, so an index outside the bounds raises the
    // subscript error instead of reading past the vector.
    if (!inBounds(row, col)) sys::raise(sys::kErrSubscript);
    return static_cast<std::size_t>((row - r0_) * cols_ + (col - c0_));
}

}  // namespace core

using core::Cell;
using core::Table2D;

namespace {

bool isNumeric(const Cell& c) {
    return std::holds_alternative<long>(c) || std::holds_alternative<double>(c) ||
           std::holds_alternative<bool>(c) || std::holds_alternative<core::DateTime>(c);
}

double numericValue(const Cell& c) {
    if (auto* l = std::get_if<long>(&c)) return static_cast<double>(*l);
    if (auto* d = std::get_if<double>(&c)) return *d;
    // VB's True is -1, so a true cell equals the number -1 and a false one equals 0.
    if (auto* b = std::get_if<bool>(&c)) return *b ? -1.0 : 0.0;
    if (auto* d = std::get_if<core::DateTime>(&c)) return d->serial;
    return 0.0;  // Empty
}

// VB's "=" between two variants: numbers by value, texts exactly, Empty as 0 or "",
// a number never equal to a text.
bool variantEqual(const Cell& a, const Cell& b) {
    const bool aEmpty = std::holds_alternative<std::monostate>(a);
    const bool bEmpty = std::holds_alternative<std::monostate>(b);
    if ((isNumeric(a) || aEmpty) && (isNumeric(b) || bEmpty))
        return numericValue(a) == numericValue(b);
    if (isNumeric(a) || isNumeric(b)) return false;
    return core::vbCStr(a) == core::vbCStr(b);
}

// With itemNo -1 the whole cell is compared, otherwise only that item of the cell's text read as a
// "|" list. Matching case uses variantEqual, so a number never equals a text; otherwise both sides
// are compared as texts with case ignored.
bool cellMatches(const Cell& cell, const Cell& value, bool matchCase, long itemNo) {
    const Cell* compared = &cell;
    Cell item;
    if (itemNo != -1) {
        item = CHUNKS_GetEx(itemNo, "|", kChunksNoExclusion, core::vbCStr(cell), "");
        compared = &item;
    }
    if (matchCase) return variantEqual(*compared, value);
    return TXT_IsEqual(core::vbCStr(*compared), core::vbCStr(value), false);
}

struct Span {
    long lo, hi;
    bool empty() const { return lo > hi; }
};

// The part of first..last inside lo..hi; a lo above hi marks it empty, and a loop over such a span
// runs zero times.
Span clip(long first, long last, long lo, long hi) {
    return {std::max(first, lo), std::min(last, hi)};
}

// The table's rows in the given order of row offsets.
Table2D permutedRows(const Table2D& t, const std::vector<long>& order) {
    // order holds offsets from the lower row bound; row k of the result takes row order[k], and
    // the bounds stay those of t.
    Table2D out;
    out.redim(t.rowLBound(), t.rowUBound(), t.colLBound(), t.colUBound());
    for (std::size_t k = 0; k < order.size(); ++k) {
        long to = t.rowLBound() + static_cast<long>(k), from = t.rowLBound() + order[k];
        for (long c = t.colLBound(); c <= t.colUBound(); ++c) out.set(to, c, t(from, c));
    }
    return out;
}

}  // namespace

bool ARR_HasBounds(const Table2D& table) { return table.hasBounds(); }

std::string ARR_Item2D(const Table2D& table, long row, long col) {
    return table.inBounds(row, col) ? core::vbCStr(table(row, col)) : std::string();
}

bool ARR_Find2D(const Table2D& table, const Cell& value, long& rowFound, long& colFound,
                long firstRow, long firstCol, long lastRow, long lastCol, bool matchCase,
                long itemNo) {
    // Both results are -1 before the search, so a caller sees -1 when nothing matches or the table
    // has no bounds. Cells are walked row by row inside the clipped range, and the first match
    // wins.
    rowFound = -1;
    colFound = -1;
    if (!table.hasBounds()) return false;
    Span rows = clip(firstRow, lastRow, table.rowLBound(), table.rowUBound());
    Span cols = clip(firstCol, lastCol, table.colLBound(), table.colUBound());
    for (long r = rows.lo; r <= rows.hi; ++r)
        for (long c = cols.lo; c <= cols.hi; ++c)
            if (cellMatches(table(r, c), value, matchCase, itemNo)) {
                rowFound = r;
                colFound = c;
                return true;
            }
    return false;
}

void ARR_AddRowUnique(Table2D& table, long row, long col, const Cell& value, long dupTable,
                      long dupRow, long dupCol, bool& stored) {
    // Stands for "to the end"; clip cuts it back to the table's upper bound.
    constexpr long kAll = 2147483647;
    // The grow step defaults to 30 when unset or below 1.
    if (gArrGrowRows < 1) gArrGrowRows = 30;
    if (!table.hasBounds()) table.redim(0, 0, 0, 0);
    stored = false;
    struct Check {
        long mode, firstRow, firstCol, lastRow, lastCol;
    };
    // One check each for the whole table, the target row and the target column. Mode 0 skips a
    // check, mode 1 compares exactly, and any other mode ignores case. A value found in any
    // checked range leaves the table unchanged and stored false.
    const Check checks[] = {
        {dupTable, -1, -1, kAll, kAll}, {dupRow, row, -1, row, kAll}, {dupCol, -1, col, kAll, col}};
    for (const Check& c : checks) {
        long r = -1, k = -1;
        if (c.mode != 0 && ARR_Find2D(table, value, r, k, c.firstRow, c.firstCol, c.lastRow,
                                      c.lastCol, c.mode == 1, -1))
            return;
    }
    stored = true;
    // Growth overshoots so that later adds need no reallocation: adding at row 5 to a table whose
    // rows end at 0 grows the rows to 5 - 1 + 30 = 34. Columns grow the same way.
    if (row > table.rowUBound()) table.growRows(row - 1 + gArrGrowRows);
    if (col > table.colUBound()) table.redimPreserveCols(col - 1 + gArrGrowRows);
    table.set(row, col, value);
}

void ARR_Copy2DRange(const Table2D& source, Table2D& target, bool transpose, long firstRow,
                     long firstCol, long lastRow, long lastCol) {
    if (!source.hasBounds()) return;
    Span rows = clip(firstRow, lastRow, source.rowLBound(), source.rowUBound());
    Span cols = clip(firstCol, lastCol, source.colLBound(), source.colUBound());
    if (rows.empty() || cols.empty()) return;
    // The copy keeps the source's indices, swapped when transposed, rather than starting at 0.
    // Building it apart leaves the target alone when the clipped range is empty, and lets source
    // and target be the same table.
    Table2D copy;
    if (transpose)
        copy.redim(cols.lo, cols.hi, rows.lo, rows.hi);
    else
        copy.redim(rows.lo, rows.hi, cols.lo, cols.hi);
    for (long r = rows.lo; r <= rows.hi; ++r)
        for (long c = cols.lo; c <= cols.hi; ++c)
            transpose ? copy.set(c, r, source(r, c)) : copy.set(r, c, source(r, c));
    target = std::move(copy);
}

void ARR_Copy2DWidths(const Table2D& source, Table2D& target, bool transpose,
                      core::LngArray& widths) {
    if (!source.hasBounds()) return;
    Table2D copy;
    ARR_Copy2DRange(source, copy, transpose, source.rowLBound(), source.colLBound(),
                    source.rowUBound(), source.colUBound());
    // The widths are indexed by the copy's columns, so after a transpose there is one width per
    // source row. Each width is the byte length of the longest cell text in that column: texts
    // "ab" and "abcd" give 4.
    core::LngArray w;
    w.redim(copy.colLBound(), copy.colUBound());
    for (long c = copy.colLBound(); c <= copy.colUBound(); ++c) {
        long widest = 0;
        for (long r = copy.rowLBound(); r <= copy.rowUBound(); ++r)
            widest = std::max(widest, static_cast<long>(core::vbCStr(copy(r, c)).size()));
        w.set(c, widest);
    }
    target = std::move(copy);
    widths = std::move(w);
}

void ARR_Sort2D(Table2D& table, const core::LngArray& keyCols, long overflowMode) {
    if (!table.hasBounds()) return;
    try {
        const long rows = table.rowUBound() - table.rowLBound() + 1;
        // keys[row offset] = the texts of its key columns, in the order given, joined with
        // nothing between them and lower-cased; byte order of those puts "_" before letters.
        std::vector<std::string> keys(static_cast<std::size_t>(rows));
        for (long k = 0; k < rows; ++k) {
            // A key column outside the bounds adds nothing, since ARR_Item2D gives an empty text
            // there.
            for (long col : keyCols.items()) keys[k] += ARR_Item2D(table, table.rowLBound() + k, col);
            keys[k] = core::lowerCase(keys[k]);
        }
        std::vector<long> order(static_cast<std::size_t>(rows));
        std::iota(order.begin(), order.end(), 0L);
        // Stable, so rows with equal keys keep their present order.
        std::stable_sort(order.begin(), order.end(), [&](long a, long b) { return keys[a] < keys[b]; });
        table = permutedRows(table, order);
    } catch (const std::bad_alloc&) {
        if (overflowMode == 1) sys::raise(18232, "ARR_Sort2D");
        if (overflowMode == 2) core::ui().info("Overflow when try to sort array", "");
    }
}
