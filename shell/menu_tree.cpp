/*
 * Builds the main menu bar once as a static table of MenuSpec rows, and looks items up by command
 * code. Small helpers compose each row. item derives the control name from the code. unavailable,
 * needing, onResults, onWindows and report each set fields on a copy of an item. mainMenuTree
 * builds the table on its first call, so the references and item pointers it hands out stay valid
 * for the rest of the run.
 */
#include "shell/menu_tree.h"

namespace shell {
namespace {

MenuItemSpec item(const char* caption, const char* code) {
    std::string c = code;
    // The control name is "fMnu_" followed by the code, except for RW: "FD" gives "fMnu_FD", and
    // "RW" gives "fMnU_RW".
    return {caption, c, (c == "RW" ? "fMnU_" : "fMnu_") + c};
}

// Takes the item by value so it can wrap a call to item() and return the changed copy; needing
// works the same way.
MenuItemSpec unavailable(MenuItemSpec i) {
    i.available = false;
    return i;
}

MenuItemSpec needing(Needs needs, MenuItemSpec i) {
    i.needs = needs;
    return i;
}
MenuItemSpec onResults(const char* caption, const char* code) {
    return needing(Needs::ResultsInFront, item(caption, code));
}
// Window-menu items need any open window, while the View items made by onResults need a results
// window in front.
MenuItemSpec onWindows(const char* caption, const char* code) { return needing(Needs::AnyWindow, item(caption, code)); }

// listKey defaults to 0; in the table, only the Grouped search terms report (RG) passes 1.
MenuItemSpec report(const char* caption, const char* code, int kind, int mode, int listKey = 0) {
    MenuItemSpec i = item(caption, code);
    i.reportKind = kind;
    i.reportMode = mode;
    i.listKey = listKey;
    return i;
}

// The Help items without a command code keep names of their own.
MenuItemSpec helpItem(const char* caption, const char* control) { return {caption, "", control}; }

// A separator has an empty code, so menuItemByCode never returns it.
const MenuItemSpec kSeparator{"-", "", ""};
// The values reportMode takes. One kind appears with several modes: RN and RC both use kind 11,
// with kTop and kAll.
constexpr int kTop = 1, kAll = 2, kGrouped = 3;

// Exactly two items are marked unavailable: FE and the Help item fMnu_HM. RM is a plain item with
// reportKind 0, and RR is the only Reports item that needs a results window in front.
std::vector<MenuSpec> build() {
    return {
        {"&File", "F",
         {item("Add ne&w raw log data", "FW"), item("&List raw log data added", "FL"),
          unavailable(item("&Extract data based on col rule", "FE")), kSeparator,
          item("Define Log For&mats", "FM"), item("Define Search En&gine Referrer strings", "FG"), kSeparator,
          item("&Select site database", "FS"), item("Add new site &database", "FD"), kSeparator,
          item("E&xit", "FX")}},
        {"&Edit", "E",
         {item("&Report Options - Deviation Columns, Top Values.", "ER"),
          item("Report Options - Search Terms to include in each &Group [Report by Group ONLY]", "EG"), kSeparator,
          item("Program &Options", "EO")}},
        {"Analy&sis", "S",
         {item("Ne&w Analysis for Targets, Dates, Options, Groups Selected ", "SW"),
          item("Select A&nalysed data (results for targets over date range)", "SN"), kSeparator,
          item("Analysis Options - &Date range, Distribution Cols, Min Visitors", "SD"),
          item("Analysis Options - &Targets to Analyse [Optional]", "ST"),
          item("Analysis Options - Advan&ced. Page Names, Memory Use", "SC"), kSeparator,
          item("Select Site Ar&ea [Optional]", "SE")}},
        {"&View", "V",
         {onResults("Sort Results By Le&ft Column (data for selected report)", "VF"),
          onResults("Sort Results By Total &Visitors", "VV"),
          onResults("Sort Results By Count of Visitors who Sta&yed", "VY"),
          onResults("Sort Results by Selected column [&x]", "VX"), kSeparator,
          onResults("Date range to &Plot && Plot Options", "VP"), kSeparator,
          onResults("R&emove left column from plot", "VE"), onResults("Re&store All plotted columns", "VS")}},
        {"&Reports", "R",
         {report("Top Search E&ngine", "RN", 11, kTop), report("All Sear&ch Engines", "RC", 11, kAll), kSeparator,
          report("Top Search &Terms [KeyWords]", "RT", 1, kTop),
          report("&Grouped Search Terms [KeyWords]", "RG", 1, kGrouped, 1),
          report("&All Search Terms [KeyWords]", "RA", 1, kAll), kSeparator,
          report("Top P&hrases - 2 or more words - from Search Terms  [KeyWords]", "RH", 13, kTop),
          report("Top &Words n Phrases - up to 7 words - from Search Terms [KeyWords]", "RW", 12, kTop),
          report("Top Single Wor&ds contained in Search Terms [single words from all KeyWords]", "RD", 15, kTop),
          report("Top &2-word Phrases from Search Terms [KeyWords]", "R2", 16, kTop),
          report("Top &3-word Phrases from Search Terms [KeyWords]", "R3", 17, kTop),
          item("... &More Reports on Words n Phrases from Search Terms / KeyWords [Select Report]", "RM"),
          kSeparator, report("Top &Start Pages", "RS", 2, kTop), report("All Start &Pages", "RP", 2, kAll),
          report("Top &Exit Pages", "RE", 4, kTop), report("All E&xit Pages", "RX", 4, kAll), kSeparator,
          report("Top Pages &Visited", "RV", 6, kTop), report("All Pages V&isited", "RI", 6, kAll),
          report("Popular Tracks - Top Page Se&quences visited", "RQ", 5, kTop),
          report("All Tracks - All Page Seq&uences visited", "RU", 5, kAll), kSeparator,
          report("T&op Search Term + Start Page", "RO", 3, kTop), report("A&ll Search Term + Start Page", "RL", 3, kAll),
          kSeparator, onResults("Search Terms for G&roup of selected line", "RR")}},
        {"&Window", "W",
         {onWindows("&Cascade", "WC"), onWindows("Tile &Horizontal", "WH"), onWindows("Tile &Vertical", "WV"),
          onWindows("&Fill Screen", "WF")}},
        {"&Help", "",
         {item("&Contents", "HC"), helpItem("&Getting Started", "fMnu_HelpStart"),
          helpItem("Help for &Last function", "fMnu_HelpLast"),
          unavailable(helpItem("Show Sa&me Help again", "fMnu_HM")), item("&About", "HA")}},
    };
}

}  // namespace

const std::vector<MenuSpec>& mainMenuTree() {
    // Initialised once on first use; later calls return the same vector.
    static const std::vector<MenuSpec> tree = build();
    return tree;
}

const MenuItemSpec* menuItemByCode(const std::string& code) {
    // An empty code returns null at once, so the Help items without a code are reached only by
    // their control names.
    if (code.empty()) return nullptr;
    // A linear search over every menu. Each code occurs once in the table, so the first match is
    // the only one.
    for (const auto& menu : mainMenuTree())
        for (const auto& i : menu.items)
            if (i.code == code) return &i;
    return nullptr;
}

}  // namespace shell
