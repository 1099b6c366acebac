#pragma once
// A report as text, to compare two analyses cell by cell.
#include <string>

#include "analysis/report_table.h"
#include "analysis/results.h"

namespace testsupport {

// Every cell of the report of all rows, row by row.
inline std::string allRowsText(const STTA_Results& r) {
    ReportTable t;
    STTA_ReportGridSetup(r.Targets, t, r.Analyzed_Field, r.AnalOpts);
    STTA_AllRowsWrite(r, t);
    std::string text;
    for (long row = 0; row < t.rows(); ++row) {
        for (int col = 0; col < t.cells.cols(); ++col) text += t.text(row, col) + "\t";
        text += "\n";
    }
    return text;
}

}  // namespace testsupport
