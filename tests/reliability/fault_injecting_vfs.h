// A disk that fails when told to: an SQLite VFS that wraps the process's
// default VFS, counts the file operations SQLite asks of it while armed, and
// fails the Nth of them, the way SQLite's own I/O-error and disk-full tests
// break its atomic commit.
//
// For its lifetime it is the process's default VFS, so every connection that
// this process's SQLite library opens without naming a VFS goes through it;
// then it gives the default back to the VFS it wrapped.  Every connection
// opened through it must be closed before it goes: SQLite keeps a pointer to
// the VFS in each one.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace pvtest {

// The operations that can fail.  Closing and unlocking are left out: they come
// after a transaction's outcome is settled (the journal is gone or still hot),
// and SQLite writes a lock off even when unlocking it fails, so a failed unlock
// would only leave a lock that no connection knows it holds.
enum class FileOperation {
  Open,               // opening a journal or another file
  Delete,             // deleting a journal: the commit point of a rollback journal
  Access,             // asking whether a journal exists
  Read,
  Write,
  Truncate,
  Sync,
  FileSize,
  Lock,               // taking or raising a lock on the database file
  CheckReservedLock,  // asking whether another connection is writing
  FileControl,        // the pager's file controls: sync, moved-file check, hints
  ShmMap,             // mapping a region of the WAL index
  ShmLock,            // a lock in the WAL index
};
inline constexpr std::size_t kFileOperationCount = static_cast<std::size_t>(FileOperation::ShmLock) + 1;
const char* FileOperationName(FileOperation operation);

enum class FaultMode {
  Once,        // the Nth operation fails; the disk works again after it
  FromThenOn,  // the Nth and every later operation fail
  DiskFull,    // only writes count; from the Nth on, every write that would
               // grow its file fails with SQLITE_FULL, overwrites still work
};

struct FaultPlan {
  FaultMode mode = FaultMode::Once;
  std::size_t failAt = 0;  // 1-based; 0 counts without failing anything
};

class FaultInjectingVfs {
 public:
  FaultInjectingVfs();
  ~FaultInjectingVfs();
  FaultInjectingVfs(const FaultInjectingVfs&) = delete;
  FaultInjectingVfs& operator=(const FaultInjectingVfs&) = delete;

  // The wrapped VFS's name: a connection opened with it is never counted or failed.
  const char* BaseName() const { return base_->zName; }

  // Counts from zero and fails as planned until Disarm.
  void Arm(FaultPlan plan);
  void Disarm();

  // Since the last Arm: the operations of each kind, the operations the plan
  // counts towards N (every kind, or only writes for a full disk), and how
  // many operations were failed.
  std::size_t Seen(FileOperation operation) const { return seen_[static_cast<std::size_t>(operation)]; }
  std::size_t Counted() const { return counted_; }
  std::size_t Failed() const { return failed_; }
  std::optional<FileOperation> FirstFailed() const { return firstFailed_; }

 private:
  friend struct FaultInjectingCalls;

  void NoteFailed(FileOperation operation);
  // Notes an operation SQLite is about to ask of the wrapped VFS: the error it
  // gets instead, or SQLITE_OK to pass it on.
  int Before(FileOperation operation);
  // Whether a write that would grow its file fails now.
  bool DiskIsFull() const;

  sqlite3_vfs* base_;
  std::string name_;
  sqlite3_vfs vfs_{};
  bool armed_ = false;
  FaultPlan plan_;
  std::array<std::size_t, kFileOperationCount> seen_{};
  std::size_t counted_ = 0;
  std::size_t failed_ = 0;
  std::optional<FileOperation> firstFailed_;
  std::size_t openFiles_ = 0;
};

}  // namespace pvtest
