// What the checks of one database audit found true of the objects many others refer to (a
// layer record that opens as one, an application registered under its own name, a material of
// the material dictionary, a layer's material, a persistent reactor) and the application
// records found by name, so that each such answer is worked out once an audit. Every change
// an audit makes follows a finding, so an answer stands only until the audit counts its next
// error (or a check that repairs before it counts says it changed something): then all are
// forgotten and asked anew.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvAuditInfo;
class QvDbDatabase;

// The questions answers are kept for.
enum class QvAuditFact : std::uint8_t {
  OpensAsLayer,        // the id opens as a layer record
  OpensAsLinetype,     // the id opens as a linetype record
  RegisteredApp,       // the id is the application record its table finds under its name
  MaterialEntry,       // the id opens as a material listed in the dictionary
  OpensEvenErased,     // the id opens for read, erased or not (a persistent reactor)
  OpensAsRegApp,       // the id opens as an application record
  LayerMaterial,       // the id opens, is not erased and has a name in the dictionary (other)
  Count,               // the number of questions (not one itself): new ones go before it
};
inline constexpr std::size_t kQvAuditFactCount = std::size_t(QvAuditFact::Count);

class QvAuditMemo {
 public:
  // The memo of database's audit reporting to info, in use on this thread until it goes (the
  // memo in use before comes back then).
  QvAuditMemo(QvDbDatabase& database, const QvAuditInfo& info);
  ~QvAuditMemo();
  QvAuditMemo(const QvAuditMemo&) = delete;
  QvAuditMemo& operator=(const QvAuditMemo&) = delete;

  // The memo of the audit running now, or null (an object audited on its own, or memos not kept).
  static QvAuditMemo* running() { return running_; }

  // Whether database audits keep answers (they do; the tests compare them with audits that ask
  // every check anew).
  static void setKept(bool kept) { kept_ = kept; }

  bool knows(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other);
  // Kept only for ids of the audited database.
  void keep(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other);
  // The application record the table found under name (as the extended data spells it), or
  // null when none was kept.
  QvDbObjectId applicationNamed(const QvString& name);
  void keepApplication(const QvString& name, QvDbObjectId id);
  // A check repaired something before counting its finding: every answer is asked anew.
  void forget();

 private:
  // A kept answer: the null id stands for none (no fact is kept of a null id).
  struct Key {
    const void* id = nullptr;
    const void* other = nullptr;
    QvAuditFact fact = QvAuditFact::OpensAsLayer;
    bool operator==(const Key&) const = default;
  };
  // Forgets everything when the audit counted an error since the answers were found.
  void dropStale();
  // The slot holding key, or the empty one where it would go (open addressing, stepping on).
  std::size_t slotOf(const Key& key) const;
  // Twice the slots (or the first ones), the kept answers placed anew.
  void grow();

  static inline thread_local QvAuditMemo* running_ = nullptr;
  static inline bool kept_ = true;

  QvDbDatabase& database_;
  const QvAuditInfo& info_;
  QvAuditMemo* outer_;
  int errorsSeen_;
  std::vector<Key> facts_;  // a power of two of slots, at most half of them used
  // Of each fact, the kept answer knows found last (none: the null id), given again without a
  // look-up: entities come in runs on one layer and linetype.
  std::array<Key, kQvAuditFactCount> lastKnown_{};
  std::size_t factCount_ = 0;
  std::unordered_map<std::u16string, QvDbObjectId> applications_;
};

// Whether check() holds of fact's ids: a true answer the running audit found before is given
// again, a new one is kept.
template <class Check>
bool qvAuditHolds(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other, Check&& check) {
  QvAuditMemo* memo = QvAuditMemo::running();
  if (memo == nullptr) return check();
  if (memo->knows(fact, id, other)) return true;
  const bool holds = check();
  if (holds) memo->keep(fact, id, other);
  return holds;
}

// Tells the running audit's memo, if any, that a check changed the drawing before counting.
void qvAuditMemoForget();
