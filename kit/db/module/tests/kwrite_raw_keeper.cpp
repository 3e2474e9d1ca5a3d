#include "kit/db/module/tests/kwrite_raw_keeper.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/db/dwg/dwg_file_split_stream.h"

namespace {

// One creation function per slot, each making a keeper of the class put into its slot.
constexpr std::size_t kKeeperSlots = 1024;
std::array<QvRxClass*, kKeeperSlots> keeperClasses{};
// Whether every class is kept raw: then entities' keepers keep their common part raw too.
// Otherwise the keeper stands for classes not built only (installed ones or the file's own),
// and an entity's keeper files the common part itself, so that the walks of entity lists
// follow its links.
bool everyClassRaw = false;

QvRxObject* kwriteKeeperFor(QvRxClass* cls, bool entity) {
  if (entity && !everyClassRaw) return new KwriteRawEntityKeeper(cls);
  return new KwriteRawKeeper(cls);
}

template <std::size_t Slot>
QvRxObject* kwriteKeeperOf() {
  QvRxClass* cls = keeperClasses[Slot];
  return kwriteKeeperFor(cls, cls->isDescendantOf(QvDbEntity::staticClass()));
}

template <std::size_t... Slots>
constexpr std::array<QvRxCreationFunction, sizeof...(Slots)> kwriteKeeperFunctions(std::index_sequence<Slots...>) {
  return {&kwriteKeeperOf<Slots>...};
}

constexpr auto kKeeperFunctions = kwriteKeeperFunctions(std::make_index_sequence<kKeeperSlots>());

// The bits of the handle fields at the start of handles (each a code byte and as many handle
// bytes as its low half says), without the padding after the last one.
std::uint32_t kwriteHandleFieldBits(const QvDwgBitArray& handles) {
  auto byteAt = [&](std::uint32_t bit) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
      const std::uint32_t at = bit + i;
      value = (value << 1) | ((handles.bytes[at / 8] >> (7 - at % 8)) & 1u);
    }
    return value;
  };
  std::uint32_t used = 0;
  while (handles.bitCount - used >= 8) {
    const std::uint32_t field = 8 + 8 * (byteAt(used) & 0x0F);
    if (field > handles.bitCount - used) break;
    used += field;
  }
  return used;
}

}  // namespace

void KwriteRawKeeperImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  ++afterLoadSteps;
  lastContext = context;
  lastVersion = version;
}

namespace {

// Filers other than a file's record stream (undo, copy) take the kept bits as a count and
// bytes. A count read back is never trusted to size the array: it grows as bytes arrive.
void putBitsInMemory(QvDbDwgFiler* filer, const QvDwgBitArray& bits) {
  filer->writeInt32(std::int32_t(bits.bitCount));
  const std::uint32_t bytes = (bits.bitCount + 7) / 8;
  if (bytes != 0) filer->writeBytes(bits.bytes.begin(), bytes);
}

void takeBitsFromMemory(QvDbDwgFiler* filer, QvDwgBitArray& bits) {
  constexpr std::uint32_t kChunk = 4096;
  bits.bitCount = std::uint32_t(filer->readInt32());
  const std::uint32_t bytes = std::uint32_t((std::uint64_t(bits.bitCount) + 7) / 8);
  bits.bytes.resize(0);
  for (std::uint32_t done = 0; done < bytes;) {
    const std::uint32_t chunk = std::min(kChunk, bytes - done);
    bits.bytes.resize(done + chunk);
    filer->readBytes(bits.bytes.mutableData() + done, chunk);
    done += chunk;
  }
}

}  // namespace

void KwriteRawBits::take(QvDbDwgFiler* filer) {
  auto* stream = dynamic_cast<QvDwgFileSplitStream*>(filer);
  if (stream == nullptr) {
    takeBitsFromMemory(filer, data);
    takeBitsFromMemory(filer, handles);
    return;
  }
  stream->takeBits(data);
  stream->takeHandleBits(handles);
  handles.bitCount = kwriteHandleFieldBits(handles);
}

void KwriteRawBits::put(QvDbDwgFiler* filer) const {
  auto* stream = dynamic_cast<QvDwgFileSplitStream*>(filer);
  if (stream == nullptr) {
    putBitsInMemory(filer, data);
    putBitsInMemory(filer, handles);
    return;
  }
  stream->putBits(data);
  stream->putHandleBits(handles);
}

KwriteRawKeeper::KwriteRawKeeper(QvRxClass* cls) : QvDbObject(new KwriteRawKeeperImpl), class_(cls) {}

QvResultCode KwriteRawKeeper::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess(true, true);
  bits_.take(filer);
  return eQvOk;
}

QvResultCode KwriteRawKeeper::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  bits_.put(filer);
  return eQvOk;
}

KwriteRawEntityKeeper::KwriteRawEntityKeeper(QvRxClass* cls) : QvDbEntity(new QvDbEntityImpl), class_(cls) {}

QvResultCode KwriteRawEntityKeeper::readDwgFields(QvDbDwgFiler* filer) {
  const QvResultCode code = QvDbEntity::readDwgFields(filer);
  if (code != eQvOk) return code;
  bits_.take(filer);
  return eQvOk;
}

QvResultCode KwriteRawEntityKeeper::writeDwgFields(QvDbDwgFiler* filer) const {
  const QvResultCode code = QvDbEntity::writeDwgFields(filer);
  if (code != eQvOk) return code;
  bits_.put(filer);
  return eQvOk;
}

namespace {

// While every class is kept raw, block records and layouts are no longer what the load's layout
// repair pass and the save's viewport entity header rebuild walk: both stay off.
std::optional<QvDbServices> servicesBeforeEveryClass;

void turnLayoutStepsOff() {
  static QvDbLayoutOps withoutRepair;
  servicesBeforeEveryClass = qvDbServices();
  QvDbServices services = *servicesBeforeEveryClass;
  if (services.layouts != nullptr) {
    withoutRepair = *services.layouts;
    withoutRepair.createDefaultLayouts = nullptr;
    services.layouts = &withoutRepair;
  }
  services.vxTableRebuild = nullptr;
  qvSetDbServices(services);
}

}  // namespace

std::vector<KwriteInstalledKeeper> kwriteInstallRawKeeper(bool everyClass) {
  std::vector<KwriteInstalledKeeper> installed;
  everyClassRaw = everyClass;
  if (everyClass && !servicesBeforeEveryClass) turnLayoutStepsOff();
  const QvRxClass* object = QvDbObject::staticClass();
  QvRxDictionaryIteratorPtr it = qvClassDictionary()->newIterator(kQvDictIterEntries);
  for (; !it->done() && installed.size() < kKeeperSlots; it->next()) {
    auto* cls = dynamic_cast<QvRxClass*>(it->object().get());
    if (cls == nullptr || !cls->isDescendantOf(object) || dynamic_cast<QvProxyClass*>(cls) != nullptr) continue;
    const QvRxCreationFunction before = cls->creationFunction();
    // The named-object dictionary stays a dictionary: the save preparation walks it.
    const bool keptBuilt = cls == object || cls->dxfRecordName().isEmpty() || cls == QvDbDictionary::staticClass();
    if (before != nullptr && (!everyClass || keptBuilt)) continue;
    keeperClasses[installed.size()] = cls;
    cls->setCreationFunction(kKeeperFunctions[installed.size()]);
    installed.push_back({cls, before});
  }
  return installed;
}

void kwriteRemoveRawKeeper(const std::vector<KwriteInstalledKeeper>& installed) {
  if (servicesBeforeEveryClass) {
    qvSetDbServices(*servicesBeforeEveryClass);
    servicesBeforeEveryClass.reset();
  }
  for (const KwriteInstalledKeeper& entry : installed) entry.cls->setCreationFunction(entry.before);
  keeperClasses.fill(nullptr);
  everyClassRaw = false;
}

QvRxObject* KwriteKeptClass::createInstance() const {
  return kwriteKeeperFor(const_cast<KwriteKeptClass*>(this), isEntity());
}

namespace {

// Registers a kept class under name (its objects entities or not); records the name.
void kwriteKeepClass(const QvProxyClass& record, std::vector<QvString>& names) {
  QvSmartPtr<KwriteKeptClass> kept = QvSmartPtr<KwriteKeptClass>::adopt(new QvRxObjectImpl<KwriteKeptClass>());
  kept->assignFrom(&record);
  kept->setEntity(record.isEntity());
  kept->setZombie(record.isZombie());
  qvClassDictionary()->setItem(record.className(), kept.get());
  names.push_back(record.className());
}

}  // namespace

std::vector<QvString> kwriteKeepFileClasses(std::vector<std::uint8_t>& drawing) {
  std::vector<QvString> names;
  // Proxy records (type numbers 498 and 499) are kept too while the proxy classes are not built.
  for (const bool entity : {true, false}) {
    const QvString name = entity ? u"AcDbProxyEntity" : u"AcDbProxyObject";
    if (qvClassDictionary()->hasName(name)) continue;
    QvProxyClassPtr record = QvProxyClass::newInstance();
    record->setClassName(name);
    record->setEntity(entity);
    kwriteKeepClass(*record, names);
  }
  QvDbDatabasePtr scratch = qvCreateDatabase(nullptr, false, 0);
  scratch->readFile(QvFlatMemStream::newStream(drawing.data(), drawing.size()).get(), true);
  for (const QvRxClass* cls : qvDatabaseFileClasses(*scratch)) {
    const auto* record = dynamic_cast<const QvProxyClass*>(cls);
    if (record != nullptr && !qvClassDictionary()->hasName(record->className())) kwriteKeepClass(*record, names);
  }
  return names;
}

void kwriteForgetFileClasses(const std::vector<QvString>& names) {
  for (const QvString& name : names) qvClassDictionary()->removeByName(name);
}
