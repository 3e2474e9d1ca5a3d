#include "kit/db/dwg/dwg_class_map.h"

#include <algorithm>
#include <functional>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kColorNumber = 83;

const QvDbDwgClassMap::BuiltInTable* publishedTable = nullptr;

std::array<std::pair<const QvRxClass*, int>, QvDbDwgClassMap::kEntryCount> byClass(
    const std::array<const QvRxClass*, QvDbDwgClassMap::kEntryCount>& entries) {
  std::array<std::pair<const QvRxClass*, int>, QvDbDwgClassMap::kEntryCount> sorted{};
  for (std::size_t index = 0; index < entries.size(); ++index) sorted[index] = {entries[index], int(index)};
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return std::less<const QvRxClass*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  return sorted;
}

std::array<const QvRxClass*, QvDbDwgClassMap::kEntryCount> publishedEntries() {
  std::array<const QvRxClass*, QvDbDwgClassMap::kEntryCount> entries{};
  if (publishedTable == nullptr) return entries;
  for (std::size_t index = 0; index < entries.size(); ++index)
    if (const auto& entry = (*publishedTable)[index]) entries[index] = &*entry;
  return entries;
}

}  // namespace

void QvDbDwgClassMap::publishBuiltInTable(const BuiltInTable* table) { publishedTable = table; }

const QvDbDwgClassMap::BuiltInTable* QvDbDwgClassMap::builtInTable() { return publishedTable; }

QvDbDwgClassMap::QvDbDwgClassMap()
    : entries_(publishedEntries()),
      byClass_(byClass(entries_)),
      specials_{qvFindRegisteredClass(u"AcDbProxyEntity"), qvFindRegisteredClass(u"AcDbProxyObject"),
                qvFindRegisteredClass(u"AcDbColor")} {}

int QvDbDwgClassMap::entryNumberOf(const QvRxClass* cls) const {
  const auto found = std::lower_bound(byClass_.begin(), byClass_.end(), cls, [](const auto& entry, const QvRxClass* c) {
    return std::less<const QvRxClass*>()(entry.first, c);
  });
  return found != byClass_.end() && found->first == cls ? found->second : -1;
}

bool QvDbDwgClassMap::numbersAsBuiltIn(const QvRxClass* cls) {
  if (cls == nullptr) return false;
  if (publishedTable != nullptr) {
    for (std::size_t index = 1; index < publishedTable->size(); ++index)
      if (const auto& entry = (*publishedTable)[index]; entry && &*entry == cls) return true;
  }
  return cls == qvFindRegisteredClass(u"AcDbProxyObject") || cls == qvFindRegisteredClass(u"AcDbProxyEntity");
}

bool QvDbDwgClassMap::isBuiltInEntry(const QvRxClass* cls) const {
  return cls != nullptr && entryNumberOf(cls) >= 0;
}

int QvDbDwgClassMap::classNumberOf(const QvRxClass* cls) const {
  if (cls == nullptr) return 0;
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
  const bool listed = number >= kFirstFileClassNumber && std::size_t(number - kFirstFileClassNumber) < fileClasses.size();
  return classForNumberWithFileClass(number, version, maintenance,
                                     listed ? fileClasses[std::size_t(number - kFirstFileClassNumber)] : nullptr);
}

const QvRxClass* QvDbDwgClassMap::classForNumberWithFileClass(std::int16_t number, int version, int maintenance,
                                                              const QvRxClass* fileClass) const {
  const QvRxClass* found = nullptr;
  if (number == 0) qvRaise(eQvInvalidInput);
  if (number > 0 && number < kColorNumber) {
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
                                         std::span<const QvRxClass* const> fileClasses) const {
  return writesAsFileClass(cls, version) ? fileClassNumber(fileClasses, cls) : classNumberOf(cls);
}

bool QvDbDwgClassMap::writesAsFileClass(const QvRxClass* cls, int version) const {
  const int number = classNumberOf(cls);
  return number == 0 || (version <= kQvDwgVersionR14 && number >= 77 && number <= 497) ||
         (version <= kQvDwgVersionR2000 && number >= 80 && number <= 497);
}

int QvDbDwgClassMap::fileClassNumber(std::span<const QvRxClass* const> fileClasses,
                                     const QvRxClass* cls) {
  const auto found = std::find(fileClasses.begin(), fileClasses.end(), cls);
  if (cls == nullptr || found == fileClasses.end()) throw QvError_InvalidKey();
  return kFirstFileClassNumber + int(found - fileClasses.begin());
}

bool QvDbDwgClassMap::describesEntities(const QvRxClass* cls) {
  if (const auto* proxy = dynamic_cast<const QvProxyClass*>(cls)) return proxy->isEntity();
  const QvRxClass* entity = qvRegisteredClassNamed({u"AcDbEntity"});
  return entity != nullptr && cls->isDescendantOf(entity);
}

bool QvDbDwgClassMap::holdsEntities(const QvRxClass* cls) const {
  const auto [at, added] = entityClasses_.try_emplace(cls, false);
  if (added) at->second = describesEntities(cls);
  return at->second;
}
