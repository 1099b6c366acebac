/*
 * Turns table and index definitions into SQLite DDL, and maps stored values to the field types it
 * declares. declaredType writes each FieldType as a type name that columnTypeFromDecl reads back,
 * so a column created here is recognised when its table is read again. Other declarations fall
 * back on SQLite's affinity words. createTableSql checks names, duplicates, the primary index and
 * the auto-increment field before building one CREATE TABLE plus the CREATE INDEX statements that
 * go with it. coerceForColumn converts a value to a column's type, clamping whole numbers to the
 * type's range and refusing text longer than the declared size.
 */
#include "platform/dao/schema.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/dao/errors.h"
#include "platform/sys/ascii.h"

namespace dao {

namespace {


bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return sys::asciiLower(x) == sys::asciiLower(y); });
}

std::string upper(std::string_view s) { return sys::asciiUpperCopy(s); }

bool isAutoIncrement(const Field& f) { return (f.attributes & kAutoIncrField) != 0; }

std::string declaredType(const Field& f) {
    switch (f.type) {
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Byte: return "TINYINT";
    case FieldType::Integer: return "SMALLINT";
    case FieldType::Long: return "INTEGER";
    case FieldType::Currency: return "CURRENCY";
    case FieldType::Single: return "FLOAT";
    case FieldType::Double: return "DOUBLE";
    case FieldType::Date: return "DATETIME";
    case FieldType::Text: {
        // A Text field with no size is 255 long. kFixedField picks CHAR over VARCHAR, and
        // columnTypeFromDecl reads both back as Text of that size.
        int size = f.size > 0 ? f.size : 255;
        return std::string((f.attributes & kFixedField) ? "CHAR(" : "VARCHAR(") + std::to_string(size) + ")";
    }
    case FieldType::LongBinary: return "BLOB";
    case FieldType::Memo: return "TEXT";
    case FieldType::None: break;
    }
    // Reached for FieldType::None or a value outside the enum.
    raise(kErrInvalidFieldType, "Invalid field data type for field '" + f.name + "'");
}

struct IndexColumn {
    std::string name;
    bool descending = false;
    std::string divisor;  // "Field/N": the field's whole number divided by N, not the field
};

const Field& tableField(const TableDef& def, std::string_view name, const std::string& indexName) {
    checkName(name);
    // Matched case-insensitively, but the definition's own spelling is returned, so later exact
    // comparisons of index column names hold.
    auto it = std::find_if(def.fields.begin(), def.fields.end(), [&](const Field& f) { return sameName(f.name, name); });
    if (it == def.fields.end())
        raise(kErrItemNotFound, "Field '" + std::string(name) + "' of index '" + indexName +
                                    "' is not a field of table '" + def.name + "'");
    return *it;
}

// Splits the field list on ';' and trims spaces from each entry. An optional + or - sets the
// order, and an optional /N needs a whole N without a leading zero. Example: "Name; -Price/100"
// gives Name ascending and Price descending divided by 100. An empty entry, as in "a;;b" or after
// a trailing ';', fails the name check in tableField.
std::vector<IndexColumn> indexColumns(const Index& ix, const TableDef& def) {
    std::vector<IndexColumn> cols;
    std::string_view rest = ix.fields;
    while (true) {
        auto semi = rest.find(';');
        std::string_view part = rest.substr(0, semi);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        IndexColumn c;
        if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
            c.descending = part.front() == '-';
            part.remove_prefix(1);
        }
        if (const size_t slash = part.find('/'); slash != std::string_view::npos) {
            c.divisor = std::string(part.substr(slash + 1));
            if (c.divisor.empty() || !std::all_of(c.divisor.begin(), c.divisor.end(), ::isdigit) || c.divisor[0] == '0')
                raise(kErrInvalidName, "'" + std::string(part) + "' of index '" + ix.name +
                                           "' is neither a field nor a field divided by a whole number");
            part = part.substr(0, slash);
        }
        c.name = tableField(def, part, ix.name).name;
        cols.push_back(c);
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    return cols;
}

}  // namespace

bool isValidName(std::string_view name) {
    // Names must be 1 to 64 characters, each accepted by sys::isNameChar.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), sys::isNameChar);
}

void checkName(std::string_view name) {
    if (!isValidName(name))
        raise(kErrInvalidName, "'" + std::string(name) +
                                   "' is not a valid name: use 1 to 64 letters, digits or \"_\"");
}

// An invalid name raises through checkName instead of being quoted.
std::string quoted(std::string_view name) {
    checkName(name);
    return "\"" + std::string(name) + "\"";
}

std::string addFieldSql(std::string_view table, const Field& f) {
    std::string sql = "ALTER TABLE " + quoted(table) + " ADD COLUMN " + quoted(f.name) + " " + declaredType(f);
    // A Text field that refuses zero-length strings gets a CHECK against '', the same clause
    // createTableSql adds.
    if (f.type == FieldType::Text && !f.allowZeroLength) sql += " CHECK (" + quoted(f.name) + " <> '')";
    return sql;
}

std::vector<std::string> createTableSql(const TableDef& def) {
    checkName(def.name);
    if (def.fields.empty()) raise(kErrInvalidFieldType, "Table '" + def.name + "' has no fields");
    for (size_t i = 0; i < def.fields.size(); ++i) {
        checkName(def.fields[i].name);
        // Duplicates are found case-insensitively, as SQLite compares identifiers.
        for (size_t j = 0; j < i; ++j)
            if (sameName(def.fields[i].name, def.fields[j].name))
                raise(kErrFieldDefinedTwice, "Field '" + def.fields[i].name + "' is defined twice");
    }
    const Index* primary = nullptr;
    for (size_t i = 0; i < def.indexes.size(); ++i) {
        checkName(def.indexes[i].name);
        for (size_t j = 0; j < i; ++j)
            if (sameName(def.indexes[i].name, def.indexes[j].name))
                raise(kErrIndexExists, "Index '" + def.indexes[i].name + "' is defined twice");
        if (def.indexes[i].primary) {
            if (primary) raise(kErrPrimaryExists, "Table '" + def.name + "' has two primary indexes");
            primary = &def.indexes[i];
        }
    }
    int autoField = -1;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const Field& f = def.fields[i];
        if (!isAutoIncrement(f)) continue;
        if (autoField >= 0)
            raise(kErrInvalidFieldType, "Table '" + def.name + "' has more than one auto-increment field");
        // Only a Long can auto-increment: declaredType writes it as INTEGER, and SQLite allows
        // AUTOINCREMENT only on an INTEGER PRIMARY KEY.
        if (f.type != FieldType::Long)
            raise(kErrInvalidFieldType, "Auto-increment field '" + f.name + "' must be a Long");
        autoField = static_cast<int>(i);
    }
    std::vector<IndexColumn> primaryCols;
    if (primary) primaryCols = indexColumns(*primary, def);
    // The auto-increment field must be SQLite's rowid; a primary index on it alone
    // names that key. A primary key on one Long field becomes the rowid by itself,
    // which keeps key lookups and appends in key order fast.
    bool primaryIsAuto = autoField >= 0 && primaryCols.size() == 1 &&
                         primaryCols[0].name == def.fields[static_cast<size_t>(autoField)].name;
    // The table can hold only one PRIMARY KEY, and an auto-increment field takes it, so any other
    // primary index is created apart as a unique index. Example: auto field ID with primary index
    // PK on Code gives ID INTEGER PRIMARY KEY AUTOINCREMENT and Code NOT NULL, then CREATE UNIQUE
    // INDEX "T.PK".
    bool primaryInTable = primary && (autoField < 0 || primaryIsAuto);

    std::string sql = "CREATE TABLE " + quoted(def.name) + " (";
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const Field& f = def.fields[i];
        if (i) sql += ", ";
        sql += quoted(f.name) + " " + declaredType(f);
        if (static_cast<int>(i) == autoField) {
            // A primary index on the auto field alone keeps its name, as the name of the column
            // constraint.
            if (primaryIsAuto) sql += " CONSTRAINT " + quoted(primary->name);
            sql += " PRIMARY KEY AUTOINCREMENT";
        } else if (std::any_of(primaryCols.begin(), primaryCols.end(),
                               [&](const IndexColumn& c) { return c.name == f.name; })) {
            sql += " NOT NULL";  // SQLite would let Null into a key that is not the rowid
        }
        if (f.type == FieldType::Text && !f.allowZeroLength) sql += " CHECK (" + quoted(f.name) + " <> '')";
    }
    // A primary index kept in the table becomes a table constraint with each column's order.
    if (primaryInTable && !primaryIsAuto) {
        sql += ", CONSTRAINT " + quoted(primary->name) + " PRIMARY KEY (";
        for (size_t i = 0; i < primaryCols.size(); ++i)
            sql += (i ? ", " : "") + quoted(primaryCols[i].name) + (primaryCols[i].descending ? " DESC" : "");
        sql += ")";
    }
    sql += ")";

    std::vector<std::string> out{sql};
    for (const Index& ix : def.indexes)
        if (&ix != primary || !primaryInTable) out.push_back(createIndexSql(def, ix));
    return out;
}

// Example: index PK of table Orders is created as "Orders.PK".
std::string indexSqlName(std::string_view table, std::string_view index) {
    // Index names are per table in the old engine but per database in SQLite.
    return "\"" + std::string(table) + "." + std::string(index) + "\"";
}

std::string createIndexSql(const TableDef& def, const Index& ix) {
    checkName(ix.name);
    auto cols = indexColumns(ix, def);
    // A primary index created here is made UNIQUE.
    std::string s = std::string(ix.unique || ix.primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                    indexSqlName(def.name, ix.name) + " ON " + quoted(def.name) + " (";
    for (size_t i = 0; i < cols.size(); ++i) {
        if (i) s += ", ";
        // A divided column indexes an expression: Price/100 gives ("Price" / 100).
        s += (cols[i].divisor.empty() ? quoted(cols[i].name) : "(" + quoted(cols[i].name) + " / " + cols[i].divisor + ")") +
             (cols[i].descending ? " DESC" : "");
    }
    s += ")";
    // rowsField makes a partial index that covers only rows where that field is Null, or is not
    // Null.
    if (!ix.rowsField.empty())
        s += " WHERE " + quoted(tableField(def, ix.rowsField, ix.name).name) + (ix.rowsNotNull ? " IS NOT NULL" : " IS NULL");
    return s;
}

ColumnType columnTypeFromDecl(std::string_view declaredType) {
    std::string d = upper(declaredType);
    int size = 0;
    auto open = d.find('(');
    if (open != std::string::npos) {
        // atoi reads the digits after '(', so VARCHAR(50) gives size 50; the parenthesised part is
        // then dropped.
        size = std::atoi(d.c_str() + open + 1);
        d.erase(open);
    }
    while (!d.empty() && d.back() == ' ') d.pop_back();
    struct Known { const char* decl; FieldType type; };
    static const Known known[] = {
        {"BOOLEAN", FieldType::Boolean},   {"TINYINT", FieldType::Byte},
        {"SMALLINT", FieldType::Integer},  {"INTEGER", FieldType::Long},
        {"CURRENCY", FieldType::Currency}, {"FLOAT", FieldType::Single},
        {"DOUBLE", FieldType::Double},     {"DATETIME", FieldType::Date},
        {"VARCHAR", FieldType::Text},      {"CHAR", FieldType::Text},
        {"BLOB", FieldType::LongBinary},   {"TEXT", FieldType::Memo},
    };
    for (const auto& k : known)
        if (d == k.decl) return {k.type, k.type == FieldType::Text ? size : 0};
    // A column declared by other means: go by SQLite's affinity rules.
    if (d.find("INT") != std::string::npos) return {FieldType::Long, 0};
    if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
        d.find("TEXT") != std::string::npos)
        return {FieldType::Memo, 0};
    if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
        d.find("DOUB") != std::string::npos)
        return {FieldType::Double, 0};
    return {FieldType::None, 0};
}

namespace {

[[noreturn]] void conversionError(const Value& v, std::string_view column) {
    // Text is shown in quotes so an empty or spaced string is visible in the message.
    std::string shown = v.kind() == Value::Kind::Text ? "\"" + *v.textIf() + "\"" : v.asText();
    raise(kErrConversion, "Data type conversion error: " + shown + " cannot be stored in field '" +
                              std::string(column) + "'");
}

double numberOf(const Value& v, std::string_view column) {
    if (v.kind() != Value::Kind::Text) return v.asDouble();
    double d = 0;
    // Text is accepted only if parseNumber reads it as a number.
    if (!parseNumber(*v.textIf(), d)) conversionError(v, column);
    return d;
}

// Values are clamped to [lo, hi] rather than refused: 40000 into an Integer column stores 32767,
// and -5 into a Byte stores 0. NaN has no whole value and is refused.
Value clampedInteger(const Value& v, std::string_view column, std::int64_t lo, std::int64_t hi) {
    std::int64_t n = 0;
    if (v.kind() == Value::Kind::Integer) {
        n = v.asInteger();
    } else {
        double d = numberOf(v, column);
        if (std::isnan(d)) conversionError(v, column);
        n = Value(d).asInteger();
    }
    return Value(static_cast<long long>(std::clamp(n, lo, hi)));
}

}  // namespace

Value coerceForColumn(const Value& v, const ColumnType& column, std::string_view columnName) {
    // Null passes into every type, and so does any value for a column of type None.
    if (v.isNull()) return v;
    switch (column.type) {
    case FieldType::None: return v;
    case FieldType::Long:
        return clampedInteger(v, columnName, std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max());
    case FieldType::Integer: return clampedInteger(v, columnName, -32768, 32767);
    case FieldType::Byte: return clampedInteger(v, columnName, 0, 255);
    case FieldType::Boolean: {
        if (const std::string* t = v.textIf()) {
            std::string u = upper(*t);
            // The words are matched case-insensitively. Other text must be a number, non-zero
            // meaning true: "2" is true, while "maybe" is refused.
            if (u == "TRUE" || u == "YES" || u == "ON") return Value(true);
            if (u == "FALSE" || u == "NO" || u == "OFF") return Value(false);
        }
        return Value(numberOf(v, columnName) != 0);
    }
    // Rounded through float, so the stored value keeps only single precision.
    case FieldType::Single: return Value(static_cast<double>(static_cast<float>(numberOf(v, columnName))));
    // Currency keeps four decimals: 1.23456 becomes 1.2346.
    case FieldType::Currency: return Value(std::nearbyint(numberOf(v, columnName) * 10000.0) / 10000.0);
    case FieldType::Double:
    case FieldType::Date: return Value(numberOf(v, columnName));
    case FieldType::Text:
    case FieldType::Memo: {
        std::string text = v.asText();
        // The limit counts the bytes of the text, and applies only to Text with a declared size,
        // never to Memo.
        if (column.type == FieldType::Text && column.size > 0 && text.size() > static_cast<size_t>(column.size))
            raise(kErrFieldTooSmall, "The field '" + std::string(columnName) + "' is too small for " +
                                         std::to_string(text.size()) + " characters (it holds " +
                                         std::to_string(column.size) + ")");
        return Value(std::move(text));
    }
    case FieldType::LongBinary: return v;
    }
    return v;
}

}  // namespace dao
