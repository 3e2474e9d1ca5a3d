/*
 * Links each class to one integer through two hash maps that change together under a single mutex.
 * Handing out a handle for a proxy class can set off a sweep of the proxy classes held by nothing
 * else, and looking a handle up returns a smart pointer to its class.
 */
#include "kit/db/proxy/memory_form_classes.h"

#include <algorithm>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/raise.h"

QvMemoryFormClasses& QvMemoryFormClasses::instance() {
  // Never destroyed: no class it holds is released while the process ends.
  static QvMemoryFormClasses& table = *new QvMemoryFormClasses;
  return table;
}

std::int64_t QvMemoryFormClasses::handleOf(QvRxClass* cls) {
  if (cls == nullptr) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto [place, added] = handles_.try_emplace(cls, lastHandle_ + 1);
  if (!added) return place->second;
  ++lastHandle_;
  const bool fileClass = qvAsProxyClass(*cls) != nullptr;
  classes_.emplace(lastHandle_, Entry{cls, fileClass ? QvSmartPtr<QvRxClass>(cls) : QvSmartPtr<QvRxClass>()});
  if (fileClass && ++keptCount_ > keptLimit_) {
    forgetUnheld();
    // If 65 file classes were held and the sweep dropped 25, 40 stay and the limit becomes max(64,
    // 80) = 80, so the next sweep waits for the 81st.
    keptLimit_ = std::max(kLeastKeptLimit, 2 * keptCount_);
  }
  return lastHandle_;
}

QvSmartPtr<QvRxClass> QvMemoryFormClasses::classOf(std::int64_t handle) {
  if (handle == 0) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = classes_.find(handle);
  if (found == classes_.end()) qvRaise(eQvObjectImproperlyRead);
  return found->second.cls;
}

std::size_t QvMemoryFormClasses::size() {
  std::lock_guard<std::mutex> lock(mutex_);
  return classes_.size();
}

// Runs with mutex_ already held by the caller; locking it again here would deadlock.
void QvMemoryFormClasses::forgetUnheld() {
  for (auto it = classes_.begin(); it != classes_.end();) {
    if (it->second.kept.get() == nullptr || it->second.kept->referenceCount() != 1) {
      ++it;
      continue;
    }
    // This goes first because its key is read from the entry erased next.
    handles_.erase(it->second.cls);
    it = classes_.erase(it);
    --keptCount_;
  }
}
