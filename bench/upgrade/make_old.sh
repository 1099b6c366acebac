#!/usr/bin/env bash
# Makes the site of a program folder filled by bench_import into one an earlier version
# made: no search term kept with a line, the old indexes, version 0.
#
# usage: bench/upgrade/make_old.sh PROGRAM_FOLDER
set -euo pipefail
db=${1:?usage: make_old.sh PROGRAM_FOLDER}/Bench/data/site1.db
sqlite3 "$db" 'ALTER TABLE logline DROP COLUMN SearchTerm; ALTER TABLE logline DROP COLUMN SearchEngine;
  DROP INDEX "logline.Visit"; DROP INDEX "logline.NewLines"; DROP INDEX "logline.Stamp";
  CREATE INDEX "logline.VisitIPID" ON logline (VisitID, IP, LogLnID);
  CREATE INDEX "logline.Stamp" ON logline (Timestamp, IP); PRAGMA user_version = 0;'
