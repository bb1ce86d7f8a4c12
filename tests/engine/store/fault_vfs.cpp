/*
 * Puts a thin layer between SQLite and the platform's file layer that answers chosen calls with
 * error codes and forwards the rest. A FaultScope fills the shared g_faults and has install()
 * register the layer as SQLite's default; after that faultOpen builds a FaultFile around the
 * platform's file, and later calls on it go through kMethods. Disk-full and I/O faults are looked
 * up in g_faults at the time of the call, so a change reaches files that are already open. The
 * read-only faults act only on open, delete and access checks.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <cstring>

namespace testing_vfs {
namespace {

Faults g_faults;
// Null until install() has run, which is also how install() knows whether the layer is registered.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs{};

// An empty prefix matches nothing, so default Faults switch everything off. SQLite passes a null
// name for temporary files, which are never affected. The match is on plain characters, so the
// "-wal" and "-journal" files beside a database share its faults.
bool affected(const char* path) {
    return path && !g_faults.under.empty() && std::strncmp(path, g_faults.under.c_str(), g_faults.under.size()) == 0;
}

// A file of ours: the platform's file lives right behind this header.
struct FaultFile {
    // Must stay the first member: SQLite hands back a sqlite3_file*, and the casts below rely on
    // it having the same address as the FaultFile.
    sqlite3_file base;
    sqlite3_file* real;
    const char* path;  // SQLite keeps the name alive while the file is open
};

bool affected(sqlite3_file* f) { return affected(reinterpret_cast<FaultFile*>(f)->path); }

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int faultClose(sqlite3_file* f) {
    // The platform's file has no methods if its open failed early, and then there is nothing to
    // close.
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int faultRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (affected(f) && g_faults.ioErrors) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}

int faultWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (affected(f) && g_faults.ioErrors) return SQLITE_IOERR_WRITE;
    if (affected(f) && g_faults.diskFull) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        // Only growth fails, as on a full disk. In a file of 8192 bytes, 4096 bytes at offset 4096
        // end at 8192 and are written; the same block at offset 8192 would end at 12288 and gets
        // SQLITE_FULL.
        if (offset + amount > size) return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}

int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (affected(f) && g_faults.ioErrors) return SQLITE_IOERR_TRUNCATE;
    if (affected(f) && g_faults.diskFull) {
        sqlite3_int64 current = 0;
        real(f)->pMethods->xFileSize(real(f), &current);
        // Shrinking or keeping the size still works, since it needs no new space.
        if (size > current) return SQLITE_FULL;
    }
    return real(f)->pMethods->xTruncate(real(f), size);
}

int faultSync(sqlite3_file* f, int flags) {
    if (affected(f) && g_faults.ioErrors) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}

// The forwarders from here to faultShmUnmap carry no faults. Even under ioErrors a file can be
// measured and locked, so the error shows up at the first read, write, truncate or sync.
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int faultLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int faultUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int faultCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int faultFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int faultSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int faultDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int faultShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void faultShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int faultShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int faultFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // No memory-mapped reads: they would bypass the faults of xRead.
    (void)f;
    (void)offset;
    (void)amount;
    *out = nullptr;
    // A null pointer together with SQLITE_OK tells SQLite that no mapping is available, and it
    // falls back to xRead.
    return SQLITE_OK;
}
int faultUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// The entries are positional and must follow the order in sqlite3_io_methods. Version 3 is what
// makes SQLite look at the last two, xFetch and xUnfetch; the xShm calls, needed for write-ahead
// logging, came with version 2.
const sqlite3_io_methods kMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReserved,
    faultFileControl,
    faultSectorSize,
    faultDevice,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const bool readOnly = affected(name) && (g_faults.readOnlyFiles || g_faults.readOnlyFolder);
    struct stat st {};
    const bool exists = name && ::stat(name, &st) == 0;
    // With only readOnlyFiles set this does not apply, so a missing file can still be created.
    if (affected(name) && !exists && g_faults.readOnlyFolder && (flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
    if (readOnly && exists && (flags & SQLITE_OPEN_READWRITE)) {
        // What the platform layer does when the file cannot be opened for writing.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    auto* ours = reinterpret_cast<FaultFile*>(file);
    // SQLite allocated szOsFile bytes, enough for the header and the platform's file after it.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->real->pMethods = nullptr;
    ours->path = name;
    const int rc = g_real->xOpen(g_real, name, ours->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors what
    // the platform's layer left behind.
    file->pMethods = ours->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int faultDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (affected(name) && g_faults.readOnlyFolder) return SQLITE_IOERR_DELETE;
    return g_real->xDelete(g_real, name, syncDir);
}

int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    if (affected(name) && flags == SQLITE_ACCESS_READWRITE) {
        struct stat st {};
        const bool file = ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
        // readOnlyFiles covers regular files only, so a folder still reports as writable unless
        // readOnlyFolder is set.
        if (g_faults.readOnlyFolder || (g_faults.readOnlyFiles && file)) {
            *out = 0;
            return SQLITE_OK;
        }
    }
    return g_real->xAccess(g_real, name, flags, out);
}

// Everything else goes straight to the platform's layer.
int fullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* dlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void dlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void dlClose(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int sleepFor(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int currentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int lastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

void install() {
    if (g_real) return;
    // Must come before the registration below. Afterwards the default would be this layer itself,
    // and each forwarded call would loop back into it.
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs.iVersion = 2;
    // SQLite allocates this much per open file; the platform's part must be included or faultOpen
    // would place it past the end.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "fault";
    g_vfs.xOpen = faultOpen;
    g_vfs.xDelete = faultDelete;
    g_vfs.xAccess = faultAccess;
    g_vfs.xFullPathname = fullPathname;
    g_vfs.xDlOpen = dlOpen;
    g_vfs.xDlError = dlError;
    g_vfs.xDlSym = dlSym;
    g_vfs.xDlClose = dlClose;
    g_vfs.xRandomness = randomness;
    g_vfs.xSleep = sleepFor;
    g_vfs.xCurrentTime = currentTime;
    g_vfs.xGetLastError = lastError;
    g_vfs.xCurrentTimeInt64 = currentTimeInt64;
    // The 1 makes it the default for connections opened from now on; those already open keep the
    // layer they started with. It is never unregistered.
    sqlite3_vfs_register(&g_vfs, 1);
}

}  // namespace

// m_previous copies the old faults before the body replaces them. Nested scopes must therefore end
// in reverse order.
FaultScope::FaultScope(Faults faults) : m_previous(g_faults) {
    install();
    g_faults = std::move(faults);
}

FaultScope::~FaultScope() { g_faults = m_previous; }

// Leaves m_previous alone, so the end of the scope still restores what was there before it began.
void FaultScope::set(Faults faults) { g_faults = std::move(faults); }

}  // namespace testing_vfs
