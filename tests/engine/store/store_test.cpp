#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"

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
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string file(const std::string& name = "prefs.db") const { return (m_dir / name).string(); }
    // Every file in the folder whose name starts with the prefix (the moved-aside copies).
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    fs::path m_dir;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool hasLine(const LogCapture& log, LogLevel level, const std::string& text) {
    for (const auto& line : log.lines()) {
        const bool matches = line.message.find(text) != std::string::npos;
        if (line.level == level && line.tag == "store" && matches) return true;
    }
    return false;
}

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
        EXPECT_EQ(store.getInt("n", 77), value) << "a stored value wins over the default";
    }
}

TEST(Store, KeysAndValuesAreStoredLiterally) {
    Store store;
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
    EXPECT_FALSE(store.hasKey("nul"));
    EXPECT_EQ(store.getString("1 OR 1=2", "absent"), "absent");
}

TEST(Store, AKeyHoldsOneValueOfOneKind) {
    Store store;
    store.setInt("k", 5);
    store.setString("k", "007");
    EXPECT_EQ(store.getString("k"), "007") << "a string of digits stays a string";

    LogCapture log;
    EXPECT_EQ(store.getInt("k"), 0);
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
    Store& fallback = Store::current();
    fallback.setInt("current-test", 1);
    {
        Store mine;
        Store::setCurrent(&mine);
        EXPECT_EQ(&Store::current(), &mine);
        Store::current().setInt("current-test", 2);
        EXPECT_EQ(mine.getInt("current-test"), 2);
    }
    EXPECT_EQ(&Store::current(), &fallback) << "a destroyed store must not stay current";
    EXPECT_EQ(Store::current().getInt("current-test"), 1);

    Store other;
    Store::setCurrent(&other);
    Store::setCurrent(nullptr);
    EXPECT_EQ(&Store::current(), &fallback);
}

TEST_F(StoreFileTest, ValuesSurviveReopeningAndFoldersAreCreated) {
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
    EXPECT_EQ(store.getInt("Shield", 2), -1);
    for (const std::string& text : kAwkwardText) EXPECT_EQ(store.getString("s:" + text, "?"), text);
}

TEST_F(StoreFileTest, UsesWriteAheadLogging) {
    const std::string path = file();
    Store store(path);
    store.setInt("coins", 1);
    sqlite3* db = nullptr;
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
    ASSERT_EQ(pipe(pipeFds), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        Store store(path);
        for (int i = 0; i < kCount; ++i) store.setInt("n" + std::to_string(i), i * 7 - 1000);
        store.setInt("coins", INT32_MAX);
        store.setString("IsRated", "true");
        store.setInt("coins", 4242);  // the last write before the kill replaces the earlier one
        const char done = 'k';
        if (write(pipeFds[1], &done, 1) != 1) _exit(2);
        for (;;) pause();
    }

    close(pipeFds[1]);
    char got = 0;
    const ssize_t n = read(pipeFds[0], &got, 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_EQ(n, 1) << "the child did not finish its writes";
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    Store store(path);
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.getInt("coins"), 4242);
    EXPECT_EQ(store.getString("IsRated"), "true");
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
    bool keepsBytes;  // the moved-aside copy can be compared byte for byte
};

std::string randomBytes(size_t count) {
    std::mt19937 rng(1234);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

void makeFullStore(const fs::path& path) {
    Store store(path.string());
    for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(300, 'v'));
}

}  // namespace

TEST_F(StoreFileTest, UnusableFilesAreMovedAsideAndAFreshStoreStarts) {
    const std::vector<BadFileCase> cases = {
        {"garbage", [](const fs::path& p) { writeAll(p, randomBytes(10000)); }, true},
        {"text file", [](const fs::path& p) { writeAll(p, "coins=100\nShield=2\n"); }, true},
        {"directory in the way", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         false},
        {"truncated database",
         [](const fs::path& p) {
             makeFullStore(p);
             fs::resize_file(p, 3 * 4096 + 100);
         },
         true},
        {"damaged pages",
         [](const fs::path& p) {
             makeFullStore(p);
             std::string bytes = readAll(p);
             for (size_t i = 2 * 4096; i < 2 * 4096 + 3000; ++i) bytes[i] = '\x5a';
             writeAll(p, bytes);
         },
         true},
        {"someone else's table layout",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.string().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (a INTEGER, b INTEGER, c INTEGER)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"garbage with garbage side files",
         [](const fs::path& p) {
             writeAll(p, randomBytes(5000));
             writeAll(p.string() + "-wal", randomBytes(3000));
             writeAll(p.string() + "-shm", randomBytes(32768));
         },
         true},
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const BadFileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / ("case-" + std::to_string(i)) / "prefs.db";
        fs::create_directories(path.parent_path());
        c.make(path);
        const std::string before = c.keepsBytes ? readAll(path) : std::string();
        const bool hadWal = fs::exists(path.string() + "-wal");

        Store store;
        LogCapture log;
        EXPECT_TRUE(store.open(path.string()));
        EXPECT_FALSE(store.inMemory());
        EXPECT_TRUE(hasLine(log, LogLevel::Warn, "not a usable settings database"));
        EXPECT_TRUE(hasLine(log, LogLevel::Warn, "moved the unusable store"));

        EXPECT_FALSE(store.hasKey("key1")) << "the new store starts empty";
        store.setInt("coins", 12);
        EXPECT_EQ(store.getInt("coins"), 12);

        const std::string aside = store.movedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fs::path(aside).parent_path(), path.parent_path());
        EXPECT_EQ(fs::path(aside).filename().string().rfind("prefs.db.corrupt-", 0), 0u) << aside;
        ASSERT_TRUE(fs::exists(aside));
        if (c.keepsBytes) {
            EXPECT_TRUE(readAll(aside) == before) << "the bad file is kept as it was";
        }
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
    EXPECT_EQ(readAll(m_dir / "blocker"), "not a folder");
}

// A second copy of the game holding the file is not corruption: the file must be left alone.
TEST_F(StoreFileTest, ALockedFileIsNotMovedAside) {
    const std::string path = file();
    {
        Store writer(path);
        writer.setInt("coins", 99);
    }

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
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
    sqlite3_close(holder);

    EXPECT_TRUE(filesStartingWith("prefs.db.corrupt-").empty());
    Store store(path);
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.getInt("coins"), 99);
    EXPECT_EQ(store.getInt("held"), 1);
}
