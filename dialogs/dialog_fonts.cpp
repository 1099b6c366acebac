/*
 * Keeps control captions and fonts for the message-box form and sizes controls to their text. A
 * caption is stored raw in a widget property and shown after display conversion, so captionOf
 * returns what was set. Labels marked autoSize are refitted by fitLabel whenever their caption or
 * width changes. MB_CtlFontApply builds a control's font from a base font and the entry's fields.
 * MB_RowPlaceCtl uses the sizing label fSzCtl and MB_FitWidthToText to share a row's width among
 * the controls placed on it, with all geometry in twips converted from pixel font metrics.
 */
#include "dialogs/dialog_fonts.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>

#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "dialogs/control_geometry.h"
#include "dialogs/control_spec.h"
#include "dialogs/extra_controls.h"
#include "dialogs/message_text.h"
#include "dialogs/msgbox_form.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "window/form_ops.h"

namespace {

constexpr const char* kCaption = "caption";
constexpr const char* kAutoSize = "autoSize";

// A missing field reads as empty.
std::string field(const core::StrArray& fields, int m) { return LLIST_StrArrItem(fields, m, ""); }

// A word wider than the label (a long path) cannot wrap and would run past the box's
// edge: it gets a chance to break after each of its characters.
QString breakLongWords(const QFontMetricsF& metrics, const QString& text, double widthPx) {
    constexpr QChar kBreakChance(0x200B);  // zero-width space
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace()) ++end;
        const QString word = text.mid(start, end - start);
        // A word that already holds break chances was broken by an earlier fit and is kept, so
        // fitting twice adds none.
        if (word.contains(kBreakChance) || metrics.horizontalAdvance(word) <= widthPx) {
            out += word;
        } else {
            for (qsizetype i = 0; i < word.size(); ++i) {
                out += word[i];
                // No break is put between the halves of a surrogate pair.
                if (!word[i].isHighSurrogate()) out += kBreakChance;
            }
        }
        // Runs of whitespace are copied unchanged.
        for (start = end; start < text.size() && text[start].isSpace(); ++start) out += text[start];
    }
    return out;
}

}  // namespace

namespace dlg {

std::string captionOf(const QWidget* w) {
    // The stored property wins, so captions altered for display, or given break chances, still
    // come back raw.
    const QVariant v = w->property(kCaption);
    if (v.isValid()) return v.toByteArray().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return ui::fromQString(b->text());
    if (auto* l = qobject_cast<const QLabel*>(w)) return ui::fromQString(l->text());
    return {};
}

void setCaption(QWidget* w, const std::string& caption) {
    w->setProperty(kCaption, QByteArray::fromStdString(caption));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(ui::toDisplayText(caption));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        // Plain-text format shows markup-like captions literally.
        l->setTextFormat(Qt::PlainText);
        l->setText(ui::toDisplayText(displayCaption(caption)));
        // A new caption changes the size an autosized label needs.
        if (isAutoSize(l)) fitLabel(l);
    }
}

bool isAutoSize(const QWidget* w) { return w->property(kAutoSize).toBool(); }

void setAutoSize(QLabel* label, bool autoSize, bool wordWrap) {
    label->setProperty(kAutoSize, autoSize);
    label->setWordWrap(wordWrap);
    if (autoSize) fitLabel(label);
}

void fitLabel(QLabel* label) {
    const QFontMetricsF metrics(label->font());
    QRectF r = twRect(label);
    if (label->wordWrap()) {
        // The width is kept, and the height follows the wrapped text with at least one line. A
        // floor of 1 px avoids a zero width.
        const double widthPx = std::max(1.0, r.width() / ui::twipsPerPixelX());
        const QString text = breakLongWords(metrics, label->text(), widthPx);
        if (text != label->text()) label->setText(text);
        // The very tall box lets the text wrap fully without clipping.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, widthPx, 1e6), Qt::TextWordWrap, text);
        r.setHeight(std::max(metrics.height(), box.height()) * ui::twipsPerPixelY());
    } else {
        double widest = 0;
        const QStringList lines = label->text().split(QChar('\n'));
        for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
        // Without wrap, the box fits the widest line plus 2 px, rounded up, and one font line
        // height for each line.
        r.setWidth(std::ceil(widest + 2) * ui::twipsPerPixelX());
        r.setHeight(metrics.height() * static_cast<double>(lines.size()) * ui::twipsPerPixelY());
    }
    setTwRect(label, r);
}

void setWidthFitting(QWidget* w, double width) {
    setTwWidth(w, width);
    auto* label = qobject_cast<QLabel*>(w);
    // Only a wrapping autosized label's height depends on its width.
    if (label && isAutoSize(label) && label->wordWrap()) fitLabel(label);
}

}  // namespace dlg

MB_FontRec MB_FontOf(const QWidget* w) {
    const QFont f = w->font();
    return {ui::fromQString(f.family()), f.pointSizeF(), f.bold(), f.italic()};
}

void MB_CtlFontApply(QWidget* control, const core::StrArray& fields, const MB_FontRec& base) {
    QFont font = control->font();
    // The base font is set first and entry fields then override it; bold and italic can only be
    // turned on.
    font.setBold(base.FontBold);
    font.setFamily(ui::toQString(base.FontName));
    if (base.FontSize > 0) font.setPointSizeF(base.FontSize);
    font.setItalic(base.FontItalic);
    if (SYS32_StrIsTrue(field(fields, dlg::kSfBold))) font.setBold(true);
    if (SYS32_StrIsTrue(field(fields, dlg::kSfItalic))) font.setItalic(true);
    if (!field(fields, dlg::kSfFontName).empty()) font.setFamily(ui::toQString(field(fields, dlg::kSfFontName)));
    const double size = TXT_Val(field(fields, dlg::kSfFontSize));
    // A positive field size replaces the size. Sizes that differ from a base above 9.6 points then
    // scale by base/8, so with base 12 a size of 10 becomes 15 while 12 stays 12.
    if (size > 0) font.setPointSizeF(size);
    // Spec sizes are written for an 8-point base and grow with a larger one.
    if (font.pointSizeF() != base.FontSize && base.FontSize / 8 > 1.2)
        font.setPointSizeF(font.pointSizeF() * base.FontSize / 8);
    control->setFont(font);
}

void MB_FitWidthToText(Msgbxform* form, QWidget* control, double extra, double margin) {
    // The text is measured with the form's metrics, so the form first takes the control's font.
    form->setFont(control->font());
    core::StrArray lines;
    // The caption is split at carriage returns, and each line is measured with trailing blanks
    // removed.
    CHUNKS_SplitEx(dlg::captionOf(control), "\r", kChunksNoExclusion, lines, 0);
    for (const std::string& line : lines.items()) {
        const double w = FRMS_TextWidth(form, dlg::displayCaption(std::string(core::trimBlanksRight(line))));
        // The width only grows, to the widest line plus extra and a margin on each side.
        if (extra + w + 2 * margin > dlg::twRect(control).width()) dlg::setTwWidth(control, extra + w + 2 * margin);
    }
}

void MB_MsgTextSet(Msgbxform* form, const std::string& text, double width) {
    QLabel* label = form->fMsg;
    label->setWordWrap(true);
    dlg::setCaption(label, "");
    // The width is set before the caption so the label is fitted to its final width.
    dlg::setTwWidth(label, width);
    dlg::setCaption(label, MB_MsgTextBreak(text));
}

void MB_RowPlaceCtl(Msgbxform* form, MBLayoutRec& layout, const std::string& typeWord, MB_RowState& row,
                    QWidget* control, long entry, const core::StrArray& entries,
                    const core::StrArray& values, double& rowWidth, const MB_FontRec& base) {
    bool sameRow = false;
    dlg::typeWordOf(typeWord, &sameRow);
    // Only controls flagged same-row that have a control before them are moved.
    if (!sameRow || !row.prev) return;
    // top0 is where entry placed the control, at NextTop.
    const double top0 = dlg::twRect(control).top();
    // The row's last control, if it is a label, stretches to the right margin. row.counter is 2
    // there, whether the control ends a pair or is the last of a longer row after the decrements
    // below.
    auto stretchLabel = [&] {
        if (row.counter == 2 && qobject_cast<QLabel*>(control))
            dlg::setWidthFitting(control, layout.FormW - dlg::twRect(control).left() - dlg::kRightRoom);
    };
    // Later controls of a row follow the previous one 60 twips to its right, at the row's top, and
    // no wider than the shared width.
    if (row.counter >= 1) {
        --row.counter;
        dlg::setTwLeft(control, row.prevRect.right() + 60);
        dlg::setWidthFitting(control, std::min(dlg::twRect(control).width(), row.widthLimit));
        stretchLabel();
        dlg::setTwTop(control, row.prevRect.top());
    } else {
        // The first same-row control counts the row: the previous control plus every marked entry
        // directly after it.
        row.counter = 0;
        QLabel* sizer = form->fSzCtl;
        // The sizing label starts at 15 twips and only grows, so it ends at the widest caption
        // plus 2 * CtlLeft.
        dlg::setTwWidth(sizer, 15);
        for (long i = entry - 1; i <= entries.ubound(); ++i) {
            bool marked = false;
            dlg::typeWordOf(CHUNKS_GetEx(1, dlg::kFieldSep, kChunksNoExclusion, entries[i], ""), &marked);
            if (i != entry - 1 && !marked) break;
            ++row.counter;
            core::StrArray fields;
            MB_EntryType(entries[i], fields);
            MB_CtlFontApply(sizer, fields, base);
            // Only the stored caption is set, which captionOf reads; the shown text stays
            // unchanged.
            sizer->setProperty("caption", QByteArray::fromStdString(MB_EntryCaption(fields, LLIST_StrArrItem(values, i, ""))));
            MB_FitWidthToText(form, sizer, 0, layout.CtlLeft);
        }
        const double gaps = (row.counter - 1) * 60.0;
        // rowWidth reports the row's natural width, with every control at the widest caption's
        // width.
        rowWidth = row.counter * dlg::twRect(sizer).width() + gaps;
        // Each control gets an equal share of the usable width after the gaps: 6000 usable twips
        // and 3 controls give (6000 - 120) / 3 = 1960.
        row.widthLimit = std::max(0.0, (layout.FormW - layout.CtlLeft - dlg::kRightRoom - gaps) / row.counter);
        dlg::setWidthFitting(control, std::min(dlg::twRect(control).width(), row.widthLimit));
        const double h0 = row.prevRect.height();
        // The previous control is narrowed too. An autosized wrapping label may grow taller as a
        // result, and NextTop moves down by that growth.
        dlg::setWidthFitting(row.prev, std::min(row.prevRect.width(), row.widthLimit));
        row.prevRect = dlg::twRect(row.prev);
        if (row.prevRect.height() > h0) layout.NextTop += row.prevRect.height() - h0;
        dlg::setTwLeft(control, row.prevRect.right() + 60);
        stretchLabel();
        dlg::setTwTop(control, row.prevRect.top());
    }
    const QRectF now = dlg::twRect(control);
    // The control was moved up from top0 to the row's top, and entry adds its height afterwards.
    // With the row at 1000, height 300 and VGap 60, top0 is 1360, NextTop drops to 1000 and ends
    // at 1300 again. A second control 500 high still subtracts 360 and ends at 1500.
    layout.NextTop -= std::min(now.height() + layout.VGap, top0 - now.top());
}
