#pragma once
// The controls of a box as a test finds them in what the responder saw.
#include <string>
#include <vector>

#include "core/dialog_responder.h"

namespace testsupport {

// Control n (from 0) of the type, in the box's order.
inline const core::CtlView& nthOf(const core::DlgView& v, const std::string& type, int n) {
    for (const core::CtlView& c : v.ctls)
        if (c.type == type && n-- == 0) return c;
    throw core::UnexpectedDialog("no " + type + " in \"" + v.caption + "\"");
}

inline const core::CtlView& gridIn(const core::DlgView& v) { return nthOf(v, "Grid", 0); }

// The rows of a list box whose grid is its first control.
inline std::vector<std::string> gridRows(const core::DlgView& v) { return v.ctls.at(0).items; }

}  // namespace testsupport
