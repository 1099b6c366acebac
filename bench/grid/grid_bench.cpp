// Fills and sorts a report grid of a million rows, then compares it with a
// QStandardItemModel on the same input. The peer is measured on fewer rows because it
// needs minutes for a million; the ratio is taken at that size. Runs offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "widgets/grid/flex_grid.h"

namespace {

// One million data rows go to the grid alone; the grid keeps one more row, row 0, as its header.
constexpr long kGridRows = 1'000'000;
// At this size both the grid and the model are timed, so the printed ratio compares equal amounts
// of work.
constexpr long kPeerRows = 200'000;
constexpr int kCols = 4;

struct Input {
    std::vector<std::string> terms;
    std::vector<std::string> counts;
};

// The fixed seed gives the same sequence on every call, so two calls with the same row count give
// identical input. Terms take one of 500,000 suffixes, so a million rows hold many repeated terms;
// counts are decimal strings from 0 to 99999.
Input makeInput(long rows)
{
    std::mt19937 rng(42);
    Input in;
    in.terms.reserve(rows);
    in.counts.reserve(rows);
    for (long i = 0; i < rows; ++i) {
        in.terms.push_back("search term " + std::to_string(rng() % 500000));
        in.counts.push_back(std::to_string(rng() % 100000));
    }
    return in;
}

struct Times {
    double fill, sortNumeric, sortString;
};

// Data go to grid rows 1 to rows, since row 0 is the header. Columns 1 and 2 get the same count
// text, and column 1 is the one sorted numerically. The fill time also covers setCols, setRows and
// turning redraw back on.
Times timeGrid(const Input& in)
{
    const long rows = static_cast<long>(in.terms.size());
    grid::FlexGrid g;
    g.resize(800, 600);
    QElapsedTimer t;
    t.start();
    g.setRedraw(false);
    g.setCols(kCols);
    g.setRows(rows + 1);
    for (long r = 0; r < rows; ++r) {
        g.setTextMatrix(r + 1, 0, in.terms[r]);
        g.setTextMatrix(r + 1, 1, in.counts[r]);
        g.setTextMatrix(r + 1, 2, in.counts[r]);
        g.setTextMatrix(r + 1, 3, "x");
    }
    g.setRedraw(true);
    Times times{};
    // restart returns the milliseconds since the last start and starts again, so each phase gets
    // its own time in seconds.
    times.fill = t.restart() / 1000.0;
    // The sort column is chosen through the current cell: column 1, and row 1, the first row below
    // the header.
    g.setCol(1);
    g.setRow(1);
    g.setSort(grid::kSortNumericDescending);
    times.sortNumeric = t.restart() / 1000.0;
    g.setCol(0);
    g.setSort(grid::kSortStringAscending);
    times.sortString = t.restart() / 1000.0;
    return times;
}

// The model has no header row, so data sit in rows 0 to rows-1. Column 1 stores an int so that the
// model sorts it by number; column 2 keeps the same count as text.
Times timeModel(const Input& in)
{
    const int rows = static_cast<int>(in.terms.size());
    // Never deleted: tearing down a sorted model of this size takes minutes.
    QStandardItemModel& m = *new QStandardItemModel;
    QElapsedTimer t;
    t.start();
    m.setColumnCount(kCols);
    m.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        m.setItem(r, 0, new QStandardItem(QString::fromStdString(in.terms[r])));
        auto* count = new QStandardItem;
        count->setData(std::stoi(in.counts[r]), Qt::DisplayRole);
        m.setItem(r, 1, count);
        m.setItem(r, 2, new QStandardItem(QString::fromStdString(in.counts[r])));
        m.setItem(r, 3, new QStandardItem(QStringLiteral("x")));
    }
    Times times{};
    times.fill = t.restart() / 1000.0;
    // Column 1 holds ints, so this descending sort is the numeric one timed against the grid's.
    m.sort(1, Qt::DescendingOrder);
    times.sortNumeric = t.restart() / 1000.0;
    m.sort(0, Qt::AscendingOrder);
    times.sortString = t.restart() / 1000.0;
    return times;
}

// With no peer, the lambda prints only the grid's time and ignores the 0 passed as other, so no
// division by zero happens. A ratio above 1 means the grid took longer.
void print(const char* title, const Times& a, const Times* peer)
{
    std::printf("%s\n", title);
    auto line = [&](const char* what, double grid, double other) {
        if (peer) std::printf("  %-26s %8.3f s  %8.3f s  ratio %6.3f\n", what, grid, other, grid / other);
        else std::printf("  %-26s %8.3f s\n", what, grid);
    };
    line("fill", a.fill, peer ? peer->fill : 0);
    line("sort numeric, descending", a.sortNumeric, peer ? peer->sortNumeric : 0);
    line("sort string, ascending", a.sortString, peer ? peer->sortString : 0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen is used only when no platform is set, so a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The million-row input is a temporary and is freed when this statement ends, before the
    // smaller input is made.
    const Times big = timeGrid(makeInput(kGridRows));
    print("grid, 1,000,000 rows x 4 columns", big, nullptr);

    const Input small = makeInput(kPeerRows);
    // The grid is timed again on the same 200,000 rows the model gets, so the two are compared at
    // equal size.
    const Times grid = timeGrid(small);
    const Times peer = timeModel(small);
    print("200,000 rows x 4 columns: grid, QStandardItemModel, grid / model", grid, &peer);
    return 0;
}
