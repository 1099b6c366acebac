#pragma once
// What the tests of an addition under faults share: generated logs, the tables as
// text, a full database, a responder that presses the first button, and an action
// at a step of the progress.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "core/ini_store.h"
#include "core/shell_hooks.h"
#include "core/dialog_responder.h"
#include "core/error_handler.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "logimport/addition_history.h"
#include "logimport/addition_run.h"
#include "logimport/import_run.h"
#include "logimport/old_rows_import.h"
#include "logimport/referrer_store.h"
#include "logimport/search_engine_store.h"
#include "platform/sys/clock.h"
#include "shell/log_import_hooks.h"
#include "shell/store_refusal.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/ticking_clock.h"
#include "tests/logimport/generated_site.h"
#include "tests/logimport/site_additions.h"
#include "tests/logimport/upgraded_site.h"
#include "tests/platform/dao/full_disk_vfs.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace testsupport {

// Every row of every table, as text, in key order.
using Tables = std::map<std::string, std::vector<std::string>>;

// Two generated logs of `days` days each: `firstLines` lines, then `secondLines` from
// another seed and a line of another page beside every `every`-th line of the first,
// whose address then has stored lines within the visit gap: those go to the visit
// building after the read.
inline std::pair<std::string, std::string> twoLogs(const testsupport::TempHome& work, int firstLines = 1500,
                                            int secondLines = 3000, int days = 3, int every = 5) {
    const std::string first = work / "first.log", second = work / "second.log";
    testsupport::generateLog(first, work / "first.truth", firstLines, 3, days);
    testsupport::generateLog(second, work / "second.truth", secondLines, 4, days);
    std::istringstream lines(testsupport::readFile(first));
    std::string revisits;
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        if (++n % every == 0) revisits += line.insert(line.find("\"GET /") + 6, "again/") + "\n";
    testsupport::writeFile(second, testsupport::readFile(second) + revisits);
    return {first, second};
}

inline Tables tablesOf(dao::Database& db) {
    Tables tables;
    for (const auto& t : db.listTables()) {
        if (t.isQuery) continue;
        auto& rows = tables[t.name];
        db.forEachRow("SELECT * FROM " + t.name + " ORDER BY 1", {}, [&](const dao::Statement& s) {
            std::string row;
            for (int c = 0; c < s.columnCount(); ++c) row += (s.columnIsNull(c) ? "<null>" : s.column(c).asText()) + "|";
            rows.push_back(row);
        });
    }
    return tables;
}

// Room left free by rows taken out earlier, so that the clean-up compacts.
inline void leaveRoomFree(dao::Database& db) {
    db.execute("CREATE TABLE scratch AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
               "WHERE i < 1500) SELECT zeroblob(4000) AS x FROM n");
    db.execute("DROP TABLE scratch");
}

// Answers every box with its first button (OK, Yes) and keeps what it was shown.
class FirstButton : public core::DlgResponder {
public:
    const core::ScopedDialogResponder installed_{this};
    void respond(const core::DlgView& view, core::DlgDriver& driver) override {
        shown += view.message + "\n";
        driver.press(1);
    }
    std::string shown;
};

inline long long pragmaNumber(dao::Database& db, const std::string& pragma) {
    long long n = 0;
    db.forEachRow("PRAGMA " + pragma, {}, [&](const dao::Statement& s) { n = s.columnInt(0); });
    return n;
}

// Lets the database grow by `kib` KiB more and no further, whatever its page size.
inline void roomLeft(dao::Database& db, long long kib) {
    const long long pages = kib * 1024 / pragmaNumber(db, "page_size");
    pragmaNumber(db, "max_page_count = " + std::to_string(pragmaNumber(db, "page_count") + pages));
}

inline long long linesWithoutTheirVisit(testsupport::TempSite& site) {
    return site.count("SELECT COUNT(*) FROM logline l WHERE l.VisitID > 0 AND NOT EXISTS "
                      "(SELECT 1 FROM visit v WHERE v.VisitID = l.VisitID)");
}

// Acts once, as the first progress report of the step named starts.
class AtStep : public core::ProgressReports {
public:
    AtStep(std::string step, std::function<void()> act) : step_(std::move(step)), act_(std::move(act)) {}
    const core::ScopedProgressReports installed_{this};
    void start(const std::string&, const std::string&, int64_t, const std::string& actionName, long& reportNo, double,
               int, bool, const std::string&) override {
        reportNo = ++reports_;
        if (!fired && actionName.rfind(step_, 0) == 0) {
            fired = true;
            act_();
        }
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}
    bool fired = false;

private:
    std::string step_;
    std::function<void()> act_;
    long reports_ = 0;
};

// A line of the combined format on 10 October 2025.
inline std::string combinedLine(const std::string& ip, const std::string& time, const std::string& page,
                         const std::string& referrer = "-", const std::string& statusAndBytes = "200 512") {
    return ip + " - - [10/Oct/2025:" + time + " +0000] \"GET " + page + " HTTP/1.1\" " + statusAndBytes + " \"" +
           referrer + "\" \"Mozilla/5.0\"\n";
}

}  // namespace testsupport
