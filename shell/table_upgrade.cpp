#include "shell/table_upgrade.h"

#include <algorithm>

namespace {

bool hasIndex(const dao::TableDef& def, const std::string& name, const std::string& fields) {
    return std::any_of(def.indexes.begin(), def.indexes.end(),
                       [&](const dao::Index& ix) { return ix.name == name && ix.fields == fields; });
}

bool hasIndexNamed(const dao::TableDef& def, const std::string& name) {
    return std::any_of(def.indexes.begin(), def.indexes.end(), [&](const dao::Index& ix) { return ix.name == name; });
}

bool hasField(const dao::TableDef& def, const std::string& name) {
    return std::any_of(def.fields.begin(), def.fields.end(), [&](const dao::Field& f) { return f.name == name; });
}

bool hasTable(const std::vector<dao::TableEntry>& tables, const std::string& name) {
    return std::any_of(tables.begin(), tables.end(), [&](const dao::TableEntry& t) { return !t.isQuery && t.name == name; });
}

bool loglineIndexesUpgrade(dao::Database& db) {
    const dao::TableDef def = db.tableDef("logline");
    if (!hasIndex(def, "VisitIPID", "VisitID;IP;LogLnID")) return false;
    // As logline_keep.def and logline_nokeep.def declare them: every line is in
    // exactly one of the two, and the second is empty once visits are built.
    const dao::Index visit{.name = "Visit", .fields = "VisitID", .rowsField = "VisitID", .rowsNotNull = true};
    const dao::Index newLines{.name = "NewLines", .fields = "IP;LogLnID", .rowsField = "VisitID"};
    dao::Transaction tx(db);
    db.dropIndex("logline", "VisitIPID");
    for (const dao::Index& ix : {visit, newLines})
        if (!hasIndex(def, ix.name, ix.fields)) db.createIndex("logline", ix);
    tx.commit();
    return true;
}

// The stamp index as the definitions declare it: by the hour first, so that visit
// building reads an address's lines hour by hour, not every line of the site in them.
bool loglineStampIndexUpgrade(dao::Database& db) {
    const dao::Index stamp{.name = "Stamp", .fields = "Timestamp/10000;IP;Timestamp"};
    if (hasIndex(db.tableDef("logline"), stamp.name, stamp.fields)) return false;
    dao::Transaction tx(db);
    db.dropIndex("logline", stamp.name);
    db.createIndex("logline", stamp);
    tx.commit();
    return true;
}

// Visits are found through their lines, never by their address: an index of visits by
// address would only cost every addition its writes.
bool visitIndexesUpgrade(dao::Database& db) {
    const dao::TableDef def = db.tableDef("visit");
    const bool old = hasIndexNamed(def, "IPStart") || hasIndexNamed(def, "IPEnd");
    if (!old) return false;
    dao::Transaction tx(db);
    for (const char* name : {"IPStart", "IPEnd"})
        if (hasIndexNamed(def, name)) db.dropIndex("visit", name);
    tx.commit();
    return true;
}

// Lines with a search term keep their referrer whether or not the site keeps line
// values: the visits around them may be built again by a later addition.
bool loglineReferrerUpgrade(dao::Database& db) {
    const dao::TableDef def = db.tableDef("logline");
    if (hasField(def, "Referrer")) return false;
    db.addField("logline", dao::Field{.name = "Referrer", .type = dao::FieldType::Text, .size = 255});
    return true;
}

// Each line keeps the search term and engine the read found in its referrer, so that a
// later addition builds its visit again from the line alone. Lines stored before take
// the term of the visit they were stored in.
bool loglineTermUpgrade(dao::Database& db, bool withVisits) {
    if (hasField(db.tableDef("logline"), "SearchTerm")) return false;
    dao::Transaction tx(db);
    for (const char* name : {"SearchTerm", "SearchEngine"})
        db.addField("logline", dao::Field{.name = name, .type = dao::FieldType::Memo});
    if (withVisits)
        db.execute(
            "UPDATE logline SET (SearchTerm, SearchEngine) = (SELECT COALESCE(v.SearchTerm, v.StzdSearchTerm), "
            "v.SearchEngine FROM visit v WHERE v.VisitID = logline.VisitID) "
            "WHERE VisitID IN (SELECT VisitID FROM visit WHERE StzdSearchTerm <> '')");
    tx.commit();
    return true;
}

}  // namespace

bool TBL_AdditionTablesAdd(dao::Database& db) {
    if (hasTable(db.listTables(), "addition")) return false;
    dao::Transaction tx(db);
    db.execute("CREATE TABLE addition (AdditionID INTEGER PRIMARY KEY, Closed INTEGER NOT NULL DEFAULT 0, "
               "LinesStored INTEGER NOT NULL DEFAULT 0, Visits INTEGER NOT NULL DEFAULT 0, "
               "RobotLines INTEGER NOT NULL DEFAULT 0)");
    db.execute("CREATE TABLE additionday (AdditionID INTEGER NOT NULL, Day INTEGER NOT NULL, Engine TEXT NOT NULL, "
               "Visits INTEGER NOT NULL, PRIMARY KEY (AdditionID, Day, Engine))");
    tx.commit();
    return true;
}

bool TBL_SiteTablesUpgrade(dao::Database& db) {
    const auto tables = db.listTables();
    bool upgraded = false;
    if (hasTable(tables, "logline")) upgraded = loglineIndexesUpgrade(db);
    if (hasTable(tables, "logline")) upgraded = loglineReferrerUpgrade(db) || upgraded;
    if (hasTable(tables, "logline")) upgraded = loglineTermUpgrade(db, hasTable(tables, "visit")) || upgraded;
    if (hasTable(tables, "logline")) upgraded = loglineStampIndexUpgrade(db) || upgraded;
    if (hasTable(tables, "visit")) upgraded = visitIndexesUpgrade(db) || upgraded;
    if (hasTable(tables, "logline")) upgraded = TBL_AdditionTablesAdd(db) || upgraded;
    return upgraded;
}
