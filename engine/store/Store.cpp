#include "engine/store/Store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

Store* g_current = nullptr;

// The value column has no declared type on purpose: no affinity, so SQLite keeps what was bound
// (an integer stays an integer, "007" stays a string).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

int primaryCode(int rc) { return rc & 0xff; }

const char* typeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_TEXT:
            return "a string";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}

// Runs a one-row pragma or statement and returns its first column as text (empty when none).
// rc receives the SQLite result of the failing call, or SQLITE_OK.
std::string queryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (text) result.assign(reinterpret_cast<const char*>(text));
        } else if (step != SQLITE_DONE) {
            rc = step;
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32] = {};
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Resets a statement and drops its bindings when a lookup or write is done with it.
struct StatementReset {
    sqlite3_stmt* stmt = nullptr;
    ~StatementReset() {
        if (!stmt) return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Removes a helper file when open() is done with it, whichever way it returns.
struct RemoveOnExit {
    std::string path;
    ~RemoveOnExit() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

// Binds text that outlives the step; an empty view may have no data pointer, and SQLite would
// take a null pointer for SQL NULL rather than the empty string.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// How the tables of a database compare with ours.
enum class Layout { Empty, Ours, Foreign };

// Empty: no tables at all (a new file); Ours: a "prefs" table of key and value with the key as
// its primary key; Foreign: anything else, which belongs to someone else and is left alone.
Layout layoutOf(sqlite3* db, int& rc, std::string& tables) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                            "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                            -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Layout::Foreign;
    bool hasPrefs = false;
    int count = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* raw = sqlite3_column_text(stmt, 0);
        const std::string name = raw ? reinterpret_cast<const char*>(raw) : "";
        if (name == "prefs") hasPrefs = true;
        if (count < 4) tables += (count ? ", " : "") + name;
        ++count;
    }
    sqlite3_finalize(stmt);
    if (count > 4) tables += fmt::format(" and {} more", count - 4);
    if (step != SQLITE_DONE) {
        rc = step;
        return Layout::Foreign;
    }
    if (count == 0) return Layout::Empty;
    if (!hasPrefs) return Layout::Foreign;

    // Columns of prefs: cid, name, type, notnull, default, pk.
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Layout::Foreign;
    bool key = false;
    bool value = false;
    int columns = 0;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* raw = sqlite3_column_text(stmt, 1);
        const std::string name = raw ? reinterpret_cast<const char*>(raw) : "";
        const int pk = sqlite3_column_int(stmt, 5);
        if (name == "key" && pk == 1) key = true;
        if (name == "value" && pk == 0) value = true;
        ++columns;
    }
    sqlite3_finalize(stmt);
    if (step != SQLITE_DONE) {
        rc = step;
        return Layout::Foreign;
    }
    rc = SQLITE_OK;
    return key && value && columns == 2 ? Layout::Ours : Layout::Foreign;
}

// Whether the platform lets this process write path (a file or a folder). Asked through SQLite's
// file layer, which knows read-only mounts and files; when it cannot tell, assume writable.
bool writable(const std::string& path) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    int result = 1;
    if (!vfs || vfs->xAccess(vfs, path.c_str(), SQLITE_ACCESS_READWRITE, &result) != SQLITE_OK) {
        return true;
    }
    return result != 0;
}

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A file URI for path, so it can carry the immutable parameter; reserved characters escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '?' || c == '#' || c == '%' || static_cast<unsigned char>(c) < 0x20) {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// The name beside path that the store uses when path holds something else: "<stem>-store<ext>",
// then "<stem>-store2<ext>" and so on.
std::string alternatePath(const std::string& path, int attempt) {
    const fs::path p(path);
    std::string name = p.stem().string() + "-store";
    if (attempt > 1) name += std::to_string(attempt);
    return (p.parent_path() / (name + p.extension().string())).string();
}

// Why writes do not reach the file, in words a player can read.
std::string reasonFor(int rc) {
    switch (primaryCode(rc)) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            return "the disk reports errors";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the settings file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the settings are in use by another copy of the game";
        case SQLITE_CANTOPEN:
            return "the settings file cannot be opened for writing";
        default:
            return sqlite3_errstr(rc);
    }
}

constexpr int kMaxOpenDepth = 4;  // fresh starts and names beside a foreign file, before giving up

}  // namespace

Store::Store() { openMemory(); }

Store::Store(const std::string& path, Durability durability) { open(path, durability); }

Store::~Store() {
    if (g_current == this) g_current = nullptr;
    giveUpUnsaved();
    close();
}

void Store::giveUpUnsaved() {
    // One last try before the changes kept in memory go with this store.
    if (m_unsaved.empty() || retrySaving()) return;
    logError("store", "{} change(s) could not be saved to {} ({}) and are lost", m_unsaved.size(), m_filePath,
             m_notice);
    m_unsaved.clear();
}

Store& Store::current() {
    if (g_current) return *g_current;
    static Store fallback;
    return fallback;
}

void Store::setCurrent(Store* store) { g_current = store; }

void Store::close() {
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    m_select = nullptr;
    m_upsert = nullptr;
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_dbIsFile = false;
    m_warnedKeys.clear();
}

bool Store::adopt(sqlite3* db, bool isFile) {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int rc = sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    }
    if (rc != SQLITE_OK) {
        logError("store", "cannot prepare the store's statements ({})", sqlite3_errmsg(db));
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close(db);
        return false;
    }
    close();
    m_db = db;
    m_select = select;
    m_upsert = upsert;
    m_dbIsFile = isFile;
    return true;
}

Store::Attempt Store::tryOpen(const std::string& path, sqlite3*& out, int& rc, std::string& error) {
    out = nullptr;
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        rc = code;
        error = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        switch (primaryCode(code)) {
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
                return Attempt::Corrupt;
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return Attempt::Busy;
            case SQLITE_READONLY:
            case SQLITE_PERM:
            case SQLITE_AUTH:
                return Attempt::ReadOnly;
            default:
                break;
        }
        if (!existed && !fs::exists(path, ec)) return Attempt::CannotCreate;
        // The file is there but cannot be used for writing: a read-only folder or mount, or
        // something in the way of its side files; the disk being full or failing otherwise.
        if (!writable(path) || !writable(folderOf(path))) return Attempt::ReadOnly;
        return Attempt::CannotWrite;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold a write for a moment; wait rather than fail (milliseconds).
    sqlite3_busy_timeout(db, 2000);

    const std::string check = queryText(db, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        rc = SQLITE_CORRUPT;
        error = "integrity check: " + check;
        sqlite3_close(db);
        return Attempt::Corrupt;
    }

    // Look at the tables before writing anything, so a file that is not ours is kept as found.
    std::string tables;
    const Layout layout = layoutOf(db, rc, tables);
    if (rc != SQLITE_OK) return fail(rc);
    if (layout == Layout::Foreign) {
        error = "its tables: " + tables;
        sqlite3_close(db);
        return Attempt::Foreign;
    }
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY);

    if (layout == Layout::Empty) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    const std::string mode = queryText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        logInfo("store", "{}: write-ahead log unavailable, using journal mode '{}'", path, mode);
    }
    // In WAL mode NORMAL hands every commit to the OS before returning, which a killed process
    // cannot lose; FULL additionally waits for the disk on every commit.
    const char* sync = m_durability == Durability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    rc = sqlite3_exec(db, sync, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    out = db;
    return Attempt::Ok;
}

void Store::openMemory() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(kMemoryPath, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || !adopt(db, false)) {
        // Only an out-of-memory machine gets here; every call then answers its default.
        logError("store", "cannot open an in-memory store ({}); settings will not be kept", sqlite3_errstr(rc));
        if (rc != SQLITE_OK) sqlite3_close(db);
    }
}

bool Store::loadCopy(const std::string& path, std::string& error) {
    // A plain read-only open sees the latest writes in the -wal; when that cannot be opened (a
    // folder in its way, say), immutable reads the main file alone.
    for (const bool immutable : {false, true}) {
        sqlite3* source = nullptr;
        const std::string name = immutable ? fileUri(path, "immutable=1") : path;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        int rc = sqlite3_open_v2(name.c_str(), &source, flags, nullptr);
        std::string tables;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(source, 1);
            const std::string check = queryText(source, "PRAGMA quick_check", rc);
            if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
        }
        if (rc == SQLITE_OK && layoutOf(source, rc, tables) == Layout::Foreign && rc == SQLITE_OK) {
            rc = SQLITE_NOTADB;
        }
        sqlite3* copy = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_open_v2(kMemoryPath, &copy, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            if (backup) sqlite3_backup_finish(backup);
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(copy, kCreateTable, nullptr, nullptr, nullptr);
        error = source ? sqlite3_errmsg(source) : sqlite3_errstr(rc);
        if (rc != SQLITE_OK && error == "not an error") error = sqlite3_errstr(rc);
        sqlite3_close(source);
        if (rc == SQLITE_OK) return adopt(copy, false);
        sqlite3_close(copy);
    }
    return false;
}

bool Store::moveAside(const std::string& path) {
    std::error_code ec;
    std::string target = path + ".corrupt-" + timestamp();
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        logError("store", "cannot move {} aside to {} ({})", path, target, ec.message());
        return false;
    }
    m_movedAside = target;
    logWarn("store", "moved the unusable store {} aside to {}", path, target);
    // The side files belong to the bad database; left behind they would be read into the new one.
    if (!fs::exists(path + "-wal", ec) && fs::exists(path + "-wal.keep", ec)) {
        fs::rename(path + "-wal.keep", target + "-wal", ec);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = path + suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::rename(side, target + suffix, ec);
        if (ec) {
            fs::remove(side, ec);
            logWarn("store", "could not keep {} ({}), removed it", side, ec.message());
        }
    }
    return true;
}

void Store::runInMemory(const std::string& reason) {
    openMemory();
    m_filePath = kMemoryPath;
    m_saving = Saving::Off;
    m_notice = "Progress cannot be saved: " + reason + ".";
}

bool Store::open(const std::string& path, Durability durability) {
    giveUpUnsaved();
    close();
    m_movedAside.clear();
    m_notice.clear();
    m_unsaved.clear();
    m_path = path;
    m_filePath = kMemoryPath;
    m_durability = durability;
    if (path == kMemoryPath) {
        openMemory();
        m_saving = Saving::MemoryOnly;
        return m_db != nullptr;
    }
    return openFile(path, 0);
}

bool Store::openFile(const std::string& path, int depth) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A folder (or a device) is no database of ours, and it is not ours to move.
        if (depth >= kMaxOpenDepth) {
            runInMemory("no file could be made for the settings");
            return false;
        }
        const std::string beside = alternatePath(m_path, depth + 1);
        logWarn("store", "{} is not a file; keeping it as it is and using {}", path, beside);
        return openFile(beside, depth + 1);
    }

    // SQLite deletes the -wal of a database it could not read when that connection closes; a hard
    // link keeps the log (which may hold the latest progress) for the moved-aside copy.
    const RemoveOnExit walLink{path + "-wal.keep"};
    fs::remove(walLink.path, ec);
    if (fs::is_regular_file(path + "-wal", ec)) fs::create_hard_link(path + "-wal", walLink.path, ec);

    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    std::string error;
    const Attempt attempt = tryOpen(path, db, rc, error);
    switch (attempt) {
        case Attempt::Ok:
            if (!adopt(db, true)) break;
            m_filePath = path;
            m_saving = Saving::ToFile;
            return true;
        case Attempt::Corrupt:
            logWarn("store", "{} is not a usable settings database ({}); starting a fresh store", path, error);
            if (depth < kMaxOpenDepth && moveAside(path)) return openFile(path, depth + 1);
            logError("store", "cannot start a fresh store at {}; this run keeps settings in memory", path);
            runInMemory("the settings file is damaged and cannot be replaced");
            return false;
        case Attempt::Foreign: {
            if (depth >= kMaxOpenDepth) break;
            const std::string beside = alternatePath(m_path, depth + 1);
            logWarn("store", "{} is another program's database ({}); keeping it as it is and using {}", path, error,
                    beside);
            return openFile(beside, depth + 1);
        }
        case Attempt::Busy:
            logError("store", "{} is held by another process ({}); this run keeps settings in memory", path, error);
            runInMemory(reasonFor(rc));
            return false;
        case Attempt::ReadOnly:
        case Attempt::CannotWrite: {
            const bool readOnly = attempt == Attempt::ReadOnly;
            std::string why = readOnly ? "the settings file or its folder is read-only" : reasonFor(rc);
            if (fs::is_directory(path + "-wal", ec)) {
                why = "a folder is in the way of " + fs::path(path).filename().string() + "-wal";
            }
            std::string readError;
            if (!loadCopy(path, readError)) {
                logError("store",
                         "cannot write {} ({}) nor read it ({}); it is kept as it is and this "
                         "run keeps settings in memory",
                         path, error, readError);
                runInMemory("the settings file cannot be read");
                return false;
            }
            m_filePath = path;
            if (readOnly) {
                logWarn("store",
                        "{} cannot be written ({}); playing with its saved progress, this run's "
                        "changes stay in memory",
                        path, error);
                m_saving = Saving::Off;
                m_notice = "Progress cannot be saved: " + why + ".";
            } else {
                logWarn("store",
                        "{} cannot be written ({}); playing with a copy of it in memory, "
                        "changes are saved when it can be written again",
                        path, error);
                m_saving = Saving::Retrying;
                m_notice = "Saving paused: " + why + ". Progress is kept and saved when possible.";
            }
            return false;
        }
        case Attempt::CannotCreate:
            logError("store", "cannot create {} ({}); this run keeps settings in memory", path, error);
            runInMemory("no file could be made for the settings");
            return false;
    }
    logError("store", "no usable settings file at {}; this run keeps settings in memory", path);
    runInMemory("no file could be made for the settings");
    return false;
}

bool Store::retrySaving() {
    if (m_saving != Saving::Retrying) return m_unsaved.empty();
    if (!m_dbIsFile) {
        // The file could not be opened for writing before: it may take writes now.
        sqlite3* db = nullptr;
        int rc = SQLITE_OK;
        std::string error;
        if (tryOpen(m_filePath, db, rc, error) != Attempt::Ok) return false;
        if (!adopt(db, true)) return false;  // the copy in memory stays in use
    }
    const bool inTransaction = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    bool ok = inTransaction;
    for (auto it = m_unsaved.begin(); ok && it != m_unsaved.end(); ++it) {
        ok = upsert(it->first, it->second) == SQLITE_DONE;
    }
    if (ok) ok = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    logInfo("store", "saved {} change(s) that waited in memory to {}", m_unsaved.size(), m_filePath);
    m_unsaved.clear();
    m_saving = Saving::ToFile;
    m_notice.clear();
    return true;
}

bool Store::lookup(std::string_view key, Row& row) const {
    if (!m_unsaved.empty()) {
        if (auto it = m_unsaved.find(key); it != m_unsaved.end()) {
            if (const int32_t* i = std::get_if<int32_t>(&it->second)) {
                row.type = SQLITE_INTEGER;
                row.integer = *i;
            } else {
                row.type = SQLITE_TEXT;
                row.text = std::get<std::string>(it->second);
            }
            return true;
        }
    }
    if (!m_select) return false;
    const StatementReset reset{m_select};
    bindText(m_select, 1, key);
    const int rc = sqlite3_step(m_select);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) logWarn("store", "cannot read '{}' ({})", key, sqlite3_errmsg(m_db));
        return false;
    }
    row.type = sqlite3_column_type(m_select, 0);
    if (row.type == SQLITE_INTEGER) {
        row.integer = sqlite3_column_int64(m_select, 0);
    } else if (row.type == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(m_select, 0);
        const int bytes = sqlite3_column_bytes(m_select, 0);
        if (text) row.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
    }
    return true;
}

bool Store::hasKey(std::string_view key) const {
    Row row;
    return lookup(key, row);
}

Store::Kind Store::kindOf(std::string_view key) const {
    Row row;
    if (!lookup(key, row)) return Kind::Absent;
    return row.type == SQLITE_INTEGER ? Kind::Int : Kind::String;
}

void Store::warnKind(std::string_view key, const char* wanted, int storedType, std::string_view fallback) const {
    if (!m_warnedKeys.emplace(key).second) return;
    logWarn("store", "'{}' holds {}, not {}; using {}", key, typeName(storedType), wanted, fallback);
}

int32_t Store::getInt(std::string_view key, int32_t fallback) const {
    Row row;
    if (!lookup(key, row)) return fallback;
    if (row.type != SQLITE_INTEGER) {
        warnKind(key, "an integer", row.type, std::to_string(fallback));
        return fallback;
    }
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (row.integer < kMin || row.integer > kMax) {
        if (m_warnedKeys.emplace(key).second) {
            logWarn("store", "'{}' holds {}, outside 32 bits; using {}", key, row.integer, fallback);
        }
        return fallback;
    }
    return static_cast<int32_t>(row.integer);
}

std::string Store::getString(std::string_view key, std::string_view fallback) const {
    Row row;
    if (!lookup(key, row)) return std::string(fallback);
    if (row.type != SQLITE_TEXT) {
        warnKind(key, "a string", row.type, fmt::format("\"{}\"", fallback));
        return std::string(fallback);
    }
    return std::move(row.text);
}

int Store::upsert(std::string_view key, const Value& value) {
    if (!m_upsert) return SQLITE_MISUSE;
    const StatementReset reset{m_upsert};
    bindText(m_upsert, 1, key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(m_upsert, 2, *i);
    } else {
        bindText(m_upsert, 2, std::get<std::string>(value));
    }
    return sqlite3_step(m_upsert);
}

void Store::write(std::string_view key, Value value) {
    // A key rewritten by the game is worth one more warning if it goes wrong again later.
    if (!m_warnedKeys.empty()) m_warnedKeys.erase(std::string(key));
    switch (m_saving) {
        case Saving::ToFile: {
            const int rc = upsert(key, value);
            if (rc == SQLITE_DONE) return;
            // The value itself stays out of the log: it may be long, and it is kept anyway.
            logWarn("store",
                    "could not save '{}' to {} ({}); keeping changes in memory and retrying with "
                    "each write",
                    key, m_filePath, sqlite3_errmsg(m_db));
            m_unsaved.insert_or_assign(std::string(key), std::move(value));
            m_saving = Saving::Retrying;
            m_notice = "Saving paused: " + reasonFor(rc) + ". Progress is kept and saved when possible.";
            return;
        }
        case Saving::Retrying:
            m_unsaved.insert_or_assign(std::string(key), std::move(value));
            retrySaving();
            return;
        case Saving::Off:
        case Saving::MemoryOnly:
            if (upsert(key, value) != SQLITE_DONE) {
                logWarn("store", "could not keep '{}' in memory ({})", key, m_db ? sqlite3_errmsg(m_db) : "no store");
            }
            return;
    }
}

void Store::setInt(std::string_view key, int32_t value) { write(key, value); }

void Store::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

}  // namespace engine
