/*
 * Wraps the process's default SQLite VFS so that every file operation SQLite asks for while the
 * wrapper is armed passes through a counter that can fail it. The constructor copies the wrapped
 * VFS's limits and widens szOsFile so each file's block holds a FaultyFile followed by the wrapped
 * file. It then registers itself as the default VFS. Each entry point in FaultInjectingCalls finds
 * its FaultInjectingVfs through pAppData or the file's back pointer, asks Before whether to fail,
 * and otherwise forwards to the wrapped VFS or file. Arm resets the counts, and Before and
 * DiskIsFull read the plan it set.
 */
#include "tests/reliability/fault_injecting_vfs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pvtest {

namespace {

// What the real VFS answers when the operation fails.
int ErrorOf(FileOperation operation) {
  switch (operation) {
    case FileOperation::Open:
      return SQLITE_CANTOPEN;
    case FileOperation::Delete:
      return SQLITE_IOERR_DELETE;
    case FileOperation::Access:
      return SQLITE_IOERR_ACCESS;
    case FileOperation::Read:
      return SQLITE_IOERR_READ;
    case FileOperation::Write:
      return SQLITE_IOERR_WRITE;
    case FileOperation::Truncate:
      return SQLITE_IOERR_TRUNCATE;
    case FileOperation::Sync:
      return SQLITE_IOERR_FSYNC;
    case FileOperation::FileSize:
      return SQLITE_IOERR_FSTAT;
    case FileOperation::Lock:
      return SQLITE_IOERR_LOCK;
    case FileOperation::CheckReservedLock:
      return SQLITE_IOERR_CHECKRESERVEDLOCK;
    case FileOperation::FileControl:
      return SQLITE_IOERR;
    case FileOperation::ShmMap:
      return SQLITE_IOERR_SHMMAP;
    case FileOperation::ShmLock:
      return SQLITE_IOERR_SHMLOCK;
  }
  // Reached only for a value outside the enumerators.
  return SQLITE_IOERR;
}

}  // namespace

const char* FileOperationName(FileOperation operation) {
  static constexpr std::array<const char*, kFileOperationCount> kNames{
      "open", "delete", "access", "read", "write", "truncate", "sync", "size",
      "lock", "check-reserved-lock", "file-control", "shm-map", "shm-lock"};
  // The enumerator's value is the index, so the names must stay in the enum's declaration order.
  return kNames[static_cast<std::size_t>(operation)];
}

// A file opened through the fault-injecting VFS: the wrapped VFS's file lies
// right after it, in the same block that SQLite allocates (szOsFile covers both).
struct FaultyFile {
  sqlite3_file base;  // first: SQLite sees a FaultyFile as an sqlite3_file
  // Back pointer that lets the file's methods reach the counters without going through the
  // sqlite3_vfs.
  FaultInjectingVfs* vfs;
  // Set by Open to the block's address plus kRealFileOffset; the wrapped VFS's xOpen fills that
  // memory.
  sqlite3_file* real;
};
// Where the wrapped file starts: aligned for any type it may hold.
constexpr std::size_t kRealFileOffset = (sizeof(FaultyFile) + 15) & ~std::size_t{15};

// SQLite's entry points into the VFS: each takes its object from the pointer
// SQLite hands it, counts the operation and passes it on or fails it.
struct FaultInjectingCalls {
  // Valid because the constructor stores `this` in pAppData.
  static FaultInjectingVfs& Of(sqlite3_vfs* vfs) { return *static_cast<FaultInjectingVfs*>(vfs->pAppData); }
  // Valid only because base is FaultyFile's first member and every file opened here was laid out
  // by Open.
  static FaultyFile& Of(sqlite3_file* file) { return *reinterpret_cast<FaultyFile*>(file); }
  static sqlite3_file* Real(sqlite3_file* file) { return Of(file).real; }
  static const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Real(file)->pMethods; }
  static sqlite3_vfs* Base(sqlite3_vfs* vfs) { return Of(vfs).base_; }

  // ---- the file's methods
  static int Close(sqlite3_file* file) {
    FaultyFile& faulty = Of(file);
    // Open increments this only when the wrapped file got methods, which are the same files SQLite
    // later closes, so the count balances for the destructor's check.
    --faulty.vfs->openFiles_;
    return faulty.real->pMethods->xClose(faulty.real);
  }
  static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // Before returns a nonzero SQLite error to fail the call, which then never reaches the wrapped
    // file.
    if (const int rc = Of(file).vfs->Before(FileOperation::Read)) return rc;
    return RealMethods(file).xRead(Real(file), buffer, amount, offset);
  }
  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    FaultInjectingVfs& vfs = *Of(file).vfs;
    if (const int rc = vfs.Before(FileOperation::Write)) return rc;
    // In DiskFull mode Before has counted this write but returned OK, so the size check happens
    // here. Suppose the file is 4096 bytes. A 1024-byte write at offset 3072 ends at 4096 and goes
    // through as an overwrite. The same write at offset 4096 ends at 5120 and fails. If the size
    // cannot be read, the write is treated as growing the file.
    if (vfs.DiskIsFull()) {
      sqlite3_int64 size = 0;
      if (RealMethods(file).xFileSize(Real(file), &size) != SQLITE_OK || offset + amount > size) {
        // Recorded directly, since Before never fails anything in DiskFull mode.
        vfs.NoteFailed(FileOperation::Write);
        return SQLITE_FULL;
      }
    }
    return RealMethods(file).xWrite(Real(file), data, amount, offset);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int rc = Of(file).vfs->Before(FileOperation::Truncate)) return rc;
    return RealMethods(file).xTruncate(Real(file), size);
  }
  static int Sync(sqlite3_file* file, int flags) {
    if (const int rc = Of(file).vfs->Before(FileOperation::Sync)) return rc;
    return RealMethods(file).xSync(Real(file), flags);
  }
  static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (const int rc = Of(file).vfs->Before(FileOperation::FileSize)) return rc;
    return RealMethods(file).xFileSize(Real(file), size);
  }
  static int Lock(sqlite3_file* file, int level) {
    if (const int rc = Of(file).vfs->Before(FileOperation::Lock)) return rc;
    return RealMethods(file).xLock(Real(file), level);
  }
  // Passed on without counting, so a lock is always released.
  static int Unlock(sqlite3_file* file, int level) { return RealMethods(file).xUnlock(Real(file), level); }
  static int CheckReservedLock(sqlite3_file* file, int* reserved) {
    if (const int rc = Of(file).vfs->Before(FileOperation::CheckReservedLock)) return rc;
    return RealMethods(file).xCheckReservedLock(Real(file), reserved);
  }
  static int FileControl(sqlite3_file* file, int op, void* argument) {
    if (const int rc = Of(file).vfs->Before(FileOperation::FileControl)) return rc;
    return RealMethods(file).xFileControl(Real(file), op, argument);
  }
  static int SectorSize(sqlite3_file* file) { return RealMethods(file).xSectorSize(Real(file)); }
  static int DeviceCharacteristics(sqlite3_file* file) {
    return RealMethods(file).xDeviceCharacteristics(Real(file));
  }
  static int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    if (const int rc = Of(file).vfs->Before(FileOperation::ShmMap)) return rc;
    return RealMethods(file).xShmMap(Real(file), region, size, extend, memory);
  }
  static int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    // Only taking a lock can fail: releasing one is as sure as unlocking the file.
    if ((flags & SQLITE_SHM_LOCK) != 0) {
      if (const int rc = Of(file).vfs->Before(FileOperation::ShmLock)) return rc;
    }
    return RealMethods(file).xShmLock(Real(file), offset, count, flags);
  }
  static void ShmBarrier(sqlite3_file* file) { RealMethods(file).xShmBarrier(Real(file)); }
  static int ShmUnmap(sqlite3_file* file, int deleteFlag) { return RealMethods(file).xShmUnmap(Real(file), deleteFlag); }
  static int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    return RealMethods(file).xFetch(Real(file), offset, amount, pointer);
  }
  static int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    return RealMethods(file).xUnfetch(Real(file), offset, pointer);
  }

  // The methods of a file whose wrapped file has methods of `version`: SQLite
  // looks at the version to know whether a file can hold a WAL index or be mapped.
  static const sqlite3_io_methods* MethodsFor(int version) {
    static constexpr auto kMethods = [](int v) {
      return sqlite3_io_methods{v,           Close,        Read,       Write,    Truncate,          Sync,
                                FileSize,    Lock,         Unlock,     CheckReservedLock, FileControl, SectorSize,
                                DeviceCharacteristics,
                                v >= 2 ? ShmMap : nullptr, v >= 2 ? ShmLock : nullptr,
                                v >= 2 ? ShmBarrier : nullptr, v >= 2 ? ShmUnmap : nullptr,
                                v >= 3 ? Fetch : nullptr, v >= 3 ? Unfetch : nullptr};
    };
    static constexpr std::array<sqlite3_io_methods, 3> kByVersion{kMethods(1), kMethods(2), kMethods(3)};
    // Clamps the version into 1..3 before indexing. A wrapped version 0 gets the version-1 table,
    // and version 5 gets the version-3 table.
    return &kByVersion[static_cast<std::size_t>(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
  }

  // ---- the VFS's methods
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FaultInjectingVfs& self = Of(vfs);
    FaultyFile& faulty = Of(file);
    // Cleared before anything can fail, so that SQLite finds no methods after a failed open and
    // does not call Close on this file.
    faulty.base.pMethods = nullptr;
    faulty.vfs = &self;
    faulty.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealFileOffset);
    // Cleared so the check after xOpen can tell whether the wrapped VFS gave the file methods.
    faulty.real->pMethods = nullptr;
    // An injected failure returns before the wrapped open runs, so there is nothing to close and
    // openFiles_ is unchanged.
    if (const int rc = self.Before(FileOperation::Open)) return rc;
    const int rc = self.base_->xOpen(self.base_, name, faulty.real, flags, outFlags);
    // A file with methods is closed by SQLite even when opening it failed.
    if (faulty.real->pMethods != nullptr) {
      // The wrapper advertises the wrapped file's version, so SQLite offers WAL and memory mapping
      // exactly when the wrapped file supports them.
      faulty.base.pMethods = MethodsFor(faulty.real->pMethods->iVersion);
      ++self.openFiles_;
    }
    return rc;
  }
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder) {
    if (const int rc = Of(vfs).Before(FileOperation::Delete)) return rc;
    return Base(vfs)->xDelete(Base(vfs), name, syncFolder);
  }
  static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    if (const int rc = Of(vfs).Before(FileOperation::Access)) return rc;
    return Base(vfs)->xAccess(Base(vfs), name, flags, result);
  }
  static int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Base(vfs)->xFullPathname(Base(vfs), name, size, out);
  }
  static void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Base(vfs)->xDlOpen(Base(vfs), name); }
  static void DlError(sqlite3_vfs* vfs, int size, char* message) { Base(vfs)->xDlError(Base(vfs), size, message); }
  static void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return Base(vfs)->xDlSym(Base(vfs), library, symbol);
  }
  static void DlClose(sqlite3_vfs* vfs, void* library) { Base(vfs)->xDlClose(Base(vfs), library); }
  static int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xRandomness(Base(vfs), size, out); }
  static int Sleep(sqlite3_vfs* vfs, int microseconds) { return Base(vfs)->xSleep(Base(vfs), microseconds); }
  static int CurrentTime(sqlite3_vfs* vfs, double* now) { return Base(vfs)->xCurrentTime(Base(vfs), now); }
  static int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    // The wrapped VFS may leave xGetLastError null; 0 then reports no error text.
    return Base(vfs)->xGetLastError ? Base(vfs)->xGetLastError(Base(vfs), size, out) : 0;
  }
  static int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return Base(vfs)->xCurrentTimeInt64(Base(vfs), now);
  }
};

// sqlite3_vfs_find with a null name returns the current default VFS, which becomes the wrapped
// one.
FaultInjectingVfs::FaultInjectingVfs() : base_(sqlite3_vfs_find(nullptr)) {
  if (base_ == nullptr) throw std::runtime_error("SQLite has no default VFS to wrap");
  // The object's address makes the name unique among live instances, so two wrappers never clash
  // in SQLite's registry.
  name_ = "pvtest-faults-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  using Calls = FaultInjectingCalls;
  // Version 2 at most: the system-call overrides of version 3 are the wrapped
  // VFS's own business.
  vfs_.iVersion = base_->iVersion >= 2 && base_->xCurrentTimeInt64 != nullptr ? 2 : 1;
  // Each file block holds the wrapper and then the wrapped file. For example, a 24-byte FaultyFile
  // rounds up to an offset of 32, and a wrapped szOsFile of 100 gives 132.
  vfs_.szOsFile = static_cast<int>(kRealFileOffset) + base_->szOsFile;
  vfs_.mxPathname = base_->mxPathname;
  // Points into name_, which lives until the destructor unregisters this VFS.
  vfs_.zName = name_.c_str();
  vfs_.pAppData = this;
  vfs_.xOpen = Calls::Open;
  vfs_.xDelete = Calls::Delete;
  vfs_.xAccess = Calls::Access;
  vfs_.xFullPathname = Calls::FullPathname;
  vfs_.xDlOpen = Calls::DlOpen;
  vfs_.xDlError = Calls::DlError;
  vfs_.xDlSym = Calls::DlSym;
  vfs_.xDlClose = Calls::DlClose;
  vfs_.xRandomness = Calls::Randomness;
  vfs_.xSleep = Calls::Sleep;
  vfs_.xCurrentTime = Calls::CurrentTime;
  vfs_.xGetLastError = Calls::GetLastError;
  if (vfs_.iVersion >= 2) vfs_.xCurrentTimeInt64 = Calls::CurrentTimeInt64;
  // The second argument makes this VFS the default, so connections opened without naming a VFS
  // come here.
  if (const int rc = sqlite3_vfs_register(&vfs_, 1); rc != SQLITE_OK)
    throw std::runtime_error(std::string("cannot register the fault-injecting VFS: ") + sqlite3_errstr(rc));
}

FaultInjectingVfs::~FaultInjectingVfs() {
  if (openFiles_ != 0) {
    // A connection still open would call into freed memory: stop here instead.
    std::fprintf(stderr, "FaultInjectingVfs: %zu file(s) still open through it at its end\n", openFiles_);
    // Aborting avoids unregistering a VFS that open files still point at.
    std::abort();
  }
  sqlite3_vfs_unregister(&vfs_);
  // Registering the wrapped VFS again with makeDflt set gives the default back to it.
  sqlite3_vfs_register(base_, 1);
}

void FaultInjectingVfs::Arm(FaultPlan plan) {
  plan_ = plan;
  // Every counter restarts, so Seen, Counted, Failed and FirstFailed describe only the run that
  // starts now.
  seen_.fill(0);
  counted_ = 0;
  failed_ = 0;
  firstFailed_.reset();
  armed_ = true;
}

// Leaves the counts as they are, so they can be read after the run.
void FaultInjectingVfs::Disarm() { armed_ = false; }

int FaultInjectingVfs::Before(FileOperation operation) {
  if (!armed_) return SQLITE_OK;
  ++seen_[static_cast<std::size_t>(operation)];
  // Under DiskFull only writes advance counted_; other kinds are just tallied in seen_.
  if (plan_.mode == FaultMode::DiskFull && operation != FileOperation::Write) return SQLITE_OK;
  ++counted_;
  // With failAt 0, or on a full disk, counting goes on but nothing fails here; Write itself
  // applies the disk-full rule through DiskIsFull.
  if (plan_.failAt == 0 || plan_.mode == FaultMode::DiskFull) return SQLITE_OK;
  // With failAt 3, Once fails only the third counted operation. FromThenOn fails the third and
  // every later one until Disarm.
  const bool fails = plan_.mode == FaultMode::Once ? counted_ == plan_.failAt : counted_ >= plan_.failAt;
  if (!fails) return SQLITE_OK;
  NoteFailed(operation);
  return ErrorOf(operation);
}

void FaultInjectingVfs::NoteFailed(FileOperation operation) {
  ++failed_;
  // Later failures leave firstFailed_ alone, so it names the fault that started the failure.
  if (!firstFailed_) firstFailed_ = operation;
}

bool FaultInjectingVfs::DiskIsFull() const {
  // Before has already counted the current write by the time Write calls this. With failAt 3, the
  // third write therefore sees counted_ equal to 3 and is the first write that can fail for
  // growing its file.
  return armed_ && plan_.mode == FaultMode::DiskFull && plan_.failAt != 0 && counted_ >= plan_.failAt;
}

}  // namespace pvtest
