// An addition repeated, and one refused by a damaged site: the site's tables end as
// one clean addition leaves them.
#include "tests/logimport/addition_faults.h"

namespace {

using namespace testsupport;

class Addition : public ::testing::TestWithParam<bool> {
protected:
    Addition() : site(GetParam()) {
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        log = site.home / "gen.log";
        testsupport::generateLog(log, site.home / "gen.truth", 1500, 3, 3);
    }
    long long add() {
        ReadRec rec;
        return testsupport::addLogFile(site, log, rec);
    }

    testsupport::TempSite site;
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder boxes;
    LastValsRouting routing;
    core::ScopedShellHooks routed{&routing};
    std::string log;
};

// A site database whose pages were overwritten opens, but must not take new lines:
// the quick check finds the fault, and the user is told what to do.
TEST(DamagedSite, IsRefusedBeforeAnythingIsReadAndASoundOneIsNot) {
    testsupport::TempSite site(false);
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder boxes;
    EXPECT_TRUE(logimport::siteTakesData(site.db));
    EXPECT_EQ(boxes.shown().size(), 0u);
    site.db.close();
    {
        std::fstream file(site.dbPath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2 * 4096);  // the head of the third page
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    site.db = dao::Database(site.dbPath);
    boxes.press("the site database is damaged", "&OK");
    EXPECT_FALSE(logimport::siteTakesData(site.db));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].message.find("Put back a copy of the database file from a backup"), std::string::npos);
}

// Lines the clean-up took out (visits without a search term) must be known when the
// file comes again, or they are stored anew and every later repeat is counted.
TEST_P(Addition, AddingTheSameFileAgainChangesNoTable) {
    add();
    const Tables once = tablesOf(site.db);
    ASSERT_GT(once.at("visit").size(), 10u);
    boxes.press("Do you want to add records from this file anyway?", "&Yes");
    add();
    const auto overlap = std::ranges::find_if(boxes.shown(), [](const core::DlgView& v) {
        return v.message.find("add records from this file anyway") != std::string::npos;
    });
    ASSERT_NE(overlap, boxes.shown().end());
    EXPECT_NE(overlap->message.find("a duplicate exists on the database. This ensures no line"), std::string::npos);
    const Tables twice = tablesOf(site.db);
    for (const auto& [name, rows] : once) {
        SCOPED_TRACE(name);
        EXPECT_EQ(twice.at(name).size(), rows.size());
        EXPECT_TRUE(twice.at(name) == rows);
    }
}

INSTANTIATE_TEST_SUITE_P(KeptAndStoredReferrers, Addition, ::testing::Bool());

}  // namespace
