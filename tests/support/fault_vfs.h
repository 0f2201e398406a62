#pragma once
// A SQLite VFS over the platform's default one that counts file operations and can make
// writes or syncs fail (disk full, I/O error), stop files from growing (a disk with no space
// left beyond what the files already hold), fail the shared-memory index (a full disk at
// start) or act as a read-only folder, on demand. Root ignores file modes, so a read-only
// file proves nothing; this does. Each failure sets errno as the system would.
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace testing_support {

class FaultVfs {
public:
    static constexpr const char* Name = "purrsuit-fault";

    // Registers the VFS once (not as the default); open storage with StorageOptions{Name}.
    static void Register() {
        static bool done = [] {
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            State& s = state();
            s.real = real;
            s.vfs = sqlite3_vfs{};
            s.vfs.iVersion = 2;
            s.vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            s.vfs.mxPathname = real->mxPathname;
            s.vfs.zName = Name;
            s.vfs.xOpen = &xOpen;
            s.vfs.xDelete = [](sqlite3_vfs*, const char* n, int d) { return state().real->xDelete(state().real, n, d); };
            s.vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* r) {
                return state().real->xAccess(state().real, n, f, r);
            };
            s.vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int len, char* out) {
                return state().real->xFullPathname(state().real, n, len, out);
            };
            s.vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return state().real->xDlOpen(state().real, n); };
            s.vfs.xDlError = [](sqlite3_vfs*, int n, char* m) { state().real->xDlError(state().real, n, m); };
            s.vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* n) { return state().real->xDlSym(state().real, h, n); };
            s.vfs.xDlClose = [](sqlite3_vfs*, void* h) { state().real->xDlClose(state().real, h); };
            s.vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) { return state().real->xRandomness(state().real, n, out); };
            s.vfs.xSleep = [](sqlite3_vfs*, int us) { return state().real->xSleep(state().real, us); };
            s.vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return state().real->xCurrentTime(state().real, t); };
            s.vfs.xGetLastError = [](sqlite3_vfs*, int n, char* m) {
                return state().real->xGetLastError ? state().real->xGetLastError(state().real, n, m) : 0;
            };
            s.vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
                return state().real->xCurrentTimeInt64(state().real, t);
            };
            sqlite3_vfs_register(&s.vfs, 0);
            return true;
        }();
        (void)done;
    }

    // 0 turns a fault off; otherwise every write (or sync) answers with that code.
    static void FailWrites(int code) { state().failWrite = code; }
    static void FailSyncs(int code) { state().failSync = code; }
    // Writes past a file's current end fail with SQLITE_FULL: the disk is full, but space the
    // files hold already can be written again.
    static void StopGrowth(bool on) { state().noGrowth = on; }
    // Mapping the shared-memory index fails as on a full disk (SQLITE_IOERR_SHMSIZE, ENOSPC).
    static void FailShm(bool on) { state().failShm = on; }
    // The folder is read-only: read-write opens fall back to read-only as the system's VFS
    // does, nothing new can be created, and the shared-memory index cannot be made.
    static void ReadOnlyFolder(bool on) { state().readOnly = on; }
    static void Heal() {
        FailWrites(0);
        FailSyncs(0);
        StopGrowth(false);
        FailShm(false);
        ReadOnlyFolder(false);
    }

    // Every call on an open file (reads, writes, syncs, locks, shared memory, ...).
    static long Operations() { return state().ops; }
    static long Writes() { return state().writes; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    struct State {
        sqlite3_vfs vfs;
        sqlite3_vfs* real = nullptr;
        std::atomic<int> failWrite{0}, failSync{0};
        std::atomic<bool> noGrowth{false}, failShm{false}, readOnly{false};
        std::atomic<long> ops{0}, writes{0};
    };
    static State& state() {
        static State s;
        return s;
    }
    static sqlite3_file* real(sqlite3_file* f) {
        ++state().ops;
        return reinterpret_cast<File*>(f)->real;
    }

    static const sqlite3_io_methods* methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                int rc = r->pMethods->xClose(r);
                f->pMethods = nullptr;
                return rc;
            };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                sqlite3_file* r = real(f);
                return r->pMethods->xRead(r, b, n, o);
            };
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                sqlite3_file* r = real(f);
                ++state().writes;
                if (int code = state().failWrite) return fail(code);
                if (state().noGrowth) {
                    sqlite3_int64 size = 0;
                    if (r->pMethods->xFileSize(r, &size) == SQLITE_OK && o + n > size) return fail(SQLITE_FULL);
                }
                return r->pMethods->xWrite(r, b, n, o);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                sqlite3_file* r = real(f);
                if (int code = state().failWrite) return fail(code);
                return r->pMethods->xTruncate(r, size);
            };
            io.xSync = [](sqlite3_file* f, int flags) {
                sqlite3_file* r = real(f);
                if (int code = state().failSync) return fail(code);
                return r->pMethods->xSync(r, flags);
            };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                sqlite3_file* r = real(f);
                return r->pMethods->xFileSize(r, size);
            };
            io.xLock = [](sqlite3_file* f, int l) {
                sqlite3_file* r = real(f);
                return r->pMethods->xLock(r, l);
            };
            io.xUnlock = [](sqlite3_file* f, int l) {
                sqlite3_file* r = real(f);
                return r->pMethods->xUnlock(r, l);
            };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                sqlite3_file* r = real(f);
                return r->pMethods->xCheckReservedLock(r, out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                sqlite3_file* r = real(f);
                return r->pMethods->xFileControl(r, op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                return r->pMethods->xSectorSize(r);
            };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                return r->pMethods->xDeviceCharacteristics(r);
            };
            io.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
                sqlite3_file* r = real(f);
                if (state().failShm) {
                    errno = ENOSPC;
                    return SQLITE_IOERR_SHMSIZE;
                }
                if (state().readOnly) {
                    errno = EROFS;
                    return SQLITE_CANTOPEN;
                }
                return r->pMethods->xShmMap(r, pg, sz, extend, p);
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                sqlite3_file* r = real(f);
                return r->pMethods->xShmLock(r, offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                r->pMethods->xShmBarrier(r);
            };
            io.xShmUnmap = [](sqlite3_file* f, int del) {
                sqlite3_file* r = real(f);
                return r->pMethods->xShmUnmap(r, del);
            };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                sqlite3_file* r = real(f);
                return r->pMethods->xFetch(r, o, n, p);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                sqlite3_file* r = real(f);
                return r->pMethods->xUnfetch(r, o, p);
            };
            return io;
        }();
        return &m;
    }

    // errno as the system leaves it for the code, so that SQLite's reason reads true.
    static int fail(int code) {
        errno = (code & 0xff) == SQLITE_FULL ? ENOSPC : EIO;
        return code;
    }

    static int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        f->pMethods = nullptr;
        if (state().readOnly && (flags & SQLITE_OPEN_READWRITE)) {
            int exists = 0;
            if (name) state().real->xAccess(state().real, name, SQLITE_ACCESS_EXISTS, &exists);
            if (!exists) {
                errno = EROFS;
                return SQLITE_CANTOPEN;
            }
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        std::memset(file->real, 0, static_cast<size_t>(state().real->szOsFile));
        int rc = state().real->xOpen(state().real, name, file->real, flags, outFlags);
        if (rc == SQLITE_OK && outFlags && (flags & SQLITE_OPEN_READONLY)) *outFlags = flags;
        f->pMethods = (rc == SQLITE_OK && file->real->pMethods) ? methods() : nullptr;
        if (rc != SQLITE_OK && file->real->pMethods) file->real->pMethods->xClose(file->real);
        return rc;
    }
};

}  // namespace testing_support
