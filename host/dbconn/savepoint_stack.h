// The savepoints an engine took for its callers, latest last, for an engine
// that keeps track of its transactions itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

class TSavepointStack {
 public:
  // A savepoint taken outside a transaction owns the transaction begun with
  // it, which ends when the savepoint does.
  void Push(std::string name, bool ownsTransaction) { savepoints_.push_back({std::move(name), ownsTransaction}); }

  // Forgets the savepoints down to and including the latest one named `name`;
  // answers whether that one owns its transaction.  A name the stack does not
  // hold was taken by the host's own statements: nothing of ours to end.
  bool Pop(std::string_view name) {
    for (auto it = savepoints_.rbegin(); it != savepoints_.rend(); ++it) {
      if (it->name == name) {
        const bool ownsTransaction = it->ownsTransaction;
        savepoints_.erase(std::prev(it.base()), savepoints_.end());
        return ownsTransaction;
      }
    }
    return false;
  }

  // Whether the latest savepoint named `name` owns its transaction.
  bool OwnsTransaction(std::string_view name) const {
    for (auto it = savepoints_.rbegin(); it != savepoints_.rend(); ++it)
      if (it->name == name) return it->ownsTransaction;
    return false;
  }

  void Clear() noexcept { savepoints_.clear(); }

 private:
  struct TSavepoint {
    std::string name;
    bool ownsTransaction;
  };
  std::vector<TSavepoint> savepoints_;
};

}  // namespace host
