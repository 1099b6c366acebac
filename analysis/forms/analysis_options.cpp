/*
 * Shows the analysis and report option dialogs and the date-range entry that comes before an
 * analysis or report. analysisRangeEnter collects the available data days from the site database
 * and the range stored in [Main] AnalStartEnd, runs the date-range dialog, and stores the range
 * only on OK. STTA_OptionsDialogShow fills blank option entries with defaults, marks some controls
 * as fixed by site flags, and shows the dialog chosen by its code.
 */
#include "analysis/forms/analysis_options.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "analysis/forms/date_range_dialog.h"
#include "analysis/visit_analysis.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "logimport/visit_date_range.h"
#include "shell/time_stamps.h"

namespace {

// This parameter set is used for reads and writes of [Main] throughout this file.
constexpr const char* kParams = "::*";
constexpr int kMissingIsEmpty = 3;

// Appended to an option control's spec: the control shows its value but cannot be
// changed, because the site's database already decided it.
std::string fixedWhen(bool fixed) {
    // A fixed control takes the spec text from MB_ValueAtField with "|~~|" replaced by "|". An
    // unfixed control gets an empty string, which clears any earlier fixing.
    return fixed ? TXT_Replace(MB_ValueAtField(13, "False"), "|~~|", "|", true) : std::string();
}

// Site flags are read with the database's own parameters, gIniDbDef, rather than the general ones.
bool siteFlag(const std::string& entry) { return INI_GetFlag("Main", entry, gIniDbDef, kMissingIsEmpty); }

// A stamp is turned into its integer text so TBL_StampDatePart can take the date part from it.
long stampDay(double stamp) { return TBL_StampDatePart(std::to_string(static_cast<long long>(stamp))); }


struct OptionDialog {
    const char* code;
    const char* title;
    const char* section;
    // minWidth is passed to MB_OptMinWidth for the dialog.
    float minWidth;
    bool untilClosed;  // shown again until OK or Cancel
    // defaults are written into [Main] only for entries that are blank.
    std::vector<MissingMeans> defaults;
};

const OptionDialog kOptionDialogs[] = {
    {.code = "ER", .title = "- Enter Report Options.", .section = "RepFmt", .minWidth = 12400, .untilClosed = false,
     .defaults = {{"CntTopVals", "25"}, {"DevShow", "True"}, {"DevDays", "5"}, {"DevFmtVD", "#,###,##0.00"},
                  {"DevFmtPct", "0"}}},
    {.code = "EO", .title = "- Enter Options.", .section = "EnterOps", .minWidth = 9000, .untilClosed = true,
     .defaults = {{"ConfirmRepOps", "True"}}},
    {.code = "SC", .title = "- Advanced Analysis Options.", .section = "analopsadvnc", .minWidth = 12400,
     .untilClosed = false, .defaults = {}},
};

}  // namespace

namespace {

// The range of [Main] AnalStartEnd in the date-range dialog, with the option controls
// of the screens.ini section, the dates of the stored visits as the dates available;
// written back when accepted.
bool analysisRangeEnter(dao::Database& db, const std::string& section, const std::string& okCaption,
                        const std::string& message) {
    // This runs first so that the fixed-control specs and the site-area text are current when the
    // dialog reads them.
    STTA_ConfirmRepPrepare(section);
    DateRangeEnterArgs args;
    double first = 0, last = 0;
    // When the database gives no range, both available days stay 0, and the dialog shows "No data
    // yet".
    if (STTA_SiteDBDateRange(db, first, last, false)) {
        args.firstAvailable = stampDay(first);
        args.lastAvailable = stampDay(last);
    }
    args.options = {.section = section, .entry = "Ctls", .iniFile = gIniScreens, .valuesFile = gIniLastVals};
    args.okCaption = okCaption;
    // Until a range is chosen (a new site), an analysis covers everything stored.
    std::string range = INI_Get("Main", "AnalStartEnd", kParams, kMissingIsEmpty);
    // For a new site, the whole stored range is offered.
    if (core::trimBlanks(range).empty()) range = STTA_StoredRangeText(db);
    MB_CtlEntry ctl;
    // Only a result of 1 (OK) stores the range. Cancel and closing leave AnalStartEnd unchanged.
    if (STTA_DateRangeEnter(range, message, ctl, args) != 1) return false;
    INI_Put("Main", "AnalStartEnd", range, kParams);
    return true;
}

}  // namespace

bool STTA_AnalysisOptionsEnter(dao::Database& db) {
    // Default thresholds are set before the analysis dialog opens.
    STTA_ThresholdsDefault();
    return analysisRangeEnter(db, "AnalOpsScreens", "&OK", "to analyse");
}

void STTA_ConfirmRepPrepare(const std::string& section) {
    INI_Put(section, "opctldta11", fixedWhen(siteFlag("EraseNonSE")), gIniScreens);
    const bool areaOnly = INI_GetFlag("Main", "ShowOnlySelSiteArea", kParams, kMissingIsEmpty);
    // The description is cleared whenever the area-only flag is off, so stale text does not
    // remain.
    INI_Put("Main", "SiteAreaDesc",
            areaOnly ? "Only Site Area: " + INI_Get("Main", "ShowOnlySelSiteAreaParm", kParams, kMissingIsEmpty)
                     : std::string(),
            kParams);
}

bool STTA_ReportDatesEnter(dao::Database& db, const std::string& okCaption, const std::string& text) {
    return analysisRangeEnter(db, "ConfirmRep", okCaption, text);
}

void STTA_MissingMeaningsPut(const std::vector<MissingMeans>& meanings) {
    // Only blank or missing entries are filled, so the user's own values always take precedence.
    for (const MissingMeans& d : meanings)
        if (core::trimBlanks(INI_Get("Main", d.entry, kParams, kMissingIsEmpty)).empty())
            INI_Put("Main", d.entry, std::string(d.value), kParams);
}

long STTA_OptionsDialogShow(const std::string& code) {
    const auto* dialog = std::find_if(std::begin(kOptionDialogs), std::end(kOptionDialogs),
                                      [&](const OptionDialog& d) { return code == d.code; });
    // An unknown code returns 2, the same as Cancel.
    if (dialog == std::end(kOptionDialogs)) return 2;
    STTA_MissingMeaningsPut(dialog->defaults);
    // Only the advanced dialog has the controls fixed by the RemQuery and RemFrag site flags.
    if (code == "SC") {
        INI_Put(dialog->section, "opctldta22", fixedWhen(siteFlag("RemQuery")), gIniScreens);
        INI_Put(dialog->section, "opctldta21", fixedWhen(siteFlag("RemFrag")), gIniScreens);
    }
    const MB_ShowExArgs args{
        .controls = {.section = dialog->section, .entry = "Ctls", .iniFile = gIniScreens, .valuesFile = kParams},
        .shift = true,
        .dfltButton = 1,
        .escButton = 2};
    long pressed = 0;
    do {
        pressed = MB_ShowEx("", "&OK|&Cancel", MB_OptMinWidth(dialog->minWidth), dialog->title, args);
    } while (dialog->untilClosed && pressed != 1 && pressed != 2);
    return pressed;
}
