/*
 * Measures a text's display width in twips using the form's font set to the style's bold, italic
 * and underline, rounding the pixel width up before it is scaled.
 */
#include "dialogs/text_measurer.h"

#include <QFontMetricsF>
#include <cmath>

#include "dialogs/message_text.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"

namespace dlg {

double QtTextMeasurer::textWidth(std::string_view text, const TextStyle& style) const {
    QFont font = font_;
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.horizontalAdvance(ui::toQString(displayCaption(text)))) * ui::twipsPerPixelX();
}

}  // namespace dlg
