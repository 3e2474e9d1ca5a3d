/*
 * Translates between classes and the type numbers of DWG records in both directions. A map copies
 * pointers to the published table's classes when it is made and hashes them into slots, so later
 * publications do not alter it. Reading goes from number to class by ranges, and raises when no
 * class results. Writing first decides whether the version stores the class under a file class
 * number, then asks either the file's list or the map. The static questions work from the
 * published table and the class dictionary without a map.
 */
#include "kit/db/dwg/dwg_class_map.h"

#include <atomic>
#include <cstdint>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/system_services.h"

namespace {

// The first number past the table, whose entries end at 82.
constexpr int kColorNumber = 83;

// Not owned: the publisher keeps the table alive, and withdraws it by publishing null.
const QvDbDwgClassMap::BuiltInTable* publishedTable = nullptr;

// The pointers lead into the table's own storage, so they hold only as long as the table does.
// Empty entries stay null.
std::array<const QvRxClass*, QvDbDwgClassMap::kEntryCount> publishedEntries() {
  std::array<const QvRxClass*, QvDbDwgClassMap::kEntryCount> entries{};
  if (publishedTable == nullptr) return entries;
  for (std::size_t index = 0; index < entries.size(); ++index)
    if (const auto& entry = (*publishedTable)[index]) entries[index] = &*entry;
  return entries;
}

// Whether cls is an entry of the published table other than entry 0: an entry's class lies
// within the table's storage, in the element of its number.
bool isPublishedEntry(const QvRxClass* cls) {
  if (publishedTable == nullptr) return false;
  // Compared as integers, because cls may point outside the table and pointers into unrelated
  // objects have no defined order.
  const auto at = reinterpret_cast<std::uintptr_t>(cls);
  const auto first = reinterpret_cast<std::uintptr_t>(publishedTable->data());
  if (at < first) return false;
  // The division drops the offset of the class within its element: an address anywhere inside the
  // fourth element gives 3.
  const std::size_t number = (at - first) / sizeof(QvDbDwgClassMap::BuiltInTable::value_type);
  if (number == 0 || number >= publishedTable->size()) return false;
  const auto& entry = (*publishedTable)[number];
  // Being inside the element is not enough: the entry must be filled and its class must start
  // exactly at cls.
  return entry && &*entry == cls;
}

// Each publication of a table (a module made or gone) starts a new round of remembered classes.
std::atomic<std::uint64_t> publications = 0;

// Whether cls is the class registered under "AcDbProxyObject" or "AcDbProxyEntity": the two are
// looked up again only once the class dictionary's entries changed, another dictionary took its
// place or a table was published; each thread keeps its own.
bool isProxyClass(const QvRxClass* cls) {
  struct Remembered {
    std::uint64_t publication = 0;
    const QvRxClassDictionary* dictionary = nullptr;
    std::uint64_t changes = 0;
    const QvRxClass* proxyObject = nullptr;
    const QvRxClass* proxyEntity = nullptr;
  };
  thread_local Remembered remembered;
  const QvRxClassDictionary* dictionary = qvSystemHooks().classDictionary;
  if (dictionary == nullptr) return false;
  // Both counters are read before the lookups, so a change made during them leaves an older count
  // behind and the next call looks again.
  const std::uint64_t publication = publications.load();
  const std::uint64_t changes = dictionary->changes();
  if (remembered.dictionary != dictionary || remembered.changes != changes ||
      remembered.publication != publication) {
    remembered = {publication, dictionary, changes, qvFindRegisteredClass(u"AcDbProxyObject"),
                  qvFindRegisteredClass(u"AcDbProxyEntity")};
  }
  return cls == remembered.proxyObject || cls == remembered.proxyEntity;
}

}  // namespace

// The count rises after the pointer is set, also on withdrawal, so each thread's remembered proxy
// classes are looked up anew on its next question.
void QvDbDwgClassMap::publishBuiltInTable(const BuiltInTable* table) {
  publishedTable = table;
  publications.fetch_add(1);
}

const QvDbDwgClassMap::BuiltInTable* QvDbDwgClassMap::builtInTable() { return publishedTable; }

// The slots are built from the entries, so entries_ has to stay declared before slots_ in the
// class.
QvDbDwgClassMap::QvDbDwgClassMap()
    : entries_(publishedEntries()),
      slots_(slotsOf(entries_)),
      specials_{qvFindRegisteredClass(u"AcDbProxyEntity"), qvFindRegisteredClass(u"AcDbProxyObject"),
                qvFindRegisteredClass(u"AcDbColor")} {}

// The low four address bits are dropped, the product mixes the rest, and its top eight bits give a
// slot from 0 to 255. The shift by 56 therefore belongs to kSlotCount being 256; change them
// together.
std::size_t QvDbDwgClassMap::slotOf(const QvRxClass* cls) {
  return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(cls)) >> 4) * 0x9E3779B97F4A7C15ull >> 56);
}

QvDbDwgClassMap::Slots QvDbDwgClassMap::slotsOf(const std::array<const QvRxClass*, kEntryCount>& entries) {
  // More slots than entries leaves at least one slot empty, which is what ends every probe. A
  // power of two lets the mask wrap the index: 255 + 1 becomes 0.
  static_assert(kSlotCount > kEntryCount && (kSlotCount & (kSlotCount - 1)) == 0);
  Slots slots{};
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const QvRxClass* cls = entries[index];
    if (cls == nullptr) continue;
    std::size_t slot = slotOf(cls);
    while (slots[slot].first != nullptr && slots[slot].first != cls) slot = (slot + 1) & (kSlotCount - 1);
    if (slots[slot].first == nullptr) slots[slot] = {cls, int(index)};  // the first entry of a class stays
  }
  return slots;
}

int QvDbDwgClassMap::entryNumberOf(const QvRxClass* cls) const {
  for (std::size_t slot = slotOf(cls); slots_[slot].first != nullptr; slot = (slot + 1) & (kSlotCount - 1))
    if (slots_[slot].first == cls) return slots_[slot].second;
  return -1;
}

bool QvDbDwgClassMap::numbersAsBuiltIn(const QvRxClass* cls) {
  return cls != nullptr && (isPublishedEntry(cls) || isProxyClass(cls));
}

bool QvDbDwgClassMap::isBuiltInEntry(const QvRxClass* cls) const {
  return cls != nullptr && entryNumberOf(cls) >= 0;
}

int QvDbDwgClassMap::classNumberOf(const QvRxClass* cls) const {
  if (cls == nullptr) return 0;
  // The table comes before the special classes, so a class found in both takes its table number.
  if (const int number = entryNumberOf(cls); number >= 0) return number;
  if (cls == specials_.proxyObject) return kProxyObjectNumber;
  if (cls == specials_.proxyEntity) return kProxyEntityNumber;
  return 0;
}

const QvRxClass* QvDbDwgClassMap::entry(int number) const {
  if (number < 0 || number >= kEntryCount) qvRaise(eQvInvalidInput);
  return entries_[std::size_t(number)];
}

const QvRxClass* QvDbDwgClassMap::classForNumber(
    std::int16_t number, int version, int maintenance,
    std::span<const QvRxClass* const> fileClasses) const {
  // The lower bound is tested first, since a negative difference would turn into a huge index.
  // With three file classes, 502 picks index 2, while 503 is not listed and passes null on.
  const bool listed = number >= kFirstFileClassNumber && std::size_t(number - kFirstFileClassNumber) < fileClasses.size();
  return classForNumberWithFileClass(number, version, maintenance,
                                     listed ? fileClasses[std::size_t(number - kFirstFileClassNumber)] : nullptr);
}

const QvRxClass* QvDbDwgClassMap::classForNumberWithFileClass(std::int16_t number, int version, int maintenance,
                                                              const QvRxClass* fileClass) const {
  const QvRxClass* found = nullptr;
  if (number == 0) qvRaise(eQvInvalidInput);
  if (number > 0 && number < kColorNumber) {
    // An empty entry leaves found null and so ends in the recovery error below, as do negative
    // numbers and 84 to 497, which match no branch.
    found = entries_[std::size_t(number)];
  } else if (number == kColorNumber && version == kQvDwgVersionR2004 && maintenance == 0) {
    found = specials_.color;
  } else if (number == kProxyEntityNumber) {
    found = specials_.proxyEntity;
  } else if (number == kProxyObjectNumber) {
    found = specials_.proxyObject;
  } else if (number >= kFirstFileClassNumber) {
    found = fileClass;
  }
  if (found == nullptr) qvRaise(eQvDwgFileNeedsRecovery);
  return found;
}

int QvDbDwgClassMap::classNumberForWrite(const QvRxClass* cls, int version,
                                         const QvDwgFileClasses& fileClasses) const {
  // A class stored under a file class number must already be in fileClasses, or numberOf throws.
  return writesAsFileClass(cls, version) ? fileClasses.numberOf(cls) : classNumberOf(cls);
}

bool QvDbDwgClassMap::writesAsFileClass(const QvRxClass* cls, int version) const {
  const int number = classNumberOf(cls);
  // Number 78 is a file class up to R14 and built-in from R2000 on; number 81 is still a file
  // class in R2000. The proxy numbers 498 and 499 lie above both ranges and are kept in every
  // version.
  return number == 0 || (version <= kQvDwgVersionR14 && number >= 77 && number <= 497) ||
         (version <= kQvDwgVersionR2000 && number >= 80 && number <= 497);
}

QvDwgFileClasses QvDbDwgClassMap::fileClassesForWrite(std::span<const QvRxClass* const> classes, int version) const {
  QvDwgFileClasses listed;
  for (const QvRxClass* cls : classes)
    if (cls != nullptr && writesAsFileClass(cls, version)) listed.add(cls);
  return listed;
}

bool QvDbDwgClassMap::describesEntities(const QvRxClass* cls) {
  const QvRxClass* entity = nullptr;
  return describesEntities(cls, entity);
}

bool QvDbDwgClassMap::describesEntities(const QvRxClass* cls, const QvRxClass*& entity) {
  if (cls == nullptr) return false;
  // A proxy class answers for itself, before any look at its ancestry.
  if (const QvProxyClass* proxy = qvAsProxyClass(*cls)) return proxy->isEntity();
  // Looked up only while null, so a caller that keeps the pointer pays once; if the class is not
  // found, the answer is false and the next call tries again.
  if (entity == nullptr) entity = qvRegisteredClassNamed({u"AcDbEntity"});
  return entity != nullptr && cls->isDescendantOf(entity);
}

bool QvDbDwgClassMap::holdsEntities(const QvRxClass* cls) const {
  if (cls == nullptr) return false;
  // The pointer tells a kept false from a class not asked about yet, and keep is reached only for
  // the latter, as it requires.
  if (const bool* known = entityClasses_.find(cls)) return *known;
  return entityClasses_.keep(cls, describesEntities(cls, entityClass_));
}
