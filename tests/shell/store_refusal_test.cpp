/*
 * Checks that shell::storeRefusalText turns a failure number into a message only for refusals a
 * user can mend. Each such message names its cause, repeats the outcome's stored and not-done
 * parts, and gives a remedy followed by the outcome's next step. A duplicate key has no mend and
 * gives an empty string, which is how the test marks something that is not such a refusal.
 */
#include "shell/store_refusal.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"

// Each refusal the user can mend is told with its cause and what to do, in the same
// shape; any other failure is not such a refusal.
TEST(StoreRefusal, EachCauseIsToldWithWhatIsStoredAndWhatToDo) {
    TXT_CrLfInit();
    const shell::StoreOutcome outcome{.stored = "the lines read.", .notDone = "their visits.", .then = "add again."};
    const struct {
        const char* name;
        int number;
        const char* cause;  // "" when it is no such refusal
        const char* remedy;
    } cases[] = {
        {"full disk", dao::kErrDiskFull, "The disk is full", "Make room on that disk"},
        {"full disk, as the system tells it", sys::kErrDiskFull, "The disk is full", "Make room on that disk"},
        {"another program's lock", dao::kErrLocked, "is in use by another program", "Close the program that holds it"},
        {"pages another program wrote over", dao::kErrBadDatabaseFormat, "/sites/a/site1.db is damaged",
         "Put back a copy of the database file from a backup"},
        {"a key taken", dao::kErrDuplicateKey, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = shell::storeRefusalText(c.number, "/sites/a/site1.db", outcome);
        // An empty cause marks a case that must give no message at all, so the content checks
        // below are skipped for it.
        if (*c.cause == '\0') {
            EXPECT_EQ(text, "");
            continue;
        }
        // Parts are matched with find rather than by comparing whole strings, so the wording
        // around them may change. The damaged-database case also shows that the path passed in
        // appears in the text.
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        EXPECT_NE(text.find("Stored: the lines read."), std::string::npos) << text;
        EXPECT_NE(text.find("Not yet done: their visits."), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("What to do: ") + c.remedy), std::string::npos) << text;
        EXPECT_NE(text.find(", then add again."), std::string::npos) << text;
    }
}
