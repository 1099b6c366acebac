/*
 * Tests the analysis, report and program options dialogs without a screen: each test queues the
 * dialog steps it expects on a ScriptedResponder, calls one STTA entry point, then reads Main
 * entries back from the "::*" store. The fixture gives every test a temporary site with three
 * visits, a copy of the shipped screens.ini, installed shell hooks and a manual clock. The two
 * lookup helpers find controls by caption or by the label before a text box, so tests do not
 * depend on control positions. After a run, a pending count of zero shows that every queued step
 * was used.
 */
#include "analysis/forms/analysis_options.h"
#include "analysis/forms/date_range_dialog.h"
#include "analysis/visit_analysis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/dates.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "platform/sys/clock.h"
#include "shell/hooks.h"
#include "tests/logimport/temp_site.h"
#include "tests/support/scripted_responder.h"

namespace {

using testsupport::ScriptedResponder;

// Returns the first control whose caption contains the text as a substring, in the order of
// v.ctls, so a short caption such as "legend" must not also appear in an earlier control; throwing
// turns a missing control into a test failure instead of a dangling reference.
const core::CtlView& ctlCaptioned(const core::DlgView& v, const std::string& caption) {
    for (const core::CtlView& c : v.ctls)
        if (c.caption.find(caption) != std::string::npos) return c;
    throw std::logic_error("no control captioned " + caption);
}

// The text box beside a label.
const core::CtlView& boxAfter(const core::DlgView& v, const std::string& label) {
    // Only text boxes are matched, by a substring of the label placed before them; the first match
    // in ctls order wins, so labels like "Days in the" must be distinct enough.
    for (const core::CtlView& c : v.ctls)
        if (c.type == "TextBox" && c.labelBefore.find(label) != std::string::npos) return c;
    throw std::logic_error("no text box after " + label);
}

// A site with visits from 1 to 3 March 2026, the shipped screens.ini, "::*" routed
// as the program routes it, and 15 April 2026 as today.
class AnalysisOptions : public ::testing::Test {
protected:
    // Needs DRAVOLIN_SOURCE_DIR set to the source tree, since screens.ini is read from its
    // resources folder.
    void SetUp() override {
        // A fixed today keeps buttons such as This Year and Last Month, and any date default, the
        // same on every run.
        clock_.setDateTimeSerial(core::vbDateSerial(2026, 4, 15));
        // gIniScreens points at the copy in the site's home, so dialogs edit that copy and not the
        // source file.
        gIniScreens = site_.home / "screens.ini";
        testsupport::writeFile(gIniScreens, testsupport::readFile(std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) +
                                                                  "/resources/param/screens.ini"));
        // Stamps are yyyymmddhhmmss and ids run 1 to 3; adding 500 ends each visit five minutes
        // later, e.g. 20260303235000 + 500 = 20260303235500, still on 3 March, so the data range
        // stays 1 to 3 March.
        long id = 0;
        for (long long stamp : {20260301100000LL, 20260302100000LL, 20260303235000LL})
            site_.db.execute("INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp) VALUES (?,1,?,?)",
                             {dao::Value(static_cast<long long>(++id)), dao::Value(stamp), dao::Value(stamp + 500)});
    }
    // Clearing the global stops a later test from reading the screens file of a site that no
    // longer exists.
    void TearDown() override { gIniScreens.clear(); }
    static std::string mainValue(const std::string& entry) { return INI_Get("Main", entry, "::*", 3); }

    // Members are built in order and destroyed in reverse, so hooks_ and clock_ exist before their
    // Scoped installers and outlive them.
    testsupport::TempSite site_;
    shell::AppShellHooks hooks_;
    core::ScopedShellHooks hooksInstalled_{&hooks_};
    sys::ManualClock clock_;
    sys::ScopedClock clockInstalled_{clock_};
};

TEST_F(AnalysisOptions, DateRangeAndOptionsAreWrittenToTheSiteWhenAccepted) {
    INI_Put("Main", "AnalStartEnd", "2026-03-01|2026-03-03", "::*");
    INI_Put("Main", "ShowDist1", "True", "::*");
    struct Case {
        const char* press;
        std::string range, dist1, minimum;
    };
    // Cancel runs first because the OK case overwrites the range, ShowDist1 and ThresholdST that
    // the Cancel case checks as unchanged.
    for (const Case& c : {Case{"&Cancel", "2026-03-01|2026-03-03", "True", "4"},
                          Case{"&OK", "2026-03-02|2026-03-03", "False", "9"}}) {
        SCOPED_TRACE(c.press);
        ScriptedResponder responder;
        responder.expect({.expectMessage = "Enter date range to analyse",
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              // The label is built from the fixture's visits, the first on 1 March
                              // and the last on 3 March.
                              EXPECT_EQ(ctlCaptioned(v, "[Data available:").caption,
                                        "[Data available: 2026-03-01 to 2026-03-03]");
                              EXPECT_EQ(v.buttons, (std::vector<std::string>{"A&ll Dates", "This &Year", "Last Mo&nth",
                                                                             "La&test Month", "&OK", "&Cancel"}));
                              // Missing thresholds are filled with their defaults first.
                              EXPECT_EQ(boxAfter(v, "Search terms").value, "4");
                              EXPECT_EQ(ctlCaptioned(v, "1st distribution").value, "1");
                              // Entry 1 is the start date; "2/3/2026" is read day first, so the
                              // stored range becomes 2026-03-02|2026-03-03 on OK.
                              d.setText(1, "2/3/2026");
                              d.setCheck(ctlCaptioned(v, "1st distribution").entry, 0);
                              d.setText(boxAfter(v, "Search terms").entry, "9");
                              d.press(c.press);
                          }});
        // The call returns true only when OK was pressed.
        EXPECT_EQ(STTA_AnalysisOptionsEnter(site_.db), std::string(c.press) == "&OK");
        EXPECT_EQ(mainValue("AnalStartEnd"), c.range);
        EXPECT_EQ(mainValue("ShowDist1"), c.dist1);
        // Even after Cancel the threshold reads "4", the default filled in before the dialog
        // opened.
        EXPECT_EQ(mainValue("ThresholdST"), c.minimum);
    }
}

// A site with no range chosen yet (a new one) is offered its data's whole range, which
// OK keeps; a site with no data says how dates are typed.
TEST_F(AnalysisOptions, ANewSiteStartsFromItsDatasRange) {
    struct Case {
        const char* name;
        bool withData;
        std::string first, last, label;
    };
    // The case with data must run first, since the other case deletes the visits for the rest of
    // the test.
    for (const Case& c : {Case{"with data", true, "2026-03-01", "2026-03-03", "[Data available: 2026-03-01 to "},
                          Case{"without data", false, "", "", "[No data yet. Type each date as yyyy-mm-dd"}}) {
        SCOPED_TRACE(c.name);
        if (!c.withData) site_.db.execute("DELETE FROM visit", {});
        // An empty range stands for a site whose range has not been chosen yet.
        INI_Put("Main", "AnalStartEnd", "", "::*");
        ScriptedResponder responder;
        responder.expect({.expectMessage = "Enter date range to analyse",
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              // Controls 0 and 1 are the start and end date boxes, prefilled from
                              // the first and last visit dates.
                              EXPECT_EQ(v.ctls.at(0).value, c.first);
                              EXPECT_EQ(v.ctls.at(1).value, c.last);
                              EXPECT_NO_THROW(ctlCaptioned(v, c.label));
                              d.press(c.withData ? "&OK" : "&Cancel");
                          }});
        EXPECT_EQ(STTA_AnalysisOptionsEnter(site_.db), c.withData);
        // OK stores the prefilled dates joined by "|"; Cancel leaves the empty entry.
        EXPECT_EQ(mainValue("AnalStartEnd"), c.withData ? c.first + "|" + c.last : "");
    }
}

// A flag set in the site database definition (gIniDbDef) must disable the checkbox it governs, in
// all three dialogs that show it; with the flag clear the box stays enabled.
TEST_F(AnalysisOptions, OptionsTheSiteDatabaseDecidedCannotBeChanged) {
    struct Case {
        const char* code;
        const char* flag;
        std::string caption;
    };
    for (const Case& c : {Case{"SD", "EraseNonSE", "Include visitors not from search engines"},
                          Case{"report", "EraseNonSE", "Include visitors not from search engines"},
                          Case{"SC", "RemQuery", "different query"}, Case{"SC", "RemFrag", "different fragment"}}) {
        for (bool decided : {true, false}) {
            SCOPED_TRACE(std::string(c.flag) + (decided ? " set" : " clear"));
            // All three flags are cleared first so only the flag under test can disable anything.
            for (const char* flag : {"EraseNonSE", "RemQuery", "RemFrag"}) INI_Put("Main", flag, false, gIniDbDef);
            INI_Put("Main", c.flag, decided, gIniDbDef);
            ScriptedResponder responder;
            responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
                EXPECT_EQ(ctlCaptioned(v, c.caption).enabled, !decided);
                d.press("&Cancel");
            }});
            // The code picks the entry point: SD the analysis options, report the report dates
            // dialog, anything else OptionsDialogShow, which returns 2 on Cancel.
            if (std::string(c.code) == "SD") EXPECT_FALSE(STTA_AnalysisOptionsEnter(site_.db));
            else if (std::string(c.code) == "report") EXPECT_FALSE(STTA_ReportDatesEnter(site_.db, "&OK", "to analyse"));
            else EXPECT_EQ(STTA_OptionsDialogShow(c.code), 2);
            EXPECT_EQ(responder.pending(), 0u);
        }
    }
}

TEST_F(AnalysisOptions, ANewAnalysisForAReportConfirmsItsDatesAndColumns) {
    INI_Put("Main", "AnalStartEnd", "2026-03-01|2026-03-03", "::*");
    ScriptedResponder responder;
    responder.expect({.expectMessage = "Enter date range for new analysis below",
                      .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          // dfltButton counts from 1, hence the minus one before indexing buttons.
                          EXPECT_EQ(v.buttons.at(static_cast<std::size_t>(v.dfltButton - 1)), " &OK - Start New Analysis ");
                          // Entry 2 is the end date, so the range narrows to
                          // 2026-03-01|2026-03-02.
                          d.setText(2, "2026-03-02");
                          d.setCheck(ctlCaptioned(v, "Surf thru to page column").entry, 1);
                          d.press(" &OK - Start New Analysis ");
                      }});
    EXPECT_TRUE(STTA_ReportDatesEnter(site_.db, " &OK - Start New Analysis ", "for new analysis below"));
    EXPECT_EQ(mainValue("AnalStartEnd"), "2026-03-01|2026-03-02");
    EXPECT_EQ(mainValue("ShowClickThru"), "True");
}

// Four responder steps: "many" is refused, then 0 and 100001, which sit just outside 1 to 100,000,
// and 40 is accepted; the dialog is shown again after each refusal.
TEST_F(AnalysisOptions, ReportOptionsAreCheckedBeforeTheyAreKept) {
    ScriptedResponder responder;
    responder.expect({.expectCaption = "- Enter Report Options.", .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          // Missing entries show what they mean to the reports.
                          EXPECT_EQ(ctlCaptioned(v, "Show deviation columns").value, "1");
                          EXPECT_EQ(boxAfter(v, "Days in the").value, "5");
                          EXPECT_EQ(boxAfter(v, "Format of users per day").value, "#,###,##0.00");
                          EXPECT_EQ(boxAfter(v, "Format of changes in percent").value, "0");
                          d.setText(boxAfter(v, "Number of values in Top reports").entry, "many");
                          d.press("&OK");
                      }});
    // Letters, none and more than a report can list are refused with the range.
    for (const char* next : {"0", "100001", "40"})
        responder.expect({.act = [next](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice, "The number of values in Top reports must be a number from 1 to 100,000.");
            // The notice panel is dismissed before the box is edited again.
            d.press("OK");  // the panel with the problem
            d.setText(boxAfter(v, "Number of values in Top reports").entry, next);
            d.press("&OK");
        }});
    // OptionsDialogShow returns 1 when OK was accepted.
    EXPECT_EQ(STTA_OptionsDialogShow("ER"), 1);
    EXPECT_EQ(mainValue("CntTopVals"), "40");
    // DevShow was never set, yet OK writes the "True" the dialog showed for it.
    EXPECT_EQ(mainValue("DevShow"), "True");
    // OK keeps the formats the reports used, so that they still read as before.
    EXPECT_EQ(mainValue("DevFmtPct"), "0");
    EXPECT_EQ(responder.pending(), 0u);
}

// The number fields of the report options: what a field cannot mean is named with its
// range and nothing is stored.
TEST_F(AnalysisOptions, ReportOptionNumbersOutsideTheirRangeAreNamedAndNothingStored) {
    // Cases hold references to these strings, which outlive the cases array.
    const std::string days = "The days in the last days period must be a number from 1 to 3,650.";
    const std::string top = "The number of values in Top reports must be a number from 1 to 100,000.";
    struct Case {
        const char* label;
        const char* typed;
        const std::string& notice;
    } cases[] = {
        {"Days in the", "0", days},   {"Days in the", "-2", days},  {"Days in the", "abc", days},
        {"Days in the", "3651", days}, {"Number of values in Top reports", "0", top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
        ScriptedResponder responder;
        responder.expect({.expectCaption = "- Enter Report Options.",
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              d.setText(boxAfter(v, c.label).entry, c.typed);
                              d.press("&OK");
                          }});
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice, c.notice);
            d.press("OK");  // the panel with the problem
            d.press("&Cancel");
        }});
        EXPECT_EQ(STTA_OptionsDialogShow("ER"), 2);
        EXPECT_EQ(responder.pending(), 0u);
        // After Cancel the two entries still read "5" and "25", so the refused text was never
        // written.
        EXPECT_EQ(mainValue("DevDays"), "5");
        EXPECT_EQ(mainValue("CntTopVals"), "25");
    }
}

TEST_F(AnalysisOptions, ProgramOptionsKeepTheFileTypes) {
    // Types are "|"-separated, and the box shows and returns the same joined form.
    INI_Put("Main", "CDSNoCntSurfToFileTypes", "gif|jpg", "::*");
    ScriptedResponder responder;
    responder.expect({.expectCaption = "- Enter Options.", .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          const core::CtlView& skipped = boxAfter(v, "File types not counted");
                          EXPECT_EQ(skipped.value, "gif|jpg");
                          d.setText(skipped.entry, "gif|jpg|png");
                          d.press("&OK");
                      }});
    EXPECT_EQ(STTA_OptionsDialogShow("EO"), 1);
    EXPECT_EQ(mainValue("CDSNoCntSurfToFileTypes"), "gif|jpg|png");
}

// Each number field of the analysis and plot options: what it cannot mean (letters, a
// count past its range) is named with the range in the box shown again, and nothing the
// box holds is stored, neither then nor on Cancel.
TEST_F(AnalysisOptions, ImpossibleNumbersAreNamedWithTheirRangeAndNothingIsStored) {
    INI_Put("Main", "AnalStartEnd", "2026-03-01|2026-03-03", "::*");
    INI_Put("Main", "DaysToPlot", "7", "::*");
    // Filling the thresholds first gives the snapshot real values to compare against.
    STTA_ThresholdsDefault();
    const char* kept[] = {"AnalStartEnd", "ThresholdST", "ThresholdPg", "ThresholdSTPg", "ThresholdTrk",
                          "ThresholdWrd", "ShowDist1", "DaysToPlot", "ShowPlotLegend"};
    // Snapshot of every entry either dialog could write, checked again after each case.
    std::vector<std::string> before;
    for (const char* entry : kept) before.push_back(mainValue(entry));
    const std::string minimum = " must be a number from 0 to 999,999,999.";
    const std::string days = "The days in each plotted column must be a number from 1 to 3,650.";
    struct Case {
        bool plot;
        const char* label;
        const char* typed;
        std::string notice;
    } cases[] = {
        {false, "Search terms", "abc", "The minimum visitors for search terms" + minimum},
        {false, "Search terms", "99999999999999999999999", "The minimum visitors for search terms" + minimum},
        {false, "Search terms", "-1", "The minimum visitors for search terms" + minimum},
        {false, "Pages [start, exit, visited]", "1000000000", "The minimum visitors for pages" + minimum},
        {false, "Search term + start page", "abc", "The minimum visitors for search term + start page" + minimum},
        {false, "Tracks", "1e30", "The minimum visitors for tracks" + minimum},
        {false, "Words and phrases", "abc", "The minimum visitors for words and phrases" + minimum},
        {true, "Days in each plotted column", "abc", days},
        {true, "Days in each plotted column", "0", days},
        {true, "Days in each plotted column", "3651", days},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
        ScriptedResponder responder;
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            // The start date and checkbox are changed too, so the snapshot check would see them if
            // anything were stored.
            d.setText(1, "2/3/2026");
            d.setCheck(ctlCaptioned(v, c.plot ? "legend" : "1st distribution").entry, 0);
            d.setText(boxAfter(v, c.label).entry, c.typed);
            d.press("&OK");
        }});
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice, c.notice);
            // The box still holds the refused text, so the user can correct it in place.
            EXPECT_EQ(boxAfter(v, c.label).value, c.typed);
            d.press("OK");  // the panel with the problem
            // Cancel after the notice must leave every entry as it was, checked at the end of the
            // loop.
            d.press("&Cancel");
        }});
        if (c.plot) {
            // As View > Date range to Plot shows it.
            DateRangeEnterArgs args;
            // The plot dialog reads its controls from the PlotOpt section of the screens file and
            // remembers last values in gIniLastVals.
            args.options = {.section = "PlotOpt", .entry = "Ctls", .iniFile = gIniScreens, .valuesFile = gIniLastVals};
            args.okCaption = "&OK";
            std::string range = "2026-03-01|2026-03-03";
            MB_CtlEntry ctl;
            STTA_DateRangeEnter(range, "to plot", ctl, args);
            // On Cancel the range passed by reference comes back unchanged.
            EXPECT_EQ(range, "2026-03-01|2026-03-03");
        } else {
            EXPECT_FALSE(STTA_AnalysisOptionsEnter(site_.db));
        }
        EXPECT_EQ(responder.pending(), 0u);
        // Streaming the entry name identifies which of the kept entries changed.
        for (std::size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(mainValue(kept[i]), before[i]) << kept[i];
    }
}

}  // namespace
