#include "kit/db/sysvars/sysvar_dictionary.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "kit/db/sysvars/sysvar_registration.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/memory.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

// The registered dictionary; the system registry owns it. Its records are entered at the first
// look-up (filled says when they are): a conversion that asks for no variable by name makes
// none of them.
QvRxDictionary* registered = nullptr;
std::atomic<bool> filled{false};
std::mutex filling;

QvRxDictionaryPtr enterNewDictionary(const char16_t* key) {
  QvRxDictionaryPtr dictionary = qvNewLockedDictionary();
  qvSystemRegistry()->setItem(key, dictionary.get());
  return dictionary;
}

// The record under name (the dictionary holds it), null when there is none.
QvSysVarInfo* recordIn(const QvRxDictionary& dictionary, const QvString& name) {
  QvString key = name;
  key.makeUpper();
  return dynamic_cast<QvSysVarInfo*>(dictionary.itemByName(key).get());
}

// Whether upper-casing would leave the name as it is (the tables' names are written so).
bool isUpperCase(const char16_t* name) {
  for (const char16_t* unit = name; unit != nullptr && *unit != 0; ++unit) {
    if (*unit < 0x80 ? *unit >= u'a' && *unit <= u'z' : qvUpperCaseUnit(*unit) != *unit) return false;
  }
  return true;
}

// The records of one table, made in one block: every record counts on the block, which goes
// with the last reference to any of its records.
class RecordBlock;

class BlockRecord : public QvSysVarInfo {
 public:
  explicit BlockRecord(RecordBlock* block) : block_(block) {}
  void addReference() override;
  void releaseReference() override;
  long referenceCount() const override;

 private:
  RecordBlock* block_;
};

class RecordBlock {
 public:
  // A block of count records holding one reference; code 9 when memory is exhausted.
  static RecordBlock* make(std::size_t count) {
    void* memory = qvMemAlloc(sizeof(RecordBlock) + count * sizeof(BlockRecord));
    if (memory == nullptr) qvRaise(eQvOutOfMemory);
    auto* block = ::new (memory) RecordBlock(count);
    for (std::size_t i = 0; i < count; ++i) ::new (block->records() + i) BlockRecord(block);
    return block;
  }
  BlockRecord* records() { return reinterpret_cast<BlockRecord*>(this + 1); }
  void add() { count_.fetch_add(1); }
  void release() {
    if (count_.fetch_sub(1) != 1) return;
    std::destroy_n(records(), size_);
    this->~RecordBlock();
    qvMemFree(this);
  }
  long count() const { return count_.load(); }

 private:
  explicit RecordBlock(std::size_t size) : size_(size) {}
  std::size_t size_;
  std::atomic<long> count_{1};
};
static_assert(sizeof(RecordBlock) % alignof(BlockRecord) == 0);

void BlockRecord::addReference() { block_->add(); }
void BlockRecord::releaseReference() { block_->release(); }
long BlockRecord::referenceCount() const { return block_->count(); }

// The dictionary's key of name: upper-cased unless it is already.
QvString keyOf(const char16_t* name) {
  QvString key(name);
  if (!isUpperCase(name)) key.makeUpper();
  return key;
}

// Enters record with the row's functions under the row's name upper-cased, replacing one of
// that name.
void enterRecord(QvRxDictionary& dictionary, QvSysVarInfo* record, const QvSysVarRow& row) {
  record->getter = row.getter;
  record->setter = row.setter;
  record->converter = row.converter;
  dictionary.setItem(keyOf(row.name), record);
}

// Enters the variables of every family into the registered dictionary once.
void fillRegistered() {
  const std::lock_guard<std::mutex> guard(filling);
  if (filled.load(std::memory_order_relaxed) || registered == nullptr) return;
  qvEnterDimensionSysVars(*registered);
  qvEnterHeaderSysVars(*registered);
  qvEnterHostSysVars(*registered);
  qvEnterComputedSysVars(*registered);
  filled.store(true, std::memory_order_release);
}

}  // namespace

void qvRegisterSystemVariables() {
  const std::lock_guard<std::mutex> guard(filling);
  QvRxDictionaryPtr variables = enterNewDictionary(kQvSysVarDictionaryKey);
  registered = variables.get();
  filled.store(false, std::memory_order_relaxed);
  enterNewDictionary(kQvSetVarDictionaryKey);
}

void qvUnregisterSystemVariables() {
  {
    const std::lock_guard<std::mutex> guard(filling);
    registered = nullptr;
    filled.store(false, std::memory_order_relaxed);
  }
  QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
  if (!registry) return;
  registry->removeByName(kQvSysVarDictionaryKey);
  registry->removeByName(kQvSetVarDictionaryKey);
}

QvRxDictionary* qvSysVarDictionary() {
  if (registered != nullptr && !filled.load(std::memory_order_acquire)) fillRegistered();
  return registered;
}

QvSysVarInfoPtr qvSysVarRecord(const QvString& name) {
  QvRxDictionary* variables = qvSysVarDictionary();
  if (variables == nullptr) return QvSysVarInfoPtr();
  return QvSysVarInfoPtr(recordIn(*variables, name));
}

QvSysVarInfo* qvSysVarRecord(QvRxDictionary& dictionary, const QvString& name) {
  QvSysVarInfo* record = recordIn(dictionary, name);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  return record;
}

QvResBufPtr qvSysVarValueByName(QvDbDatabase& database, const QvString& name) {
  const QvSysVarInfoPtr record = qvSysVarRecord(name);
  if (!record || record->getter == nullptr) qvRaise(eQvInvalidInput);
  return record->getter(&database);
}

QvSysVarInfo* qvEnterSysVar(QvRxDictionary& dictionary, const char16_t* name, QvSysVarGetter getter,
                            QvSysVarSetter setter, QvSysVarConverter converter) {
  QvSysVarInfoPtr record = QvSysVarInfo::newInstance();
  enterRecord(dictionary, record.get(), QvSysVarRow{name, getter, setter, converter});
  return record.get();
}

void qvEnterSysVars(QvRxDictionary& dictionary, std::span<const QvSysVarRow> rows) {
  if (rows.empty()) return;
  RecordBlock* block = RecordBlock::make(rows.size());
  // The block's own reference goes when the rows are entered or one fails.
  const std::unique_ptr<RecordBlock, void (*)(RecordBlock*)> hold(block, [](RecordBlock* held) { held->release(); });
  for (std::size_t i = 0; i < rows.size(); ++i) enterRecord(dictionary, block->records() + i, rows[i]);
}
