/*
 * Registers the log-import entry points: the shell's log-import hooks, and the main window's FW,
 * FL, FM and FG commands, each forwarding to an STTA_ routine.
 */
#include "app/log_import_commands.h"

#include "core/shell_hooks.h"
#include "logimport/forms/add_log_data.h"
#include "logimport/forms/addition_history_list.h"
#include "logimport/forms/log_file_lists.h"
#include "logimport/forms/search_engine_editor.h"
#include "logimport/forms/test_reads.h"
#include "logimport/site_upgrade.h"
#include "logimport/visit_building.h"
#include "shell/log_import_hooks.h"
#include "shell/forms/main_window.h"

void wireLogImportCommands(Mainfrm& main) {
    shell::setLogImportHooks({.addLogData = [] { STTA_AddLogData(); },
                              .incompleteAddFinish = [] {
                                  // Only a site that is open can have an addition to finish.
                                  dao::Database* db = core::shellHooks().siteDatabase();
                                  // visits receives the count from STTA_IncompleteAddFinish. With
                                  // no open site, db is null and nothing runs.
                                  long visits = 0;
                                  if (db) STTA_IncompleteAddFinish(*db, gReadRec, visits);
                              },
                              .logFieldValuesList = [] { STTA_LogFldValuesList(); },
                              .siteUpgrade = &STTA_SiteUpgrade()});
    // FW runs the same addition as the addLogData hook.
    main.wire("FW", [] { STTA_AddLogData(); });
    main.wire("FL", [] { STTA_AddDataLogList(); });
    main.wire("FM", [] {
        std::string name;
        // STTA_LogFmtDefsEdit takes the name by reference, and it starts empty here.
        STTA_LogFmtDefsEdit(name);
    });
    main.wire("FG", [] { STTA_SEDefsEdit(); });
}
