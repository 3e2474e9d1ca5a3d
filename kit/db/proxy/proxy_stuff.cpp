#include "kit/db/proxy/proxy_stuff.h"

#include <algorithm>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/db/dwg/dwg_text_trailer.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/memory_form_classes.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_messages.h"
#include "kit/db/proxy/proxy_queries.h"
#include "kit/db/proxy/proxy_wrapper_classes.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/likely_type_cast.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::int32_t kProxyEntityNumber = 498;
constexpr std::int32_t kProxyObjectNumber = 499;
// The colour object's number, kept by 2004 files that do not list its class.
constexpr std::int32_t kColorNumber = 83;

// The groups of the proxy part of a DXF record.
struct DxfGroups {
  int marker = 100;
  int proxyKind = 90;
  int classNumber = 91;
  int className = 1;
  int formatVersion = 95;
  int dataIsDxf = 70;
  int graphicsSize = 92;
  int wideGraphicsSize = 160;
  int bytes = 310;
  int stringBits = 96;
  int stringBytes = 311;
  int dataBits = 93;
  int wideDataBits = 161;
  int firstReference = 330;
  int lastReference = 360;
  int referenceStep = 10;
  int referencesEnd = 94;
};
constexpr DxfGroups kDxf;
// The empty proxy graphics stream: total size 8, no records.
const QvArray<std::uint8_t>& emptyGraphics() {
  static const QvArray<std::uint8_t> bytes = [] {
    const std::uint8_t head[8] = {8, 0, 0, 0, 0, 0, 0, 0};
    QvArray<std::uint8_t> made;
    for (std::uint8_t byte : head) made.append(byte);
    return made;
  }();
  return bytes;
}

void writeSize(QvDbDxfFiler* filer, int narrow, int wide, std::uint64_t size) {
  if (filer->dwgVersion() <= kQvDwgVersionR2007) {
    filer->writeInt32(narrow, std::int32_t(size));
  } else {
    filer->writeInt64(wide, std::int64_t(size));
  }
}


int lowVersion(std::int32_t formatVersion) { return formatVersion & 0xFFFF; }

// Whether data of formatVersion keeps its texts apart from its bits (2007 and later data).
bool keepsTextsApart(std::int32_t formatVersion) { return lowVersion(formatVersion) > kQvDwgVersionR2004; }

// Whether a file of version carries the texts of such data appended to the data bits, in the
// layout of a 2007 record's data part (files from R2000 to 2004).
bool carriesTextsInData(int version) { return version >= kQvDwgVersionCompact && version <= kQvDwgVersionR2004; }

// The class's own data of 2007 and later that a file of version carries with its texts
// appended.
bool joinsTexts(const QvProxyStuff& stuff, int version) {
  return !stuff.dataIsDxf && keepsTextsApart(stuff.formatVersion) && carriesTextsInData(version);
}

// Whether the data bits written to a file of version carry the texts kept apart appended:
// the class's own data of 2007 and later, or bits marked as DXF items that go out as they are
// kept.
bool appendsTexts(const QvProxyStuff& stuff, int version, bool itemsOut) {
  if (itemsOut || !carriesTextsInData(version)) return false;
  return stuff.dataIsDxf ? stuff.stringBitCount != 0 : keepsTextsApart(stuff.formatVersion);
}

// A byte array of the memory form: its length and bit count agree and fit the filer (83).
void readCountedBits(QvDbDwgFiler* filer, QvArray<std::uint8_t>& bytes, std::uint32_t& bitCount) {
  const std::int32_t length = filer->readInt32();
  const std::int32_t bits = filer->readInt32();
  if (length < 0 || bits < 0 || std::uint64_t(length) != (std::uint64_t(bits) + 7) / 8 ||
      std::uint64_t(length) > qvDwgUnitsLeft(filer))
    qvRaise(eQvObjectImproperlyRead);
  bytes.resize(std::uint32_t(length));
  if (length != 0) filer->readBytes(bytes.mutableData(), std::uint32_t(length));
  bitCount = std::uint32_t(bits);
}

void writeCountedBits(QvDbDwgFiler* filer, const QvArray<std::uint8_t>& bytes, std::uint32_t bitCount) {
  filer->writeInt32(std::int32_t(bytes.length()));
  filer->writeInt32(std::int32_t(bitCount));
  if (bytes.length() != 0) filer->writeBytes(bytes.begin(), std::uint32_t(bytes.length()));
}

QvDbObjectId readReferenceOfKind(QvDbDwgFiler* filer, QvProxyReferenceKind kind) {
  switch (kind) {
    case kQvProxySoftPointer:
      return filer->readSoftPointer();
    case kQvProxyHardPointer:
      return filer->readHardPointer();
    case kQvProxySoftOwner:
      return filer->readSoftOwner();
    case kQvProxyHardOwner:
      return filer->readHardOwner();
  }
  qvRaise(eQvObjectImproperlyRead);
}

void writeReferenceOfKind(QvDbDwgFiler* filer, QvProxyReferenceKind kind, QvDbObjectId id) {
  switch (kind) {
    case kQvProxySoftPointer:
      return filer->writeSoftPointer(id);
    case kQvProxyHardPointer:
      return filer->writeHardPointer(id);
    case kQvProxySoftOwner:
      return filer->writeSoftOwner(id);
    case kQvProxyHardOwner:
      return filer->writeHardOwner(id);
  }
}

// filer as the stream of 2007 and later records, which keeps their texts apart; null for any
// other filer. The split streams files are read by are told by their type ids: the plain one
// (up to 2004, its texts in its data) is none, the one of 2010 and later is one.
QvDwgR21FileSplitStream* textStreamOf(QvDbDwgFiler* filer) {
  if (qvIsJustType<QvDwgFileSplitStream>(filer)) return nullptr;
  return qvLikelyTypeCast<QvDwgR21FileSplitStream, QvDwgR24FileSplitStream>(filer);
}

}  // namespace

std::uint32_t QvProxyStuff::proxyFlags() const {
  return originalClass_ ? originalClass_->proxyCapabilities() : 0;
}

QvResultCode QvProxyStuff::allowed(QvProxyFlag flag) const {
  return (proxyFlags() & flag) != 0 ? eQvOk : eQvNotAllowedForProxy;
}

bool QvProxyStuff::standsForEntity() const {
  const QvRxClass* entity = QvDbEntity::staticClass();
  return originalClass_ && entity != nullptr && originalClass_->isDescendantOf(entity);
}

void QvProxyStuff::markAsWrapper() {
  isWrapper = true;
  setOriginalClass(entityImpl() != nullptr ? qvProxyEntityWrapperClass() : qvProxyObjectWrapperClass());
}

bool QvProxyStuff::checkWriteAsOriginal(const QvDbFiler* filer) {
  const int stored = lowVersion(formatVersion);
  const int target = filer->dwgVersion();
  // The filer's form is asked last: most records are settled by the cheaper conditions.
  writeAsOriginal = originalClass_ && !isWrapper && filer->filerKind() == kQvFileFiler &&
                    (stored == target || (stored < target && target <= kQvDwgVersionR14)) &&
                    dataIsDxf == (dynamic_cast<const QvDbDxfFiler*>(filer) != nullptr);
  return writeAsOriginal;
}

QvRxClass* QvProxyStuff::classToSaveAs(QvRxClass* cls) const {
  return writeAsOriginal ? originalClass_.get() : cls;
}

void QvProxyStuff::readDwgFields(QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return readMemoryForm(filer);
  int maintenance = 0;
  const int version = filer->dwgVersion(&maintenance);
  if (!originalClass_) {
    readHeader(filer, version);
  } else {
    formatVersion = std::int32_t(std::uint32_t(version) | std::uint32_t(maintenance) << 16);
    dataIsDxf = false;
  }
  dataBitCount = filer->takeDataBits(data);
  strings = QvArray<std::uint8_t>();
  stringBitCount = 0;
  // The texts of the class's fields (or of the items of data in DXF form) in 2007 and later
  // records lie in a stream of their own, kept for the fields to be read again.
  if (auto* split = textStreamOf(filer)) stringBitCount = split->takeTextBits(strings);
  if (joinsTexts(*this, version)) splitTextsOffData();
  readFileReferences(filer);
}

void QvProxyStuff::readHeader(QvDbDwgFiler* filer, int version) {
  std::int32_t number = 0;
  if (version < kQvDwgVersionCompact) {
    filer->readInt32();  // the proxy kind
    number = filer->readInt32();
    dataIsDxf = true;
  } else {
    number = filer->readInt32();
    if (version >= kQvDwgVersionR2004Early) filer->readString();
    formatVersion = filer->readInt32();
    dataIsDxf = filer->readBoolean();
    if (dataIsDxf) {
      filer->readInt32();
      filer->readInt32();
    }
  }
  const std::int32_t classNumber = number & 0xFFFF;
  const QvDbFilerController* controller = filer->controller();
  const QvRxClass* cls = controller != nullptr ? controller->classByNumber(classNumber) : nullptr;
  if (cls == nullptr && classNumber == kColorNumber && formatVersion == kQvDwgVersionR2004)
    cls = qvFindRegisteredClass(u"AcDbColor");
  // A number the file does not define, or one naming a proxy class itself, leaves the record
  // without a class to stand for.
  if (cls == nullptr || classNumber == kProxyEntityNumber || classNumber == kProxyObjectNumber)
    qvRaise(eQvObjectImproperlyRead);
  originalClass_ = const_cast<QvRxClass*>(cls);
}

void QvProxyStuff::readFileReferences(QvDbDwgFiler* filer) {
  std::vector<QvDbFiledReference> found;
  filer->readReferencesLeft(found);
  references.clear();
  references.reserve(found.size());
  for (const QvDbFiledReference& reference : found) {
    references.push_back({reference.id, QvProxyReferenceKind(reference.kind & 3)});
    // A handle the drawing does not have stays a null reference, reported.
    if (reference.id.isNull() && reference.handle != kQvDbNullHandle) reportOutsideHandle(filer, reference.handle);
    // Owned objects come in with the drawing.
    if (!reference.id.isNull() && (reference.kind & 2) != 0) filer->noteReference(reference.id, kQvHardOwnerRef);
  }
}

void QvProxyStuff::reportOutsideHandle(const QvDbDwgFiler* filer, QvDbHandle handle) const {
  QvAuditInfo* info = filer->auditRecord();
  if (info == nullptr) return;
  info->countErrorsFound(1);
  info->countErrorsFixed(1);
  const QvString name = originalClass_ ? originalClass_->className() : QvString(u"AcDbProxyObject");
  info->printError(name, qvAuditHandleText(handle), qvAuditMessage(nullptr, eQvInvalidText),
                   qvAuditMessage(nullptr, eQvSetToNullText));
}

void QvProxyStuff::writeDwgFields(QvDbDwgFiler* filer) const {
  if (filer->filerKind() != kQvFileFiler) return writeMemoryForm(filer);
  const int version = filer->dwgVersion();
  // Items kept in DXF form carry their texts inline up to 2004 and in a string stream after:
  // for a file of the other layout they are written again item by item. Data that does not
  // read as items (an older file's proxy marked as DXF form holding other bits) cannot be, and
  // goes out as it is kept, marked as not in DXF form. Texts kept apart go to the text stream
  // of a 2007 and later record.
  const bool otherLayout = dataIsDxf && (stringBitCount != 0) != (version > kQvDwgVersionR2004);
  const bool itemsOut = dataIsDxf && (!otherLayout || qvProxyDxfForm().readsAsItems(*this, filer->database()));
  if (!writeAsOriginal) writeHeader(filer, version, itemsOut);
  if (itemsOut && otherLayout) {
    qvProxyDxfForm().reencode(*this, filer);
  } else if (appendsTexts(*this, version, itemsOut)) {
    const QvDwgBitArray joined = qvAppendStringStreamCopy({data, dataBitCount}, {strings, stringBitCount});
    filer->putDataBits(joined.bytes, joined.bitCount);
  } else {
    filer->putDataBits(data, dataBitCount);
    if (auto* split = textStreamOf(filer); split != nullptr && stringBitCount != 0)
      split->putTextBits(strings, stringBitCount);
  }
  for (const QvProxyReference& reference : references)
    writeReferenceOfKind(filer, reference.kind, writtenId(reference.id));
  writeAsOriginal = false;
}

std::int32_t QvProxyStuff::proxyKindNumber() const {
  return standsForEntity() ? kProxyEntityNumber : kProxyObjectNumber;
}

std::int32_t QvProxyStuff::writtenClassNumber(const QvDbDwgFiler* filer) const {
  if (!originalClass_) qvRaise(eQvNoClassId);
  const QvDbFilerController* controller = filer->controller();
  const int number = controller != nullptr ? controller->classNumberOf(originalClass_.get()) : 0;
  if (number == 0) qvRaise(eQvNoClassId);
  return number;
}

void QvProxyStuff::writeHeader(QvDbDwgFiler* filer, int version, bool itemsOut) const {
  const std::int32_t number = writtenClassNumber(filer);
  if (version < kQvDwgVersionCompact) {
    filer->writeInt32(proxyKindNumber());
    filer->writeInt32(number);
    return;
  }
  filer->writeInt32(number);
  if (version >= kQvDwgVersionR2004Early) filer->writeString(QvString(u"cn:").append(originalClass_->className()));
  filer->writeInt32(formatVersion);
  filer->writeBoolean(itemsOut);
  if (itemsOut) {
    filer->writeInt32(proxyKindNumber());
    filer->writeInt32(number);
  }
}

void QvProxyStuff::readMemoryForm(QvDbDwgFiler* filer) {
  isWrapper = filer->readBoolean();
  dataIsDxf = filer->readBoolean();
  originalClass_ = QvMemoryFormClasses::instance().classOf(filer->readInt64());
  formatVersion = filer->readInt32();
  readCountedBits(filer, data, dataBitCount);
  readCountedBits(filer, strings, stringBitCount);
  const std::int32_t count = qvDwgReadIdCount(filer);
  references.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t kind = filer->readUInt8();
    if (kind > kQvProxyHardOwner) qvRaise(eQvObjectImproperlyRead);
    const auto typed = QvProxyReferenceKind(kind);
    references.push_back({readReferenceOfKind(filer, typed), typed});
  }
}

void QvProxyStuff::writeMemoryForm(QvDbDwgFiler* filer) const {
  filer->writeBoolean(isWrapper);
  filer->writeBoolean(dataIsDxf);
  filer->writeInt64(QvMemoryFormClasses::instance().handleOf(originalClass_.get()));
  filer->writeInt32(formatVersion);
  writeCountedBits(filer, data, dataBitCount);
  writeCountedBits(filer, strings, stringBitCount);
  filer->writeInt32(std::int32_t(references.size()));
  for (const QvProxyReference& reference : references) {
    filer->writeUInt8(std::uint8_t(reference.kind));
    writeReferenceOfKind(filer, reference.kind, reference.id);
  }
}


QvResultCode QvProxyStuff::writeDxfFields(QvDbDxfFiler* filer, const QvArray<std::uint8_t>* graphics) const {
  if (!originalClass_) return eQvNoClassId;
  // Under the class itself an entity's graphics close its entity part, as the file had them.
  if (writeAsOriginal && dataIsDxf) {
    if (graphics != nullptr && graphics->length() != 0) writeGraphics(filer, *graphics);
    qvProxyDxfForm().copyOut(*this, filer);
    writeAsOriginal = false;
    return eQvOk;
  }
  const int version = filer->dwgVersion();
  const bool entity = entityImpl() != nullptr;
  const bool proxyMarker = version >= kQvDwgVersionR14;
  // Data that does not read as items (an older file's proxy marked as DXF form holding other
  // bits) goes out as it is kept, marked as not in DXF form.
  const bool itemsOut = dataIsDxf && qvProxyDxfForm().readsAsItems(*this, filer->database());
  filer->writeString(kDxf.marker, entity ? (proxyMarker ? u"AcDbProxyEntity" : u"AcDbZombieEntity")
                                         : (proxyMarker ? u"AcDbProxyObject" : u"AcDbZombieObject"));
  filer->writeInt32(kDxf.proxyKind, proxyKindNumber());
  const QvDbFilerController* controller = filer->controller();
  const int number = controller != nullptr ? controller->classNumberOf(originalClass_.get()) : 0;
  if (number != 0) {
    filer->writeInt32(kDxf.classNumber, number);
  } else {
    filer->writeString(kDxf.className, originalClass_->className());
  }
  if (version > kQvDwgVersionR14) {
    filer->writeInt32(kDxf.formatVersion, formatVersion);
    filer->writeInt16(kDxf.dataIsDxf, itemsOut ? 1 : 0);
  }
  if (entity) {
    const bool some = graphics != nullptr && graphics->length() != 0;
    writeGraphics(filer, some ? *graphics : emptyGraphics());
  }
  if (itemsOut) {
    qvProxyDxfForm().copyOut(*this, filer);
  } else {
    writeDwgFormData(filer);
  }
  writeAsOriginal = false;
  return eQvOk;
}

void QvProxyStuff::writeGraphics(QvDbDxfFiler* filer, const QvArray<std::uint8_t>& graphics) {
  writeSize(filer, kDxf.graphicsSize, kDxf.wideGraphicsSize, graphics.length());
  filer->writeBinaryValue(kDxf.bytes, graphics);
}

void QvProxyStuff::writeDwgFormData(QvDbDxfFiler* filer) const {
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionR2007 && stringBitCount > 0) {
    filer->writeInt32(kDxf.stringBits, std::int32_t(stringBitCount));
    filer->writeBinaryValue(kDxf.stringBytes, strings);
  }
  QvDwgBitArray written{data, dataBitCount};
  if (joinsTexts(*this, version)) written = qvAppendStringStreamCopy(written, {strings, stringBitCount});
  writeSize(filer, kDxf.dataBits, kDxf.wideDataBits, written.bitCount);
  if (written.bitCount != 0) filer->writeBinaryValue(kDxf.bytes, written.bytes);
  for (const QvProxyReference& reference : references)
    filer->writeObjectId(kDxf.firstReference + kDxf.referenceStep * reference.kind, writtenId(reference.id));
  if (!references.empty()) filer->writeInt32(kDxf.referencesEnd, 0);
}

void QvProxyStuff::splitTextsOffData() {
  QvDwgBitArray bits{data, dataBitCount};
  QvDwgBitArray texts;
  try {
    qvSplitStringStream(bits, texts);
  } catch (const QvError& error) {
    // No sound trailer at the end (a file written without one): the data stays whole.
    if (error.code() != eQvObjectImproperlyRead) throw;
    return;
  }
  data = bits.bytes;
  dataBitCount = bits.bitCount;
  strings = texts.bytes;
  stringBitCount = texts.bitCount;
}

QvDbObjectId QvProxyStuff::writtenId(QvDbObjectId id) {
  return id.isNull() || !id.isErased() ? id : QvDbObjectId();
}

void QvProxyStuff::auditReferences(const QvDbObject* object, QvAuditInfo* info) {
  for (QvProxyReference& reference : references) {
    if (writtenId(reference.id) == reference.id) continue;
    info->countErrorsFound(1);
    info->printObjectError(object, qvAuditIdText(reference.id), qvAuditMessage(nullptr, eQvInvalidText),
                           qvAuditMessage(nullptr, eQvSetToNullText));
    if (!info->shouldFixErrors()) continue;
    reference.id = QvDbObjectId();
    info->countErrorsFixed(1);
  }
}

namespace {

void appendBytes(QvArray<std::uint8_t>& target, const QvBinaryData& chunk) {
  const std::uint32_t before = std::uint32_t(target.length());
  target.resize(before + std::uint32_t(chunk.length()));
  std::copy(chunk.begin(), chunk.end(), target.mutableData() + before);
}

// The bytes of bitCount bits out of bytes read; 83 when fewer were read.
void cutToBits(QvArray<std::uint8_t>& bytes, std::uint64_t bitCount) {
  const std::uint64_t needed = (bitCount + 7) / 8;
  if (needed > bytes.length()) qvRaise(eQvObjectImproperlyRead);
  bytes.resize(std::uint32_t(needed));
}

// The class entry of the drawing's class map under name; null when there is none.
QvRxClass* drawingClassNamed(const QvDbDatabase* database, const QvString& name) {
  if (database == nullptr) return nullptr;
  const QvRxClassesDictionaryImpl& map = database->databaseImpl()->classMap();
  if (auto* cls = dynamic_cast<QvRxClass*>(map.itemByName(name).get())) return cls;
  // A class that DWG files number themselves (an xrecord kept as proxy) is never in the map.
  return qvFindRegisteredClass(name);
}

}  // namespace

QvResultCode QvProxyStuff::readDxfFields(QvDbDxfFiler* filer, QvArray<std::uint8_t>* graphics,
                                         const QvDbObject* owner) {
  data = QvArray<std::uint8_t>();
  strings = QvArray<std::uint8_t>();
  references.clear();
  QvArray<std::uint8_t> graphicsRead;
  QvArray<std::uint8_t>* target = nullptr;
  std::uint64_t dataBits = 0;
  std::uint64_t stringBits = 0;
  QvDbDatabase* database = filer->database();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case kDxf.className:
        originalClass_ = drawingClassNamed(database, filer->readStringValue());
        if (!originalClass_) return eQvNoClassId;
        break;
      case kDxf.classNumber: {
        const std::int32_t number = filer->readInt32();
        originalClass_ = qvDrawingClassNumbered(database, number);
        if (!originalClass_) {
          reportUnknownClassNumber(filer, owner, number);
          return eQvNoClassId;
        }
        break;
      }
      case kDxf.dataIsDxf: dataIsDxf = filer->readInt16() != 0; break;
      case kDxf.formatVersion: formatVersion = filer->readInt32(); break;
      case kDxf.graphicsSize:
      case kDxf.wideGraphicsSize: target = &graphicsRead; break;
      case kDxf.dataBits:
        dataBits = filer->readUInt32();
        target = &data;
        break;
      case kDxf.wideDataBits:
        dataBits = filer->readUInt64();
        target = &data;
        break;
      case kDxf.stringBits:
        stringBits = filer->readUInt32();
        target = &strings;
        break;
      case kDxf.bytes:
      case kDxf.stringBytes: {
        QvBinaryData chunk;
        filer->readBinaryChunk(chunk);
        if (target != nullptr) appendBytes(*target, chunk);
        break;
      }
      default:
        if (code >= kDxf.firstReference && code <= kDxf.lastReference && code % kDxf.referenceStep == 0)
          references.push_back({filer->readObjectId(), QvProxyReferenceKind((code - kDxf.firstReference) / kDxf.referenceStep)});
        break;
    }
  }
  if (!originalClass_) return eQvNoClassId;
  cutToBits(data, dataBits);
  cutToBits(strings, stringBits);
  dataBitCount = std::uint32_t(dataBits);
  stringBitCount = std::uint32_t(stringBits);
  if (!isWrapper && joinsTexts(*this, filer->dwgVersion())) splitTextsOffData();
  if (graphics != nullptr && graphicsRead.length() != 0) *graphics = graphicsRead;
  // Items in DXF form follow the proxy groups from the next subclass marker on.
  if (!dataIsDxf || filer->atObjectEnd() || filer->atExtendedData()) return eQvOk;
  return readDxfData(filer);
}

QvResultCode QvProxyStuff::readDxfData(QvDbDxfFiler* filer) {
  int maintenance = 0;
  const int version = filer->dwgVersion(&maintenance);
  dataIsDxf = true;
  formatVersion = std::int32_t(std::uint32_t(version) | std::uint32_t(maintenance) << 16);
  qvProxyDxfForm().capture(filer, *this);
  return eQvOk;
}

void QvProxyStuff::reportUnknownClassNumber(const QvDbDxfFiler* filer, const QvDbObject* owner, std::int32_t number) {
  QvAuditInfo* info = filer->auditRecord();
  if (info == nullptr) return;
  QvDbDatabase* database = filer->database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  info->printObjectError(owner, qvAuditMessage(services, eQvNamedNumberText, QvString(u"Proxy Class Id"), number),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSkipText));
  info->countErrorsFound(1);
  info->countErrorsFixed(1);
}

QvResultCode QvProxyStuff::readDxfProxyPart(QvDbDxfFiler* filer, QvArray<std::uint8_t>* graphics,
                                            const QvDbObject* owner) {
  const bool entity = entityImpl() != nullptr;
  const bool proxyRecord = filer->atSubclassMarker(entity ? u"AcDbProxyEntity" : u"AcDbProxyObject") ||
                           filer->atSubclassMarker(entity ? u"AcDbZombieEntity" : u"AcDbZombieObject");
  const QvResultCode result = proxyRecord ? readDxfFields(filer, graphics, owner) : readDxfData(filer);
  return originalClass_ ? result : eQvNoClassId;
}
