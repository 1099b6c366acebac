#pragma once
// Brings the tables of a site database made by an earlier version to the shape the
// shipped definitions give a new one. Runs when the site is opened; what the tables
// hold is kept: indexes change, and columns are added.
#include "platform/dao/database.h"

// The logline index on (VisitID, IP, LogLnID) becomes two: the visit's lines by
// VisitID, and the lines still without a visit by IP and LogLnID. The visit index on
// (FirstIP, StartTimeStamp) goes. Lines gain a Referrer, and a SearchTerm and
// SearchEngine filled from the visits they are in. True when it did any.
bool TBL_SiteTablesUpgrade(dao::Database& db);

// What each addition changed (its search visits per day and engine, its visits and its
// lines past a visit's limit) is kept in tables addition and additionday, which a site
// made before them gains empty. True when it added them.
bool TBL_AdditionTablesAdd(dao::Database& db);
