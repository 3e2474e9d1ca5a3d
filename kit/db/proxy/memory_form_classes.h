// The classes a proxy's memory form names, by handles of the process: a pointer read back from
// damaged bytes must not be followed, a handle is looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "kit/rx/rx_class.h"

// A class a module registered is held uncounted (the module frees it at its stop) and never
// forgotten. A file's own class (a proxy class, made for one drawing) is held counted; when the
// file classes held pass twice the number the last forgetting left (64 at least), those the
// table alone holds are forgotten, so a run over many drawings does not grow the table without
// end. A handle is never given twice.
class QvMemoryFormClasses {
 public:
  // The table of the process.
  static QvMemoryFormClasses& instance();

  // 0 for null; else the handle given to cls on its first sight.
  std::int64_t handleOf(QvRxClass* cls);
  // Null for 0; 83 for a handle never given or forgotten.
  QvSmartPtr<QvRxClass> classOf(std::int64_t handle);
  // The number of classes held.
  std::size_t size();

 private:
  struct Entry {
    QvRxClass* cls;
    QvSmartPtr<QvRxClass> kept;  // a file's own class alone
  };
  // Forgets the file classes the table alone holds.
  void forgetUnheld();

  // The least count of file classes held past which unheld ones are forgotten.
  static constexpr std::size_t kLeastKeptLimit = 64;

  std::mutex mutex_;
  std::unordered_map<std::int64_t, Entry> classes_;       // handle to class
  std::unordered_map<QvRxClass*, std::int64_t> handles_;  // class to handle
  std::int64_t lastHandle_ = 0;
  std::size_t keptCount_ = 0;                // file classes held
  std::size_t keptLimit_ = kLeastKeptLimit;  // the count past which unheld ones are forgotten
};
