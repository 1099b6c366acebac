#pragma once
// A table's indexes as one line each (name, fields, the rows it holds), sorted: what
// tests compare between a site brought up to date and one made now.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dao/database.h"

namespace testsupport {

inline std::vector<std::string> tableIndexes(dao::Database& db, const std::string& table) {
    std::vector<std::string> out;
    for (const auto& ix : db.tableDef(table).indexes)
        out.push_back(ix.name + " " + ix.fields + (ix.rowsField.empty() ? "" : " where " + ix.rowsField) +
                      (ix.rowsNotNull ? " not null" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace testsupport
