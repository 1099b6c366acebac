/*
 * Binds the main window's command codes to report dispatch and to the active results window, and
 * keeps the results windows in the MDI area. Menu reports run through dispatch_, whose reportShow
 * callback builds the table and then opens a window or raises an open one. Shell callbacks for
 * offering an analysis and for removing a site are registered here and cleared in the destructor.
 * Each results window gets a showWindow callback back into this class, so windows it opens pass
 * the same duplicate check.
 */
#include "app/analysis_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "analysis/forms/results_window.h"
#include "widgets/ui/qt_text.h"
#include "shell/forms/main_window.h"
#include "shell/menu_tree.h"
#include "shell/sites.h"

// dispatch_ is built from forms_, which works only because forms_ is declared before dispatch_ in
// the class.
AnalysisCommands::AnalysisCommands(Mainfrm& main) : main_(main), dispatch_(forms_, gDB) {
    dispatch_.reportShow = [this](long mode, const IfrmPtr& form, long groupKind) { reportShow(mode, form, groupKind); };
    // Only items with both a report kind and a mode get a handler. The kind, mode and list key are
    // copied into each lambda, so each item runs its own report.
    for (const shell::MenuSpec& menu : shell::mainMenuTree())
        for (const shell::MenuItemSpec& item : menu.items)
            if (item.reportKind != 0 && item.reportMode != 0)
                main.wire(item.code, [this, kind = item.reportKind, mode = item.reportMode, group = item.listKey] {
                    dispatch_.runReport(kind, mode, group);
                });
    // The shell's request for a new analysis makes the same call as SW but passes the caller's
    // reason through.
    shell::setAnalysisOffer([this](const std::string& reason) {
        dispatch_.refusalsTold([&] { dispatch_.STTA_ReportNeedsAnalysis(reason, "", true, 1); });
    });
    shell::setSiteRemoval([this](const std::string& siteDefFile) { closeSite(siteDefFile); });
    main.wire("SW", [this] { dispatch_.refusalsTold([this] { dispatch_.STTA_ReportNeedsAnalysis("", "", true, 1); }); });
    main.wire("SN", [this] { dispatch_.refusalsTold([this] { dispatch_.STTA_PrevAnalysisSelect(); }); });
    main.wire("RM", [this] { dispatch_.refusalsTold([this] { dispatch_.STTA_ReportNeedsAnalysis("", "", true, 2); }); });
    main.wire("RR", [this] {
        if (SrchTmLstFrm* window = activeResults()) STTA_RowDetailShow(*window);
    });
    // The new range is plotted, then its periods are listed with their counts; Cancel
    // plots the columns the user had removed again.
    main.wire("VP", [this] {
        SrchTmLstFrm* window = activeResults();
        if (!window) return;
        if (STTA_PlotRangeEnter(*window)) ShowPlotColLabels();
        else RestorePlotCols(true, true);
    });
    main.wire("VE", [this] {
        if (SrchTmLstFrm* window = activeResults()) STTA_PlotRemoveFirstCol(*window);
    });
    main.wire("VS", [this] { RestorePlotCols(true, true); });
}

// The registered callbacks capture this, so empty functions replace them before the object goes.
AnalysisCommands::~AnalysisCommands() {
    shell::setAnalysisOffer({});
    shell::setSiteRemoval({});
}

// unloadSite returns the data forms it dropped. Every results window whose dIfrmData is one of
// them is closed.
void AnalysisCommands::closeSite(const std::string& siteDefFile) {
    const std::vector<IfrmPtr> gone = forms_.unloadSite(siteDefFile);
    for (QMdiSubWindow* sub : main_.mdiArea()->subWindowList()) {
        const auto* window = qobject_cast<SrchTmLstFrm*>(sub->widget());
        if (window && std::find(gone.begin(), gone.end(), window->dIfrmData()) != gone.end()) sub->close();
    }
}

// qobject_cast gives null when there is no active form or it is not a SrchTmLstFrm, so every
// caller tests the pointer.
SrchTmLstFrm* AnalysisCommands::activeResults(bool withMessage) {
    bool ok = false;
    return qobject_cast<SrchTmLstFrm*>(main_.GetResultsForm(withMessage, ok));
}

void AnalysisCommands::RestorePlotCols(bool clearRemoved, bool withMessage) {
    if (SrchTmLstFrm* window = activeResults(withMessage)) STTA_PlotColsRestore(*window, clearRemoved);
}

void AnalysisCommands::ShowPlotColLabels() {
    if (SrchTmLstFrm* window = activeResults()) STTA_PlotColLabelsShow(*window);
}

void AnalysisCommands::reportShow(long mode, const IfrmPtr& form, long groupKind) {
    ReportTable table;
    std::string caption;
    // STTA_ReportShow fills table and caption; on false nothing is shown.
    if (!STTA_ReportShow(mode, *form, groupKind, table, caption)) return;
    // The twin is looked for before a window is built, so no duplicate is created.
    if (raiseOpenTwin(form, caption, table)) return;
    showWindow(new SrchTmLstFrm(std::move(table), form, caption));
}

// A twin needs the same data form pointer, a title equal to caption and the same cells. The first
// match is restored if minimised and made active.
bool AnalysisCommands::raiseOpenTwin(const IfrmPtr& form, const std::string& caption, const ReportTable& table) {
    for (QMdiSubWindow* sub : main_.mdiArea()->subWindowList()) {
        const auto* open = qobject_cast<SrchTmLstFrm*>(sub->widget());
        if (!open || open->dIfrmData() != form || open->windowTitle() != ui::toQString(caption) ||
            !open->table().sameCells(table))
            continue;
        if (sub->isMinimized()) sub->showNormal();
        main_.mdiArea()->setActiveSubWindow(sub);
        return true;
    }
    return false;
}

void AnalysisCommands::showWindow(SrchTmLstFrm* window) {
    // A window handed in through the callback may duplicate an open one. In that case the new
    // window is freed with deleteLater and the open one is raised instead.
    if (raiseOpenTwin(window->dIfrmData(), ui::fromQString(window->windowTitle()), window->table())) {
        window->deleteLater();
        return;
    }
    // Windows this window opens come back here, so they get the same duplicate check and maximised
    // placement.
    window->showWindow = [this](SrchTmLstFrm* other) { showWindow(other); };
    QMdiSubWindow* sub = main_.mdiArea()->addSubWindow(window);
    sub->showMaximized();
}
