/*
 * Runs a scrolling grid on QAbstractScrollArea: cell texts, colours and row data sit in a
 * CellStore, while row heights, column widths and alignments sit in vectors that each setter keeps
 * the same length as the store's rows or columns. Setters check their input, store it, then call
 * clampScroll, which pulls TopRow and LeftCol back within maxTopRow and maxLeftCol, passes the
 * ranges to the scroll bars and schedules a repaint; scroll bar moves come back through
 * scrollContentsBy. The geometry helpers walk the fixed rows and then the rows from TopRow, in
 * pixels converted from twips, for painting, hit tests and showCell. Mouse and key handlers go
 * through setSelection, which emits selChange only on a real change, and Redraw off holds every
 * repaint back until it is turned on again.
 */
#include "widgets/grid/flex_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "core/numbers.h"
#include "widgets/ui/colours.h"
#include "widgets/ui/qt_text.h"
#include "platform/sys/rt_error.h"

namespace grid {

namespace {

// Twips per inch; every conversion between twips and pixels divides or multiplies by it together
// with the logical DPI.
constexpr int kTwipsPerInch = 1440;

// Every rejected value goes through here, so nothing is stored before the RtError carrying the
// number, text and property name is thrown.
[[noreturn]] void fail(int number, const char* description, const char* source)
{
    throw sys::RtError(number, description, source);
}

// Codes 0..8 are laid out row by row, horizontal by code / 3 and vertical by code % 3:
// kRightCenter, 7, gives horizontal[2] and vertical[1], right and centre. It relies on the setters
// keeping stored codes within kLeftTop..kGeneral.
Qt::Alignment qtAlignment(int code, const std::string& text)
{
    if (code == FlexGrid::kGeneral) {
        // The parsed value is thrown away; only whether the text reads as a number decides right
        // or left.
        double unused = 0;
        return Qt::AlignVCenter | (core::parseNumber(text, unused) ? Qt::AlignRight : Qt::AlignLeft);
    }
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // A new grid has the control's design-time shape: one fixed row and column.
    setCols(2);
    setRows(2);
    // The fixed counts are set after the sizes because setRows and setCols pull fixedRows_ and
    // fixedCols_ down to the count, and the counts still start at 0 here.
    fixedRows_ = 1;
    fixedCols_ = 1;
    // Selection and scroll start on the first non-fixed cell, index 1.
    row_ = rowSel_ = topRow_ = 1;
    col_ = colSel_ = leftCol_ = 1;
    // The clampScroll calls inside setRows and setCols ran with zero fixed rows and columns, so
    // the bars' ranges are set again to start at the new fixed counts.
    syncScrollBars();
}

// ---- sizes ----------------------------------------------------------------------

void FlexGrid::setRows(long count)
{
    // A negative count is rejected before the store or any vector changes.
    if (count < 0) fail(380, "Invalid property value", "FlexGrid.Rows");
    cells_.setRows(count);
    // New rows get -1, the default height; shrinking drops the trailing entries, so the vector
    // stays one entry per row.
    rowHeights_.resize(static_cast<std::size_t>(count), -1);
    fixedRows_ = std::min(fixedRows_, count);
    // With zero rows, last is 0, so Row and RowSel become 0 although no row exists; CellBackColor
    // and setCellBackColor test Rows() for that case.
    const long last = std::max(0L, count - 1);
    row_ = std::min(row_, last);
    rowSel_ = std::min(rowSel_, last);
    clampScroll();
}

void FlexGrid::setCols(int count)
{
    if (count < 0) fail(380, "Invalid property value", "FlexGrid.Cols");
    cells_.setCols(count);
    colWidths_.resize(static_cast<std::size_t>(count), -1);
    // New columns start with general alignment for both body and fixed cells.
    colAligns_.resize(static_cast<std::size_t>(count), kGeneral);
    fixedAligns_.resize(static_cast<std::size_t>(count), kGeneral);
    fixedCols_ = std::min(fixedCols_, count);
    const int last = std::max(0, count - 1);
    col_ = std::min(col_, last);
    colSel_ = std::min(colSel_, last);
    clampScroll();
}

void FlexGrid::setFixedRows(long count)
{
    // FixedRows may equal Rows, making every row fixed; maxTopRow then returns Rows(), so nothing
    // scrolls.
    if (count < 0 || count > Rows()) fail(380, "Invalid property value", "FlexGrid.FixedRows");
    fixedRows_ = count;
    clampScroll();
}

void FlexGrid::setFixedCols(int count)
{
    if (count < 0 || count > Cols()) fail(380, "Invalid property value", "FlexGrid.FixedCols");
    fixedCols_ = count;
    clampScroll();
}

std::size_t FlexGrid::checkRow(long row) const
{
    // The size_t it returns indexes rowHeights_ directly.
    if (row < 0 || row >= Rows()) fail(30009, "Invalid Row value", "FlexGrid");
    return static_cast<std::size_t>(row);
}

std::size_t FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols()) fail(30010, "Invalid Col value", "FlexGrid");
    return static_cast<std::size_t>(col);
}

// ---- cells ----------------------------------------------------------------------

std::string FlexGrid::TextMatrix(long row, int col) const
{
    // Either bad index raises 381 here, not the 30009 or 30010 of checkRow and checkCol.
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        fail(381, "Subscript out of range", "FlexGrid.TextMatrix");
    return std::string(cells_.text(row, col));
}

void FlexGrid::setTextMatrix(long row, int col, std::string_view text)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        fail(381, "Subscript out of range", "FlexGrid.TextMatrix");
    cells_.setText(row, col, text);
    // Only a repaint: a text never changes a size, so no clampScroll.
    scheduleRepaint();
}

long FlexGrid::RowData(long row) const
{
    checkRow(row);
    return cells_.rowData(row);
}

void FlexGrid::setRowData(long row, long value)
{
    checkRow(row);
    // Nothing is repainted, since the value is never drawn.
    cells_.setRowData(row, value);
}

std::uint32_t FlexGrid::CellBackColor() const
{
    // With no cells Row and Col index nothing, so the read gives 0, the default colour, and a
    // write is dropped.
    if (Rows() == 0 || Cols() == 0) return 0;
    return cells_.backColor(row_, col_);
}

void FlexGrid::setCellBackColor(std::uint32_t bgr)
{
    if (Rows() == 0 || Cols() == 0) return;
    // The loops run from min to max, so a selection made either way works: Row 5 with RowSel 2
    // colours rows 2 to 5.
    for (long r = std::min(row_, rowSel_); r <= std::max(row_, rowSel_); ++r)
        for (int c = std::min(col_, colSel_); c <= std::max(col_, colSel_); ++c)
            cells_.setBackColor(r, c, bgr);
    scheduleRepaint();
}

void FlexGrid::setSort(int code)
{
    // kSortNone returns before the code is checked, so it is always accepted.
    if (code == kSortNone) return;
    if (!isSortCode(code)) fail(380, "Invalid property value", "FlexGrid.Sort");
    long first = std::min(row_, rowSel_), last = std::max(row_, rowSel_);
    // A one-row selection sorts every non-fixed row: Rows 10, FixedRows 1 and Row = RowSel = 4
    // sort rows 1 to 9.
    if (first == last) {
        first = fixedRows_;
        last = Rows() - 1;
    }
    // sortRows gives, for each sorted position from first on, the row it came from.
    const std::vector<long> former = cells_.sortRows(first, last, std::min(col_, colSel_), std::max(col_, colSel_),
                                                     static_cast<SortCode>(code));
    // A row keeps its height: a tall row's lines go with it.
    std::vector<int> heights;
    // Heights are gathered into a copy first; writing rowHeights_ in place would overwrite entries
    // that are still to be read. With first 1 and former {3, 1, 2}, row 1 takes row 3's old
    // height.
    heights.reserve(former.size());
    for (long row : former) heights.push_back(rowHeights_[static_cast<std::size_t>(row)]);
    std::copy(heights.begin(), heights.end(), rowHeights_.begin() + first);
    scheduleRepaint();
    emit sorted();
}

void FlexGrid::AddItem(const std::string& item, long index)
{
    // -1 appends; an index equal to Rows() also appends, so the bound below admits it.
    if (index == -1) index = Rows();
    if (index < 0 || index > Rows()) fail(381, "Subscript out of range", "FlexGrid.AddItem");
    cells_.insertRow(index, item);
    // A -1 default height is inserted at the same index, keeping rowHeights_ one entry per row.
    rowHeights_.insert(rowHeights_.begin() + index, -1);
    clampScroll();
}

void FlexGrid::RemoveItem(long index)
{
    if (index < 0 || index >= Rows()) fail(381, "Subscript out of range", "FlexGrid.RemoveItem");
    cells_.removeRow(index);
    rowHeights_.erase(rowHeights_.begin() + index);
    // FixedRows, Row and RowSel are pulled in as in setRows so they stay valid after the row goes.
    fixedRows_ = std::min(fixedRows_, Rows());
    const long last = std::max(0L, Rows() - 1);
    row_ = std::min(row_, last);
    rowSel_ = std::min(rowSel_, last);
    clampScroll();
}

void FlexGrid::Clear()
{
    // Heights, widths, alignments, selection and scroll stay; only the cells are emptied.
    cells_.clearCells();
    scheduleRepaint();
}

// ---- selection and scrolling ----------------------------------------------------

void FlexGrid::setRow(long row)
{
    checkRow(row);
    // Out-of-range rows still raise first; in by-row mode a row with no text is then refused
    // without an error, leaving Row and RowSel as they were.
    if (!canBeCurrent(row)) return;
    // Unlike setSelection, this emits no selChange.
    row_ = rowSel_ = row;
    scheduleRepaint();
}

void FlexGrid::setCol(int col)
{
    // Columns have no such test as canBeCurrent; any valid column is taken.
    checkCol(col);
    col_ = colSel_ = col;
    scheduleRepaint();
}

void FlexGrid::setRowSel(long row)
{
    checkRow(row);
    rowSel_ = row;
    scheduleRepaint();
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    colSel_ = col;
    scheduleRepaint();
}

void FlexGrid::setTopRow(long row)
{
    checkRow(row);
    // A row past the last full page lands on maxTopRow; std::clamp needs fixedRows_ <=
    // maxTopRow(), which maxTopRow ensures.
    topRow_ = std::clamp(row, fixedRows_, maxTopRow());
    syncScrollBars();
    scheduleRepaint();
}

void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    leftCol_ = std::clamp(col, fixedCols_, maxLeftCol());
    syncScrollBars();
    scheduleRepaint();
}

// The lowest top row that still fills the view: scrolling stops at a full last page.
long FlexGrid::maxTopRow() const
{
    // Room is the view's height below the fixed rows. Rows are added from the last one upward
    // until the next would overflow it: with room 100, rows of 20 px, 10 rows and 1 fixed, rows 9
    // to 5 fill 100, row 4 would make 120, so the result is 5.
    const int room = viewport()->height() - fixedRowsPixels();
    long top = Rows();
    int used = 0;
    while (top > fixedRows_) {
        const int h = rowPixels(top - 1);
        // The top < Rows() test always lets the last row in, even when it alone is taller than the
        // room.
        if (used + h > room && top < Rows()) break;
        used += h;
        --top;
    }
    // With no non-fixed rows the loop never runs, and this yields fixedRows_.
    return std::max(fixedRows_, std::min(top, Rows() - 1));
}

int FlexGrid::maxLeftCol() const
{
    // The same walk as maxTopRow, over columns and the width beside the fixed columns.
    const int room = viewport()->width() - fixedColsPixels();
    int left = Cols();
    int used = 0;
    while (left > fixedCols_) {
        const int w = colPixels(left - 1);
        if (used + w > room && left < Cols()) break;
        used += w;
        --left;
    }
    return std::max(fixedCols_, std::min(left, Cols() - 1));
}

void FlexGrid::clampScroll()
{
    // Run after every size change, so a shrink or resize pulls TopRow back onto the last full
    // page.
    topRow_ = std::max(fixedRows_, std::min(topRow_, maxTopRow()));
    leftCol_ = std::max(fixedCols_, std::min(leftCol_, maxLeftCol()));
    syncScrollBars();
    scheduleRepaint();
}

void FlexGrid::syncScrollBars()
{
    // The wanted positions are saved first: setRange can move a bar's value, whose valueChanged
    // reaches scrollContentsBy and rewrites topRow_ and leftCol_.
    const long top = topRow_;
    const int left = leftCol_;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // The ranges go out unblocked, since the scroll area shows or hides a bar on them;
    // a bar that goes resizes the view, which measures the ranges again.
    v->setRange(static_cast<int>(fixedRows_), static_cast<int>(maxTopRow()));
    h->setRange(fixedCols_, maxLeftCol());
    // The saved positions are put back, clamped to the range the bars now hold.
    topRow_ = std::clamp(top, static_cast<long>(v->minimum()), static_cast<long>(v->maximum()));
    leftCol_ = std::clamp(left, h->minimum(), h->maximum());
    // The blockers keep the setValue calls below from going round through scrollContentsBy.
    const QSignalBlocker blockV(v);
    const QSignalBlocker blockH(h);
    // The page is the number of default-height rows that fit: a 300 px view with 16 px rows, 240
    // twips at 96 DPI, gives 18. PageUp and PageDown move by it.
    v->setPageStep(std::max(1, viewport()->height() / std::max(1, twipsToPixelsY(kDefaultRowHeight))));
    v->setValue(static_cast<int>(topRow_));
    // Horizontally a page is one column.
    h->setPageStep(1);
    h->setValue(leftCol_);
}

void FlexGrid::scrollContentsBy(int, int)
{
    // Bar values are row and column indexes, not pixels, so the deltas are ignored and the
    // positions are read from the bars and clamped to the rows and columns that exist.
    topRow_ = std::clamp<long>(verticalScrollBar()->value(), fixedRows_, std::max(fixedRows_, Rows() - 1));
    leftCol_ = std::clamp(horizontalScrollBar()->value(), fixedCols_, std::max(fixedCols_, Cols() - 1));
    scheduleRepaint();
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many rows and columns fit, so maxTopRow and maxLeftCol, and the
    // ranges, are measured again.
    clampScroll();
}

// A scroll bar that appears or goes resizes the view alone; the ranges follow it.
bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) clampScroll();
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- geometry -------------------------------------------------------------------

int FlexGrid::twipsToPixelsX(int twips) const
{
    // Rounds to the nearest pixel by adding half an inch before dividing: 240 twips at 96 DPI give
    // (23040 + 720) / 1440 = 16. The long long product keeps large heights, up to INT_MAX, from
    // overflowing.
    return static_cast<int>((static_cast<long long>(twips) * logicalDpiX() + kTwipsPerInch / 2) / kTwipsPerInch);
}

int FlexGrid::twipsToPixelsY(int twips) const
{
    return static_cast<int>((static_cast<long long>(twips) * logicalDpiY() + kTwipsPerInch / 2) / kTwipsPerInch);
}

// Unlike twipsToPixelsX, these truncate.
int FlexGrid::Width() const { return width() * kTwipsPerInch / logicalDpiX(); }
int FlexGrid::Height() const { return height() * kTwipsPerInch / logicalDpiY(); }

namespace {

// A row height or column width as stored: -1 stands for the default size.
int sizeOrDefault(int twips, int defaultTwips) { return twips < 0 ? defaultTwips : twips; }

// Sets a row's or column's entry of a property; a value outside least..most raises 380
// naming the property.
void setEntry(int& entry, int value, int least, int most, const char* property)
{
    // Nothing is stored when the value is rejected.
    if (value < least || value > most) fail(380, "Invalid property value", property);
    entry = value;
}

}  // namespace

int FlexGrid::RowHeight(long row) const { return sizeOrDefault(rowHeights_[checkRow(row)], kDefaultRowHeight); }

void FlexGrid::setRowHeight(long row, int twips)
{
    // -1 restores the default height; 0 gives a row of no height, which paintEvent skips.
    setEntry(rowHeights_[checkRow(row)], twips, -1, INT_MAX, "FlexGrid.RowHeight");
    clampScroll();
}

int FlexGrid::ColWidth(int col) const { return sizeOrDefault(colWidths_[checkCol(col)], kDefaultColWidth); }

void FlexGrid::setColWidth(int col, int twips)
{
    setEntry(colWidths_[checkCol(col)], twips, -1, INT_MAX, "FlexGrid.ColWidth");
    clampScroll();
}

int FlexGrid::ColAlignment(int col) const { return colAligns_[checkCol(col)]; }

void FlexGrid::setColAlignment(int col, int alignment)
{
    // The range kLeftTop..kGeneral, 0 to 9, is what qtAlignment can index.
    setEntry(colAligns_[checkCol(col)], alignment, kLeftTop, kGeneral, "FlexGrid.ColAlignment");
    scheduleRepaint();
}

int FlexGrid::FixedAlignment(int col) const { return fixedAligns_[checkCol(col)]; }

void FlexGrid::setFixedAlignment(int col, int alignment)
{
    setEntry(fixedAligns_[checkCol(col)], alignment, kLeftTop, kGeneral, "FlexGrid.FixedAlignment");
    scheduleRepaint();
}

void FlexGrid::setScrollBars(int which)
{
    if (which < 0 || which > 3) fail(380, "Invalid property value", "FlexGrid.ScrollBars");
    scrollBars_ = which;
    // Bit 1 is horizontal and bit 2 vertical; as needed lets the scroll area hide a bar whose
    // range is empty.
    setHorizontalScrollBarPolicy(which & 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(which & 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::setGridLines(bool on)
{
    gridLines_ = on;
    scheduleRepaint();
}

void FlexGrid::setSelectionMode(int mode)
{
    if (mode != kSelectionFree && mode != kSelectionByRow) fail(380, "Invalid property value", "FlexGrid.SelectionMode");
    selectionMode_ = mode;
    scheduleRepaint();
}

void FlexGrid::setFixedRowsWordWrap(bool on)
{
    fixedRowsWrap_ = on;
    scheduleRepaint();
}

int FlexGrid::fixedRowsPixels() const
{
    int sum = 0;
    // The pixel height of the fixed rows; the rows from TopRow start below it.
    for (long r = 0; r < fixedRows_; ++r) sum += rowPixels(r);
    return sum;
}

int FlexGrid::fixedColsPixels() const
{
    int sum = 0;
    for (int c = 0; c < fixedCols_; ++c) sum += colPixels(c);
    return sum;
}

bool FlexGrid::rowSpan(long row, int& top, int& height) const
{
    if (row < 0 || row >= Rows()) return false;
    const bool fixed = row < fixedRows_;
    // A row scrolled above TopRow is not visible.
    if (!fixed && row < topRow_) return false;
    int y = fixed ? 0 : fixedRowsPixels();
    for (long r = fixed ? 0 : topRow_; r < row; ++r) {
        y += rowPixels(r);
        // The walk stops once the view is full, so a far row costs at most a screenful of steps; a
        // row that starts inside the view but runs past it still counts as visible.
        if (y >= viewport()->height()) return false;
    }
    top = y;
    height = rowPixels(row);
    return true;
}

bool FlexGrid::colSpan(int col, int& left, int& width) const
{
    if (col < 0 || col >= Cols()) return false;
    const bool fixed = col < fixedCols_;
    if (!fixed && col < leftCol_) return false;
    int x = fixed ? 0 : fixedColsPixels();
    for (int c = fixed ? 0 : leftCol_; c < col; ++c) {
        x += colPixels(c);
        if (x >= viewport()->width()) return false;
    }
    left = x;
    width = colPixels(col);
    return true;
}

QRect FlexGrid::cellRect(long row, int col) const
{
    int top = 0, height = 0, left = 0, width = 0;
    // Either span missing gives an empty QRect.
    if (!rowSpan(row, top, height) || !colSpan(col, left, width)) return {};
    return {left, top, width, height};
}

long FlexGrid::rowAtPixel(int y) const
{
    if (y < 0) return -1;
    int edge = 0;
    // Fixed rows are tested first from y = 0, then rows from TopRow: a 16 px fixed row, TopRow 5
    // and 16 px rows put y = 20 in row 5. Pixels past the last row give -1.
    for (long r = 0; r < fixedRows_; ++r)
        if (y < (edge += rowPixels(r))) return r;
    // The edge test ends the walk once the rows passed fill the view.
    for (long r = topRow_; r < Rows() && edge <= viewport()->height(); ++r)
        if (y < (edge += rowPixels(r))) return r;
    return -1;
}

int FlexGrid::colAtPixel(int x) const
{
    if (x < 0) return -1;
    int edge = 0;
    for (int c = 0; c < fixedCols_; ++c)
        if (x < (edge += colPixels(c))) return c;
    for (int c = leftCol_; c < Cols() && edge <= viewport()->width(); ++c)
        if (x < (edge += colPixels(c))) return c;
    return -1;
}

// ---- painting -------------------------------------------------------------------

void FlexGrid::setRedraw(bool on)
{
    redraw_ = on;
    // Disabling updates stops every repaint, Qt's own ones too, not only those that
    // scheduleRepaint and Refresh skip.
    viewport()->setUpdatesEnabled(on);
    // Turning it back on reclamps and schedules one repaint for the changes made while it was off.
    if (on) clampScroll();
}

void FlexGrid::Refresh()
{
    // repaint paints at once, whereas scheduleRepaint's update is queued.
    if (redraw_) viewport()->repaint();
}

void FlexGrid::scheduleRepaint()
{
    if (redraw_) viewport()->update();
}

void FlexGrid::paintCell(QPainter& p, long row, int col, const QRect& rect) const
{
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    // Only non-fixed cells inside the Row..RowSel by Col..ColSel rectangle count as selected.
    const bool selected = !fixed && row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) &&
                          col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
    const bool current = row == row_ && col == col_;
    // In a grid of one column (a list to pick from) the chosen row is the current cell,
    // and it is highlighted as a chosen row of a list is; a wider grid frames it only.
    // The fixed cells of the current row (its label and first counts) are highlighted
    // too, so that the whole row reads as the chosen one.
    const bool rowLabel = row == row_ && row >= fixedRows_ && col < fixedCols_;
    const bool chosenRow = selectionMode_ == kSelectionByRow && row >= fixedRows_ &&
                           row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_);
    // The current cell of a wider grid is left out of the highlight and tinted below instead; a
    // grid with one non-fixed column highlights it.
    const bool highlighted = (selected && (!current || Cols() - fixedCols_ == 1)) || rowLabel || chosenRow;
    const std::uint32_t bgr = cells_.backColor(row, col);
    QColor fill = fixed ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
    // A stored colour other than 0 replaces the palette's default; a highlight still overrides it.
    if (bgr != 0) fill = ui::toQColor(static_cast<long>(bgr), palette());
    if (highlighted) {
        fill = palette().color(QPalette::Highlight);
    } else if (current && !fixed) {
        // The current cell of a wider grid (a found value, a clicked cell) is tinted, so
        // that it is plain to see also when the grid does not have the focus.
        const QColor mark = palette().color(QPalette::Highlight);
        // Two parts fill to one part highlight: white with a highlight of (0, 120, 215) becomes
        // (170, 210, 241).
        fill = QColor((fill.red() * 2 + mark.red()) / 3, (fill.green() * 2 + mark.green()) / 3,
                      (fill.blue() * 2 + mark.blue()) / 3);
    }
    p.fillRect(rect, fill);

    // Fixed cells always get their right and bottom lines; body cells only with GridLines.
    if (gridLines_ || fixed) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect.topRight(), rect.bottomRight());
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    const std::string text(cells_.text(row, col));
    if (!text.empty()) {
        p.setPen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
        // Fixed rows use FixedAlignment; every other row, fixed columns included, uses
        // ColAlignment.
        const int alignment = row < fixedRows_ ? fixedAligns_[col] : colAligns_[col];
        const int wrap = row < fixedRows_ && fixedRowsWrap_ ? Qt::TextWordWrap : 0;
        const QRect inner = rect.adjusted(2, 0, -3, -1);
        const QString shown = ui::toDisplayText(text);
        // The stored text, not the display text, decides whether general alignment reads it as a
        // number.
        Qt::Alignment align = qtAlignment(alignment, text);
        // A text wider than its cell keeps its start in view: cut on the right, never
        // on the left, where the start of a number or a name would be lost.
        if (!(align & Qt::AlignLeft) && !wrap &&
            p.fontMetrics().boundingRect(inner, Qt::AlignLeft, shown).width() > inner.width())
            align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        p.drawText(inner, static_cast<int>(align) | wrap, shown);
    }
    // A chosen row keeps its current cell (a found value) framed when the focus is away.
    if (current && !fixed && (hasFocus() || chosenRow)) {
        // On a highlighted cell the frame is drawn in the highlighted-text colour so that it shows
        // against the highlight.
        p.setPen(QPen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Highlight), 2));
        p.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

void FlexGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // The Dark fill stays visible past the last row and column.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const int viewH = viewport()->height(), viewW = viewport()->width();

    // Fixed rows first, then rows from TopRow until the view is full; columns alike.
    std::vector<std::pair<long, int>> rows;
    int y = 0;
    // Each row and column is listed with its offset so that a cell's rectangle needs no further
    // walk; the lists stop once the view is full, so painting costs only the visible cells.
    for (long r = 0; r < fixedRows_ && y < viewH; ++r) { rows.emplace_back(r, y); y += rowPixels(r); }
    for (long r = topRow_; r < Rows() && y < viewH; ++r) { rows.emplace_back(r, y); y += rowPixels(r); }
    std::vector<std::pair<int, int>> cols;
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < viewW; ++c) { cols.emplace_back(c, x); x += colPixels(c); }
    for (int c = leftCol_; c < Cols() && x < viewW; ++c) { cols.emplace_back(c, x); x += colPixels(c); }

    for (const auto& [r, top] : rows) {
        const int h = rowPixels(r);
        // Rows and columns of zero size are skipped.
        if (h <= 0) continue;
        for (const auto& [c, left] : cols) {
            const int w = colPixels(c);
            if (w > 0) paintCell(p, r, c, QRect(left, top, w, h));
        }
    }
}

// ---- mouse and keys -------------------------------------------------------------

bool FlexGrid::canBeCurrent(long row) const
{
    // In free mode, and for fixed rows, any row can be current; otherwise a row needs text in some
    // column, every column being scanned.
    if (selectionMode_ != kSelectionByRow || row < fixedRows_) return true;
    for (int c = 0; c < Cols(); ++c)
        if (!cells_.text(row, c).empty()) return true;
    return false;
}

long FlexGrid::nearestCurrentRow(long row, long step) const
{
    // Searches from `row` itself in `step`'s direction, then back the other way: a move down onto
    // a spacer takes the row after it, and a spacer in last place sends it back up. -1 when no
    // non-fixed row has text.
    for (const long s : {step, -step})
        for (long r = row; r >= fixedRows_ && r < Rows(); r += s)
            if (canBeCurrent(r)) return r;
    return -1;
}

void FlexGrid::setSelection(long row, int col, long rowSel, int colSel)
{
    // An unchanged selection returns early, so a drag within one cell emits nothing.
    if (row == row_ && col == col_ && rowSel == rowSel_ && colSel == colSel_) return;
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    scheduleRepaint();
    emit selChange();
}

void FlexGrid::trackMouse(const QPoint& pos)
{
    // -1 for either when the mouse is outside the cells.
    mouseRow_ = rowAtPixel(pos.y());
    mouseCol_ = colAtPixel(pos.x());
}

// A click on a non-fixed cell selects it; on a fixed row it selects the whole column
// below, on a fixed column the whole row, as a header click does.
void FlexGrid::selectAt(const QPoint& pos, bool extend)
{
    const long r = rowAtPixel(pos.y());
    const int c = colAtPixel(pos.x());
    // Clicks outside the cells, or on a grid with no non-fixed rows or columns, change nothing.
    if (r < 0 || c < 0 || Rows() <= fixedRows_ || Cols() <= fixedCols_) return;
    const bool fixedRow = r < fixedRows_, fixedCol = c < fixedCols_;
    // The corner where fixed rows and columns meet does nothing.
    if (fixedRow && fixedCol) return;
    if (fixedRow) {
        // A fixed-row click selects column c from the first non-fixed row to the last; with Shift
        // the columns run from the current Col to c.
        setSelection(fixedRows_, extend ? col_ : c, Rows() - 1, c);
    } else if (fixedCol) {
        if (extend) setSelection(row_, fixedCols_, r, Cols() - 1);
        else if (canBeCurrent(r)) setSelection(r, fixedCols_, r, Cols() - 1);
    } else if (extend) {
        setSelection(row_, col_, r, c);
    } else if (canBeCurrent(r)) {
        setSelection(r, c, r, c);
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    if (event->button() == Qt::LeftButton) {
        selectAt(pos, event->modifiers() & Qt::ShiftModifier);
        // Only a press on a non-fixed cell starts a drag; mouseMoveEvent then extends RowSel and
        // ColSel while the left button is held over non-fixed cells.
        dragging_ = mouseRow_ >= fixedRows_ && mouseCol_ >= fixedCols_;
    }
    // mouseDown goes out for every button after any selection change, with the position truncated
    // to twips.
    emit mouseDown(event->button(), event->modifiers(), pos.x() * kTwipsPerInch / logicalDpiX(),
                   pos.y() * kTwipsPerInch / logicalDpiY());
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    if (dragging_ && (event->buttons() & Qt::LeftButton) && mouseRow_ >= fixedRows_ && mouseCol_ >= fixedCols_)
        setSelection(row_, col_, mouseRow_, mouseCol_);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    dragging_ = false;
    emit mouseUp(event->button(), event->modifiers(), pos.x() * kTwipsPerInch / logicalDpiX(),
                 pos.y() * kTwipsPerInch / logicalDpiY());
    // click follows mouseUp and only for the left button.
    if (event->button() == Qt::LeftButton) emit click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    if (event->button() == Qt::LeftButton) emit dblClick();
}

// Brings a cell into view by moving TopRow or LeftCol as little as needed.
void FlexGrid::showCell(long row, int col)
{
    int top = 0, h = 0;
    // Upward the row becomes TopRow at once; downward TopRow steps one row at a time until the row
    // fits whole, or until TopRow reaches the row when it is taller than the view.
    if (row >= fixedRows_) {
        if (row < topRow_) {
            topRow_ = row;
        } else {
            while (topRow_ < row && (!rowSpan(row, top, h) || top + h > viewport()->height())) ++topRow_;
        }
    }
    int left = 0, w = 0;
    if (col >= fixedCols_) {
        if (col < leftCol_) {
            leftCol_ = col;
        } else {
            while (leftCol_ < col && (!colSpan(col, left, w) || left + w > viewport()->width())) ++leftCol_;
        }
    }
    // Also pulls a TopRow stepped past the last full page back to maxTopRow, and updates the bars.
    clampScroll();
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // A handler that accepts the event has dealt with the key.
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted() || Rows() <= fixedRows_ || Cols() <= fixedCols_) return;

    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // With Shift the RowSel and ColSel end moves, and Row and Col stay as the anchor.
    long r = extend ? rowSel_ : row_;
    int c = extend ? colSel_ : col_;
    // The page is the vertical bar's step that syncScrollBars set.
    const long page = std::max(1L, static_cast<long>(verticalScrollBar()->pageStep()));
    // Home and End move along the row, or with Ctrl along the column; a grid of one
    // column to move in (a list) has only its rows to go along.
    const bool alongColumn = (event->modifiers() & Qt::ControlModifier) || Cols() - fixedCols_ <= 1;
    switch (event->key()) {
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_PageUp: r -= page; break;
    case Qt::Key_PageDown: r += page; break;
    case Qt::Key_Home:
        // Row 0 and column 0 are raised to the first non-fixed ones by the clamps below.
        if (alongColumn) r = 0;
        else c = 0;
        break;
    case Qt::Key_End:
        if (alongColumn) r = Rows() - 1;
        else c = Cols() - 1;
        break;
    default:
        // Other keys return with the event still ignored, so it goes on to the parent.
        return;
    }
    event->accept();
    r = std::clamp(r, fixedRows_, Rows() - 1);
    c = std::clamp(c, fixedCols_, Cols() - 1);
    // Searches upward when the move went above Row, else downward; extending skips the search, so
    // RowSel can rest on a spacer.
    if (!extend) r = nearestCurrentRow(r, r < row_ ? -1 : 1);
    // No row can be current: the key is accepted but nothing moves.
    if (r < 0) return;
    if (extend) setSelection(row_, col_, r, c);
    else setSelection(r, c, r, c);
    showCell(r, c);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event)
{
    // The same convention as keyPressEvent: a keyUp handler shows it took the key by accepting the
    // event.
    event->ignore();
    emit keyUp(event);
}

}  // namespace grid
