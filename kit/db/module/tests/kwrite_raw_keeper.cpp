#include "kit/db/module/tests/kwrite_raw_keeper.h"

#include <array>
#include <utility>

#include "kit/db/core/object_impl.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/rx/error.h"

namespace {

template <int Number>
QvRxObject* kwriteKeeperOf() {
  const QvDbDwgClassMap::BuiltInTable* table = QvDbDwgClassMap::builtInTable();
  auto* cls = const_cast<QvDbDwgClassMap::Entry*>(&*(*table)[Number]);
  return new KwriteRawKeeper(cls);
}

template <std::size_t... Numbers>
constexpr std::array<QvRxCreationFunction, sizeof...(Numbers)> kwriteKeeperFunctions(
    std::index_sequence<Numbers...>) {
  return {&kwriteKeeperOf<int(Numbers)>...};
}

constexpr auto kKeeperFunctions =
    kwriteKeeperFunctions(std::make_index_sequence<QvDbDwgClassMap::kEntryCount>());

QvDwgFileSplitStream& kwriteRecordStream(QvDbDwgFiler* filer) {
  auto* stream = dynamic_cast<QvDwgFileSplitStream*>(filer);
  if (stream == nullptr) throw QvError(eQvNotApplicable);
  return *stream;
}

}  // namespace

KwriteRawKeeper::KwriteRawKeeper(QvRxClass* cls) : QvDbObject(new QvDbObjectImpl), class_(cls) {}

QvResultCode KwriteRawKeeper::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess(true, true);
  QvDwgFileSplitStream& stream = kwriteRecordStream(filer);
  stream.takeBits(data_);
  stream.takeHandleBits(handles_);
  return eQvOk;
}

QvResultCode KwriteRawKeeper::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  QvDwgFileSplitStream& stream = kwriteRecordStream(filer);
  stream.putBits(data_);
  stream.putHandleBits(handles_);
  return eQvOk;
}

std::vector<QvRxClass*> kwriteInstallRawKeeper() {
  std::vector<QvRxClass*> installed;
  const QvDbDwgClassMap::BuiltInTable* table = QvDbDwgClassMap::builtInTable();
  if (table == nullptr) return installed;
  for (int number = 0; number < QvDbDwgClassMap::kEntryCount; ++number) {
    if (!(*table)[std::size_t(number)]) continue;
    auto* cls = const_cast<QvDbDwgClassMap::Entry*>(&*(*table)[std::size_t(number)]);
    if (cls->creationFunction() != nullptr) continue;
    cls->setCreationFunction(kKeeperFunctions[std::size_t(number)]);
    installed.push_back(cls);
  }
  return installed;
}

void kwriteRemoveRawKeeper(const std::vector<QvRxClass*>& classes) {
  for (QvRxClass* cls : classes) cls->setCreationFunction(nullptr);
}
