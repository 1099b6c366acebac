/*
 * Gives a query's rows one at a time, with a current position, bookmarks and, for rows of one
 * plain table, AddNew, Edit, Update and Delete. RecordsetCore picks one of two modes when built.
 * In a keyset, only rowids are read, lazily on the first move or count, and each current row is
 * fetched by rowid when asked for. In a whole read, every row is copied up front. Edits go into a
 * buffer indexed by table column with dirty flags, and are written by statements generated for the
 * set of changed columns. Recordset is a thin handle that checks the core is open before
 * forwarding each call.
 */
#include "platform/dao/recordset.h"

#include <algorithm>

#include "platform/dao/connection.h"
#include "platform/dao/errors.h"
#include "platform/dao/recordset_core.h"
#include "platform/dao/select_shape.h"
#include "platform/dao/statement.h"
#include "platform/sys/ascii.h"
#include "platform/sys/rt_error.h"

namespace dao::detail {

namespace {


bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return sys::asciiLower(x) == sys::asciiLower(y); });
}

// A name read from the database itself, quoted for SQL.
std::string ident(std::string_view name) {
    // Each double quote inside is doubled, so a name a"b becomes "a""b".
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

[[noreturn]] void noCurrentRecord() { raise(kErrNoCurrentRecord, "No current record"); }

}  // namespace

RecordsetCore::RecordsetCore(std::shared_ptr<Connection> conn, const std::string& sql, RecordsetType type,
                             std::vector<Value> params)
    : conn_(std::move(conn)), type_(type) {
    conn_->handle();
    SelectShape shape = analyseSelect(sql);
    bool opened = false;
    // A single-table shape is only a guess from the SQL text; openKeyset confirms it against the
    // prepared statement.
    if (shape.singleTable) {
        try {
            openKeyset(shape.table, shape.columns, shape.rest, params);
            opened = true;
        } catch (const sys::RtError&) {
            // Not a plain table after all (a view, say): read it whole below, which
            // also reports any fault of the query itself.
            keyset_ = false;
            // openKeyset may have filled these before failing, and readWhole appends to names_, so
            // they must start empty.
            names_.clear();
            tableColumns_.clear();
            columnTypes_.clear();
            tableColumnOf_.clear();
        }
    }
    if (!opened) readWhole(sql, std::move(params));
    // Writes address rows by rowid, so only a keyset can be written; a whole read, a read-only
    // connection or any type other than Dynaset or Table stays read-only.
    updatable_ = keyset_ && !conn_->readOnly &&
                 (type_ == RecordsetType::Dynaset || type_ == RecordsetType::Table);
    // The connection holds a raw pointer to each live recordset. The destructor removes it, and
    // after detach the destructor skips both steps.
    conn_->recordsets.push_back(this);
}

RecordsetCore::~RecordsetCore() {
    if (!conn_) return;
    std::erase(conn_->recordsets, this);
    conn_->endRead();
}

void RecordsetCore::detach() { conn_.reset(); }

void RecordsetCore::checkOpen() const {
    if (!conn_ || !conn_->db) raise(kErrObjectClosed, "The recordset is closed");
}

void RecordsetCore::openKeyset(const std::string& table, const std::string& columns, const std::string& rest,
                               std::vector<Value> params) {
    // fetchSql_ reads one row by rowid, and preparing it also reports where each result column
    // comes from. Example: table t with columns a, b gives SELECT a, b FROM t WHERE t.rowid=?.
    fetchSql_ = "SELECT " + columns + " FROM " + table + " WHERE " + table + ".rowid=?";
    Statement fetch(conn_->handle(), fetchSql_);
    int n = fetch.columnCount();
    // Only the surrounding double quotes of the written table name are dropped before comparing it
    // with each column's origin table.
    std::string written = table.front() == '"' ? table.substr(1, table.size() - 2) : table;
    for (int i = 0; i < n; ++i) {
        // A view's columns come from its tables: only the table itself has the rows.
        std::string origin = fetch.originTable(i);
        // Every result column must come straight from this table; the constructor catches this
        // error and falls back to readWhole.
        if (!sameName(origin, written)) raise(kErrSql, "not a column of the table");  // read whole instead
        table_ = origin;
        names_.push_back(fetch.columnName(i));
    }
    // table_info rows give the name in column 1, the declared type (possibly Null) in column 2,
    // and the column's place in the primary key (0 when not in it) in column 5.
    Statement info(conn_->handle(), "PRAGMA table_info(" + ident(table_) + ")");
    int pkCount = 0, pkColumn = -1;
    while (info.step()) {
        tableColumns_.push_back(info.column(1).asText());
        std::string decl = info.column(2).isNull() ? "" : info.column(2).asText();
        columnTypes_.push_back(columnTypeFromDecl(decl));
        if (info.column(5).asInteger() > 0) {
            ++pkCount;
            // Only a lone primary key column declared exactly INTEGER aliases SQLite's rowid.
            // Example: id INTEGER PRIMARY KEY gives id's index, while a key on (a, b) gives -1
            // through pkCount.
            pkColumn = sys::asciiUpperCopy(decl) == "INTEGER" ? static_cast<int>(tableColumns_.size()) - 1 : -1;
        }
    }
    rowidColumn_ = pkCount == 1 ? pkColumn : -1;
    // tableColumnOf_ maps each result column to its table column, or to -1 when the origin name
    // matches none; such fields can be read but not set.
    for (int i = 0; i < n; ++i) {
        std::string origin = fetch.originColumn(i);
        auto it = std::find_if(tableColumns_.begin(), tableColumns_.end(),
                               [&](const std::string& c) { return sameName(c, origin); });
        tableColumnOf_.push_back(it == tableColumns_.end() ? -1 : static_cast<int>(it - tableColumns_.begin()));
    }
    // keysSql_ keeps whatever followed the table in the query, so the keys follow the query's
    // filter and order, and params bind to its placeholders.
    keysSql_ = "SELECT " + table + ".rowid FROM " + table + (rest.empty() ? "" : " " + rest);
    Statement& keys = conn_->cached(keysSql_);
    // A wrong number of parameters is reported at open, not later when the keys are first read.
    if (keys.parameterCount() != static_cast<int>(params.size()))
        raise(kErrSql, "Expected " + std::to_string(keys.parameterCount()) + " values, got " +
                           std::to_string(params.size()));
    keysParams_ = std::move(params);
    // buffer_ and dirty_ are indexed by table column, not by result column.
    buffer_.assign(tableColumns_.size(), Value());
    dirty_.assign(tableColumns_.size(), 0);
    // Set only after every check above has passed.
    keyset_ = true;
}

void RecordsetCore::readWhole(const std::string& sql, std::vector<Value> params) {
    Statement s(conn_->handle(), sql);
    LockWaitOverOnExit waitOver(*conn_);
    s.bindAll(params);
    for (int i = 0; i < s.columnCount(); ++i) names_.push_back(s.columnName(i));
    while (s.step()) {
        std::vector<Value> row;
        row.reserve(names_.size());
        for (int i = 0; i < s.columnCount(); ++i) row.push_back(s.column(i));
        rows_.push_back(std::move(row));
    }
    // Starts on the first row; with no rows, both bof_ and eof_ come out true.
    position(0);
}

void RecordsetCore::loadKeys() {
    // Keys are read at most once, by the first call that needs a position or count, not at open.
    // The read opened here pairs with the endRead calls in moveNext and the destructor.
    if (!keyset_ || keysLoaded_) return;
    checkOpen();
    conn_->beginRead();
    Statement& s = conn_->cached(keysSql_);
    LockWaitOverOnExit waitOver(*conn_);
    ResetOnExit reset(s);
    s.bindAll(keysParams_);
    while (s.step()) keys_.push_back(s.column(0).asInteger());
    // Rows added by update before the keys were read: any the key query already returned are not
    // added twice, and the rest go at the end so they stay reachable.
    if (!addedBeforeLoad_.empty()) {
        std::unordered_map<std::int64_t, char> loaded;
        for (auto k : keys_) loaded[k] = 1;
        for (auto k : addedBeforeLoad_)
            if (!loaded.count(k)) keys_.push_back(k);
        addedBeforeLoad_.clear();
    }
    deleted_.assign(keys_.size(), 0);
    // Must be set before position(0): its count() would otherwise call loadKeys again and append
    // the keys a second time.
    keysLoaded_ = true;
    position(0);
}

long long RecordsetCore::size() const {
    return keyset_ ? static_cast<long long>(keys_.size()) : static_cast<long long>(rows_.size());
}

// Positions outside 0..size()-1, and every row of a whole read, count as not deleted.
bool RecordsetCore::isDeleted(long long pos) const {
    return keyset_ && pos >= 0 && pos < size() && deleted_[static_cast<size_t>(pos)];
}

// Moving drops the fetched row, so the next read fetches the row for the new key. With 3 live
// rows, position 0 sets neither flag, -1 sets bof_ and 3 sets eof_; with no live rows, both are
// set.
void RecordsetCore::position(long long pos) {
    pos_ = pos;
    rowValid_ = false;
    rowMissing_ = false;
    long long live = count();
    bof_ = pos < 0 || live == 0;
    eof_ = pos >= size() || live == 0;
}

bool RecordsetCore::eof() {
    checkOpen();
    loadKeys();
    return eof_;
}

bool RecordsetCore::bof() {
    checkOpen();
    loadKeys();
    return bof_;
}

void RecordsetCore::moveFirst() {
    checkOpen();
    loadKeys();
    // Any move abandons an AddNew or Edit in progress.
    cancelUpdate();
    long long p = 0;
    while (p < size() && isDeleted(p)) ++p;
    if (p >= size()) noCurrentRecord();
    position(p);
}

void RecordsetCore::moveLast() {
    checkOpen();
    loadKeys();
    cancelUpdate();
    long long p = size() - 1;
    while (p >= 0 && isDeleted(p)) --p;
    if (p < 0) noCurrentRecord();
    position(p);
}

void RecordsetCore::moveNext() {
    checkOpen();
    loadKeys();
    if (eof_) noCurrentRecord();
    cancelUpdate();
    long long p = pos_ + 1;
    while (p < size() && isDeleted(p)) ++p;
    // Stops at size(), the eof position, when no live row follows.
    position(std::min(p, size()));
    // Forced false, since the walk has left the start even when no live row remains.
    bof_ = false;
    if (eof_ && keyset_) conn_->endRead();  // a finished walk holds no read open
}

void RecordsetCore::movePrevious() {
    checkOpen();
    loadKeys();
    if (bof_) noCurrentRecord();
    cancelUpdate();
    long long p = pos_ - 1;
    while (p >= 0 && isDeleted(p)) --p;
    // Stops at -1, the bof position.
    position(std::max(p, -1LL));
    eof_ = false;
}

long long RecordsetCore::count() {
    if (keyset_ && !keysLoaded_) {
        checkOpen();
        loadKeys();
    }
    // Deleted rows keep their slot in keys_ and are subtracted here.
    return size() - deletedCount_;
}

Bookmark RecordsetCore::bookmark() {
    checkOpen();
    loadKeys();
    if (bof_ || eof_) noCurrentRecord();
    // A keyset bookmark is the rowid, so it still finds its row after rows are appended; a whole
    // read's bookmark is the position.
    return Bookmark{keyset_ ? keys_[static_cast<size_t>(pos_)] : pos_};
}

void RecordsetCore::setBookmark(Bookmark b) {
    checkOpen();
    loadKeys();
    cancelUpdate();
    long long p = -1;
    if (keyset_) {
        // keyPos_ is a lazily built map from rowid to position, rebuilt whenever its size no
        // longer matches keys_. update extends it on append and clears it when a rowid changes.
        if (keyPos_.size() != keys_.size()) {
            keyPos_.clear();
            for (size_t i = 0; i < keys_.size(); ++i) keyPos_[keys_[i]] = static_cast<long long>(i);
        }
        auto it = keyPos_.find(b.key);
        if (it != keyPos_.end()) p = it->second;
    } else if (b.key >= 0 && b.key < size()) {
        p = b.key;
    }
    // Unknown rowids and out-of-range positions are refused. A deleted row can still be reached,
    // but reading it then raises Record is deleted.
    if (p < 0) raise(kErrBadBookmark, "Not a valid bookmark");
    position(p);
    bof_ = eof_ = false;
}

Bookmark RecordsetCore::lastModified() const {
    if (!hasLastModified_) raise(kErrNoCurrentRecord, "No row has been added or edited");
    return Bookmark{lastModified_};
}

const std::string& RecordsetCore::fieldName(int i) const {
    // Also serves as the range check for field and setField.
    if (i < 0 || i >= fieldCount()) raise(kErrItemNotFound, "Item not found in this collection: field " + std::to_string(i));
    return names_[static_cast<size_t>(i)];
}

int RecordsetCore::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameName(names_[i], name)) return static_cast<int>(i);
    return -1;
}

void RecordsetCore::needCurrent() {
    loadKeys();
    if (bof_ || eof_) noCurrentRecord();
    if (isDeleted(pos_)) raise(kErrRecordDeleted, "Record is deleted");
}

const std::vector<Value>& RecordsetCore::currentRow() {
    needCurrent();
    if (!keyset_) return rows_[static_cast<size_t>(pos_)];
    // The row is fetched once per position and kept until position() or update clears rowValid_.
    if (!rowValid_) {
        conn_->beginRead();
        Statement& s = conn_->cached(fetchSql_);
        LockWaitOverOnExit waitOver(*conn_);
        ResetOnExit reset(s);
        s.bind(1, Value(static_cast<long long>(keys_[static_cast<size_t>(pos_)])));
        // No row for the rowid means it is gone from the table. rowMissing_ is cached with
        // rowValid_, so later reads raise without querying again.
        rowMissing_ = !s.step();
        if (!rowMissing_) {
            row_.resize(names_.size());
            for (size_t i = 0; i < names_.size(); ++i) row_[i] = s.column(static_cast<int>(i));
        }
        rowValid_ = true;
    }
    if (rowMissing_) raise(kErrRecordDeleted, "Record is deleted");
    return row_;
}

Value RecordsetCore::field(int i) {
    checkOpen();
    fieldName(i);
    // While editing, fields backed by a table column read from the buffer, so values set but not
    // yet written read back. Other fields still come from the stored row.
    if (mode_ != EditMode::None) {
        int tc = tableColumnOf_[static_cast<size_t>(i)];
        if (tc >= 0) return buffer_[static_cast<size_t>(tc)];
    }
    return currentRow()[static_cast<size_t>(i)];
}

void RecordsetCore::setField(int i, const Value& v) {
    checkOpen();
    fieldName(i);
    if (mode_ == EditMode::None) raise(kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit");
    int tc = tableColumnOf_[static_cast<size_t>(i)];
    if (tc < 0) raise(kErrFieldReadOnly, "Field '" + names_[static_cast<size_t>(i)] + "' cannot be updated");
    auto c = static_cast<size_t>(tc);
    // Converted to the column's declared type now, so type and size errors surface at assignment
    // rather than at update.
    buffer_[c] = coerceForColumn(v, columnTypes_[c], tableColumns_[c]);
    dirty_[c] = 1;
}

void RecordsetCore::addNew() {
    checkOpen();
    if (!updatable_) raise(kErrReadOnly, "Cannot update: the recordset is read-only");
    // Starts all Null with nothing dirty: columns never set are left out of the INSERT and take
    // their defaults.
    std::fill(buffer_.begin(), buffer_.end(), Value());
    std::fill(dirty_.begin(), dirty_.end(), 0);
    mode_ = EditMode::AddNew;
}

void RecordsetCore::edit() {
    checkOpen();
    if (!updatable_) raise(kErrReadOnly, "Cannot update: the recordset is read-only");
    // Fetches first, so a missing current row raises before the buffer is touched.
    const auto& row = currentRow();
    std::fill(buffer_.begin(), buffer_.end(), Value());
    std::fill(dirty_.begin(), dirty_.end(), 0);
    for (size_t i = 0; i < names_.size(); ++i)
        if (tableColumnOf_[i] >= 0) buffer_[static_cast<size_t>(tableColumnOf_[i])] = row[i];
    mode_ = EditMode::Edit;
}

Statement& RecordsetCore::insertStatement() {
    // The dirty flags, one char per table column, key the cache of generated SQL. Example: columns
    // a, b, c with b and c set give INSERT INTO "t" ("b", "c") VALUES (?, ?), and update binds in
    // that same column order.
    std::string mask(dirty_.begin(), dirty_.end());
    auto it = insertByMask_.find(mask);
    if (it != insertByMask_.end()) return conn_->cached(it->second);
    std::string cols, marks;
    for (size_t c = 0; c < dirty_.size(); ++c) {
        if (!dirty_[c]) continue;
        if (!cols.empty()) { cols += ", "; marks += ", "; }
        cols += ident(tableColumns_[c]);
        marks += "?";
    }
    // With nothing set, DEFAULT VALUES inserts a row of defaults.
    std::string sql = cols.empty() ? "INSERT INTO " + ident(table_) + " DEFAULT VALUES"
                                   : "INSERT INTO " + ident(table_) + " (" + cols + ") VALUES (" + marks + ")";
    insertByMask_[mask] = sql;
    return conn_->cached(sql);
}

Statement& RecordsetCore::updateStatement() {
    std::string mask(dirty_.begin(), dirty_.end());
    auto it = updateByMask_.find(mask);
    if (it != updateByMask_.end()) return conn_->cached(it->second);
    std::string sets;
    for (size_t c = 0; c < dirty_.size(); ++c) {
        if (!dirty_[c]) continue;
        if (!sets.empty()) sets += ", ";
        sets += ident(tableColumns_[c]) + " = ?";
    }
    // update calls this only when some column is dirty, so SET is never empty.
    std::string sql = "UPDATE " + ident(table_) + " SET " + sets + " WHERE rowid = ?";
    updateByMask_[mask] = sql;
    return conn_->cached(sql);
}

void RecordsetCore::update() {
    checkOpen();
    if (mode_ == EditMode::None) raise(kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit");
    bool anyDirty = std::find(dirty_.begin(), dirty_.end(), 1) != dirty_.end();
    conn_->beforeWrite();
    if (mode_ == EditMode::AddNew) {
        Statement& s = insertStatement();
        ResetOnExit reset(s);
        int k = 0;
        for (size_t c = 0; c < dirty_.size(); ++c)
            if (dirty_[c]) s.bind(++k, buffer_[c]);
        s.step();
        // The new row's rowid becomes its bookmark.
        lastModified_ = conn_->lastInsertRowid();
        if (keysLoaded_) {
            // A row added after the keys were read goes to the end of the keyset, whatever the
            // query's filter or order, with a keyPos_ entry if that map is built.
            keys_.push_back(lastModified_);
            deleted_.push_back(0);
            if (!keyPos_.empty()) keyPos_[lastModified_] = static_cast<long long>(keys_.size()) - 1;
        } else if (keyset_) {
            // Before the keys are read, the rowid is kept for loadKeys to merge.
            addedBeforeLoad_.push_back(lastModified_);
        }
    } else {
        needCurrent();
        std::int64_t key = keys_[static_cast<size_t>(pos_)];
        // An Edit with nothing set writes nothing, yet still counts as the last modified row.
        if (anyDirty) {
            Statement& s = updateStatement();
            ResetOnExit reset(s);
            int k = 0;
            for (size_t c = 0; c < dirty_.size(); ++c)
                if (dirty_[c]) s.bind(++k, buffer_[c]);
            s.bind(++k, Value(static_cast<long long>(key)));
            s.step();
            // A non-Null value set in the rowid-alias column moves the row to that rowid. The key
            // is followed so the recordset stays on the row, and keyPos_ is cleared to be rebuilt.
            if (rowidColumn_ >= 0 && dirty_[static_cast<size_t>(rowidColumn_)] &&
                !buffer_[static_cast<size_t>(rowidColumn_)].isNull()) {
                key = buffer_[static_cast<size_t>(rowidColumn_)].asInteger();
                keys_[static_cast<size_t>(pos_)] = key;
                keyPos_.clear();
            }
        }
        lastModified_ = key;
        // Makes the next read fetch the row as written.
        rowValid_ = false;
    }
    hasLastModified_ = true;
    mode_ = EditMode::None;
    conn_->afterWrite();
}

void RecordsetCore::cancelUpdate() { mode_ = EditMode::None; }

void RecordsetCore::deleteRecord() {
    checkOpen();
    if (!updatable_) raise(kErrReadOnly, "Cannot update: the recordset is read-only");
    needCurrent();
    cancelUpdate();
    conn_->beforeWrite();
    Statement& s = conn_->cached("DELETE FROM " + ident(table_) + " WHERE rowid = ?");
    ResetOnExit reset(s);
    s.bind(1, Value(static_cast<long long>(keys_[static_cast<size_t>(pos_)])));
    s.step();
    conn_->afterWrite();
    // No row deleted means the row was already gone, and it is then not marked deleted here.
    if (conn_->changes() == 0) raise(kErrRecordDeleted, "Record is deleted");
    // The position stays on the deleted row, and reads there raise until the recordset moves.
    deleted_[static_cast<size_t>(pos_)] = 1;
    ++deletedCount_;
    rowValid_ = false;
}

}  // namespace dao::detail

namespace dao {

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<detail::RecordsetCore> core) : core_(std::move(core)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

detail::RecordsetCore& Recordset::core() const {
    // Checks that this handle still has a core and that the core's connection is open.
    if (!core_) raise(kErrObjectClosed, "The recordset is closed");
    core_->checkOpen();
    return *core_;
}

bool Recordset::isOpen() const { return core_ && core_->open(); }
// Destroying the core unregisters it from its connection.
void Recordset::close() { core_.reset(); }
bool Recordset::updatable() const { return core().updatable(); }
bool Recordset::eof() const { return core().eof(); }
bool Recordset::bof() const { return core().bof(); }
void Recordset::moveFirst() { core().moveFirst(); }
void Recordset::moveLast() { core().moveLast(); }
void Recordset::moveNext() { core().moveNext(); }
void Recordset::movePrevious() { core().movePrevious(); }
long long Recordset::recordCount() const { return core().count(); }
Bookmark Recordset::bookmark() const { return core().bookmark(); }
void Recordset::setBookmark(Bookmark b) { core().setBookmark(b); }
Bookmark Recordset::lastModified() const { return core().lastModified(); }
int Recordset::fieldCount() const { return core().fieldCount(); }
std::string Recordset::fieldName(int index) const { return core().fieldName(index); }
bool Recordset::hasField(std::string_view name) const { return core().fieldIndex(name) >= 0; }

Value Recordset::field(std::string_view name) const {
    int i = core().fieldIndex(name);
    if (i < 0) raise(kErrItemNotFound, "Item not found in this collection: field '" + std::string(name) + "'");
    // core() has already checked that the recordset is open.
    return core_->field(i);
}

Value Recordset::field(int index) const { return core().field(index); }

void Recordset::setField(std::string_view name, const Value& value) {
    int i = core().fieldIndex(name);
    if (i < 0) raise(kErrItemNotFound, "Item not found in this collection: field '" + std::string(name) + "'");
    core_->setField(i, value);
}

void Recordset::addNew() { core().addNew(); }
void Recordset::edit() { core().edit(); }
void Recordset::update() { core().update(); }
void Recordset::cancelUpdate() { core().cancelUpdate(); }
void Recordset::deleteRecord() { core().deleteRecord(); }
EditMode Recordset::editMode() const { return core().mode(); }

}  // namespace dao
