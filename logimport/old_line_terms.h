#pragma once
// A site database made by an earlier version, before each line kept its search term:
// the lines get their terms, and every line waits to be placed again by the visit rule
// (visit_rebuild.h), so that the site's visits are those a new site gets from the
// same lines. The visits taken back are counted as an addition (addition_tally.h),
// which the building of the visits goes on with.
#include "platform/dao/database.h"
#include "shell/log_import_hooks.h"

// A line with a whole kept referrer gets the term the read finds in it, a line whose
// kept referrer was cut its visit's term; a visit with a term none of whose lines tells
// it gives its term to the line it started on (where a search visit lands from the
// engine; the other lines of its first second are what that page loads). A visit's
// term cut by an earlier version loses its mark (LineIdentity). Then the visits go and
// every line waits. `tell` hears how far it has come.
// Runs inside the caller's transaction, which stores with it what the site no longer
// holds; the addition that counts it, 0 when nothing went.
long STTA_OldLinesPlaceAgain(dao::Database& db, const shell::UpgradeTell& tell = {});

// What this version makes of the lines of a site made by any earlier version. A line
// whose kept referrer is whole (never cut to its column) gets the hash of it
// (ReferrerHash) and the term this version reads in it; a line whose referrer was cut
// keeps the term it has (read when the line was, or its visit's), without an earlier
// version's mark of a cut; which kept referrers are whole is LineIdentity's. A visit
// whose lines' terms changed, or whose term is not what this version's lower case and
// cut make of them, is taken back (counted in the addition `additionID`, or a new one)
// and its lines wait to be placed again. Runs inside the caller's transaction; the
// addition's number, 0 when nothing went.
long STTA_LinesReadAgain(dao::Database& db, long additionID, const shell::UpgradeTell& tell = {});

// What this version makes of the lines of a site whose visits an earlier version built.
// Where its lines were stored by versions that kept the hash of their referrer
// (`keptWhole`), each row is read again as STTA_LinesReadAgain reads it, one by one: a
// hash past 32 bits is narrowed (one version kept them whole, the next in 32 bits, and a
// site may hold both), a row without one gets it where its kept referrer is whole, and
// its term is read again from a whole kept referrer (a version kept it decoded). The
// visits whose terms change, and those holding lines of one address, second and page
// (which earlier versions ordered by line number, this one by what the lines are), are
// taken back, their lines waiting to be placed again. Runs inside the caller's
// transaction; counted in the addition `additionID` (0: a new one), whose number it
// gives (0 when nothing went).
long STTA_ReferrerHashesNarrow(dao::Database& db, long additionID, bool keptWhole,
                               const shell::UpgradeTell& tell = {});

// The log import's part of the upgrade, whole, as the program registers it.
const shell::SiteUpgradeLines& STTA_SiteUpgradeLines();
