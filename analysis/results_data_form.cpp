/*
 * Keeps each finished analysis in a data form that holds its own copy of the results record, and
 * swaps that copy into the shared gResults when a report needs it. DataForms numbers its forms
 * from a counter and marks the newest as current in gResultsIfrmKey. It finds earlier forms by
 * site and kind, and unloads a site's forms, emptying gResults when it held one of theirs.
 * GetSrchTrmData copies only when gResultsIfrmKey names another form, so that key must follow
 * every copy into gResults. Descriptions and the summary box are built with gCR line breaks and
 * flattened to one line for lists and captions.
 */
#include "analysis/results_data_form.h"

#include <algorithm>

#include "analysis/report_names.h"
#include "analysis/report_table.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "core/vb_format.h"

namespace {

// Zero reads as "no", as in "no visits."; any other count gets thousands separators.
std::string countText(double n) { return n == 0 ? "no" : TXT_FormatDbl(n, "#,###,##0"); }

std::string dayText(long day) { return core::vbFormat(core::DateTime{static_cast<double>(day)}, "d mmm yy"); }

// The first and last analysed day from the record's "first|last" day range.
void dayRange(const STTA_Results& r, long& first, long& last) {
    // Without a bar both ends are the one day; "45000|45029" gives first 45000 and last 45029.
    const std::string::size_type bar = r.DayRange.find('|');
    first = core::wholeOf<long>(core::vbVal(r.DayRange.substr(0, bar)));
    last = bar == std::string::npos ? first : core::wholeOf<long>(core::vbVal(r.DayRange.substr(bar + 1)));
}

// One line of the summary; days < 0 leaves the average out.
std::string summaryLine(const std::string& label, std::int64_t count, long days, double totalVisits) {
    std::string line = gCR + label + TXT_FormatDbl(static_cast<double>(count), "#,##0");
    // Days are clamped to at least 1 so a zero never divides; 300 visits over 30 days shows
    // "Average: 10.0/day".
    const double average = days < 0 ? 0 : static_cast<double>(count) / std::max(1L, days);
    if (average > 0 || totalVisits > 0) {
        line += " [";
        // The count as a share of all visits: 250 of 1000 gives "25%". The brackets appear only
        // when a share or an average is shown.
        if (totalVisits > 0) line += TXT_FormatDbl(static_cast<double>(count) * 100 / totalVisits, "0") + "%";
        if (average > 0) line += " Average: " + TXT_FormatDbl(average, "0.0") + "/day";
        line += "]";
    }
    return line;
}

std::int64_t counterSum(const std::vector<std::int64_t>& counter) {
    std::int64_t sum = 0;
    for (std::int64_t n : counter) sum += n;
    return sum;
}

std::int64_t dayTableSum(const analysis::DayTable& table, long items, long first, long last) {
    std::int64_t sum = 0;
    // items is the last index, not a count, so the loop includes it and starts at 0.
    for (long item = 0; item <= items; ++item) sum += table.sum(item, first, last);
    return sum;
}

}  // namespace

void Ifrm::PutSrchTrmdata() { STTA_ResultsCopy(gResults, data_); }

void Ifrm::GetSrchTrmData(bool force) const {
    // A form already current is not copied again unless forced.
    if (gResultsIfrmKey == tag_ && !force) return;
    STTA_ResultsCopy(data_, gResults);
    // The deviation part belongs to the record it was worked out from.
    gResults.DevReady = false;
    // Marking this form current lets the next call for it skip the copy.
    gResultsIfrmKey = tag_;
}

std::string Ifrm::GetDataDesc(long listed) const {
    const STTA_Results& r = data_;
    // The value count is one less than Items.size(), as with items in the summary.
    std::string desc = r.AnalNote + (listed >= 0 ? countText(static_cast<double>(listed)) + " of " : "") +
                       countText(static_cast<double>(r.Vals->Items.size()) - 1) + " values. " +
                       countText(r.VisitCount) + " visits.";
    long first = 0, last = 0;
    dayRange(r, first, last);
    // The days covered, counted whole: the first and the last both belong to it (the last
    // may be the calendar's, with no day after it).
    const long days = last - first + 1;
    desc += gCRCR + "Dates: " + std::to_string(days) + (days == 1 ? " day" : " days") + gCR + " " + dayText(first) +
            " to " + dayText(last);
    desc += gCRCR + (r.ShowNotSEitem ? "Incl Non-SE" : "SE only");
    // Values seen less often are not in the record at all, so no row, not even the
    // Total, counts their visitors: say so, or the Total looks wrong beside the
    // engine summary.
    if (r.AnalOpts.MinCount >= 1)
        desc += gCR + "Only " + std::to_string(r.AnalOpts.MinCount + 1) +
                "+ visitors (values seen less often are left out, of the Total too)";
    if (SYS32_StrIsTrue(r.SiteArea)) desc += gCR + "Only Site Area: " + TXT_FitLen(r.SiteArea, 30, "..");
    const auto yn = [](bool flag) { return flag ? "Y" : "N"; };
    desc += "." + gCR + "Dist Cols: " + yn(r.AnalOpts.ShowDist1) + yn(r.AnalOpts.ShowDist2) + yn(r.AnalOpts.ShowClickThru);
    if (r.targetCount() >= 1) {
        desc += gCRCR + " " + std::to_string(r.targetCount()) + " targets.";
        // Targets are numbered from 1; slot 0 is never described.
        for (long t = 1; t <= r.targetCount(); ++t)
            desc += gCR + std::to_string(t) + ". " + STTA_TargetLabel(r.Targets[static_cast<std::size_t>(t)]);
    }
    return desc;
}

IfrmPtr DataForms::STTA_IfrmShow() {
    // The counter is raised first, so the first form's key is "Ifrm|1".
    auto form = std::make_shared<Ifrm>("Ifrm|" + std::to_string(++counter_));
    form->PutSrchTrmdata();
    forms_.push_back(form);
    // The new form already holds what gResults holds, so marking it current spares a copy back.
    gResultsIfrmKey = form->Tag();
    return form;
}

std::vector<IfrmPtr> DataForms::STTA_PrevAnalysesFind(long kind, const std::string& siteDefFile) const {
    std::vector<IfrmPtr> found;
    STTA_PrevAnalysesAdd(kind, siteDefFile, found);
    return found;
}

void DataForms::STTA_PrevAnalysesAdd(long kind, const std::string& siteDefFile, std::vector<IfrmPtr>& forms) const {
    for (const IfrmPtr& form : forms_) {
        if (!form->data().Site.is(siteDefFile) || form->data().Analyzed_Field != kind) continue;
        // Targets-reached forms must also have been made with the custom parameters now in use.
        if (kind == kRkTargetsReached && form->pSvCustomRepParms() != STTA_CustomRepParmsName()) continue;
        forms.push_back(form);
    }
}

std::vector<IfrmPtr> DataForms::unloadSite(const std::string& siteDefFile) {
    std::vector<IfrmPtr> gone;
    // Forms are removed and collected in one pass, so the remaining forms keep their order.
    std::erase_if(forms_, [&](const IfrmPtr& form) {
        if (!form->data().Site.is(siteDefFile)) return false;
        gone.push_back(form);
        if (form->Tag() == gResultsIfrmKey) {
            gResults = STTA_Results{};
            // Clearing the key as well means no later swap is skipped on behalf of a form that is
            // gone.
            gResultsIfrmKey.clear();
        }
        return true;
    });
    return gone;
}

std::vector<std::string> STTA_PrevAnalysisDescs(const std::vector<IfrmPtr>& forms, bool withTitle) {
    std::vector<std::string> descs;
    for (const IfrmPtr& form : forms) {
        // Double breaks are replaced before single ones, so each becomes one " ^ " rather than
        // two.
        std::string desc = TXT_Replace(TXT_Replace(form->GetDataDesc(), gCRCR, " ^ ", true), gCR, " ^ ", true);
        if (withTitle) {
            std::string col2, col1;
            // Only the report name is used; the two column names it fills are dropped.
            desc = STTA_ReportTypeName(form->data().Analyzed_Field, col2, col1) + " ^ " + desc;
        }
        descs.push_back(std::move(desc));
    }
    return descs;
}

void STTA_ReportDescSet(const Ifrm& form, ReportTable& table, std::string& caption, long listed) {
    const std::string desc = form.GetDataDesc(listed);
    table.extractDesc = "Site: " + form.data().Site.SiteDBName + gCRCR + desc;
    caption += ". // " + TXT_Replace(TXT_Replace(desc, gCRCR, " / ", true), gCR, " / ", true);
}

std::string STTA_ResultsSummaryText(const STTA_Results& r) {
    const STTA_ValueList& v = *r.Vals;
    const long items = static_cast<long>(v.Items.size()) - 1;
    // At most four targets get a line.
    const long targets = std::min(r.targetCount(), 4);
    std::string text = "Site: " + r.Site.SiteDBName + gCRCR + "Total Visits: " + TXT_FormatDbl(r.VisitCount, "#,##0");
    text += summaryLine("Selected Visits: ", counterSum(v.Cnt), -1, r.VisitCount);
    for (long t = 1; t <= targets; ++t)
        text += summaryLine(STTA_TargetLabel(r.Targets[static_cast<std::size_t>(t)]) + ": ",
                            counterSum(v.CntTgt(static_cast<int>(t))), -1, r.VisitCount);
    text += gCRCR + std::string(60, '-') + gCRCR;
    const long lastDay = static_cast<long>(r.DayList->size()) - 1;
    // The last 30 days, or every day of a shorter analysis: the averages divide by the
    // days they count.
    const long firstDay = std::max(0L, lastDay - 30 + 1);
    const long days = std::max(1L, lastDay - firstDay + 1);
    const std::string prefix = "Last " + std::to_string(days) + " days ";
    text += summaryLine(prefix + "Selected Visits: ", dayTableSum(v.DayCnt[0], items, firstDay, lastDay), days,
                        r.VisitCount);
    for (long t = 1; t <= targets; ++t)
        text += summaryLine(prefix + STTA_TargetLabel(r.Targets[static_cast<std::size_t>(t)]) + ": ",
                            dayTableSum(v.DayCnt[static_cast<std::size_t>(t) + 2], items, firstDay, lastDay), days,
                            r.VisitCount);
    return text;
}
