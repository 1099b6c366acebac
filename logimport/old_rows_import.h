#pragma once
// A site database made by an earlier version brought up to date as an import of its own
// rows: each row of its logline is read once, in line order, given this version's form
// from what the row itself holds and handed to the read's own visit building
// (visit_stream.h), which writes it once, with its visit, into a site file of this
// version's form made beside the earlier one, with the site's other tables, that takes
// the earlier file's place once it is whole.
#include "logimport/read_record.h"
#include "platform/dao/database.h"
#include "shell/log_import_hooks.h"

// The form a row takes: a hash past 32 bits narrowed (one version kept them whole, the
// next in 32 bits, and a site may hold both), a hash given where the kept referrer is
// surely whole (which is LineIdentity's), the term read again from a whole kept
// referrer (a version kept it decoded, and the term orders lines of one second); a row
// whose kept referrer was cut keeps its term without an earlier version's mark of the
// cut. A row stored before lines kept terms takes its visit's where its referrer was cut,
// and a search visit none of whose rows tells its term gives it to the row it started on
// (where the search landed) where that row keeps no referrer.
// The file made takes the place of `db`'s, which then has it open; until then the
// earlier file is only read, so that a kill or a refusal leaves it whole (the file made
// is removed, at the latest by the next run). `end` writes the step's end into the file
// made. The visits taken back and those built are counted in an addition, whose number
// it gives; the problems it meets (visits past their limit of lines) go into `rec` for
// the addition's record; `tell` hears how far it has come.
long STTA_OldRowsImport(dao::Database& db, ReadRec& rec, const shell::UpgradeStepEnd& end,
                        const shell::UpgradeTell& tell = {});

