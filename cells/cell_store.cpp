/*
 * Keeps a grid's cell texts as offset/length references into one shared byte pool, with parallel
 * vectors of back colours and per-row numbers that are allocated only when a non-zero value is
 * first set. Writers such as setText, setRows, setCols and removeRow add the bytes they abandon to
 * garbage_, and compactIfWasteful later rebuilds the pool from the live cells in row order.
 * sortRows builds a record per row from the first key column and stable-sorts the records. It then
 * rewrites the cell, colour and row-data blocks of the range in the new order, leaving the pool's
 * bytes where they are.
 */
#include "cells/cell_store.h"

#include <algorithm>
#include <cstring>

#include "core/numbers.h"
#include "platform/sys/rt_error.h"

namespace grid {

namespace {

// A cell read for the numeric and generic codes.
struct NumKey {
    bool isNumber;
    double value;
};

NumKey numKey(std::string_view text)
{
    NumKey k{false, 0.0};
    k.isNumber = core::parseNumber(text, k.value);
    return k;
}

// -1, 0, 1 for the ascending order of one key column.
int compareNumeric(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareBytes(std::string_view a, std::string_view b)
{
    // string_view::compare orders as unsigned bytes, so "B" sorts before "a"; its result of any
    // sign is narrowed to -1, 0 or 1.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareGeneric(const NumKey& ka, std::string_view a, const NumKey& kb, std::string_view b)
{
    // In ascending order a number always comes before a text (only a a number gives -1, e.g. 5
    // against "abc"); two texts fall back to byte order.
    if (ka.isNumber && kb.isNumber) return compareNumeric(ka.value, kb.value);
    if (ka.isNumber != kb.isNumber) return ka.isNumber ? -1 : 1;
    return compareBytes(a, b);
}

bool isDescending(SortCode code)
{
    // sortRows swaps the compared arguments for these codes instead of negating the result.
    return code == kSortGenericDescending || code == kSortNumericDescending ||
           code == kSortStringDescending;
}

}  // namespace

bool isSortCode(int code)
{
    // kSortNone and any unlisted value, such as 5 or 6, give false.
    switch (code) {
    case kSortGenericAscending: case kSortGenericDescending:
    case kSortNumericAscending: case kSortNumericDescending:
    case kSortStringAscending: case kSortStringDescending:
        return true;
    default:
        return false;
    }
}

void CellStore::setRows(long count)
{
    // A negative count clamps to 0 rows.
    count = std::max(0L, count);
    // Cells from row `count` on are dropped, so their bytes become garbage before the resize
    // discards the references. Example: 10 rows by 3 columns cut to 8 rows forgets indexes 24 to
    // 29.
    for (std::size_t i = static_cast<std::size_t>(count) * cols_; i < cells_.size(); ++i) forget(cells_[i]);
    rows_ = count;
    cells_.resize(static_cast<std::size_t>(rows_) * cols_);
    // The optional arrays follow the new size only when already allocated; new entries are 0, the
    // unset value.
    if (!colors_.empty()) colors_.resize(cells_.size(), 0);
    if (!rowData_.empty()) rowData_.resize(static_cast<std::size_t>(rows_), 0);
    compactIfWasteful();
}

void CellStore::setCols(int count)
{
    count = std::max(0, count);
    // An unchanged width skips the rebuild.
    if (count == cols_) return;
    // Every row's start shifts when the width changes, so cells go into a fresh row-major buffer;
    // index() still uses the old cols_ here, so reads come from the old layout.
    std::vector<Cell> cells(static_cast<std::size_t>(rows_) * count);
    std::vector<std::uint32_t> colors(colors_.empty() ? 0 : cells.size(), 0);
    const int kept = std::min(cols_, count);
    for (long r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            // Columns at or beyond the new width are forgotten; when growing, kept equals the old
            // width and the added columns stay empty cells.
            if (c >= kept) {
                forget(cells_[index(r, c)]);
                continue;
            }
            cells[static_cast<std::size_t>(r) * count + c] = cells_[index(r, c)];
            if (!colors.empty()) colors[static_cast<std::size_t>(r) * count + c] = colors_[index(r, c)];
        }
    }
    // cols_ changes only after the copy because index() depends on it.
    cols_ = count;
    cells_ = std::move(cells);
    colors_ = std::move(colors);
    compactIfWasteful();
}

std::string_view CellStore::text(long row, int col) const
{
    // An empty cell has length 0, so its view is empty whatever its offset.
    const Cell& c = cells_[index(row, col)];
    return std::string_view(pool_.data() + c.offset, c.length);
}

CellStore::Cell CellStore::store(std::string_view text)
{
    // Empty text takes no pool bytes and yields the default cell (offset 0, length 0).
    if (text.empty()) return {};
    // Offsets and lengths are 32-bit, so the pool must stay within UINT32_MAX bytes. Setting
    // garbage_ to the pool size meets both thresholds in compactIfWasteful, so the pool is rebuilt
    // from live cells before error 7 is raised.
    if (pool_.size() + text.size() > UINT32_MAX) {
        garbage_ = pool_.size();  // forces the compaction below
        compactIfWasteful();
        if (pool_.size() + text.size() > UINT32_MAX) throw sys::RtError(7, "Out of memory", "FlexGrid");
    }
    // The new text starts at the pool's current end.
    Cell c{static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(text.size())};
    pool_.append(text);
    return c;
}

void CellStore::setText(long row, int col, std::string_view text)
{
    // A text taken from this store would move when the pool grows.
    std::string copy;
    if (!text.empty() && text.data() >= pool_.data() && text.data() < pool_.data() + pool_.size()) {
        copy.assign(text);
        text = copy;
    }
    Cell& c = cells_[index(row, col)];
    // Text no longer than the old one is written over the cell's own bytes without growing the
    // pool. Example: "hello" replaced by "hi" keeps the offset, sets length 2 and counts 3 bytes
    // of garbage.
    if (text.size() <= c.length) {
        if (!text.empty()) std::memmove(pool_.data() + c.offset, text.data(), text.size());
        garbage_ += c.length - text.size();
        c.length = static_cast<std::uint32_t>(text.size());
        // An emptied cell gets offset 0, like the cell store() returns for empty text.
        if (text.empty()) c.offset = 0;
    } else {
        // Longer text cannot fit, so the old bytes become garbage and the new ones are appended.
        forget(c);
        c = store(text);
    }
    compactIfWasteful();
}

std::uint32_t CellStore::backColor(long row, int col) const
{
    return colors_.empty() ? 0 : colors_[index(row, col)];
}

void CellStore::setBackColor(long row, int col, std::uint32_t bgr)
{
    // Setting 0 while no colours exist is a no-op, since backColor already reports 0.
    if (colors_.empty()) {
        if (bgr == 0) return;
        colors_.assign(cells_.size(), 0);
    }
    colors_[index(row, col)] = bgr;
}

long CellStore::rowData(long row) const
{
    // Any row past the array, including every row while it is empty, reads 0; the unsigned cast
    // turns a negative row into a huge index, which also reads 0.
    return static_cast<std::size_t>(row) < rowData_.size() ? rowData_[static_cast<std::size_t>(row)] : 0;
}

void CellStore::setRowData(long row, long value)
{
    if (rowData_.empty()) {
        if (value == 0) return;
        rowData_.assign(static_cast<std::size_t>(rows_), 0);
    }
    rowData_[static_cast<std::size_t>(row)] = value;
}

void CellStore::insertRow(long at, std::string_view tabbedFields)
{
    // Columns without a field keep empty cells: "a\tb" in 3 columns fills columns 0 and 1. With 4
    // fields in 3 columns the loop ends before the fourth.
    std::vector<Cell> row(static_cast<std::size_t>(cols_));
    std::size_t start = 0;
    for (int c = 0; c < cols_; ++c) {
        const std::size_t tab = tabbedFields.find('\t', start);
        // A length of npos takes the rest of the text as the last field.
        row[c] = store(tabbedFields.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // Inserting a block of cols_ cells at row `at` shifts every later row down by one; at ==
    // rows() appends.
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(index(at, 0)), row.begin(), row.end());
    if (!colors_.empty())
        colors_.insert(colors_.begin() + static_cast<std::ptrdiff_t>(index(at, 0)), cols_, 0u);
    if (!rowData_.empty()) rowData_.insert(rowData_.begin() + at, 0L);
    ++rows_;
}

void CellStore::removeRow(long at)
{
    const auto first = static_cast<std::ptrdiff_t>(index(at, 0));
    // The bytes are counted as garbage before their references are erased.
    for (int c = 0; c < cols_; ++c) forget(cells_[index(at, c)]);
    cells_.erase(cells_.begin() + first, cells_.begin() + first + cols_);
    if (!colors_.empty()) colors_.erase(colors_.begin() + first, colors_.begin() + first + cols_);
    if (!rowData_.empty()) rowData_.erase(rowData_.begin() + at);
    --rows_;
    compactIfWasteful();
}

void CellStore::clearCells()
{
    // The whole pool is dropped at once, so no garbage remains; colours are released but rowData_
    // is kept.
    pool_.clear();
    garbage_ = 0;
    std::fill(cells_.begin(), cells_.end(), Cell{});
    colors_.clear();
}

void CellStore::compactIfWasteful()
{
    // Compaction needs at least 1 MiB of garbage and at least half the pool as garbage. A 3 MiB
    // pool with 1 MiB of garbage stays; with 1.5 MiB it is rebuilt.
    if (garbage_ < (1u << 20) || garbage_ * 2 < pool_.size()) return;
    std::string pool;
    // min keeps the subtraction from wrapping if garbage_ exceeds the pool size.
    pool.reserve(pool_.size() - std::min(garbage_, pool_.size()));
    // Live texts are copied in cell order, so afterwards rows lie one after another; empty cells
    // keep their offset.
    for (Cell& c : cells_) {
        if (c.length == 0) continue;
        const std::uint32_t offset = static_cast<std::uint32_t>(pool.size());
        pool.append(pool_, c.offset, c.length);
        c.offset = offset;
    }
    pool_ = std::move(pool);
    garbage_ = 0;
}

int CellStore::compareCells(long a, long b, int col, SortCode code) const
{
    // Each call reads both cells again; sortRows uses this only to break ties on the later key
    // columns.
    const std::string_view ta = text(a, col);
    const std::string_view tb = text(b, col);
    switch (code) {
    case kSortNumericAscending: case kSortNumericDescending:
        // Only the values are compared; whether the text parsed is ignored.
        return compareNumeric(numKey(ta).value, numKey(tb).value);
    case kSortGenericAscending: case kSortGenericDescending:
        return compareGeneric(numKey(ta), ta, numKey(tb), tb);
    default:
        // String codes, and any other code, compare bytes.
        return compareBytes(ta, tb);
    }
}

std::vector<long> CellStore::sortRows(long first, long last, int keyFirst, int keyLast, SortCode code)
{
    // Fewer than two rows or no key column sorts nothing and returns the empty list.
    if (last <= first || keyLast < keyFirst) return {};

    // The first key column is read once per row into a compact record, so the sort
    // compares records in memory order; later key columns only break ties.
    struct Item {
        std::uint64_t prefix;  // first 8 bytes, big-endian: orders as the bytes do
        double value;
        bool isNumber;
        long row;
        std::string_view text;
    };
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(last - first + 1));
    for (long r = first; r <= last; ++r) {
        const std::string_view t = text(r, keyFirst);
        Item it{0, 0.0, false, r, t};
        // Texts shorter than 8 bytes are padded with zero bytes, e.g. "ab" packs as
        // 0x6162000000000000; most comparisons then take one integer compare, and equal prefixes
        // fall back to the full texts.
        for (std::size_t i = 0; i < 8; ++i)
            it.prefix = (it.prefix << 8) | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0u);
        // String codes never parse, so isNumber stays false for every record.
        if (code != kSortStringAscending && code != kSortStringDescending)
            it.isNumber = core::parseNumber(t, it.value);
        items.push_back(it);
    }

    // firstKey gives the same order as compareCells on the records: numeric codes compare values,
    // generic codes compare values only when both are numbers and otherwise put numbers first, and
    // texts compare by prefix, then by all bytes.
    auto firstKey = [&](const Item& a, const Item& b) {
        const bool numeric = code == kSortNumericAscending || code == kSortNumericDescending ||
                             ((code == kSortGenericAscending || code == kSortGenericDescending) &&
                              a.isNumber && b.isNumber);
        if (numeric) return compareNumeric(a.value, b.value);
        if (a.isNumber != b.isNumber) return a.isNumber ? -1 : 1;
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        return compareBytes(a.text, b.text);
    };
    auto compare = [&](const Item& a, const Item& b) {
        int c = firstKey(a, b);
        // Later key columns are read only while the result is still a tie.
        for (int col = keyFirst + 1; c == 0 && col <= keyLast; ++col) c = compareCells(a.row, b.row, col, code);
        return c;
    };
    const bool descending = isDescending(code);
    // For descending codes the arguments are swapped rather than the result negated, so equal rows
    // still compare false and keep their order. Everything else reverses, so generic descending
    // puts texts before numbers.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });

    // Rows move as blocks of cell references; the texts stay where they are.
    std::vector<Cell> cells;
    // Rows are gathered into a separate buffer before being copied back, because moving them in
    // place would overwrite rows not yet read; the items cover exactly first..last, so the copy
    // fills that span.
    cells.reserve(items.size() * cols_);
    for (const Item& it : items)
        cells.insert(cells.end(), cells_.begin() + index(it.row, 0), cells_.begin() + index(it.row, 0) + cols_);
    std::copy(cells.begin(), cells.end(), cells_.begin() + index(first, 0));
    if (!colors_.empty()) {
        std::vector<std::uint32_t> colors;
        colors.reserve(items.size() * cols_);
        for (const Item& it : items)
            colors.insert(colors.end(), colors_.begin() + index(it.row, 0), colors_.begin() + index(it.row, 0) + cols_);
        std::copy(colors.begin(), colors.end(), colors_.begin() + index(first, 0));
    }
    if (!rowData_.empty()) {
        std::vector<long> data;
        data.reserve(items.size());
        for (const Item& it : items) data.push_back(rowData_[static_cast<std::size_t>(it.row)]);
        std::copy(data.begin(), data.end(), rowData_.begin() + first);
    }
    std::vector<long> former;
    former.reserve(items.size());
    // former[i] is the old index of the row now at first + i.
    for (const Item& it : items) former.push_back(it.row);
    return former;
}

}  // namespace grid
