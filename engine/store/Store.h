#pragma once
// The persistent key-value store behind the game's saved progress and settings: one SQLite file,
// keys are strings, each key holds one value, a 32-bit integer or a string. Nothing is ever
// deleted and there is no flush: every set is committed before it returns, or kept in memory and
// retried with the next write when the file cannot take it.
//
// Opening never fails the game and never throws the player's progress away:
// - a file SQLite reports as corrupt or not a database is renamed to "<file>.corrupt-<timestamp>"
//   (with its -wal/-shm files) and a fresh store is started;
// - someone else's database (or a folder) in its place is kept as found and the store is started
//   beside it as "<stem>-store<ext>";
// - a file that cannot be written (disk full, I/O errors, something in the way of its -wal) is
//   kept; its content is copied into memory, changes wait there and are retried with each write;
// - a read-only file, folder or mount is read into memory; this run's changes stay in memory;
// - a file held by another copy of the game, or no file at all, leaves an in-memory store.
// Each case leaves a log line, and notice() has a sentence for the player while progress is not
// being saved.
//
// Main thread only; a Store is not shared between threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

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

    // Where writes go.
    enum class Saving {
        ToFile,      // every write is committed to the file before the call returns
        Retrying,    // the file cannot take writes now: they wait in memory, retried with each write
        Off,         // this run's changes stay in memory (read-only, held elsewhere, unreadable)
        MemoryOnly,  // an in-memory store was asked for; nothing is meant to be saved
    };

    // Starts as an empty in-memory store, so a Store is usable before open().
    Store();
    // Opens the database at path (see open()).
    explicit Store(const std::string& path, Durability durability = Durability::ProcessCrash);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Closes any open database and opens the one at path, creating its folders and the file as
    // needed; kMemoryPath opens a fresh in-memory one. Returns true when the store runs as asked
    // (writes reach a file, or the in-memory store that was asked for), false when it fell back to
    // memory for some or all of this run (it still works either way).
    bool open(const std::string& path, Durability durability = Durability::ProcessCrash);

    // The path the store was asked to open (kMemoryPath for an in-memory store).
    const std::string& path() const { return m_path; }
    // The file the store reads and saves to: path(), or the name beside it when path() holds
    // something that is not ours; kMemoryPath when no file is in use.
    const std::string& filePath() const { return m_filePath; }
    // True when reads come from memory rather than from the file (asked for, or a fallback).
    bool inMemory() const { return !m_dbIsFile; }
    // Where writes go now.
    Saving saving() const { return m_saving; }
    // Writes that wait in memory for the file (Saving::Retrying).
    std::size_t unsavedCount() const { return m_unsaved.size(); }
    // One sentence for the player while progress is not being saved; empty otherwise.
    const std::string& notice() const { return m_notice; }
    // Where the last unusable database file was moved to by open(); empty when none was.
    const std::string& movedAsidePath() const { return m_movedAside; }

    // Tries again to write what waits in memory (every write also does); true when nothing is
    // left waiting.
    bool retrySaving();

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
    using Value = std::variant<int32_t, std::string>;
    // What one attempt to open a file as the store found.
    enum class Attempt { Ok, Corrupt, Foreign, Busy, ReadOnly, CannotWrite, CannotCreate };
    // A row as read: its SQLite type and value.
    struct Row {
        int type = 0;
        int64_t integer = 0;
        std::string text;
    };

    // Opens path read-write as the store; on Ok, db is the connection, ready for use.
    Attempt tryOpen(const std::string& path, sqlite3*& db, int& rc, std::string& error);
    bool openFile(const std::string& path, int depth);
    // Reads a file that cannot be written into a fresh in-memory database; false when unreadable.
    bool loadCopy(const std::string& path, std::string& error);
    void openMemory();
    // Makes db the connection reads and writes go to, with its statements prepared.
    bool adopt(sqlite3* db, bool isFile);
    void close();
    // Before the store closes: a last try at the writes waiting in memory, an error line if it fails.
    void giveUpUnsaved();
    bool moveAside(const std::string& path);
    // Runs as a fallback: saving is off for this run, for the reason given.
    void runInMemory(const std::string& reason);
    // The value under key, from the writes waiting in memory, else the database.
    bool lookup(std::string_view key, Row& row) const;
    void write(std::string_view key, Value value);
    // Steps the upsert of one value; the SQLite result code.
    int upsert(std::string_view key, const Value& value);
    // Logs a kind mismatch once per key, so a value read every frame does not flood the log.
    void warnKind(std::string_view key, const char* wanted, int storedType, std::string_view fallback) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;  // kept and reused: lookups happen every frame
    sqlite3_stmt* m_upsert = nullptr;
    bool m_dbIsFile = false;
    Saving m_saving = Saving::MemoryOnly;
    Durability m_durability = Durability::ProcessCrash;
    std::string m_path = kMemoryPath;
    std::string m_filePath = kMemoryPath;
    std::string m_movedAside;
    std::string m_notice;
    // Writes the file has not taken yet, newest value per key (Saving::Retrying).
    std::map<std::string, Value, std::less<>> m_unsaved;
    mutable std::unordered_set<std::string> m_warnedKeys;
};

}  // namespace engine
