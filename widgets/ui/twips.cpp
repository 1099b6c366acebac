/*
 * Converts between twips and pixels using factors read from the primary screen's logical DPI on
 * every call, and reads or sets a widget's rectangle in twips. Each conversion rounds to the
 * nearest whole unit, so a round trip can drift by up to one pixel's worth of twips.
 */
#include "widgets/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace ui {
namespace {

// Falls back to 96 DPI when there is no screen or the reading is not positive, so both factors
// stay finite (1440 / 96 = 15).
double dpi(bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 96.0;
    double d = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return d > 0 ? d : 96.0;
}

}  // namespace

double twipsPerPixelX() { return 1440.0 / dpi(true); }
double twipsPerPixelY() { return 1440.0 / dpi(false); }

int toPixelsX(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelX())); }
int toPixelsY(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelY())); }
long toTwipsX(int pixels) { return std::lround(pixels * twipsPerPixelX()); }
long toTwipsY(int pixels) { return std::lround(pixels * twipsPerPixelY()); }

TwipsRect twipsGeometry(const QWidget* w) {
    const QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
    return {toTwipsX(r.x()), toTwipsY(r.y()), toTwipsX(r.width()), toTwipsY(r.height())};
}

void setTwipsGeometry(QWidget* w, const TwipsRect& r) {
    const QRect px(toPixelsX(r.left), toPixelsY(r.top), toPixelsX(r.width), toPixelsY(r.height));
    if (!w->isWindow()) {
        w->setGeometry(px);
        return;
    }
    // Qt moves by the frame but sizes the client area: take the frame's margins off.
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    const int extraW = frame.width() - client.width();
    const int extraH = frame.height() - client.height();
    w->move(px.topLeft());
    // Example: if the frame is 1208 pixels wide around a 1200-pixel client, a request for 1200
    // frame pixels resizes the client to 1192. A request smaller than the margins clamps to 0.
    w->resize(std::max(0, px.width() - extraW), std::max(0, px.height() - extraH));
}

}  // namespace ui
