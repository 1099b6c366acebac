/*
 * Keeps the VB pointer code that was last set and shows it as at most one application-wide
 * override cursor. Before a QApplication exists, only the code is stored. Once one exists, a
 * non-default code replaces the top override or pushes a new one, and the default code pops every
 * override.
 */
#include "widgets/ui/screen_pointer.h"

#include <QApplication>
#include <QCursor>

namespace ui {
namespace {

int pointerShape = kPointerDefault;

// Codes with no case, including 0 and 1, fall back to the arrow, and 5 and 15 both give the
// four-way size cursor.
Qt::CursorShape shapeFor(int code) {
    switch (code) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    case 99: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

int screenPointer() { return pointerShape; }

void setScreenPointer(int code) {
    if (!qApp) {
        pointerShape = code;
        return;
    }
    // Qt keeps override cursors on a stack, so this pops them all; a single restore could leave an
    // older override showing.
    if (code == kPointerDefault) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(QCursor(shapeFor(code)));
    } else {
        QApplication::setOverrideCursor(QCursor(shapeFor(code)));
    }
    pointerShape = code;
}

}  // namespace ui
