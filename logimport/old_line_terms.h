#pragma once
// A site database made by an earlier version, before each line kept its search term:
// the lines get their terms, and every line waits to be placed again by the visit rule
// (visit_rebuild.h), so that the site's visits are those a new site gets from the
// same lines. The visits taken back are counted as an addition (addition_tally.h),
// which the building of the visits goes on with.
#include "platform/dao/database.h"

// A line with a kept referrer gets the term the read finds in it; a visit with a term
// none of whose lines tells it gives its term to the lines of its first second (a
// search visit lands there from the engine). Then the visits go and every line waits.
// Runs inside the caller's transaction, which stores with it what the site no longer
// holds; the addition that counts it, 0 when nothing went.
long STTA_OldLinesPlaceAgain(dao::Database& db);
