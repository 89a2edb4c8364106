#include "platform/store/PersistentStore.h"

#include <sqlite3.h>

#include <array>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace Platform {
namespace {

// Marks our files among SQLite databases ("ZCST"), so another program's
// database dropped in the folder is moved aside instead of being written into.
constexpr int ApplicationId = 0x5A435354;
constexpr int SchemaVersion = 1;
// Compared verbatim with what the file holds. Keys are blobs so any bytes,
// including NUL and invalid UTF-8, come back exactly as written.
constexpr std::string_view TableSql =
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
// Run once on an empty database. The application id is ApplicationId in decimal.
constexpr const char* CreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA application_id = 1514361684;"
    "PRAGMA user_version = 1;"
    "COMMIT";
constexpr std::string_view UpsertSql = "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr std::string_view DeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr int BusyTimeoutMs = 2000;  // another instance of the game writing at the same moment
constexpr const char* InMemoryOnly = "; progress is kept in memory only for this run";
constexpr const char* NotSaved = "; the game plays on with the saved values, but changes will not be saved";
constexpr std::size_t NamedBadKeys = 3;  // keys named in the message about values out of range

// Why a file was not taken.
enum class Verdict {
    Good,      // our store, values loaded
    Fresh,     // an empty database: nothing to lose, the schema is created in place
    Broken,    // not a readable store: moved aside
    Salvage,   // readable, but some values are out of range: moved aside, the good values kept
    Unusable,  // cannot be used now (I/O, lock, permissions) but may well be fine: left alone
};

struct Outcome {
    Verdict verdict = Verdict::Good;
    std::string reason;
    int code = SQLITE_OK;  // the SQLite result behind an Unusable verdict
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Outcome Failure(sqlite3* db, int rc) {
    return {IsDamage(rc) ? Verdict::Broken : Verdict::Unusable, sqlite3_errmsg(db), rc};
}

// Failures that reading alone may get round: the file or its folder cannot be written.
bool IsAboutWriting(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_IOERR;
}

// A key as it goes into a message: quoted; the log escapes what a terminal must not see.
std::string QuotedKey(std::string_view key) { return "\"" + std::string(key) + "\""; }

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, std::string_view sql) {
        return sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr);
    }
    sqlite3_stmt* Get() const { return _stmt; }
    sqlite3_stmt* Release() { return std::exchange(_stmt, nullptr); }

private:
    sqlite3_stmt* _stmt = nullptr;
};

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// A pragma or query whose first column of the first row is all we want.
Outcome QueryInt(sqlite3* db, std::string_view sql, int& out) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.Get());
    if (rc != SQLITE_ROW) return Failure(db, rc);
    out = sqlite3_column_int(stmt.Get(), 0);
    return {};
}

Outcome Execute(sqlite3* db, std::string_view sql) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) rc = sqlite3_step(stmt.Get());
    if (rc != SQLITE_DONE) return Failure(db, rc);
    return {};
}

// Reads and checks the file without writing to it.
Outcome Inspect(sqlite3* db, std::map<std::string, int, std::less<>>& values) {
    {
        Statement check;
        int rc = check.Prepare(db, "PRAGMA quick_check");
        if (rc != SQLITE_OK) return Failure(db, rc);
        // One row per problem, and a row may hold several lines: the message gets them on one.
        std::string problems;
        while ((rc = sqlite3_step(check.Get())) == SQLITE_ROW) {
            const std::string_view line = ColumnText(check.Get(), 0);
            if (line == "ok") continue;
            if (!problems.empty()) problems += "; ";
            for (char c : line) problems.push_back(c == '\n' || c == '\r' ? ' ' : c);
        }
        if (rc != SQLITE_DONE) return Failure(db, rc);
        if (!problems.empty()) return {Verdict::Broken, "integrity check: " + problems};
    }

    int applicationId = 0;
    int version = 0;
    int objects = 0;
    if (Outcome o = QueryInt(db, "PRAGMA application_id", applicationId); o.verdict != Verdict::Good) return o;
    if (Outcome o = QueryInt(db, "PRAGMA user_version", version); o.verdict != Verdict::Good) return o;
    if (Outcome o = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects); o.verdict != Verdict::Good) return o;
    if (applicationId == 0 && version == 0 && objects == 0) return {Verdict::Fresh, {}};
    if (applicationId != ApplicationId) {
        return {Verdict::Broken, "another program's database (application id " + std::to_string(applicationId) + ")"};
    }
    if (version != SchemaVersion) {
        return {Verdict::Broken, "unknown store version " + std::to_string(version)};
    }

    {
        Statement schema;
        int rc = schema.Prepare(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
        if (rc == SQLITE_OK) rc = sqlite3_step(schema.Get());
        if (rc == SQLITE_DONE) return {Verdict::Broken, "the prefs table is missing"};
        if (rc != SQLITE_ROW) return Failure(db, rc);
        if (ColumnText(schema.Get(), 0) != TableSql) return {Verdict::Broken, "unexpected prefs table layout"};
    }

    Statement rows;
    int rc = rows.Prepare(db, "SELECT key, value FROM prefs");
    if (rc != SQLITE_OK) return Failure(db, rc);
    std::string badKeys;
    std::size_t bad = 0;
    while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
        const auto* key = static_cast<const char*>(sqlite3_column_blob(rows.Get(), 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(rows.Get(), 0));
        const std::string_view name(key == nullptr ? "" : key, size);
        const sqlite3_int64 value = sqlite3_column_int64(rows.Get(), 1);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            // One bad value must not cost the others: they are kept, the key is named.
            if (bad++ < NamedBadKeys) {
                if (!badKeys.empty()) badKeys += ", ";
                badKeys += QuotedKey(name) + " = " + std::to_string(value);
            }
            continue;
        }
        values.insert_or_assign(std::string(name), static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) return Failure(db, rc);
    if (bad > 0) {
        if (bad > NamedBadKeys) badKeys += " and " + std::to_string(bad - NamedBadKeys) + " more";
        return {Verdict::Salvage, "values outside the integer range: " + badKeys};
    }
    return {};
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

constexpr std::array<std::string_view, 3> Sidecars = {"-wal", "-shm", "-journal"};

// A name next to `path` that neither the file nor any of its sidecars uses yet.
std::filesystem::path BrokenName(const std::filesystem::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".broken-" + stamp.data();
    for (int n = 0;; ++n) {
        std::filesystem::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(candidate);
        for (std::string_view side : Sidecars) taken = taken || Exists(candidate.string() + std::string(side));
        if (!taken) return candidate;
    }
}

// Sidecars go first: if the main file cannot follow, nothing of it is lost,
// and a fresh store is never paired with a stale -wal.
bool MoveAside(const std::filesystem::path& path, const std::filesystem::path& target, std::string& error) {
    std::error_code ec;
    for (std::string_view side : Sidecars) {
        const std::filesystem::path from = path.string() + std::string(side);
        if (!Exists(from)) continue;
        std::filesystem::rename(from, target.string() + std::string(side), ec);
        if (ec) {
            error = from.string() + ": " + ec.message();
            return false;
        }
    }
    std::filesystem::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace

struct PersistentStore::Database {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_close(handle);
    }

    // Makes an inspected file ready for writes.
    Outcome PrepareForWrites(bool fresh) {
        if (sqlite3_db_readonly(handle, "main") == 1)
            return {Verdict::Unusable, "the file is read-only", SQLITE_READONLY};
        int rc = SQLITE_OK;
        {
            Statement mode;
            rc = mode.Prepare(handle, "PRAGMA journal_mode = WAL");
            if (rc == SQLITE_OK) rc = sqlite3_step(mode.Get());
            if (rc != SQLITE_ROW) return Failure(handle, rc);
            if (ColumnText(mode.Get(), 0) != "wal") return {Verdict::Unusable, "cannot switch to write-ahead logging"};
        }
        if (Outcome o = Execute(handle, "PRAGMA synchronous = FULL"); o.verdict != Verdict::Good) return o;
        if (fresh) {
            char* message = nullptr;
            rc = sqlite3_exec(handle, CreateSql, nullptr, nullptr, &message);
            if (rc != SQLITE_OK) {
                Outcome o = Failure(handle, rc);
                if (message != nullptr) o.reason = message;
                sqlite3_free(message);
                sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
                return o;
            }
        }
        Statement up;
        Statement del;
        rc = up.Prepare(handle, UpsertSql);
        if (rc == SQLITE_OK) rc = del.Prepare(handle, DeleteSql);
        if (rc != SQLITE_OK) return Failure(handle, rc);
        upsert = up.Release();
        remove = del.Release();
        return {};
    }
};

PersistentStore::PersistentStore() = default;

PersistentStore::PersistentStore(const std::filesystem::path& folder) {
    if (folder.empty()) {
        Log::Error(std::string("store: no data folder (neither XDG_DATA_HOME nor HOME is set)") + InMemoryOnly);
        return;
    }
    _path = folder / FileName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("store: cannot create the data folder " + folder.string() + ": " + ec.message() + InMemoryOnly);
        return;
    }
    Open();
}

PersistentStore::~PersistentStore() = default;

void PersistentStore::Open() {
    std::map<std::string, int, std::less<>> salvaged;
    std::string salvageNote;  // the message about a salvaged file, given once its values are safe
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto db = std::make_unique<Database>();
        const int rc = sqlite3_open_v2(_path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Outcome outcome;
        bool read = false;  // the values could be read, whatever happens next
        std::map<std::string, int, std::less<>> values;
        if (rc != SQLITE_OK) {
            outcome = {Verdict::Unusable, db->handle != nullptr ? sqlite3_errmsg(db->handle) : "out of memory", rc};
        } else {
            sqlite3_extended_result_codes(db->handle, 1);
            sqlite3_busy_timeout(db->handle, BusyTimeoutMs);
            // Until the file is known good, closing must not checkpoint a -wal
            // into it: a file moved aside keeps exactly the bytes it had.
            sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
            outcome = Inspect(db->handle, values);
            if (outcome.verdict == Verdict::Good || outcome.verdict == Verdict::Fresh) {
                // Whatever was read stays usable even if writing turns out impossible.
                read = true;
                _values = std::move(values);
                outcome = db->PrepareForWrites(outcome.verdict == Verdict::Fresh);
            }
        }

        switch (outcome.verdict) {
            case Verdict::Good:
            case Verdict::Fresh:
                sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
                _db = std::move(db);
                if (!salvageNote.empty()) {
                    WriteAll(salvaged);
                    Log::Error(salvageNote);
                }
                return;
            case Verdict::Unusable: {
                db.reset();
                if (!salvageNote.empty()) {
                    // The original is safe aside; this run keeps its good values.
                    _values = std::move(salvaged);
                    Log::Error(salvageNote + ", but the new store cannot be used (" + outcome.reason + ")" +
                               InMemoryOnly);
                    return;
                }
                std::string error = outcome.reason;
                if (read || (IsAboutWriting(outcome.code) && OpenReadOnly(error))) {
                    Log::Error("store: cannot write " + _path.string() + " (" + outcome.reason + ")" + NotSaved);
                    return;
                }
                Log::Error("store: cannot use " + _path.string() + " (" + error + ")" + InMemoryOnly);
                return;
            }
            case Verdict::Broken:
            case Verdict::Salvage: break;
        }

        db.reset();  // the file must be closed before it moves
        if (attempt > 0) {
            // Damaged again right after being created: not something a retry fixes.
            Log::Error("store: the new store " + _path.string() + " is unreadable (" + outcome.reason + ")" +
                       InMemoryOnly);
            _values = std::move(salvaged);
            return;
        }
        const std::filesystem::path target = BrokenName(_path);
        std::string error;
        if (!MoveAside(_path, target, error)) {
            Log::Error("store: " + _path.string() + " is not a readable store (" + outcome.reason +
                       ") and could not be moved aside (" + error + ")" + InMemoryOnly);
            if (outcome.verdict == Verdict::Salvage) _values = std::move(values);
            return;
        }
        _values.clear();
        if (outcome.verdict == Verdict::Salvage) {
            salvaged = std::move(values);
            salvageNote = "store: " + _path.string() + " holds " + outcome.reason + "; moved it to " + target.string() +
                          " and kept its " + std::to_string(salvaged.size()) + " other value" +
                          (salvaged.size() == 1 ? "" : "s");
            continue;
        }
        Log::Error("store: " + _path.string() + " is not a readable store (" + outcome.reason + "); moved it to " +
                   target.string() + " and started from defaults");
    }
}

bool PersistentStore::OpenReadOnly(std::string& error) {
    // mode=ro reads a -wal and -shm that exist; immutable=1 reads a file whose
    // folder does not even let SQLite make its -shm. The latter ignores a -wal,
    // so it is only tried when there is none.
    const std::string uri = "file:" + _path.string();
    const bool hasWal = Exists(_path.string() + "-wal");
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        if (hasWal && std::string_view(query) == "?immutable=1") break;
        Database db;
        int rc = sqlite3_open_v2((uri + query).c_str(), &db.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            if (db.handle != nullptr) error = sqlite3_errmsg(db.handle);
            continue;
        }
        sqlite3_extended_result_codes(db.handle, 1);
        sqlite3_busy_timeout(db.handle, BusyTimeoutMs);
        std::map<std::string, int, std::less<>> values;
        const Outcome outcome = Inspect(db.handle, values);
        // Only a clean read counts: a file that cannot be written is never moved aside.
        if (outcome.verdict == Verdict::Good || outcome.verdict == Verdict::Salvage) {
            _values = std::move(values);
            return true;
        }
        if (outcome.verdict == Verdict::Fresh) return true;
        error = outcome.reason;
    }
    return false;
}

void PersistentStore::WriteAll(const std::map<std::string, int, std::less<>>& values) {
    Batch together(*this);
    for (const auto& [key, value] : values) SetInt(key, value);
}

bool PersistentStore::Persistent() const { return _db != nullptr; }

int PersistentStore::GetInt(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? 0 : it->second;
}

bool PersistentStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

namespace {

// Runs a prepared write to completion in autocommit mode: it is its own
// transaction and, with synchronous=FULL, on disk when this returns.
int Run(sqlite3* db, sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    return rc;
}

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // A null pointer would bind NULL; an empty key is a zero-length blob.
    return sqlite3_bind_blob(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

PersistentStore::Batch::Batch(PersistentStore& store) : _store(&store) { _store->BeginBatch(); }
PersistentStore::Batch::~Batch() { _store->EndBatch(); }

void PersistentStore::BeginBatch() {
    if (_batchDepth++ > 0 || _db == nullptr) return;
    char* message = nullptr;
    if (sqlite3_exec(_db->handle, "BEGIN IMMEDIATE", nullptr, nullptr, &message) == SQLITE_OK) {
        _inTransaction = true;
    } else {
        // Each write of the batch then commits on its own, as outside a batch.
        Log::Error("store: cannot start a transaction on " + _path.string() + " (" +
                   (message != nullptr ? message : "unknown error") + "); writes commit one by one");
    }
    sqlite3_free(message);
}

void PersistentStore::EndBatch() {
    if (--_batchDepth > 0 || !_inTransaction) return;
    _inTransaction = false;
    char* message = nullptr;
    if (sqlite3_exec(_db->handle, "COMMIT", nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error("store: could not save a group of values to " + _path.string() + " (" +
                   (message != nullptr ? message : "unknown error") + "); they are kept for this run only");
        sqlite3_exec(_db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_free(message);
}

void PersistentStore::SetInt(std::string_view key, int value) {
    if (_db != nullptr) {
        std::string error;
        int rc = BindKey(_db->upsert, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(_db->upsert, 2, value);
        if (rc == SQLITE_OK) rc = Run(_db->handle, _db->upsert, error);
        if (rc != SQLITE_DONE) {
            if (error.empty()) error = sqlite3_errstr(rc);
            Log::Error("store: could not save " + QuotedKey(key) + " = " + std::to_string(value) + " to " +
                       _path.string() + " (" + error + "); it is kept for this run only");
        }
    }
    // Kept in memory either way, so the run stays consistent with what the game did.
    if (auto it = _values.find(key); it != _values.end()) {
        it->second = value;
    } else {
        _values.emplace(key, value);
    }
    if (_afterWrite) _afterWrite(key);
}

void PersistentStore::DeleteKey(std::string_view key) {
    if (_db != nullptr) {
        std::string error;
        int rc = BindKey(_db->remove, key);
        if (rc == SQLITE_OK) rc = Run(_db->handle, _db->remove, error);
        if (rc != SQLITE_DONE) {
            if (error.empty()) error = sqlite3_errstr(rc);
            Log::Error("store: could not delete " + QuotedKey(key) + " from " + _path.string() + " (" + error + ")");
        }
    }
    if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
}

}  // namespace Platform
