/*
 * Lays out a message-box form's extra controls from a list of entry strings, one control or button
 * row per entry, stacked downward from layout.NextTop. MB_LayoutControls sets the starting button
 * number and runs a Layout object. For each entry, Layout parses an MB_CtlSpec, creates or reuses
 * a form member, places it and applies the settings of its kind. When the control shares a row
 * with the one before it, Layout hands it to MB_RowPlaceCtl. Entries must be handled in order,
 * because spec_, row_, lineState_ and the tab chain carry over from one entry to the next;
 * enabling rules gathered along the way are stored only after the last entry.
 */
#include "dialogs/control_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "dialogs/button_rows.h"
#include "dialogs/control_arrays.h"
#include "dialogs/control_geometry.h"
#include "dialogs/control_spec.h"
#include "dialogs/enabling_rules.h"
#include "dialogs/extra_controls.h"
#include "dialogs/message_text.h"
#include "dialogs/msgbox_form.h"
#include "dialogs/text_measurer.h"
#include "widgets/grid/flex_grid.h"
#include "platform/sys/rt_error.h"
#include "widgets/ui/colours.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "window/form_ops.h"
#include "window/grid_operations.h"
#include "window/placement.h"

using namespace dlg;

namespace {

// Error numbers: the first is raised when a list skips blanks without numbered items, the second
// when a picture button is given the Escape or default role.
constexpr int kErrSkipBlankNeedsCount = 71717;
constexpr int kErrImageButtonRole = 52532;

// Errors of colour, border, enabling and grid settings leave the design value.
template <class F>
void tolerant(F&& f) {
    try {
        f();
    } catch (const sys::RtError&) {
    }
}

// The widget's tag is a delimited list; only its item n is replaced and the other items are kept.
void setTagItem(QWidget* w, long n, const std::string& value) {
    std::string tag = ui::tag(w);
    CHUNKS_Set(n, tag, value);
    ui::setTag(w, tag);
}

// A picture file named by a button entry: relative names live under the data folder.
std::string picturePath(const std::string& name) {
    if (name.empty()) return {};
    // A name starting with '/' is used as it is, and any other name is appended to gAppPath. A
    // name that is not an existing file gives an empty path, and the row then gets ordinary
    // buttons.
    const std::string path = name.front() == '/' ? name : gAppPath + name;
    return QFileInfo(ui::toQString(path)).isFile() ? path : std::string();
}

// Column 0 of row i holds a list of item numbers or positions to mark. An empty cell gives no
// marks, whatever the conversion produced, and duplicates collapse in the set.
std::set<long> markedPositions(const core::Table2D& rows, long i) {
    core::LngArray marks;
    CHUNKS_ToLngArray(ARR_Item2D(rows, i, 0), marks, 0, true);
    std::set<long> out;
    if (ARR_Item2D(rows, i, 0).empty()) return out;
    for (long m : marks.items()) out.insert(m);
    return out;
}

class Layout {
public:
    Layout(Msgbxform* form, const MB_FontRec& base, MBLayoutRec& layout, MBButtspec& buttons, double widthLimit,
           std::array<int, 15>& owners, core::StrArray& entryMap, const core::StrArray& buttonCaptions,
           core::StrArray& entries, core::StrArray& values, core::Table2D& rows,
           const std::function<void()>& placeMainButtons)
        : form_(form), base_(base), layout_(layout), buttons_(buttons), widthLimit_(widthLimit), owners_(owners),
          entryMap_(entryMap), buttonCount_(std::max(0L, buttonCaptions.ubound())), entries_(entries),
          values_(values), rows_(rows), placeMainButtons_(placeMainButtons) {}

    MB_WidthRequest run(long firstEntry) {
        // A zero FormW means no width has been set yet, so the form's current width becomes the
        // layout width.
        if (layout_.FormW == 0) layout_.FormW = form_->Width();
        buttons_.ButtsPlaced = false;
        if (entries_.ubound() >= 1) {
            // entryMap_ grows by one slot per entry, with an empty map counting as 0; members_
            // gets one slot per entry index.
            entryMap_.redimPreserve(std::max(entryMap_.ubound(), 0L) + entries_.ubound());
            members_.redim(0, entries_.ubound());
            // Entry i of this call is entry firstEntry - 1 + i overall: k addresses entryMap_ and
            // the form members, while i addresses entries_, values_ and rows_.
            for (long i = 1; i <= entries_.ubound(); ++i) entry(firstEntry - 1 + i, i);
            // Rules can name controls made by later entries, so they are stored only once every
            // entry exists.
            MB_EnableRulesStore(form_, ruleLists_, entries_, members_);
        }
        // Measuring gave the sizing label fSzCtl per-entry fonts, so it is reset to the base font
        // here.
        MB_CtlFontApply(form_->fSzCtl, {}, base_);
        return request_;
    }

private:
    void entry(long k, long i) {
        core::StrArray fields;
        const std::string type = MB_EntryType(entries_[i], fields);
        spec_ = MB_CtlSpec::parse(entries_[i]);
        // Every entry starts with a vertical gap; entries that take no room give it back below.
        layout_.NextTop += layout_.VGap;
        if (type == kTypeJustAddHeight) {
            // The net advance is the spacer height alone: with VGap 60 and a spacer of 200,
            // NextTop moves by 200.
            layout_.NextTop += spec_.spacerHeight() - layout_.VGap;
            return;
        }
        if (type == kTypeAddButtonsHere) {
            // The caller's main buttons are placed at most once, at the first such entry.
            if (!buttons_.ButtsPlaced) {
                placeMainButtons_();
                buttons_.ButtsPlaced = true;
            }
            return;
        }
        QWidget* w = create(type, fields, k, i);
        if (!w) return;  // an empty or unknown type word: only its gap
        if (type == kTypeLine) {
            // A line takes no vertical room, so its gap is taken back.
            layout_.NextTop -= layout_.VGap;
            return;
        }
        // Widths from the spec apply only to these types; an autosized wrapping label refits its
        // height to the new width.
        if (type == kTypeTextBox || type == kTypeComboBox || type == kTypeListBox || type == kTypeGrid ||
            type == kTypeLabel)
            setWidthFitting(w, spec_.width(layout_.FormW, layout_.CtlLeft, w->font().pointSizeF()));
        // The first entry has no previous control to share a row with.
        if (i > 1) {
            if (!spec_.sameRow) row_.counter = 0;  // every row is measured at its first same-row control
            double rowWidth = 0;
            // The type word is the text before the first field separator, or the whole entry when
            // there is none.
            MB_RowPlaceCtl(form_, layout_, entries_[i].substr(0, entries_[i].find(kFieldSep)), row_, w, i,
                           entries_, values_, rowWidth, base_);
        }
        // The next entry's row placement measures against this control; for a button row it is the
        // last button.
        row_.prevRect = twRect(w);
        row_.prev = w;
        // Shapes advance NextTop inside shape(), by their height before fitting.
        if (type != kTypeShape) layout_.NextTop += twRect(w).height();
    }

    QWidget* create(const std::string& type, const core::StrArray& fields, long k, long i) {
        // A button row can create several buttons; the last one stands for the entry.
        if (type == kTypeCommandButton) return buttonRow(fields, k, i);
        int kind = kKindNone, member = 0;
        QWidget* w = nullptr;
        if (type == kTypeListBox || type == kTypeComboBox) {
            // These loaders leave the new control in gMBCurCtl and set kind.
            if (type == kTypeListBox) MB_LoadListCtl(form_, true, k, fields, owners_, entryMap_, kind);
            else MB_LoadComboCtl(form_, true, k, fields, owners_, entryMap_, kind);
            w = gMBCurCtl;
            member = ui::controlIndex(w);
        } else {
            kind = spec_.kind();
            if (kind == kKindNone) return nullptr;
            bool optionWas = false;
            // The checked state of fOption[0] is read before loading so it can be restored below.
            if (kind == kKindOption) optionWas = static_cast<QRadioButton*>(form_->fOption[0])->isChecked();
            w = loadMember(form_, kind, k, owners_, entryMap_, member);
            // Loading never changes the group's choice.
            if (kind == kKindOption && optionWas) static_cast<QRadioButton*>(form_->fOption[0])->setChecked(true);
            // New labels autosize and wrap until a spec height turns autosizing off in place().
            if (kind == kKindLabel) setAutoSize(static_cast<QLabel*>(w), true, true);
        }
        // members_ records each entry's form member index for the enabling rules.
        members_.set(i, member);
        place(w, kind, member, type);
        kindSteps(w, type, kind, i);
        return w;
    }

    // Every control starts as a full-width row of kDefaultRowHeight at (CtlLeft, NextTop); later
    // steps narrow it or move it within a row.
    void place(QWidget* w, int kind, int member, const std::string& type) {
        // Tag item 3 holds the owner number of the control's kind.
        setTagItem(w, 3, std::to_string(owners_[static_cast<std::size_t>(kind)]));
        tolerant([&] {
            w->setVisible(true);
            setTwRect(w, QRectF(layout_.CtlLeft, layout_.NextTop, layout_.FormW - layout_.CtlLeft - kRightRoom,
                                kDefaultRowHeight));
            if (spec_.number(kSfHeight) > 0) {
                setTwHeight(w, spec_.number(kSfHeight));
                // A fixed height turns autosizing off so fitLabel cannot override it; word wrap is
                // kept.
                if (auto* label = qobject_cast<QLabel*>(w)) setAutoSize(label, false, label->wordWrap());
            }
        });
        // Tab order follows entry order, and controls that cannot take focus are left out of the
        // chain.
        if (lastTab_) QWidget::setTabOrder(lastTab_, w);
        if (w->focusPolicy() != Qt::NoFocus) lastTab_ = w;
        // The enabling field is read only when the spec has that many fields.
        if (spec_.fieldCount() >= kSfEnabling)
            MB_EnableRuleAdd(spec_.text(kSfEnabling), w, kind, member, ruleLists_);
        // Shapes, lines and pictures carry no text, so they get no font.
        if (type != kTypeShape && type != kTypeLine && kind != kKindImage) MB_CtlFontApply(w, fieldsOf(), base_);
        static const std::set<std::string> focusKinds{std::string(kTypeTextBox), std::string(kTypeOptionButton),
                                                      std::string(kTypeCheckBox), std::string(kTypeListBox),
                                                      std::string(kTypeComboBox), std::string(kTypeGrid),
                                                      std::string(kTypeCommandButton)};
        // Only these types honour the focus flag, and a later flagged control replaces an earlier
        // one.
        if (focusKinds.count(type) && spec_.flag(kSfFocus)) {
            gMBFocusCtl = w;
            layout_.FocusSet = true;
        }
    }

    // Copies the spec's fields into a zero-based array for MB_CtlFontApply.
    core::StrArray fieldsOf() const {
        core::StrArray fields;
        fields.redim(0, static_cast<long>(spec_.fields.size()) - 1);
        for (long m = 0; m < static_cast<long>(spec_.fields.size()); ++m) fields.set(m, spec_.fields[m]);
        return fields;
    }

    void kindSteps(QWidget* w, const std::string& type, int kind, long i) {
        const std::string value = LLIST_StrArrItem(values_, i, "");
        if (type == kTypeTextBox) textBox(w, kind, value);
        else if (type == kTypeOptionButton) {
            // Option and check box captions come from the kSfWidth field.
            setCaption(w, spec_.text(kSfWidth));
            if (SYS32_StrIsTrue(value)) static_cast<QRadioButton*>(w)->setChecked(true);
        } else if (type == kTypeCheckBox) {
            w->setEnabled(true);
            setCaption(w, spec_.text(kSfWidth));
            const int v = core::wholeOf<int>(TXT_Val(value));
            // Value 1 checks the box and 2 makes it partly checked; any other value leaves it
            // unchecked.
            static_cast<QCheckBox*>(w)->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            enabledField(w);
        } else if (type == kTypeLabel) label(static_cast<QLabel*>(w), value);
        else if (type == kTypeShape) shape(w);
        else if (type == kTypeLine) line(w, i);
        else if (type == kTypeListBox) {
            fill(w, type, i);
            // With numbered items, fill has already marked items by number. Otherwise marks are
            // zero-based row positions, and positions outside the list are ignored.
            if (!spec_.flag(kSfCountFrom1)) {
                auto* list = static_cast<QListWidget*>(w);
                for (long p : markedPositions(rows_, i))
                    if (p >= 0 && p < list->count()) markItem(list, static_cast<int>(p));
            }
        } else if (type == kTypeComboBox) {
            fill(w, type, i);
            combo(static_cast<QComboBox*>(w), i);
        } else if (type == kTypeGrid) {
            fill(w, type, i);
            gridSettings(static_cast<grid::FlexGrid*>(w), i);
        }
    }

    // An empty kSfEnabled field keeps the control's current enabled state.
    void enabledField(QWidget* w) {
        if (!spec_.isEmpty(kSfEnabled)) tolerant([&] { w->setEnabled(spec_.flag(kSfEnabled)); });
    }

    void textBox(QWidget* w, int kind, const std::string& value) {
        // Multi-line boxes get display text, while single-line boxes get the raw text.
        if (kind == kKindTextBoxM) static_cast<QPlainTextEdit*>(w)->setPlainText(ui::toDisplayText(value));
        else static_cast<QLineEdit*>(w)->setText(ui::toQString(value));
        if (kind == kKindTextBox) {
            auto* edit = static_cast<QLineEdit*>(w);
            if (spec_.flag(kSfSelectAll)) edit->selectAll();
            // A stored selection is applied only when the layout is being shown.
            if (layout_.Show)
                if (auto sel = spec_.textSelection(edit->text().size())) edit->setSelection(int(sel->first), int(sel->second));
        } else if (spec_.flag(kSfSelectAll)) {
            static_cast<QPlainTextEdit*>(w)->selectAll();
        }
        // When the spec has too few fields, the box is simply enabled.
        if (spec_.fieldCount() < kSfEnabled) w->setEnabled(true);
        else enabledField(w);
        if (!spec_.isEmpty(kSfBackColor)) tolerant([&] { ui::setBackColor(w, core::vbCLng(spec_.text(kSfBackColor))); });
    }

    void label(QLabel* w, const std::string& value) {
        std::string caption = messageCaption(value);
        while (!caption.empty() && caption.back() == ' ') caption.pop_back();
        setCaption(w, caption);
        tolerant([&] {
            // Labels reuse fields named for other types: kSfBackColor = 1 draws a box,
            // kSfCountFrom1 is the text colour, kSfSkipBlank underlines and kSfSorted is the back
            // colour.
            w->setFrameShape(spec_.number(kSfBackColor) == 1 ? QFrame::Box : QFrame::NoFrame);
            if (!spec_.isEmpty(kSfCountFrom1)) ui::setForeColor(w, core::vbCLng(spec_.text(kSfCountFrom1)));
            QFont font = w->font();
            font.setUnderline(spec_.flag(kSfSkipBlank));
            w->setFont(font);
            if (!spec_.isEmpty(kSfSorted)) ui::setBackColor(w, core::vbCLng(spec_.text(kSfSorted)));
        });
        // The font may have changed, so an autosized label is measured again.
        if (isAutoSize(w)) fitLabel(w);
    }

    void shape(QWidget* w) {
        auto* s = static_cast<ShapeControl*>(w);
        // The shape style comes from the kSfBold field, or 0 when the spec is shorter.
        s->shape = spec_.fieldCount() < kSfBold ? 0 : static_cast<int>(spec_.number(kSfBold));
        const double placed = twRect(w).height();
        // MB_ShapeFit uses the kSfWidth field to give the drawn height and a top offset within the
        // placed box.
        const auto [height, offset] = MB_ShapeFit(placed, spec_.number(kSfWidth));
        setTwRect(w, QRectF(twRect(w).left(), twRect(w).top() + offset, twRect(w).width(), height));
        // NextTop still moves by the full placed height, so the fitted shape keeps its row's room.
        layout_.NextTop += placed;
        enabledField(w);
    }

    void line(QWidget* w, long i) {
        auto* l = static_cast<LineControl*>(w);
        // lineState_ is shared by all lines of this call, and MB_LinePlace is told whether this is
        // the first entry.
        const MB_LineGeometry g = MB_LinePlace(spec_, lineState_, i == 1, layout_.FormW, form_->Height());
        l->borderWidth = static_cast<int>(g.borderWidth);
        l->borderStyle = g.borderStyle;
        l->borderColor = g.borderColor;
        l->setEnds(g.x1, g.y1, g.x2, g.y2);
    }

    void fill(QWidget* w, const std::string& type, long i) {
        const bool isGrid = type == kTypeGrid;
        const bool countFrom1 = spec_.flag(kSfCountFrom1);
        if (!isGrid) {
            // Skipped blanks shift the positions of later items, so skipping is allowed only when
            // items carry their numbers.
            if (spec_.flag(kSfSkipBlank) && !countFrom1) sys::raise(kErrSkipBlankNeedsCount, "MB_LayoutControls");
            // Tag item 10 records that items carry their numbers.
            if (countFrom1) setTagItem(w, 10, "True");
        }
        const bool skipBlank = !isGrid && spec_.flag(kSfSkipBlank);
        // Items are columns 1..colUBound of the table. A positive kSfSelectAll number caps the
        // count, so 3 with 10 columns shows the first 3.
        long count = std::max(0L, rows_.colUBound());
        if (spec_.number(kSfSelectAll) > 0) count = std::min(count, static_cast<long>(spec_.number(kSfSelectAll)));
        const std::set<long> marked = markedPositions(rows_, i);
        auto* grid = qobject_cast<grid::FlexGrid*>(w);
        auto* list = qobject_cast<QListWidget*>(w);
        auto* combo = qobject_cast<QComboBox*>(w);
        if (grid) grid->Clear();
        if (list) list->clear();
        if (combo) combo->clear();
        for (long k = 1; k <= count; ++k) {
            // Rows past the table's end give empty items.
            const std::string item = i <= rows_.rowUBound() ? ARR_Item2D(rows_, i, k) : std::string();
            if (grid) {
                const int tabs = static_cast<int>(std::count(item.begin(), item.end(), '\t'));
                // Column 0 holds the item number and each tab opens one more column, so an item
                // like "a<tab>b" needs 3 columns.
                if (grid->Cols() < tabs + 2) grid->setCols(tabs + 2);
                // Column 0 gets k - 1, the item's zero-based number.
                grid->AddItem(std::to_string(k - 1) + "\t" + item);
                continue;
            }
            // An empty item, or one made only of spaces, counts as blank.
            if (skipBlank && item.find_first_not_of(' ') == std::string::npos) continue;
            const QString text = ui::toQString(item);
            int newIndex = 0;
            if (list) {
                list->addItem(text);
                newIndex = list->count() - 1;
            } else {
                combo->addItem(text);
                newIndex = combo->count() - 1;
                // A filled combo box starts with nothing chosen, as Qt's does not.
                if (newIndex == 0) combo->setCurrentIndex(-1);
            }
            if (!countFrom1) continue;
            // Qt::UserRole keeps the item number k even after blanks were skipped.
            if (list) list->item(newIndex)->setData(Qt::UserRole, static_cast<qlonglong>(k));
            else combo->setItemData(newIndex, static_cast<qlonglong>(k), Qt::UserRole);
            // Marks here are item numbers and are checked against k, not against the row.
            if (!marked.count(k)) continue;
            if (list) markItem(list, newIndex);
            else combo->setCurrentIndex(newIndex);
        }
        // Tag items listed by the spec are written last.
        for (const auto& [n, text] : spec_.listTagItems(buttonCount_)) setTagItem(w, n, text);
    }

    // A marked item is selected; the first also becomes the current one, so that the
    // arrow keys go on from it rather than from the top of the list.
    static void markItem(QListWidget* list, int row) {
        if (list->selectedItems().isEmpty()) list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        list->item(row)->setSelected(true);
    }

    void combo(QComboBox* w, long i) {
        // Column 0 of the row holds either a text to show or a position.
        const MB_ComboChoice choice = MB_ComboChoiceParse(ARR_Item2D(rows_, i, 0));
        if (choice.isText) {
            if (w->isEditable()) w->setEditText(ui::toQString(choice.text));
            else w->setCurrentIndex(w->findText(ui::toQString(choice.text)));
        } else if (!spec_.flag(kSfCountFrom1)) {
            // Numbered lists were marked in fill, so a position is set only for unnumbered ones.
            CTLSIMPLE_ListIndexSet(w, choice.position);
        }
    }

    // A header row keeps its whole caption whatever width was asked for: the widths were
    // chosen for a narrower font than the ones found here. A column grows to its longest
    // cell too, up to a third of the work area, so that a long value (a path, a date)
    // is not cut while the columns beside it stay in view. Hidden columns stay hidden.
    static void fitColumns(grid::FlexGrid* g) {
        const QFontMetricsF metrics(g->font());
        const double cellLimit = ACTIVAT_WorkAreaWidth(kUnitsTwips) / 3;
        const auto need = [&](const std::string& text) {
            // Text width in pixels plus 8 of padding, converted to twips and rounded up.
            return std::ceil((metrics.horizontalAdvance(ui::toQString(text)) + 8) * ui::twipsPerPixelX());
        };
        for (int c = 0; c < g->Cols(); ++c) {
            // A zero-width column is hidden and is left as it is.
            if (g->ColWidth(c) <= 0) continue;
            double wanted = g->FixedRows() >= 1 ? need(g->TextMatrix(0, c)) : 0;
            std::string longest;
            for (long r = g->FixedRows(); r < g->Rows(); ++r)
                if (const std::string cell = g->TextMatrix(r, c); cell.size() > longest.size()) longest = cell;
            wanted = std::max(wanted, std::min(cellLimit, need(longest)));
            // Columns only ever grow here.
            if (g->ColWidth(c) < wanted) g->setColWidth(c, static_cast<int>(wanted));
        }
    }

    void gridSettings(grid::FlexGrid* g, long i) {
        // Tag item 7 records the skip-blank flag.
        setTagItem(g, 7, spec_.flag(kSfSkipBlank) ? "True" : "False");
        tolerant([&] {
            // Fixed rows are cleared so the first two rows can be removed; an error ends only this
            // step.
            g->setFixedRows(0);
            g->RemoveItem(0);
            g->RemoveItem(0);
        });
        tolerant([&] { g->setFixedRows(static_cast<long>(spec_.number(kSfVariant))); });
        // The +1 counts column 0, which holds item numbers.
        tolerant([&] { g->setFixedCols(static_cast<int>(spec_.number(kSfSelStart)) + 1); });
        tolerant([&] { g->setColWidth(0, static_cast<int>(spec_.number(kSfColumn0Width))); });
        tolerant([&] {
            core::StrArray widths;
            // Widths are a braced list split from index 1, so widths[c] sets data column c. Empty
            // items keep the current width, and columns past Cols() are ignored.
            CHUNKS_Split(unbraced(spec_.text(kSfSelLength)), widths, 1);
            for (long c = 1; c <= widths.ubound() && c < g->Cols(); ++c)
                if (!widths[c].empty()) g->setColWidth(static_cast<int>(c), core::wholeOf<int>(TXT_Val(widths[c])));
        });
        // Fitting runs after the given widths, so it can only widen them.
        tolerant([&] { fitColumns(g); });
        tolerant([&] {
            core::StrArray aligns;
            CHUNKS_Split(unbraced(spec_.text(kSfEnabled)), aligns, 1);
            for (long c = 1; c <= aligns.ubound() && c < g->Cols(); ++c) {
                if (aligns[c].empty()) continue;
                g->setColAlignment(static_cast<int>(c), core::wholeOf<int>(TXT_Val(aligns[c])));
                g->setFixedAlignment(static_cast<int>(c), core::wholeOf<int>(TXT_Val(aligns[c])));
            }
        });
        tolerant([&] { GRID_WidenToRightAlignedText(*g); });
        if (!spec_.isEmpty(kSfScrollBars)) tolerant([&] { g->setScrollBars(static_cast<int>(spec_.number(kSfScrollBars))); });
        if (!spec_.isEmpty(kSfCountFrom1)) tolerant([&] { g->setGridLines(spec_.flag(kSfCountFrom1)); });

        std::array<long, 8> nums{};
        std::string rest;
        long next = 0;
        // nums holds the current row and column, the selection's anchor row and column, its other
        // row and column, the top row and the left column. Columns count data columns, so each
        // gets +1 to skip column 0.
        MB_GridStateParse(rows_, i, 0, nums, rest, next, false);
        // given counts the stored items, so a short state leaves the top row and left column to
        // follow the current cell.
        const long given = CHUNKS_Count(ARR_Item2D(rows_, i, 0));
        std::string rememberedItem;
        const bool sorted = spec_.flag(kSfSorted) && spec_.reaches(kSfSortColumns);
        if (sorted) {
            // Column 0 holds each item's number, so its text at the stored row finds that item
            // again after sorting.
            rememberedItem = GRDFLX_CellText(*g, nums[0], 0);
            tolerant([&] {
                if (auto cols = MB_GridSortColumns(spec_.text(kSfSortColumns), g->Cols())) {
                    g->setCol(static_cast<int>(cols->first));
                    g->setColSel(static_cast<int>(cols->second));
                    GRDFLX_SortOnColumn(*g, true);
                }
            });
        }
        if (!spec_.isEmpty(kSfRowHeights)) tolerant([&] {
            const MB_RowHeights h = MB_GridRowHeights(spec_.text(kSfRowHeights), g->Rows());
            for (long r = h.first; r <= h.last; ++r) g->setRowHeight(r, static_cast<int>(h.height));
        });
        tolerant([&] {
            // The stored current cell is set first; with sorting, it moves to the remembered
            // item's row, column 1.
            g->setRow(nums[0]);
            g->setCol(static_cast<int>(nums[1] + 1));
            if (sorted) {
                for (long r = 1; r < g->Rows(); ++r) {
                    if (GRDFLX_CellText(*g, r, 0) != rememberedItem) continue;
                    g->setRow(r);
                    g->setCol(1);
                    break;
                }
            }
        });
        tolerant([&] {
            // The stored selection is then applied. When fewer than 7 or 8 items were stored, the
            // top row or left column follows the current cell.
            g->setRow(nums[2]);
            g->setCol(static_cast<int>(nums[3] + 1));
            g->setRowSel(nums[4]);
            g->setColSel(static_cast<int>(nums[5] + 1));
            g->setTopRow(given < 7 ? g->Row() : nums[6]);
            g->setLeftCol(static_cast<int>(given < 8 ? g->Col() : nums[7]));
        });
    }

    static std::string unbraced(const std::string& field) {
        // Only one outer pair of braces is removed, so "{1,2}" gives "1,2"; a field without both
        // braces comes back unchanged.
        if (field.size() >= 2 && field.front() == '{' && field.back() == '}') return field.substr(1, field.size() - 2);
        return field;
    }

    QWidget* buttonRow(const core::StrArray& fields, long k, long i) {
        // For button rows, kSfWidth holds the gap between buttons.
        const double gap = spec_.number(kSfWidth);
        QWidget* measure = form_->fSzCtl;
        // Captions are measured in the entry's own font on the sizing label.
        MB_CtlFontApply(measure, fields, base_);
        core::StrArray captions;
        double w = 0;
        // The entry's value supplies the captions, and every button gets the one width w plus
        // WidthPad.
        MB_MeasureCaptions(QtTextMeasurer(measure->font()), buttons_, LLIST_StrArrItem(values_, i, ""), false, captions, w);
        w += buttons_.WidthPad;
        const long n = captions.count();
        // With the kSfSelectAll flag the row starts at CtlLeft; otherwise it is centred in the
        // usable width. For example, 6000 wide, 3 buttons of 1200 and a gap of 120 start at (6000
        // - 3600 - 240) / 2 = 1080. A row wider than the space starts at 0.
        const double start = spec_.flag(kSfSelectAll)
                                 ? layout_.CtlLeft
                                 : std::max(0.0, core::roundHalfEven(((layout_.FormW - layout_.CtlLeft - kRightRoom) -
                                                                      n * w - (n - 1) * gap) / 2));
        const std::string picture = picturePath(spec_.text(kSfBackColor));
        QWidget* last = nullptr;
        for (long c = 1; c <= n; ++c) {
            // Button numbers continue from firstButton across all rows of the call.
            const long b = ++buttons_.LastButton;
            int member = static_cast<int>(b);
            QWidget* button = nullptr;
            int kind = kKindButton;
            // An existing picture file turns every button of the row into a picture label.
            if (!picture.empty()) {
                kind = kKindImage;
                button = loadMember(form_, kKindImage, k, owners_, entryMap_, member);
                static_cast<QLabel*>(button)->setPixmap(QPixmap(ui::toQString(picture)));
            } else {
                // Existing button members are reused and others loaded. entryMap_ is written for
                // each button, so it ends with the row's last button.
                button = form_->fButton.exists(member) ? form_->fButton[member] : form_->fButton.load(member);
                entryMap_.set(k, "12|" + std::to_string(b));
            }
            // members_ likewise ends with the row's last member.
            members_.set(i, member);
            // Picture buttons pass no type word, so the focus flag does not apply to them, and
            // their kind keeps them out of font setting.
            place(button, kind, member, picture.empty() ? std::string(kTypeCommandButton) : std::string());
            // Without a spec height, buttons take the height of fButton[0].
            if (spec_.isEmpty(kSfHeight)) setTwHeight(button, twRect(form_->fButton[0]).height());
            setCaption(button, captions[captions.lbound() + c - 1]);
            setTwWidth(button, w);
            // Buttons sit side by side, w + gap apart, from start.
            setTwLeft(button, start + (w + gap) * static_cast<double>(c - 1));
            // The Escape and default roles need a push button, so picture rows cannot hold them.
            if (b == buttons_.EscButton || b == buttons_.DfltButton) {
                if (!picture.empty()) sys::raise(kErrImageButtonRole, "MB_LayoutControls");
                auto* push = static_cast<QPushButton*>(button);
                if (b == buttons_.EscButton) form_->setCancelButton(push);
                if (b == buttons_.DfltButton) push->setDefault(true);
            }
            // The tooltip comes from kSfVariant and is empty when the spec is shorter.
            button->setToolTip(ui::toQString(spec_.fieldCount() < kSfVariant ? std::string() : spec_.text(kSfVariant)));
            last = button;
        }
        // Only the last button is checked against the form width, since it is the rightmost.
        widen(last);
        return last;
    }

    void widen(QWidget* last) {
        if (!last) return;
        // The needed width is the row's right edge plus a margin equal to CtlLeft.
        const double right = twRect(last).right() + layout_.CtlLeft;
        // Nothing changes when the form has already reached the limit or the row fits inside the
        // client width.
        if (layout_.FormW >= widthLimit_ || right <= form_->ScaleWidth()) return;
        // Width - ScaleWidth is the frame around the client area. If the widened form stays under
        // widthLimit_, the layout width grows to right; otherwise the request is capped at the
        // limit and flagged as too wide.
        if (right + (form_->Width() - form_->ScaleWidth()) < widthLimit_) {
            layout_.FormW = right;
            request_.wantedWidth = right;
        } else {
            request_.tooWide = true;
            request_.wantedWidth = widthLimit_;
        }
        request_.resized = true;
    }

    Msgbxform* form_;
    const MB_FontRec& base_;
    MBLayoutRec& layout_;
    MBButtspec& buttons_;
    double widthLimit_;
    // Owner numbers indexed by control kind, written into tag item 3.
    std::array<int, 15>& owners_;
    core::StrArray& entryMap_;
    long buttonCount_;
    core::StrArray& entries_;
    core::StrArray& values_;
    core::Table2D& rows_;
    const std::function<void()>& placeMainButtons_;

    // The spec of the entry being laid out; the helpers read it instead of taking it as a
    // parameter.
    MB_CtlSpec spec_;
    core::LngArray members_;
    // Enabling rules gathered by MB_EnableRuleAdd and stored by run after the last entry.
    core::StrArray ruleLists_;
    // Same-row state shared with MB_RowPlaceCtl: the previous control, its rect, the row counter
    // and the width limit.
    MB_RowState row_;
    MB_LineState lineState_;
    // The last focusable control placed, which the next one follows in tab order.
    QWidget* lastTab_ = nullptr;
    MB_WidthRequest request_;
};

}  // namespace

MB_WidthRequest MB_LayoutControls(Msgbxform* form, const MB_FontRec& base, MBLayoutRec& layout,
                                  MBButtspec& buttons, double widthLimit, std::array<int, 15>& owners,
                                  core::StrArray& entryMap, const core::StrArray& buttonCaptions,
                                  core::StrArray& entries, core::StrArray& values, core::Table2D& rows,
                                  long firstEntry, long firstButton,
                                  const std::function<void()>& placeMainButtons) {
    // buttonRow pre-increments LastButton, so the first new button is firstButton + 1.
    buttons.LastButton = firstButton;
    Layout run(form, base, layout, buttons, widthLimit, owners, entryMap, buttonCaptions, entries, values, rows,
               placeMainButtons);
    return run.run(firstEntry);
}
