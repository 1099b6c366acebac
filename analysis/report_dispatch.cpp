/*
 * Carries a report command from the choice of analysis to the written report table. runReport runs
 * inside refusalsTold and either reuses or picks a previous results form, or confirms dates and
 * analyses anew into the shared gResults. It then hands mode, form and group kind to the
 * reportShow callback. STTA_ReportShow writes a Top, All or Grouped table from gResults.
 * STTA_ReportSelectList builds the Select Report lines that STTA_ReportLineParse reads back.
 * Questions go through core::ui(), and the date box goes through dateRangeEnter when it is set.
 */
#include "analysis/report_dispatch.h"

#include "analysis/report_names.h"
#include "analysis/visit_analysis.h"
#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "core/progress.h"
#include "logimport/visit_date_range.h"
#include "platform/sys/rt_error.h"
#include "shell/store_refusal.h"

namespace {

// Said again in a list of analyses whose button needs one chosen when none is.
constexpr const char* kNoAnalysisChosen = "No analysis is selected: click an analysis in the list first.";

// Copies the split parts in order; an array left without bounds gives an empty vector.
std::vector<std::string> splitList(const std::string& list) {
    core::StrArray parts;
    CHUNKS_Split(list, parts, 0);
    std::vector<std::string> items;
    for (long i = parts.lbound(); parts.hasBounds() && i <= parts.ubound(); ++i) items.push_back(parts[i]);
    return items;
}

// Why an analysis lists no values: none were found, or none reached the minimum.
std::string nothingToShowText(const STTA_Results& r) {
    std::string titles = STTA_ReportTitlePlural(r.Analyzed_Field);
    if (titles.empty()) titles = "values";
    // ValsBelowMin of zero means nothing was found at all.
    if (r.ValsBelowMin == 0)
        return "The analysis found no " + titles + " in the dates analysed, so there is no report to show.";
    const auto count = [](long n) { return TXT_FormatDbl(static_cast<double>(n), "#,##0"); };
    // A value needs more than MinCount visitors, so MinCount 4 reads "5 visitors".
    return titles + " found in the dates analysed: " + count(r.ValsBelowMin) + ". None had the " +
           count(r.AnalOpts.MinCount + 1) + " visitors a value needs to be listed, so there is no report to show." +
           gCRCR +
           "Use Analysis Options - Date range, Distribution Cols, Min Visitors from the Analysis menu to lower the "
           "minimum, then analyse again.";
}

}  // namespace

// Each kind gives a Top line naming its distribution columns, an All line and, where offered, a
// Grouped line, each starting with the kind number and a tab. The "||" leaves an empty item, a
// blank line between kinds. Kind 7 named N with one column A gives "7\tTop N [Distr: A]|7\tAll
// N||". Items that read as 0 are skipped.
std::string STTA_ReportSelectList(const std::string& kinds) {
    std::string list;
    for (const std::string& item : splitList(kinds)) {
        const long kind = core::wholeOf<long>(core::vbVal(item));
        if (kind == 0) continue;
        std::string col2, col1;
        const std::string name = STTA_ReportTypeName(kind, col2, col1);
        const std::string head = std::to_string(kind) + "\t";
        list += head + "Top " + name + " [Distr: " + col1 + (col2.empty() ? "]" : " & " + col2 + "]") + "|";
        list += head + "All " + name;
        if (STTA_ReportKind(kind).groupedOffered) list += "|" + head + "Grouped " + name;
        list += "||";
    }
    return list;
}

// The line must start with the kind rewritten from its number, a tab and a mode word. So "07\t..."
// or an unknown word gives false with kind already set, and a line with no tab, such as a blank
// separator, changes nothing.
bool STTA_ReportLineParse(const std::string& line, long& kind, long& mode) {
    const std::string::size_type tab = line.find('\t');
    if (tab == std::string::npos) return false;
    kind = core::wholeOf<long>(core::vbVal(line.substr(0, tab)));
    const std::string head = std::to_string(kind) + "\t";
    const std::pair<const char*, long> words[] = {{"All ", kReportAll}, {"Top ", kReportTop}, {"Grouped ", kReportGrouped}};
    for (const auto& [word, m] : words)
        if (line.starts_with(head + word)) {
            mode = m;
            return true;
        }
    return false;
}

bool STTA_ReportShow(long mode, const Ifrm& form, long groupKind, ReportTable& table, std::string& caption) {
    if (mode != kReportTop && mode != kReportAll && mode != kReportGrouped) return false;
    // Every figure written below comes from gResults; form is used only here and for the
    // description at the end.
    form.GetSrchTrmData();
    gResults.DevReady = false;
    const long kind = gResults.Analyzed_Field;
    // Item 0 (the empty value) is a report of its own when visits were counted there.
    if (gResults.Vals->Items.size() <= 1 && STTA_ValueList::at(gResults.Vals->Cnt, 0) == 0) {
        // Caption and table are left as they were.
        core::ui().info(nothingToShowText(gResults), "");
        return false;
    }
    const char* word = mode == kReportAll ? "All " : mode == kReportGrouped ? "Grouped " : "Top ";
    caption = word + STTA_ReportTitlePlural(kind) + ". Site: " + gResults.Site.SiteDBName;
    // Grouped lays out its grid here with the grouped flag set; Top and All clear the flag and lay
    // out their own grids.
    if (mode == kReportGrouped) {
        gResults.AnalOpts.ValIsGroupedRep = true;
        STTA_ReportGridSetup(gResults.Targets, table, kind, gResults.AnalOpts);
        STTA_GroupedReportWrite(gResults, table, STTA_GroupListName(groupKind));
    } else if (mode == kReportAll) {
        STTA_ReportAllWrite(table, gResults);
    } else {
        STTA_TopReportWrite(table, gResults);
    }
    STTA_ReportDescSet(form, table, caption);
    return true;
}

// The flag is cleared before layout so that a Grouped report left in the results does not keep the
// deviation columns out.
void STTA_ReportAllWrite(ReportTable& table, STTA_Results& results) {
    results.AnalOpts.ValIsGroupedRep = false;
    STTA_ReportGridSetup(results.Targets, table, results.Analyzed_Field, results.AnalOpts);
    STTA_AllRowsWrite(results, table);
    STTA_TargetBandsColour(results, table);
}

void ReportDispatch::runReport(long kind, long mode, long groupKind) {
    refusalsTold([&] {
        IfrmPtr form;
        if (STTA_ReportConfirmOps(kind, form) && form && reportShow) reportShow(mode, form, groupKind);
    });
}

// Only sys::RtError is caught: progress windows are closed first, and an error for which
// tellStoreRefusal returns false is rethrown unchanged.
void ReportDispatch::refusalsTold(const std::function<void()>& work) {
    try {
        work();
    } catch (const sys::RtError& e) {
        PIS_CloseAll();
        if (!shell::tellStoreRefusal(e, db_.path(),
                                     {.stored = "everything as it was: a report only reads the site database.",
                                      .notDone = "the report: nothing of it was analysed or shown.",
                                      .then = "choose the report again from the Reports menu."},
                                     "Reports"))
            throw;
    }
}

bool ReportDispatch::STTA_ReportConfirmOps(long kind, IfrmPtr& form) {
    // [Main] ConfirmRepOps, taken as true when missing, lets a single matching analysis be reused
    // without asking.
    return STTA_AnalysisConfirmDlg(kind, INI_GetFlag("Main", "ConfirmRepOps", "::*", kIniMissingTrue), form);
}

bool ReportDispatch::siteHasVisits() {
    double first = 0, last = 0;
    return STTA_SiteDBDateRange(db_, first, last, true);
}

bool ReportDispatch::datesConfirmed(const std::string& okCaption, const std::string& text, const std::string& about) {
    // A first analysis covers everything stored, until the user chooses a range.
    if (core::trimBlanks(INI_Get("Main", "AnalStartEnd", "::*", kIniMissingEmpty)).empty())
        INI_Put("Main", "AnalStartEnd", STTA_StoredRangeText(db_), "::*");
    // Without the dialog the user only confirms the kept range, its "|" shown as " to ", and OK is
    // the first button.
    if (dateRangeEnter) return dateRangeEnter(okCaption, text + (about.empty() ? "" : gCRCR + about));
    const std::string range = INI_Get("Main", "AnalStartEnd", "::*", kIniMissingEmpty);
    return core::ui().msgBox((about.empty() ? "" : about + gCRCR) + "Dates to analyse: " +
                                 TXT_Replace(range, "|", " to ", true),
                             okCaption + "|&Cancel", "", "") == 1;
}

// A single previous analysis made with the options now set is taken silently when reuseSingle
// allows. Otherwise previous ones are listed: the first button takes a pick, and the second goes
// on to a new analysis once the dates are confirmed. Any other button cancels.
bool ReportDispatch::STTA_AnalysisConfirmDlg(long kind, bool reuseSingle, IfrmPtr& form) {
    const std::vector<IfrmPtr> matches = forms_.STTA_PrevAnalysesFind(kind, gIniDbDef);
    // One kept with other options than those now set is offered, not taken.
    if (matches.size() == 1 && reuseSingle && STTA_AnalysedWithOptionsNow(matches.front()->data())) {
        form = matches.front();
        return true;
    }
    // Checked before the list is shown, so on a site without visits no previous analysis can be
    // chosen either.
    if (!siteHasVisits()) return false;
    std::string col2, col1;
    const std::string name = STTA_ReportTypeName(kind, col2, col1);
    if (!matches.empty()) {
        const std::vector<std::string> descs = STTA_PrevAnalysisDescs(matches, false);
        std::string prompt;
        for (;;) {
            std::string chosen;
            long k = -1;  // by position: two analyses may read alike
            const int button = core::ui().listPick(
                descs, "Or select a previous analysis of " + name, "11000|1200||||||||1||{11000}",
                "Use selected &analysis (dates && options as selected above)|"
                "Read database (ne&w analysis - dates && options confirmed next)|&Cancel",
                "Either Select an analysis or read database (new analysis): its dates and options are confirmed in "
                "the next box." + (prompt.empty() ? "" : gCRCR + prompt),
                "", chosen, &k);
            // k is the picked line's position; a position out of range counts as no pick and asks
            // again.
            if (button == 1 && k >= 0 && k < static_cast<long>(matches.size())) {
                form = matches[static_cast<std::size_t>(k)];
                return true;
            }
            if (button == 1) {
                prompt = kNoAnalysisChosen;
                continue;
            }
            if (button != 2) return false;
            break;
        }
    }
    const std::string about = "Analyse by: " + name + gCR + "[When selected, 1st Distrib col: " + col1 +
                              (col2.empty() ? "" : ", 2nd Distrib col: " + col2) + "]";
    if (!datesConfirmed(" &OK - Start New Analysis ",
                        "for new analysis below and confirm options. More options on Analysis menu.", about))
        return false;
    form = STTA_AnalyseForReport(kind);
    return form != nullptr;
}

IfrmPtr ReportDispatch::STTA_AnalyseForReport(long kind) {
    IfrmPtr form;
    if (STTA_VisitsAnalyse(db_, gResults, STTA_TopCount(), kind)) form = forms_.STTA_IfrmShow();
    // Cleared whether or not the analysis completed.
    gResultsIfrmKey.clear();
    return form;
}

void ReportDispatch::STTA_ReportNeedsAnalysis(const std::string& reason, const std::string& extra, bool withDates,
                                              long group) {
    const std::string message = (reason.empty() ? "" : "To use " + reason + " you must analyse now.") + extra;
    long kind = 0, mode = 0;
    if (!STTA_ReportSelectDlg(STTA_ReportKindList(group), message, withDates, kind, mode)) return;
    // The chosen kind is also handed on as the group kind.
    if (IfrmPtr form = STTA_AnalyseForReport(kind); form && reportShow) reportShow(mode, form, kind);
}

bool ReportDispatch::STTA_ReportSelectDlg(const std::string& kinds, const std::string& message, bool withDates,
                                          long& kind, long& mode) {
    // Nothing to analyse: say so before offering reports.
    if (withDates && !siteHasVisits()) return false;
    const std::vector<std::string> lines = splitList(STTA_ReportSelectList(kinds));
    std::string prompt;
    for (;;) {
        std::string chosen;
        const int button = core::ui().listPick(lines, "Kind\tReport", "8000|3000||||||||1||{600|7400}", "&OK|&Cancel",
                                               message + (prompt.empty() ? "" : gCRCR + prompt), "Select Report",
                                               chosen);
        // Any button but OK cancels. An empty pick asks again with a prompt; a pick that does not
        // parse shows the list again with the prompt as it was.
        if (button != 1) return false;
        if (chosen.empty()) {
            prompt = "No report is selected: click a report in the list, then press OK.";
            continue;
        }
        if (STTA_ReportLineParse(chosen, kind, mode)) break;
    }
    // With dates, cancelling the date box cancels the whole choice.
    if (!withDates) return true;
    return datesConfirmed("&OK", "to analyse below for the report chosen", message);
}

bool ReportDispatch::STTA_PrevAnalysisSelect() {
    std::vector<IfrmPtr> forms;
    // The kinds of the list of every report, in its order.
    for (long kind : STTA_ReportKinds(1)) forms_.STTA_PrevAnalysesAdd(kind, gIniDbDef, forms);
    // Starts as the new-analysis button, so with no previous analysis the list is skipped and a
    // new analysis is offered at once.
    int button = 3;
    std::string chosen;
    long k = -1;  // by position: two analyses may read alike
    std::vector<std::string> descs;
    std::string prompt;
    while (!forms.empty()) {
        descs = STTA_PrevAnalysisDescs(forms, true);
        button = core::ui().listPick(
            descs, "Select a previous analysis to create a new report:", "12000|2400||||||||1||{12000}",
            "&OK - Use selected analysis to make new report|&Cancel|Enter options for ne&w analysis",
            gCR + "Select an analysis to use (dates & options as selected above) and press OK for a list of reports "
                  "that can be created." + gCR + (prompt.empty() ? "" : gCR + prompt),
            "", chosen, &k);
        if (button != 1 || (k >= 0 && k < static_cast<long>(forms.size()))) break;
        prompt = kNoAnalysisChosen;
    }
    if (button == 3) {
        STTA_ReportNeedsAnalysis("", "", true, 1);
        return false;
    }
    if (button != 1 || k < 0 || k >= static_cast<long>(forms.size())) return false;
    const IfrmPtr& form = forms[static_cast<std::size_t>(k)];
    // Each " ^ " in the description becomes a line break in the list heading.
    const std::string message = "Analysis results selected: " + gCR + TXT_Replace(descs[static_cast<std::size_t>(k)], " ^ ", gCR, true) + gCR;
    long kind = 0, mode = 0;
    if (!STTA_ReportSelectDlg(form->Analyzed_Field(), message, false, kind, mode)) return false;
    // True once a report is chosen, even when no reportShow is set.
    if (reportShow) reportShow(mode, form, kind);
    return true;
}
