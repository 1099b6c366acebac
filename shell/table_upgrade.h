#pragma once
// Brings a site database made by an earlier version to the shape and content the
// shipped definitions and rules give a new one, by the numbered steps of the upgrade
// the program registers (shell::siteUpgrade, logimport/site_upgrade.h); the shell runs
// them at the site's opening. The database's user_version holds the number of the last
// step done. Each step is committed with its number in one transaction, so a step
// refused or cut off leaves the database as it was and is done at the next opening; the
// import of the log lines commits into the file it makes, which then takes the old one's
// place. A database made before the numbers holds 0: each step also finds for itself
// whether it has anything to do.
#include <string>
#include <vector>

#include "platform/dao/database.h"

// The number of the last step: what a database made now holds.
int TBL_SiteVersionLatest();
// Gives a new, empty site database the tables its definitions lack and the latest
// number: it needs none of the steps.
void TBL_SiteVersionStamp(dao::Database& db);
// Whether steps remain to be done on the database.
bool TBL_SiteUpgradeDue(dao::Database& db);

// Runs the steps the database has not had, in their order, with a progress window
// from the first; then the upgrade's addition is closed. True when a
// step changed anything. A step the database refuses (another program holds it) is
// raised, the steps before it kept; a program without the upgrade (shell::siteUpgrade)
// is refused before the first.
bool TBL_SiteTablesUpgrade(dao::Database& db);

// What the progress windows of the upgrade say first: which site, and that it is
// brought up to date once, keeping what it holds.
std::string TBL_SiteUpgradeMessage();

// Brings the database up to date where steps remain. When that is refused, one box
// says why, that additions wait for it and what to do; false then. `adding`: asked as
// an addition starts, which then adds nothing.
bool TBL_SiteUpToDate(dao::Database& db, bool adding);

// What each addition changed (its search visits per day and engine, its visits and its
// lines past a visit's limit) is kept in tables addition and additionday, which a site
// made before them gains empty. True when it added them.
bool TBL_AdditionTablesAdd(dao::Database& db);

// The indexes of logline on VisitID as the definitions declare them: every line is in
// exactly one of the two, and the second (of lines waiting for their visits) is empty
// once visits are built.
std::vector<dao::Index> TBL_LineVisitIndexes();
