#pragma once
// A SQLite file layer for tests that makes the disk misbehave under one folder: full, failing,
// read-only. It wraps the platform's layer and is installed as SQLite's default, so the store
// under test opens its files through it unchanged and meets the same result codes a real full
// tmpfs or read-only mount gives (SQLITE_FULL, SQLITE_IOERR_*, read-only opens). Files outside the
// folder pass straight through.
#include <string>

namespace testing_vfs {

struct Faults {
    std::string under;            // only files whose path starts with this are affected
    bool diskFull = false;        // a write that grows a file fails with SQLITE_FULL
    bool ioErrors = false;        // every read, write and sync fails with an I/O error
    bool readOnlyFiles = false;   // existing files open read-only and report not writable
    bool readOnlyFolder = false;  // no new file can be made there, nothing can be deleted
};

// Sets the faults (installing the layer on first use); the previous ones are restored when the
// scope ends.
class FaultScope {
public:
    explicit FaultScope(Faults faults);
    ~FaultScope();
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
    // Changes the faults within the scope (the disk filling up or being cleared mid-run).
    void set(Faults faults);

private:
    Faults m_previous;
};

}  // namespace testing_vfs
