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

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

const char* typeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_TEXT: return "a string";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_BLOB: return "a blob";
        default: return "null";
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
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

}  // namespace

Store::Store() { openMemory(); }

Store::Store(const std::string& path, Durability durability) { open(path, durability); }

Store::~Store() {
    if (g_current == this) g_current = nullptr;
    close();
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
    m_warnedKeys.clear();
}

Store::Attempt Store::tryOpen(const std::string& path, Durability durability, std::string& error) {
    const bool memory = path == kMemoryPath;
    if (!memory) {
        std::error_code ec;
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }

    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    auto fail = [&](int code, const std::string& what) {
        error = what.empty() ? std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) : what;
        sqlite3_finalize(m_select);
        sqlite3_finalize(m_upsert);
        m_select = nullptr;
        m_upsert = nullptr;
        sqlite3_close(db);
        return isBusy(code) ? Attempt::Busy : Attempt::Unusable;
    };
    if (rc != SQLITE_OK) return fail(rc, "");
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold a write for a moment; wait rather than fail (milliseconds).
    sqlite3_busy_timeout(db, 2000);

    if (!memory && sqlite3_db_readonly(db, "main") == 1) {
        return fail(SQLITE_READONLY, "the file cannot be written");
    }
    const std::string check = queryText(db, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return fail(rc, "");
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);

    // Check the layout before changing anything, so a file that is not ours is kept as found.
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "");
    rc = sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &m_select, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "");
    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "");

    const std::string mode = queryText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(rc, "");
    if (!memory && mode != "wal") {
        logInfo("store", "{}: write-ahead log unavailable, using journal mode '{}'", path, mode);
    }
    // In WAL mode NORMAL hands every commit to the OS before returning, which a killed process
    // cannot lose; FULL additionally waits for the disk on every commit.
    const char* sync = durability == Durability::PowerLoss ? "PRAGMA synchronous=FULL"
                                                            : "PRAGMA synchronous=NORMAL";
    rc = sqlite3_exec(db, sync, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "");

    m_db = db;
    m_inMemory = memory;
    return Attempt::Ok;
}

void Store::openMemory() {
    std::string error;
    if (tryOpen(kMemoryPath, Durability::ProcessCrash, error) != Attempt::Ok) {
        // Only an out-of-memory machine gets here; every call then answers its default.
        logError("store", "cannot open an in-memory store ({}); settings will not be kept", error);
    }
    m_inMemory = true;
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

bool Store::open(const std::string& path, Durability durability) {
    close();
    m_movedAside.clear();
    m_path = path;
    if (path == kMemoryPath) {
        openMemory();
        return m_db != nullptr;
    }

    // SQLite deletes the -wal of a database it could not read when that connection closes; a hard
    // link keeps the log (which may hold the latest progress) for the moved-aside copy.
    std::error_code ec;
    const RemoveOnExit walLink{path + "-wal.keep"};
    fs::remove(walLink.path, ec);
    if (fs::exists(path + "-wal", ec)) fs::create_hard_link(path + "-wal", walLink.path, ec);

    std::string error;
    Attempt attempt = tryOpen(path, durability, error);
    if (attempt == Attempt::Ok) return true;

    const bool exists = fs::exists(fs::symlink_status(path, ec));
    if (attempt == Attempt::Busy) {
        logError("store", "{} is held by another process ({}); this run keeps settings in memory",
                 path, error);
    } else if (!exists) {
        logError("store", "cannot create {} ({}); this run keeps settings in memory", path, error);
    } else {
        logWarn("store", "{} is not a usable settings database ({}); starting a fresh store", path,
                error);
        if (moveAside(path)) {
            attempt = tryOpen(path, durability, error);
            if (attempt == Attempt::Ok) return true;
        }
        logError("store", "cannot start a fresh store at {} ({}); this run keeps settings in "
                 "memory", path, error);
    }
    openMemory();
    return false;
}

bool Store::findRow(std::string_view key) const {
    if (!m_select) return false;
    bindText(m_select, 1, key);
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logWarn("store", "cannot read '{}' ({})", key, sqlite3_errmsg(m_db));
    return false;
}

bool Store::hasKey(std::string_view key) const {
    const StatementReset reset{m_select};
    return findRow(key);
}

Store::Kind Store::kindOf(std::string_view key) const {
    const StatementReset reset{m_select};
    if (!findRow(key)) return Kind::Absent;
    return sqlite3_column_type(m_select, 0) == SQLITE_INTEGER ? Kind::Int : Kind::String;
}

void Store::warnKind(std::string_view key, const char* wanted, int storedType,
                     std::string_view fallback) const {
    if (!m_warnedKeys.emplace(key).second) return;
    logWarn("store", "'{}' holds {}, not {}; using {}", key, typeName(storedType), wanted,
            fallback);
}

int32_t Store::getInt(std::string_view key, int32_t fallback) const {
    const StatementReset reset{m_select};
    if (!findRow(key)) return fallback;
    const int type = sqlite3_column_type(m_select, 0);
    if (type != SQLITE_INTEGER) {
        warnKind(key, "an integer", type, std::to_string(fallback));
        return fallback;
    }
    const sqlite3_int64 value = sqlite3_column_int64(m_select, 0);
    constexpr sqlite3_int64 kMin = std::numeric_limits<int32_t>::min();
    constexpr sqlite3_int64 kMax = std::numeric_limits<int32_t>::max();
    if (value < kMin || value > kMax) {
        if (m_warnedKeys.emplace(key).second) {
            logWarn("store", "'{}' holds {}, outside 32 bits; using {}", key, value, fallback);
        }
        return fallback;
    }
    return static_cast<int32_t>(value);
}

std::string Store::getString(std::string_view key, std::string_view fallback) const {
    const StatementReset reset{m_select};
    if (!findRow(key)) return std::string(fallback);
    const int type = sqlite3_column_type(m_select, 0);
    if (type != SQLITE_TEXT) {
        warnKind(key, "a string", type, fmt::format("\"{}\"", fallback));
        return std::string(fallback);
    }
    const unsigned char* text = sqlite3_column_text(m_select, 0);
    const int bytes = sqlite3_column_bytes(m_select, 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

bool Store::commitUpsert(std::string_view key) {
    const bool ok = sqlite3_step(m_upsert) == SQLITE_DONE;
    // A key rewritten by the game is worth one more warning if it goes wrong again later.
    if (!m_warnedKeys.empty()) m_warnedKeys.erase(std::string(key));
    return ok;
}

void Store::setInt(std::string_view key, int32_t value) {
    if (!m_upsert) return;
    const StatementReset reset{m_upsert};
    bindText(m_upsert, 1, key);
    sqlite3_bind_int(m_upsert, 2, value);
    if (!commitUpsert(key)) {
        logWarn("store", "could not save '{}' = {} ({})", key, value, sqlite3_errmsg(m_db));
    }
}

void Store::setString(std::string_view key, std::string_view value) {
    if (!m_upsert) return;
    const StatementReset reset{m_upsert};
    bindText(m_upsert, 1, key);
    bindText(m_upsert, 2, value);
    if (!commitUpsert(key)) {
        logWarn("store", "could not save '{}' = \"{}\" ({})", key, value, sqlite3_errmsg(m_db));
    }
}

}  // namespace engine
