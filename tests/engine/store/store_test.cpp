/*
 * Checks the settings store from the outside, through its public calls, its log lines and the
 * files it leaves on disk. The first tests use stores in memory for keys, kinds, defaults and the
 * current store; the StoreFileTest ones work in a temporary folder and usually prepare a file,
 * open a store on it, then reopen it to see what really reached the disk. Faults come from killed
 * processes, damaged bytes, file modes or a FaultScope. Blocks inside the tests matter: a store
 * must be closed at the end of its block before the files are compared or opened again.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fault_vfs.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Store;

namespace {

// A private folder per test, removed afterwards.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dino-store-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string itself, so the real name is known only after
        // this call. A failure here is fatal and keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        fs::remove_all(m_dir, ec);
    }
    std::string file(const std::string& name = "prefs.db") const { return (m_dir / name).string(); }
    // Every file in the folder whose name starts with the prefix (the moved-aside copies).
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            // Only direct entries of m_dir are looked at, not those in subfolders.
            if (name.rfind(prefix, 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    fs::path m_dir;
};

// Binary mode keeps the bytes exact for the before and after comparisons. A file that cannot be
// opened gives an empty string and no error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Level, tag and text must all match on the same line; the text may stand anywhere in the message.
bool hasLine(const LogCapture& log, LogLevel level, const std::string& text) {
    for (const auto& line : log.lines()) {
        const bool matches = line.message.find(text) != std::string::npos;
        if (line.level == level && line.tag == "store" && matches) return true;
    }
    return false;
}

// Used as keys as well as values, so the entries must stay distinct or one would overwrite
// another. The text with the NUL byte gives its length, 3 + 1 + 6 = 10, because a plain C string
// would end after "nul".
const std::vector<std::string> kAwkwardText = {
    "",
    "plain",
    "it's",
    "say \"hi\"",
    "a;b;c",
    "x'); DROP TABLE prefs; --",
    "1 OR 1=1",
    "?1",
    "%s %d {}",
    "dino\xE2\x80\x94\xE6\x81\x90\xE7\xAB\x9C",
    std::string("nul\0inside", 10),
    std::string(5000, 'z'),
};

}  // namespace

TEST(Store, MissingKeysGiveTheDefaults) {
    Store store;
    EXPECT_FALSE(store.hasKey("coins"));
    EXPECT_EQ(store.getInt("coins"), 0);
    EXPECT_EQ(store.getInt("LastShownMGIndex", -1), -1);
    EXPECT_EQ(store.getString("rated"), "");
    EXPECT_EQ(store.getString("IsRated", "false"), "false");
    EXPECT_FALSE(store.hasKey("coins")) << "reading with a default must not create the key";
}

TEST(Store, IntegersRoundTripAcrossTheWholeRange) {
    Store store;
    for (int32_t value : {0, 1, -1, 2, 1000, -123456, INT32_MAX, INT32_MIN, INT32_MAX - 1}) {
        store.setInt("n", value);
        EXPECT_TRUE(store.hasKey("n"));
        EXPECT_EQ(store.getInt("n"), value);
        // 77 is not among the values tried, so getting the default back would show up.
        EXPECT_EQ(store.getInt("n", 77), value) << "a stored value wins over the default";
    }
}

TEST(Store, KeysAndValuesAreStoredLiterally) {
    Store store;
    // Everything is written before anything is read, so a key that is mistaken for another one
    // shows as an overwritten value. The integers run from -5 for index 0 to 6 for index 11.
    for (size_t i = 0; i < kAwkwardText.size(); ++i) {
        const std::string& text = kAwkwardText[i];
        store.setString(text, text);
        store.setInt("int:" + text, static_cast<int32_t>(i) - 5);
    }
    for (size_t i = 0; i < kAwkwardText.size(); ++i) {
        const std::string& text = kAwkwardText[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_TRUE(store.hasKey(text));
        EXPECT_EQ(store.getString(text, "unset"), text);
        EXPECT_EQ(store.getInt("int:" + text), static_cast<int32_t>(i) - 5);
    }
    // Keys that differ only inside the SQL-looking text are distinct keys.
    EXPECT_FALSE(store.hasKey("x"));
    // This key would exist if the one with the NUL byte had been cut off at that byte.
    EXPECT_FALSE(store.hasKey("nul"));
    EXPECT_EQ(store.getString("1 OR 1=2", "absent"), "absent");
}

TEST(Store, AKeyHoldsOneValueOfOneKind) {
    Store store;
    store.setInt("k", 5);
    // Writing a string over an integer replaces both the value and its kind; no integer stays
    // readable under the same key.
    store.setString("k", "007");
    EXPECT_EQ(store.getString("k"), "007") << "a string of digits stays a string";

    // Starts after the matching reads, so the count below covers only the three mismatched ones.
    LogCapture log;
    EXPECT_EQ(store.getInt("k"), 0);
    // A mismatch gives the caller's default, just as a missing key would, and the stored string is
    // not converted to 7.
    EXPECT_EQ(store.getInt("k", 9), 9);
    EXPECT_EQ(store.getInt("k", 9), 9);
    ASSERT_EQ(log.lines().size(), 1u) << "a mismatch read every frame is logged once";
    EXPECT_TRUE(hasLine(log, LogLevel::Warn, "'k' holds a string, not an integer"));

    store.setInt("k", -3);
    EXPECT_EQ(store.getInt("k"), -3);
    EXPECT_EQ(store.getString("k", "fallback"), "fallback");
    EXPECT_EQ(store.getString("k"), "");
    EXPECT_TRUE(hasLine(log, LogLevel::Warn, "'k' holds an integer, not a string"));
}

TEST(Store, InMemoryStoresAreSeparate) {
    Store a;
    Store b(Store::kMemoryPath);
    a.setInt("coins", 10);
    EXPECT_TRUE(a.inMemory());
    EXPECT_TRUE(b.inMemory());
    EXPECT_FALSE(b.hasKey("coins"));
}

TEST(Store, CurrentStoreFollowsSetCurrentAndDestruction) {
    // This fallback belongs to the whole process and outlives the test, hence a key that no other
    // test here uses.
    Store& fallback = Store::current();
    fallback.setInt("current-test", 1);
    {
        Store mine;
        // Nothing in this block resets the current store; leaving the block destroys it, and that
        // alone must bring back the fallback.
        Store::setCurrent(&mine);
        EXPECT_EQ(&Store::current(), &mine);
        Store::current().setInt("current-test", 2);
        EXPECT_EQ(mine.getInt("current-test"), 2);
    }
    EXPECT_EQ(&Store::current(), &fallback) << "a destroyed store must not stay current";
    EXPECT_EQ(Store::current().getInt("current-test"), 1);

    Store other;
    Store::setCurrent(&other);
    // Null also selects the fallback, here while the other store is still alive.
    Store::setCurrent(nullptr);
    EXPECT_EQ(&Store::current(), &fallback);
}

TEST_F(StoreFileTest, ValuesSurviveReopeningAndFoldersAreCreated) {
    // None of the folders a, b and c exists yet, so open() has to create the whole chain.
    const std::string path = file("a/b/c/prefs.db");
    {
        Store store;
        LogCapture log;
        ASSERT_TRUE(store.open(path));
        EXPECT_FALSE(store.inMemory());
        EXPECT_TRUE(log.lines().empty()) << "a clean first start logs nothing alarming";
        store.setInt("coins", 1500);
        store.setInt("Shield", -1);
        for (const std::string& text : kAwkwardText) store.setString("s:" + text, text);
    }
    Store store(path);
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.getInt("coins"), 1500);
    // The default 2 differs from the stored -1, so a lost value cannot pass unnoticed.
    EXPECT_EQ(store.getInt("Shield", 2), -1);
    for (const std::string& text : kAwkwardText) EXPECT_EQ(store.getString("s:" + text, "?"), text);
}

TEST_F(StoreFileTest, UsesWriteAheadLogging) {
    const std::string path = file();
    Store store(path);
    store.setInt("coins", 1);
    sqlite3* db = nullptr;
    // A second connection is used because write-ahead logging is recorded in the database file, so
    // any reader sees which mode the store chose.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The game may be killed at any moment (task switcher, crash): whatever a set call returned from
// must be there on the next start, including writes still sitting in the write-ahead log.
TEST_F(StoreFileTest, WritesSurviveAKilledProcess) {
    const std::string path = file("data/prefs.db");
    constexpr int kCount = 3000;  // enough pages to pass an automatic checkpoint on the way
    int pipeFds[2] = {-1, -1};
    // Through the pipe the child tells when its writes have returned; without it the parent could
    // kill too early and blame the store.
    ASSERT_EQ(pipe(pipeFds), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        Store store(path);
        // The values run from -1000 for n0 to 2999 * 7 - 1000 = 19993 for the last key, and none
        // is INT32_MIN, which the check below uses as the default for a missing key.
        for (int i = 0; i < kCount; ++i) store.setInt("n" + std::to_string(i), i * 7 - 1000);
        store.setInt("coins", INT32_MAX);
        store.setString("IsRated", "true");
        store.setInt("coins", 4242);  // the last write before the kill replaces the earlier one
        const char done = 'k';
        // _exit ends the child at once, without running the test program's own exit handlers a
        // second time.
        if (write(pipeFds[1], &done, 1) != 1) _exit(2);
        // The child must never leave this block, or the store's destructor would close the file in
        // good order and the test would prove nothing about a kill. The loop is there because
        // pause() returns after a handled signal.
        for (;;) pause();
    }

    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking forever.
    close(pipeFds[1]);
    char got = 0;
    const ssize_t n = read(pipeFds[0], &got, 1);
    // The kill and the wait come before the assertions, so a failed check does not leave a child
    // behind. Once waitpid returns, the child's file locks are gone too.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_EQ(n, 1) << "the child did not finish its writes";
    // Confirms that the child really was killed, and did not end on its own through _exit(2).
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    Store store(path);
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.getInt("coins"), 4242);
    EXPECT_EQ(store.getString("IsRated"), "true");
    // Misses are counted so that a broken store gives one failure and not thousands.
    int missing = 0;
    for (int i = 0; i < kCount; ++i) {
        if (store.getInt("n" + std::to_string(i), INT32_MIN) != i * 7 - 1000) ++missing;
    }
    EXPECT_EQ(missing, 0);
}

namespace {

// Ways a settings file can be unusable at start-up; each prepares the path in the folder.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& path)> make;
};

// The fixed seed gives the same bytes on every run, so a failure can be repeated. A shorter result
// is the beginning of a longer one.
std::string randomBytes(size_t count) {
    std::mt19937 rng(1234);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// 400 values of 300 bytes make at least 120000 bytes, well past the offsets that the cases below
// cut or overwrite. The store is closed on return, so the file can then be changed by hand.
void makeFullStore(const fs::path& path) {
    Store store(path.string());
    for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(300, 'v'));
}

}  // namespace

TEST_F(StoreFileTest, UnusableFilesAreMovedAsideAndAFreshStoreStarts) {
    const std::vector<BadFileCase> cases = {
        {"garbage", [](const fs::path& p) { writeAll(p, randomBytes(10000)); }},
        {"text file", [](const fs::path& p) { writeAll(p, "coins=100\nShield=2\n"); }},
        {"truncated database",
         [](const fs::path& p) {
             makeFullStore(p);
             // Cuts the file at 12388 bytes, so it ends 100 bytes into a 4096-byte block.
             fs::resize_file(p, 3 * 4096 + 100);
         }},
        {"damaged pages",
         [](const fs::path& p) {
             makeFullStore(p);
             std::string bytes = readAll(p);
             // Overwrites bytes 8192 to 11191 and leaves the start of the file intact, so the file
             // still looks like a database until the damaged part is read.
             for (size_t i = 2 * 4096; i < 2 * 4096 + 3000; ++i) bytes[i] = '\x5a';
             writeAll(p, bytes);
         }},
        {"garbage with garbage side files",
         [](const fs::path& p) {
             writeAll(p, randomBytes(5000));
             writeAll(p.string() + "-wal", randomBytes(3000));
             writeAll(p.string() + "-shm", randomBytes(32768));
         }},
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const BadFileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so moved copies and side files of one case cannot be taken
        // for those of another.
        const fs::path path = m_dir / ("case-" + std::to_string(i)) / "prefs.db";
        fs::create_directories(path.parent_path());
        c.make(path);
        // Taken before the store opens the file, since the copy moved aside is compared with it
        // byte by byte.
        const std::string before = readAll(path);
        const bool hadWal = fs::exists(path.string() + "-wal");

        Store store;
        LogCapture log;
        EXPECT_TRUE(store.open(path.string()));
        EXPECT_FALSE(store.inMemory());
        EXPECT_TRUE(hasLine(log, LogLevel::Warn, "not a usable settings database"));
        EXPECT_TRUE(hasLine(log, LogLevel::Warn, "moved the unusable store"));

        // key1 was in the file for the two cases built by makeFullStore, so finding it would mean
        // old content was carried over.
        EXPECT_FALSE(store.hasKey("key1")) << "the new store starts empty";
        store.setInt("coins", 12);
        EXPECT_EQ(store.getInt("coins"), 12);

        const std::string aside = store.movedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fs::path(aside).parent_path(), path.parent_path());
        EXPECT_EQ(fs::path(aside).filename().string().rfind("prefs.db.corrupt-", 0), 0u) << aside;
        ASSERT_TRUE(fs::exists(aside));
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary bytes.
        EXPECT_TRUE(readAll(aside) == before) << "the bad file is kept as it was";
        if (hadWal) {
            EXPECT_TRUE(fs::exists(aside + "-wal")) << "the log of the bad file is kept with it";
        }
        EXPECT_FALSE(fs::exists(path.string() + "-wal.keep"));

        // The fresh file is a proper store: it reopens with its value and without complaint.
        store.open(Store::kMemoryPath);
        LogCapture second;
        Store again(path.string());
        EXPECT_EQ(again.getInt("coins"), 12);
        EXPECT_FALSE(hasLine(second, LogLevel::Warn, "not a usable"));
    }
}

TEST_F(StoreFileTest, RepeatedRecoveriesKeepEveryBadCopy) {
    const std::string path = file();
    for (int i = 0; i < 3; ++i) {
        // Overwrites the fresh store that the previous round left at the same path. The copies are
        // made in quick succession and still need different names, or fewer than three would
        // remain.
        writeAll(path, randomBytes(2000 + static_cast<size_t>(i)));
        LogCapture log;
        Store store(path);
        EXPECT_FALSE(store.inMemory());
    }
    EXPECT_EQ(filesStartingWith("prefs.db.corrupt-").size(), 3u);
}

TEST_F(StoreFileTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    // A plain file where the folder should be: neither the folder nor the database can be made.
    writeAll(m_dir / "blocker", "not a folder");
    const std::string path = file("blocker/prefs.db");
    Store store;
    LogCapture log;
    EXPECT_FALSE(store.open(path));
    EXPECT_TRUE(store.inMemory());
    EXPECT_TRUE(hasLine(log, LogLevel::Error, "keeps settings in memory"));
    store.setInt("coins", 5);
    EXPECT_EQ(store.getInt("coins"), 5);
    // The file standing in the folder's place must not be replaced or moved to make room.
    EXPECT_EQ(readAll(m_dir / "blocker"), "not a folder");
}

// A second copy of the game holding the file is not corruption: the file must be left alone.
TEST_F(StoreFileTest, ALockedFileIsNotMovedAside) {
    const std::string path = file();
    {
        Store writer(path);
        // Creates the prefs table that the holder's INSERT below needs, and a value to look for
        // afterwards.
        writer.setInt("coins", 99);
    }

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // With locking_mode=EXCLUSIVE the lock taken by the transaction is kept after COMMIT, until
    // the connection closes, so the store meets a locked file for as long as the holder is open.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT INTO prefs (key, value) VALUES ('held', 1); COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    {
        Store store;
        LogCapture log;
        EXPECT_FALSE(store.open(path));
        EXPECT_TRUE(store.inMemory());
        EXPECT_TRUE(hasLine(log, LogLevel::Error, "held by another process"));
        EXPECT_TRUE(store.movedAsidePath().empty());
    }
    // Releases the lock; only now can the file be opened normally again.
    sqlite3_close(holder);

    EXPECT_TRUE(filesStartingWith("prefs.db.corrupt-").empty());
    Store store(path);
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.getInt("coins"), 99);
    EXPECT_EQ(store.getInt("held"), 1);
}

namespace {

// A store with progress in it, closed again, as a player leaves it.
void seedProgress(const std::string& path) {
    Store store(path);
    // A fatal assertion in a helper ends only the helper, so the calling test would go on with an
    // unseeded file and fail there as well.
    ASSERT_EQ(store.saving(), Store::Saving::ToFile);
    store.setInt("coins", 123456);
    store.setInt("Shield", 3);
    store.setString("dino4", "true");
}

void expectProgress(const Store& store) {
    EXPECT_EQ(store.getInt("coins"), 123456);
    // The default 2 differs from the seeded 3, so a missing Shield is noticed.
    EXPECT_EQ(store.getInt("Shield", 2), 3);
    EXPECT_EQ(store.getString("dino4"), "true");
}

// A value long enough that a log line quoting it would stand out.
const std::string kLongValue = "long-value:" + std::string(3000, 'q');

// Unlike hasLine this looks at lines of every level and tag, since a value must not be quoted
// anywhere.
bool logQuotes(const LogCapture& log, const std::string& text) {
    for (const auto& line : log.lines()) {
        if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// Disk full or failing: nothing the player had is lost, changes wait in memory and reach the file
// with the first write after the disk recovers.
TEST_F(StoreFileTest, AFullOrFailingDiskKeepsProgressAndSavesItLater) {
    struct Case {
        const char* name;
        bool seeded;                                      // the file holds progress before the fault
        std::function<void(const std::string&)> prepare;  // after seeding, before the fault
        testing_vfs::Faults faults;                       // the fault (its folder is filled in below)
        bool faultBeforeOpen;                             // at start-up, or only once the game runs
    };
    auto rollbackJournal = [](const std::string& path) {
        // An older store without the write-ahead log: switching it on is a write.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Writes the older journal mode into the file, so a store that turns on write-ahead
        // logging has to change the file while the disk is already full.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    const std::vector<Case> cases = {
        {"disk fills up during play", true, nullptr, {.under = "", .diskFull = true}, false},
        {"disk starts failing during play", true, nullptr, {.under = "", .ioErrors = true}, false},
        {"full disk at start-up", true, rollbackJournal, {.under = "", .diskFull = true}, true},
        {"full disk at the very first start", false, nullptr, {.under = "", .diskFull = true}, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / ("case-" + std::to_string(i));
        fs::create_directories(folder);
        const std::string path = (folder / "settings.db").string();
        if (c.seeded) seedProgress(path);
        if (c.prepare) c.prepare(path);

        testing_vfs::Faults faults = c.faults;
        faults.under = folder.string();
        // Created even when the fault comes later, because SQLite picks the file layer when a
        // connection opens. A store opened before the layer is installed would never meet the
        // faults set afterwards.
        testing_vfs::FaultScope disk(c.faultBeforeOpen ? faults : testing_vfs::Faults{});
        LogCapture log;
        {
            Store store(path);
            if (!c.faultBeforeOpen) {
                EXPECT_EQ(store.saving(), Store::Saving::ToFile);
                disk.set(faults);
            }
            if (c.seeded) expectProgress(store);
            store.setInt("coins", 777);
            store.setString("note", kLongValue);
            store.setInt("Shield", 1);
            // Retrying means that the changes wait in memory and another attempt will follow,
            // unlike Off, where nothing is written to the file during this run.
            EXPECT_EQ(store.saving(), Store::Saving::Retrying);
            EXPECT_EQ(store.getInt("coins"), 777) << "the game reads back what it wrote";
            EXPECT_EQ(store.getString("note"), kLongValue);
            EXPECT_EQ(store.kindOf("coins"), Store::Kind::Int);
            EXPECT_GE(store.unsavedCount(), 2u);
            EXPECT_NE(store.notice().find("Saving paused"), std::string::npos) << store.notice();
            EXPECT_TRUE(store.movedAsidePath().empty());

            disk.set({});
            // One write to another key is enough to bring the waiting ones along: the count drops
            // to 0, and the reopened store below finds coins, note and Shield as well.
            store.setString("dino4", "false");
            EXPECT_EQ(store.saving(), Store::Saving::ToFile) << "the next write after the fault saves";
            EXPECT_EQ(store.unsavedCount(), 0u);
            EXPECT_TRUE(store.notice().empty());
            EXPECT_FALSE(store.inMemory());
        }
        // Ten letters from the middle of the value are searched for, so a shortened quote is
        // caught too.
        EXPECT_FALSE(logQuotes(log, "qqqqqqqqqq")) << "a failed write is never logged with its value";
        // Either wording will do, as the cases meet the fault at different steps.
        EXPECT_TRUE(hasLine(log, LogLevel::Warn, "cannot") || hasLine(log, LogLevel::Warn, "could not"));
        EXPECT_TRUE(filesStartingWith("settings.db.corrupt-").empty());
        // filesStartingWith lists only m_dir itself, while this store lives one level down, so its
        // own folder is searched here.
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
        }

        Store again(path);
        EXPECT_EQ(again.saving(), Store::Saving::ToFile);
        EXPECT_EQ(again.getInt("coins"), 777);
        EXPECT_EQ(again.getInt("Shield"), 1);
        EXPECT_EQ(again.getString("note"), kLongValue);
        EXPECT_EQ(again.getString("dino4"), "false");
    }
}

// A file that cannot even be read is kept as it is; this run plays on a blank store in memory and
// writes nothing over the file, so the progress is all there once the disk recovers.
TEST_F(StoreFileTest, AnUnreadableFileIsKeptAndNotOverwritten) {
    const std::string path = file("settings.db");
    seedProgress(path);
    const std::string before = readAll(path);
    {
        // Set before the store opens, so even the first read of the file fails.
        testing_vfs::FaultScope disk({.under = m_dir.string(), .ioErrors = true});
        LogCapture log;
        Store store;
        EXPECT_FALSE(store.open(path));
        EXPECT_EQ(store.saving(), Store::Saving::Off);
        EXPECT_NE(store.notice().find("cannot be saved"), std::string::npos) << store.notice();
        EXPECT_TRUE(hasLine(log, LogLevel::Error, "it is kept as it is"));
        store.setInt("coins", 5);
        EXPECT_EQ(store.getInt("coins"), 5);
        // The disk works again from here, yet saving must stay Off: the store never saw the old
        // progress, and writing its blank state would destroy it.
        disk.set({});
        store.setInt("coins", 6);
        EXPECT_EQ(store.saving(), Store::Saving::Off) << "a blank store is never written over the file";
    }
    // Read after the FaultScope and the store are gone, so this also covers anything closing the
    // store might have written.
    EXPECT_TRUE(readAll(path) == before);
    EXPECT_TRUE(filesStartingWith("settings.db.corrupt-").empty());
    Store again(path);
    expectProgress(again);
}

// Read-only file, folder or mount: play with the saved progress, keep new progress in memory and
// say that it cannot be saved. Made with file modes where they apply; root ignores modes, so there
// the file layer reports read-only as a read-only mount would.
TEST_F(StoreFileTest, ReadOnlyFilesAndFoldersPlayWithTheSavedProgress) {
    struct Case {
        const char* name;
        bool file;
        bool folder;
    };
    const bool root = geteuid() == 0;
    for (const Case& c : {Case{"read-only file", true, false}, Case{"read-only folder", false, true},
                          Case{"read-only mount", true, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / c.name;
        fs::create_directories(folder);
        const std::string path = (folder / "settings.db").string();
        seedProgress(path);
        const std::string before = readAll(path);
        {
            // Filled only when running as root. A FaultScope cannot be copied or moved, so emplace
            // builds it in place; declared before the store, it is destroyed after it, and closing
            // still meets the read-only folder.
            std::optional<testing_vfs::FaultScope> emulated;
            if (root) {
                emulated.emplace(
                    testing_vfs::Faults{.under = folder.string(), .readOnlyFiles = c.file, .readOnlyFolder = c.folder});
            } else {
                if (c.file) {
                    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
                }
                if (c.folder) {
                    // Without write permission on the folder no file can be created or deleted in
                    // it, side files of the database included, although the database file itself
                    // stays writable.
                    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
                }
            }
            LogCapture log;
            Store store;
            EXPECT_FALSE(store.open(path));
            EXPECT_EQ(store.saving(), Store::Saving::Off);
            EXPECT_NE(store.notice().find("cannot be saved"), std::string::npos) << store.notice();
            EXPECT_NE(store.notice().find("read-only"), std::string::npos) << store.notice();
            EXPECT_FALSE(hasLine(log, LogLevel::Warn, "not a usable settings database"));
            expectProgress(store);
            store.setInt("coins", 1);
            store.setString("dino5", "true");
            EXPECT_EQ(store.getInt("coins"), 1) << "new progress is kept for this run";
            EXPECT_EQ(store.getString("dino5"), "true");
            // Gives the modes back so that the store can be reopened normally below and TearDown
            // can delete the folder.
            chmod(folder.c_str(), 0755);
            chmod(path.c_str(), 0644);
        }
        // The two changes made in this run must not have reached the file, not even when the store
        // closed.
        EXPECT_TRUE(readAll(path) == before) << "the read-only file is left as it was";
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
        }
        Store again(path);
        expectProgress(again);
        EXPECT_FALSE(again.hasKey("dino5"));
    }
}

// Another program's database, or a folder, where the settings file should be: it is kept exactly
// as found and the store lives beside it.
TEST_F(StoreFileTest, SomeoneElsesFilesAreKeptAsFound) {
    // Returns a maker for a file with the given SQL. Only the pointer is captured, so the SQL must
    // be a string literal, which lives as long as the program.
    auto database = [](const char* sql) {
        return [sql](const fs::path& p) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
    };
    const std::vector<BadFileCase> cases = {
        {"another program's tables",
         database("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)")},
        {"a prefs table of another layout", database("CREATE TABLE prefs (a INTEGER, b INTEGER, c INTEGER)")},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const BadFileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / ("case-" + std::to_string(i));
        fs::create_directories(folder);
        const fs::path path = folder / "settings.db";
        c.make(path);
        const bool isFile = fs::is_regular_file(path);
        const std::string before = isFile ? readAll(path) : std::string();
        {
            LogCapture log;
            Store store;
            EXPECT_TRUE(store.open(path.string()));
            EXPECT_EQ(store.saving(), Store::Saving::ToFile);
            // The name beside it is built from the original one: settings.db becomes
            // settings-store.db in the same folder.
            EXPECT_EQ(store.filePath(), (folder / "settings-store.db").string());
            EXPECT_TRUE(hasLine(log, LogLevel::Warn, "keeping it as it is"));
            EXPECT_TRUE(store.movedAsidePath().empty());
            store.setInt("coins", 40);
        }
        if (isFile) {
            // Comparing whole files also catches small edits such as switching the journal mode,
            // which changes the database header.
            EXPECT_TRUE(readAll(path) == before) << "not one byte of the foreign file changes";
        } else {
            EXPECT_TRUE(fs::is_directory(path / "inside"));
        }
        // Opened with the original path, not the one beside it: the store has to find its way
        // there again by itself.
        Store again(path.string());
        EXPECT_EQ(again.getInt("coins"), 40) << "the next start finds the store beside it again";
        EXPECT_TRUE(filesStartingWith("settings.db.corrupt-").empty());
    }
}

// A folder where the write-ahead log should go is not the database's fault: the database is
// read and kept, and saving resumes once the folder is gone.
TEST_F(StoreFileTest, AFolderInTheWayOfTheLogKeepsTheStore) {
    const std::string path = file("settings.db");
    seedProgress(path);
    // The log of settings.db has to be called settings.db-wal, and a folder of that name keeps
    // SQLite from creating it.
    fs::create_directories(path + "-wal");
    {
        LogCapture log;
        Store store(path);
        EXPECT_TRUE(store.movedAsidePath().empty());
        expectProgress(store);
        // Nothing has been written yet; the obstacle is already noticed while opening, and the
        // saved progress can still be read.
        EXPECT_EQ(store.saving(), Store::Saving::Retrying);
        EXPECT_NE(store.notice().find("settings.db-wal"), std::string::npos) << store.notice();
        store.setInt("coins", 9);
        EXPECT_EQ(store.saving(), Store::Saving::Retrying);
        fs::remove(path + "-wal");
        // A single write after the obstacle is gone must also carry the earlier coins value, which
        // the reopened store then shows as 9.
        store.setInt("Shield", 4);
        EXPECT_EQ(store.saving(), Store::Saving::ToFile);
    }
    EXPECT_TRUE(filesStartingWith("settings.db.corrupt-").empty());
    Store again(path);
    EXPECT_EQ(again.getInt("coins"), 9);
    EXPECT_EQ(again.getInt("Shield"), 4);
    EXPECT_EQ(again.getString("dino4"), "true");
}

// Closing the store is one more chance for what waits in memory: saved when the disk has room
// again, else an error line says how many changes are lost.
TEST_F(StoreFileTest, ClosingTriesTheWaitingWritesOnceMore) {
    const std::string path = file("settings.db");
    seedProgress(path);
    // Declared outside the blocks, so the faults can change between and during the two stores
    // while the layer stays in place.
    testing_vfs::FaultScope disk({.under = m_dir.string(), .diskFull = true});
    {
        Store store(path);
        store.setInt("coins", 1);
        ASSERT_EQ(store.saving(), Store::Saving::Retrying);
        // The store's destructor runs at the end of this block and is the only thing left that can
        // save the waiting value.
        disk.set({});  // room again, but no further write comes
    }
    {
        Store store(path);
        EXPECT_EQ(store.getInt("coins"), 1);
        disk.set({.under = m_dir.string(), .diskFull = true});
        // The disk is full again, so this 2 waits in memory while the file keeps 1.
        store.setInt("coins", 2);
        LogCapture log;
        // Opening another path closes the file store as a destructor would, but while the log
        // capture is still there to be checked.
        store.open(Store::kMemoryPath);
        EXPECT_TRUE(hasLine(log, LogLevel::Error, "1 change(s) could not be saved"));
    }
    disk.set({});
    Store again(path);
    // The value 2 was the one change reported as lost, so the file still holds what the first
    // store saved when it closed.
    EXPECT_EQ(again.getInt("coins"), 1);
    EXPECT_EQ(again.getInt("Shield"), 3);
}
