#pragma once
// The persistent key-value store behind the game's saved progress and settings: one SQLite file,
// keys are strings, each key holds one value, a 32-bit integer or a string. Nothing is ever
// deleted and there is no flush: every set is committed before it returns.
//
// Opening never fails the game: a file that is not a usable database is renamed to
// "<file>.corrupt-<timestamp>" (with its -wal/-shm files) and a fresh store is started; when even
// that cannot be created the store runs in memory for this run. Each case leaves a log line.
//
// Main thread only; a Store is not shared between threads.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
public:
    // Path that opens a private in-memory database (tests, and the fallback of last resort).
    static constexpr const char* kMemoryPath = ":memory:";

    // How far a committed write is guaranteed to survive.
    enum class Durability {
        ProcessCrash,  // survives a crash or kill of the game; the OS writes it out (default)
        PowerLoss,     // also survives a power cut: every write waits for the disk (fsync)
    };

    // Starts as an empty in-memory store, so a Store is usable before open().
    Store();
    // Opens the database at path (see open()).
    explicit Store(const std::string& path, Durability durability = Durability::ProcessCrash);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Closes any open database and opens the one at path, creating its folders and the file as
    // needed; kMemoryPath opens a fresh in-memory one. Returns true when the requested database
    // is in use, false when the store fell back to memory (the store still works either way).
    bool open(const std::string& path, Durability durability = Durability::ProcessCrash);

    // The path the store was asked to open (kMemoryPath for an in-memory store).
    const std::string& path() const { return m_path; }
    // True when the data lives only in this process (asked for, or the fallback).
    bool inMemory() const { return m_inMemory; }
    // Where the last unusable database file was moved to by open(); empty when none was.
    const std::string& movedAsidePath() const { return m_movedAside; }

    // True when the key holds a value of either kind.
    bool hasKey(std::string_view key) const;
    // What a key holds (the console prints integers and strings differently).
    enum class Kind { Absent, Int, String };
    Kind kindOf(std::string_view key) const;

    // The integer under key; fallback when absent or when the key holds a string (logged).
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    // Stores an integer under key, replacing whatever the key held.
    void setInt(std::string_view key, int32_t value);

    // The string under key; fallback when absent or when the key holds an integer (logged).
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    // Stores a string under key (bytes kept as given), replacing whatever the key held.
    void setString(std::string_view key, std::string_view value);

    // The store the game reads and writes: the one passed to setCurrent(), else a process-wide
    // in-memory store (so code and tests that never open a file still run).
    static Store& current();
    // Makes store the current one; nullptr goes back to the in-memory default. A store that is
    // destroyed while current is unset automatically.
    static void setCurrent(Store* store);

private:
    enum class Attempt { Ok, Unusable, Busy };

    Attempt tryOpen(const std::string& path, Durability durability, std::string& error);
    void openMemory();
    void close();
    bool moveAside(const std::string& path);
    // Runs the select for key; true with the statement on its row when the key exists.
    bool findRow(std::string_view key) const;
    // Steps the upsert whose key and value are bound; false when the write did not commit.
    bool commitUpsert(std::string_view key);
    // Logs a kind mismatch once per key, so a value read every frame does not flood the log.
    void warnKind(std::string_view key, const char* wanted, int storedType,
                  std::string_view fallback) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;  // kept and reused: lookups happen every frame
    sqlite3_stmt* m_upsert = nullptr;
    std::string m_path = kMemoryPath;
    std::string m_movedAside;
    bool m_inMemory = true;
    mutable std::unordered_set<std::string> m_warnedKeys;
};

}  // namespace engine
