#include "kit/db/dwg/dwg_file_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/header/header_order.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_kit_stamp.h"
#include "kit/db/dwg/dwg_sentinels.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/dwg/dwg_text_too_long.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/versions/version_messages.h"

namespace {

constexpr std::uint32_t kAuxiliaryHeaderSize = 123;
// The first value of the object records from 2004 on.
constexpr std::uint32_t kObjectsSectionMark = 0x0DCA;
constexpr int kEntityItem = 498;
constexpr int kObjectItem = 499;

void putLittle(QvStreamBuf& stream, std::uint64_t value, int count) {
  std::uint8_t bytes[8];
  for (int i = 0; i < count; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
  stream.putBytes(bytes, std::uint32_t(count));
}

void putBig16(QvStreamBuf& stream, std::uint16_t value) {
  const std::uint8_t bytes[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
  stream.putBytes(bytes, 2);
}

void putZeros(QvStreamBuf& stream, std::uint32_t count) {
  static const std::uint8_t zeros[512] = {};
  while (count > 0) {
    const std::uint32_t part = count < sizeof zeros ? count : std::uint32_t(sizeof zeros);
    stream.putBytes(zeros, part);
    count -= part;
  }
}

void putDate(QvStreamBuf& stream, const QvDateTime& date) {
  putLittle(stream, date.dayNumber(), 4);
  putLittle(stream, date.milliseconds(), 4);
}

// The longest modular char of a 64-bit value (7 bits a byte).
constexpr std::size_t kMaxModularBytes = 10;

// A modular char (7-bit groups, least significant first) at out; answers the bytes written.
std::size_t putModular(std::uint8_t* out, std::uint64_t value) {
  std::size_t count = 0;
  while (value >= 0x80) {
    out[count++] = std::uint8_t(0x80 | (value & 0x7F));
    value >>= 7;
  }
  out[count++] = std::uint8_t(value);
  return count;
}

// A signed modular char: as above, the last byte carrying 6 value bits and the sign (0x40).
std::size_t putSignedModular(std::uint8_t* out, std::int64_t value) {
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
  std::size_t count = 0;
  while (magnitude >= 0x40) {
    out[count++] = std::uint8_t(0x80 | (magnitude & 0x7F));
    magnitude >>= 7;
  }
  out[count++] = std::uint8_t(magnitude | (negative ? 0x40 : 0));
  return count;
}

// The most bytes of an object map entry.
constexpr std::size_t kMaxMapEntryBytes = 2 * kMaxModularBytes;

// An object map entry at out: the handle and offset steps as modular chars; its size.
std::uint32_t putMapEntry(std::uint8_t* out, std::uint64_t handleStep, std::int64_t offsetStep) {
  const std::size_t size = putModular(out, handleStep);
  return std::uint32_t(size + putSignedModular(out + size, offsetStep));
}

std::uint32_t narrowOffset(std::uint64_t offset) {
  if (offset > 0xFFFFFFFFu) throw QvError(eQvOutOfMemory);
  return std::uint32_t(offset);
}


// Names the record (and, for a table record's name, the field; entity when it is one) in the
// error of a text too long for the record; other errors pass as they are.
void nameRecordOfText(QvDwgTextTooLongContext& context, const QvDbObject& object, bool entity) {
  const QvString name = qvTableRecordNameOfId(object.objectId());
  context.setRecord(qvAuditObjectText(&object), !name.isEmpty() && name == context.text() ? QvString(u"name") : QvString(),
                    entity);
}

void nameRecordOfLongText(const QvError& error, const QvDbObject& object, bool entity) {
  if (auto* context = dynamic_cast<QvDwgTextTooLongContext*>(error.context()))
    nameRecordOfText(*context, object, entity);
}

// Warns the host of database of each text that was cut to what a DWG text holds: "String too
// long: a text of N units ..., field F of record R, cut to K units" (K the units kept), the
// text's place named by place.
template <typename Place>
void warnOfCutTexts(const std::vector<QvDwgCutText>& cuts, const QvDbDatabase* database, const Place& place) {
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  for (const QvDwgCutText& cut : cuts) {
    const QvSmartPtr<QvDwgTextTooLongContext> context = qvDwgTextTooLong(cut.units, cut.text, cut.narrow);
    place(*context);
    context->setCutTo(cut.kept);
    services->warnText(context->description());
  }
}

}  // namespace

// The host's progress meter over the objects written, started with "Saving to NAME ..." and
// stopped when the write ends, however it ends.
class QvDwgFileWriter::SaveMeter {
 public:
  SaveMeter(QvDbDatabase& database, QvStreamBuf& stream, std::size_t objects) {
    QvDbHostAppServices* services = database.appServices();
    meter_ = services != nullptr ? services->progressMeter() : nullptr;
    if (meter_ == nullptr) return;
    const QvString name = qvStreamFileName(stream);
    const QvFormatArg args[] = {name};
    const QvString text = services->formatMessageArgs(eQvSavingText, args);
    meter_->setMeterLimit(std::int32_t(std::min<std::size_t>(objects, 0x7FFFFFFF)));
    meter_->startMeter(text);
  }
  ~SaveMeter() {
    // A meter that fails to stop (memory running out) is left as it is: a destructor must
    // not throw, and the write's own result is what the caller hears.
    try {
      if (meter_ != nullptr) meter_->stopMeter();
    } catch (...) {
    }
  }
  SaveMeter(const SaveMeter&) = delete;
  SaveMeter& operator=(const SaveMeter&) = delete;
  void step() {
    if (meter_ != nullptr) meter_->stepMeter();
  }

 private:
  QvDbHostAppProgressMeter* meter_ = nullptr;
};

int qvDwgMaintenanceForVersion(int version) {
  switch (version) {
    case kQvDwgVersionR14: return 9;
    case kQvDwgVersionR2000: return 6;
    default: return 0;
  }
}

QvDwgFileWriter::QvDwgFileWriter(int version) {
  if (version != kQvDwgVersionR13 && version != kQvDwgVersionR14 && version != kQvDwgVersionR2000) throw QvError(eQvInvalidDwgVersion);
  setDwgVersion(version, qvDwgMaintenanceForVersion(version));
}

QvDwgFileWriter::QvDwgFileWriter(int version, int maintenance, AnyVersion) {
  setDwgVersion(version, maintenance);
}

void QvDwgFileWriter::writeTo(QvStreamBuf* stream) { out_ = QvStreamWithCrc16::create(stream); }

QvCodePageId QvDwgFileWriter::drawingCodePage() const {
  if (database_ == nullptr) return QvDwgFileController::drawingCodePage();
  return QvCodePageId(database_->databaseImpl()->header.dwgcodepage);
}

int QvDwgFileWriter::classNumberOf(const QvRxClass* cls) const { return fileClasses_.numberOf(cls); }

QvDbObjectId QvDwgFileWriter::paperSpaceId() {
  if (!paperSpace_) paperSpace_ = QvDbFilerController::paperSpaceId();
  return *paperSpace_;
}

QvDwgFileFacts QvDwgFileWriter::facts() { return factsWith(database_); }

void QvDwgFileWriter::writeDatabase(QvDbDatabase* database) {
  if (database == nullptr || stream() == nullptr) qvRaise(eQvInvalidInput);
  database_ = database;
  out_ = QvStreamWithCrc16::create(stream());
  collectObjects();
  SaveMeter meter(*database, *stream(), objects_.size());
  const int version = dwgVersion();
  for (int record : {kHeaderVariables, kClasses, kObjectMap, kFreeSpace, kTemplate}) present_[record] = true;
  present_[kAuxiliaryHeader] = version > kQvDwgVersionR13;
  out_->seek(0, kQvSeekFromStart);
  putZeros(*out_, 25 + 9 * presentCount() + 2);
  out_->putBytes(kQvDwgFileHeaderEnd, kQvDwgSentinelSize);
  if (present_[kAuxiliaryHeader]) writeAuxiliaryHeader();
  writePreview();
  writeHeaderVariables();
  writeClasses();
  if (version <= kQvDwgVersionR13) {
    writeTemplate();
    putZeros(*out_, 124 * 4);
  } else {
    putZeros(*out_, 128 * 4);
  }
  writeObjects(meter);
  writeObjectMap();
  writeFreeSpaceRecord();
  writeSecondHeader();
  if (version > kQvDwgVersionR13) writeTemplate();
  writeFileHeader();
  out_->seek(0, kQvSeekFromEnd);
}

std::uint32_t QvDwgFileWriter::presentCount() const {
  std::uint32_t count = 0;
  for (bool present : present_) count += present ? 1 : 0;
  return count;
}

// Every object to write, in handle order, its class entered into the database's class map
// when it needs a file class number: a class of its own, a proxy's class, or a built-in class
// this version numbers as a file class (lightweight polylines up to R14, layouts up to R2000),
// which the map does not hold when the objects were made in memory. Erased objects and stubs
// without an object are left out.
void QvDwgFileWriter::collectObjects() {
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  paperSpace_.reset();
  std::vector<QvDbStub*> stubs;
  stubs.reserve(std::size_t(std::max(impl.idTable().stubCount(), 0)));
  for (QvStubBTreeIterator it(impl.idTable()); !it.isDone(); it.advance()) stubs.push_back(it.currentStub());
  objects_.reserve(objects_.size() + stubs.size());
  // A class an object of which entered the drawing's classes needs no entering again (a
  // proxy's is the class it stands for, entered for each).
  for (CollectedRecord& entry : collectedRecords_) entry.entered = false;
  for (QvDbStub* stub : stubs) {
    // An object of a class not built cannot be written, and is not left out in silence.
    if (const QvRxClass* notBuilt = stub->classNotBuilt())
      throw QvError_FileException(eQvNotImplementedYet, notBuilt->className());
    if (stub->hasFlags(kQvStubErased | kQvStubErasedForGood)) continue;
    QvDbObjectPtr object = QvDbObjectId(stub).openObject(kQvDbForRead);
    if (!object || object.get() == static_cast<QvDbObject*>(database_)) continue;
    if (object->isWriteEnabled()) throw QvError(eQvWasOpenForWrite);
    QvRxClass* cls = object->runtimeClass();
    const CollectedClass facts = collectedClassOf(cls);
    if (!facts.built) throw QvError_FileException(eQvNotImplementedYet, cls->className());
    if (object->impl()->proxyStuff() != nullptr)
      database_->ensureClassRegistered(object.get());
    else if (!facts.numbered) {
      if (!std::exchange(collectedRecords_[facts.entry].entered, true)) database_->ensureClassRegistered(object.get());
    } else if (facts.fileClass)
      database_->registerDrawingClass(object->runtimeClass(), false);
    objects_.push_back({QvDbObjectId(stub), stub->handle(), std::move(object), facts.entry});
  }
  checkRootTables();
  collectFileClasses();
}

namespace {

// The tables the header names, each with its class; the VX table only in files up to R2000.
struct HeaderTable {
  QvDbObjectId QvDbDatabaseImpl::*id;
  const char16_t* className;
};
constexpr HeaderTable kHeaderTables[] = {
    {&QvDbDatabaseImpl::blockTableId, u"AcDbBlockTable"},
    {&QvDbDatabaseImpl::layerTableId, u"AcDbLayerTable"},
    {&QvDbDatabaseImpl::textStyleTableId, u"AcDbTextStyleTable"},
    {&QvDbDatabaseImpl::linetypeTableId, u"AcDbLinetypeTable"},
    {&QvDbDatabaseImpl::viewTableId, u"AcDbViewTable"},
    {&QvDbDatabaseImpl::ucsTableId, u"AcDbUCSTable"},
    {&QvDbDatabaseImpl::viewportTableId, u"AcDbViewportTable"},
    {&QvDbDatabaseImpl::regAppTableId, u"AcDbRegAppTable"},
    {&QvDbDatabaseImpl::dimStyleTableId, u"AcDbDimStyleTable"},
    {&QvDbDatabaseImpl::vxTableId, u"AcDbVXTable"},
};
constexpr std::size_t kVxTableIndex = 9;

}  // namespace

// Every table the header names is a live table of its kind among the objects written: a table
// missing, or a handle the header gives a table held by an object of another kind (which a
// reader then takes for the table), would make a file no reader opens. Such a drawing is not
// written: the error names the table's class.
void QvDwgFileWriter::checkRootTables() const {
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  for (std::size_t index = 0; index < std::size(kHeaderTables); ++index) {
    const HeaderTable& table = kHeaderTables[index];
    if (index == kVxTableIndex && dwgVersion() > kQvDwgVersionR2000) continue;
    const QvDbObjectId id = impl.*table.id;
    // The objects are collected in handle order: the table's place among them is searched.
    const auto at = std::lower_bound(objects_.begin(), objects_.end(), id.handle(),
                                     [](const ObjectToWrite& item, QvDbHandle handle) { return item.handle < handle; });
    const bool written = at != objects_.end() && at->id == id;
    QvDbObjectPtr object;
    const bool sound = !id.isNull() && written && id.openObjectWithResult(object, kQvDbForRead) == eQvOk &&
                       qvIsKindOf(object.get(), qvRegisteredClassNamed({table.className}));
    if (!sound) throw QvError_About(eQvNotThatKindOfClass, QvString(table.className));
  }
}

// The classes written to the classes section, numbered 500 on in their order: the database's
// class map as the version lists it (QvDbDwgClassMap::fileClassesForWrite).
void QvDwgFileWriter::collectFileClasses() {
  // The record classes hang on the file classes; the collected records' copies of them go too.
  recordClasses_.clear();
  for (CollectedRecord& entry : collectedRecords_) entry.record.reset();
  fileClasses_ = classMap_.fileClassesForWrite(qvDatabaseFileClasses(*database_), dwgVersion());
}

// A built-in class is built when its descriptor makes objects.
QvDwgFileWriter::CollectedClass QvDwgFileWriter::collectedClassOf(QvRxClass* cls) {
  if (const CollectedClass* known = collected_.find(cls)) return *known;
  CollectedClass facts{true, classMap_.classNumberOf(cls) != 0, classMap_.writesAsFileClass(cls, dwgVersion()),
                       std::uint32_t(collectedRecords_.size())};
  if (classMap_.isBuiltInEntry(cls)) facts.built = !QvRxObjectPtr::adopt(cls->createInstance()).isNull();
  collectedRecords_.push_back({cls, std::nullopt, false});
  return collected_.keep(cls, facts);
}

void QvDwgFileWriter::writeFileHeader() {
  out_->seek(0, kQvSeekFromStart);
  out_->setCheckValue(0);
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  const char* stamp = qvDbFileVersionName(QvDbFileVersion(version));
  out_->putBytes(stamp, 6);
  putZeros(*out_, 5);
  out_->putByte(std::uint8_t(maintenance));
  out_->putByte(1);
  putLittle(*out_, previewAddress, 4);
  out_->putByte(version > kQvDwgVersionR14 ? kQvDwgVersionNewest : 0);
  out_->putByte(version > kQvDwgVersionR14 ? kQvDwgMaintenanceNewest : 0);
  putLittle(*out_, std::uint16_t(database_->databaseImpl()->header.dwgcodepage), 2);
  putLittle(*out_, presentCount(), 4);
  for (int record = 0; record < kLocatorCount; ++record) {
    if (!present_[record]) continue;
    out_->putByte(std::uint8_t(record));
    putLittle(*out_, locators[record].address, 4);
    putLittle(*out_, locators[record].size, 4);
  }
  const std::uint16_t check = std::uint16_t(out_->checkValue() ^ qvDwgFileHeaderCrcMask(presentCount()));
  putLittle(*out_, check, 2);
}

void QvDwgFileWriter::writeAuxiliaryHeader() {
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  const QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const std::uint32_t saves = impl.fileValues.saveCount + 1;
  const std::uint32_t over = saves > 0x7FFF ? saves - 0x7FFF : 0;
  const QvDbHandle seed = database_->handseed();
  const std::uint32_t address = narrowOffset(out_->position());
  QvStreamBuf& s = *out_;
  for (std::uint8_t b : {0xFF, 0x77, 0x01}) s.putByte(b);
  putLittle(s, version, 2);
  putLittle(s, maintenance, 2);
  putLittle(s, saves, 4);
  putLittle(s, 0xFFFFFFFF, 4);
  putLittle(s, saves - over, 2);
  putLittle(s, over, 2);
  putLittle(s, 0, 4);
  for (int value : {version, maintenance, version, maintenance, 5, 2195, 5, 2195, 0, 1}) putLittle(s, value, 2);
  putZeros(s, 5 * 4);
  putDate(s, impl.header.tducreate);
  putDate(s, impl.header.tduupdate);
  putLittle(s, seed > 0x7FFFFFFE ? 0xFFFFFFFF : seed, 4);
  putLittle(s, impl.fileValues.auxiliaryValue, 4);
  putLittle(s, 0, 2);
  putLittle(s, saves - 2 * over, 2);
  for (std::uint32_t value : {0u, 0u, 0u, saves, 0u, 0u, 0u, 0u}) putLittle(s, value, 4);
  locators[kAuxiliaryHeader] = {address, kAuxiliaryHeaderSize};
}

// The preview section without images: count 0, the overall size covering only the count.
void QvDwgFileWriter::writePreview() {
  previewAddress = narrowOffset(out_->position());
  out_->putBytes(kQvDwgPreviewStart, kQvDwgSentinelSize);
  putLittle(*out_, 1, 4);
  out_->putByte(0);
  out_->putBytes(kQvDwgPreviewEnd, kQvDwgSentinelSize);
}

QvDwgFileWriter::Locator QvDwgFileWriter::writeFramed(const std::uint8_t* start, const std::uint8_t* end,
                                                       const QvArray<std::uint8_t>& data, std::uint32_t sizeAdd,
                                                       bool trailer) {
  const std::uint32_t address = narrowOffset(out_->position());
  out_->putBytes(start, kQvDwgSentinelSize);
  out_->setCheckValue(kQvDwgSectionCrcSeed);
  putLittle(*out_, data.length() + sizeAdd, 4);
  int maintenance = 0;
  if (dwgVersion(&maintenance) >= kQvDwgVersionR2010Early && maintenance > 3) putLittle(*out_, 0, 4);  // the high size
  if (data.length() != 0) out_->putBytes(data.begin(), std::uint32_t(data.length()));
  lastCheck_ = std::uint16_t(out_->checkValue());
  putLittle(*out_, lastCheck_, 2);
  if (trailer) putZeros(*out_, 8);
  out_->putBytes(end, kQvDwgSentinelSize);
  return {address, narrowOffset(out_->position()) - address};
}

// From 2007 on the header variables and the classes go through the 2007 split stream, its
// size field first; before, the handles stay inline.
void QvDwgFileWriter::writeHeaderVariables() {
  QvArray<std::uint8_t> data, handles, texts;
  QvDwgFileSplitStream plain;
  QvDwgR21FileSplitStream wide;
  QvDwgFileSplitStream& bits = beginSectionStream(plain, wide, data, handles, texts);
  std::vector<QvDwgCutText> cuts;
  bits.cutLongTextsInto(&cuts);
  qvWriteDwgHeaderVariables(database_, &bits);
  qvWriteDwgHeaderReserved(&bits);
  bits.finishBuffer();
  warnOfCutTexts(cuts, database_, [](QvDwgTextTooLongContext& context) { context.setPlace(u"the header variables"); });
  locators[kHeaderVariables] = writeFramed(kQvDwgHeaderStart, kQvDwgHeaderEnd, data, 0, false);
  const std::array<std::uint8_t, kQvDwgKitStampSize> stamp = qvDwgKitStamp(std::uint8_t(lastCheck_));
  out_->putBytes(stamp.data(), kQvDwgKitStampSize);
}

QvDwgFileSplitStream& QvDwgFileWriter::beginSectionStream(QvDwgFileSplitStream& plain, QvDwgR21FileSplitStream& wide,
                                                          QvArray<std::uint8_t>& data, QvArray<std::uint8_t>& handles,
                                                          QvArray<std::uint8_t>& texts) {
  if (dwgVersion() < kQvDwgVersionR2007Early) {
    plain.attachBufferFor(&data, facts());
    return plain;
  }
  wide.attachBuffersFor(&data, &handles, &texts, facts());
  wide.reserveSizeField();
  return wide;
}

void QvDwgFileWriter::writeClasses() {
  QvArray<std::uint8_t> data, handles, texts;
  QvDwgFileSplitStream plain;
  QvDwgR21FileSplitStream wide;
  QvDwgFileSplitStream& bits = beginSectionStream(plain, wide, data, handles, texts);
  // A name longer than a DWG text holds is cut and told, as a header variable's text is.
  std::vector<QvDwgCutText> cuts;
  bits.cutLongTextsInto(&cuts);
  const int version = dwgVersion();
  if (version > kQvDwgVersionR2000) {
    bits.writeInt32(std::int32_t(QvDbDwgClassMap::kFirstFileClassNumber + fileClasses_.classes().size()) - 1);
    bits.writeBoolean(true);
  }
  const std::span<const QvRxClass* const> listed = fileClasses_.classes();
  for (std::size_t index = 0; index < listed.size(); ++index) {
    const QvRxClass* cls = listed[index];
    const QvDbDatabaseImpl::FileClassRecord record = qvFileClassRecordOf(*database_, cls);
    bits.writeInt16(std::int16_t(QvDbDwgClassMap::kFirstFileClassNumber + index));
    bits.writeInt16(std::int16_t(record.proxyFlags));
    bits.writeString(record.applicationName);
    bits.writeString(cls->className());
    bits.writeString(cls->dxfRecordName());
    const QvProxyClass* proxy = qvAsProxyClass(*cls);
    bits.writeBoolean(proxy != nullptr && proxy->isZombie());  // the file's was-a-proxy flag
    bits.writeInt16(std::int16_t(classMap_.holdsEntities(cls) ? kEntityItem : kObjectItem));
    if (version > kQvDwgVersionR2000) {
      int classMaintenance = 0;
      const int classVersion = cls->classVersion(&classMaintenance);
      bits.writeInt32(0);  // the number of objects (not counted)
      bits.writeInt32(classVersion);
      bits.writeInt32(classMaintenance);
      bits.writeInt32(0);
      bits.writeInt32(0);
    }
  }
  bits.finishBuffer();
  warnOfCutTexts(cuts, database_, [](QvDwgTextTooLongContext& context) { context.setPlace(kQvClassListPlace); });
  locators[kClasses] = writeFramed(kQvDwgClassesStart, kQvDwgClassesEnd, data, 0, version > kQvDwgVersionR2000);
}

void QvDwgFileWriter::writeObjectRecords() {
  SaveMeter meter(*database_, *stream(), objects_.size());
  writeObjects(meter);
}

void QvDwgFileWriter::writeObjects(SaveMeter& meter) {
  objectsStart_ = narrowOffset(out_->position());
  offsets_.reserve(offsets_.size() + objects_.size());
  const int version = dwgVersion();
  if (version > kQvDwgVersionR2000) putLittle(*out_, kObjectsSectionMark, 4);
  // One stream of the version's kind writes every record into the record arrays: from 2007 on
  // bound to them afresh for each record, up to 2004 kept bound from one record to the next.
  std::optional<QvDwgFileSplitStream> plain;
  std::optional<QvDwgR21FileSplitStream> wide;
  std::optional<QvDwgR24FileSplitStream> framed;
  QvDwgFileSplitStream& bits = version >= kQvDwgVersionR2010Early   ? framed.emplace()
                               : version >= kQvDwgVersionR2007Early ? wide.emplace()
                                                                    : plain.emplace();
  const QvDwgFileFacts recordFacts = facts();
  std::vector<QvDwgCutText> cuts;
  bits.cutLongTextsInto(&cuts);
  for (ObjectToWrite& item : objects_) {
    writeObjectRecord(item, bits, recordFacts, cuts);
    meter.step();
  }
}

namespace {

// What an entity's record carries as graphics: for a class numbered from the class section
// what the services record (recorded, or kept), else what the entity keeps. An entity whose
// recording fails goes out without graphics, reported with its handle and class; memory
// running out fails the save instead.
const QvArray<std::uint8_t>* graphicsOf(QvDbObject& object, int typeNumber, int version,
                                        QvArray<std::uint8_t>& recorded) {
  const QvDbGraphicsToWrite record = qvDbServices().graphicsToWrite;
  if (typeNumber < QvDbDwgClassMap::kProxyEntityNumber || record == nullptr) return object.impl()->graphicsBytes();
  try {
    return record(object, version, recorded) ? &recorded : object.impl()->graphicsBytes();
  } catch (const QvError& error) {
    if (error.code() == eQvOutOfMemory) throw;
    if (QvDbHostAppServices* services = object.database()->appServices())
      services->warnCodeForObject(error.code(), object.objectId().handle(), object.runtimeClass()->className());
    return nullptr;
  }
}

// The graphics flag and, when there are graphics, their size and bytes.
void writeGraphics(QvDwgFileSplitStream& bits, const QvArray<std::uint8_t>* graphics, int version) {
  const bool some = graphics != nullptr && graphics->length() != 0;
  bits.writeBoolean(some);
  if (!some) return;
  if (version >= kQvDwgVersionR2010Early) {
    bits.writeInt64(std::int64_t(graphics->length()));
  } else {
    bits.writeRawLong(std::int32_t(graphics->length()));
  }
  bits.writeBytes(graphics->begin(), std::uint32_t(graphics->length()));
}

}  // namespace

void QvDwgFileWriter::writeObjectRecord(ObjectToWrite& item, QvDwgFileSplitStream& bits,
                                        const QvDwgFileFacts& facts, std::vector<QvDwgCutText>& cuts) {
  // The arrays of the record before, as fresh ones would be (or let go when they grew); up to
  // 2004 the stream keeps them bound from one record to the next.
  QvArray<std::uint8_t>& data = recordData_;
  QvArray<std::uint8_t>& handles = recordHandles_;
  QvArray<std::uint8_t>& texts = recordTexts_;
  const int version = facts.version;
  if (version >= kQvDwgVersionR2007Early) {
    for (QvArray<std::uint8_t>* bytes : {&data, &handles, &texts}) QvDwgStream::recycleBuffer(*bytes);
    static_cast<QvDwgR21FileSplitStream&>(bits).attachBuffersFor(&data, &handles, &texts, facts);
  } else {
    bits.beginRecord(&data, &handles, facts);
  }
  const QvDbObjectPtr opened = std::move(item.object);
  QvDbObject* object = opened.get();
  // A proxy whose data goes out unchanged is written under the class it stands for.
  object->impl()->prepareForFiler(&bits);
  CollectedRecord& collected = collectedRecords_[item.entry];
  const QvRxClass* saveAs = object->classToSaveAs(collected.cls);
  const RecordClass recordClass = saveAs == collected.cls ? recordClassOfCollected(collected) : recordClassOf(saveAs);
  const int typeNumber = recordClass.typeNumber;
  bits.writeObjectType(typeNumber);
  if (version >= kQvDwgVersionCompact && version < kQvDwgVersionR2010Early) bits.reserveSizeField();
  bits.writeHandle(item.handle);
  bits.setCurrentHandle(item.handle);
  object->impl()->writeDwgXData(object, &bits);
  // Entities write back the graphics they keep (none for most), or graphics recorded now.
  if (recordClass.entity) {
    QvArray<std::uint8_t> recorded;
    writeGraphics(bits, graphicsOf(*object, typeNumber, version, recorded), version);
  }
  if (version <= kQvDwgVersionR14) bits.reserveSizeField();
  cuts.clear();
  try {
    object->writeDwgFields(&bits);
  } catch (const QvError& error) {
    nameRecordOfLongText(error, *object, recordClass.entity);
    throw;
  }
  warnOfCutTexts(cuts, object->database(), [object, &recordClass](QvDwgTextTooLongContext& context) {
    nameRecordOfText(context, *object, recordClass.entity);
  });
  std::span<const std::uint8_t> record;
  if (version >= kQvDwgVersionR2007Early) {
    bits.finishBuffer();
    record = {data.begin(), data.length()};
  } else {
    record = bits.finishRecord();
  }
  const std::uint64_t size = record.size();
  if (size > kMaxRecordSize) throw QvError(eQvOutOfMemory);
  offsets_.push_back({item.handle, out_->position()});
  // From 2010 on the head also gives the bits of the record's handle part.
  putRecord(record, version >= kQvDwgVersionR2010Early ? std::optional(size * 8 - bits.dataSize()) : std::nullopt);
}

void QvDwgFileWriter::putRecord(std::span<const std::uint8_t> data, std::optional<std::uint64_t> handleBits) {
  const auto putCheck = [](std::uint8_t* at, std::uint16_t check) {
    at[0] = std::uint8_t(check);
    at[1] = std::uint8_t(check >> 8);
  };
  // The head, made where a short record is gathered behind it: the size in 15-bit steps (the
  // top bit of each but the last set), then the handle part's bits when given.
  static_assert(4 + kMaxModularBytes <= kMaxRecordHead);
  std::uint8_t* const joined = joinedRecord_.data();
  const auto size = std::uint32_t(data.size());
  std::uint32_t headSize = 0;
  std::uint64_t left = size;
  do {
    const std::uint64_t step = (left & 0x7FFF) | (left > 0x7FFF ? 0x8000 : 0);
    joined[headSize++] = std::uint8_t(step);
    joined[headSize++] = std::uint8_t(step >> 8);
    left >>= 15;
  } while (left != 0);
  if (handleBits) headSize += std::uint32_t(putModular(joined + headSize, *handleBits));
  QvStreamBuf& file = out_->innerStream();
  if (size <= kJoinedRecordLength) {
    if (size != 0) std::memcpy(joined + headSize, data.data(), size);
    putCheck(joined + headSize + size, qvCrc16(kQvDwgSectionCrcSeed, joined, headSize + size));
    file.putBytes(joined, headSize + size + 2);
    return;
  }
  std::uint8_t check[2];
  putCheck(check, qvCrc16(qvCrc16(kQvDwgSectionCrcSeed, joined, headSize), data.data(), size));
  file.putBytes(joined, headSize);
  file.putBytes(data.data(), size);
  file.putBytes(check, 2);
}

QvDwgFileWriter::RecordClass QvDwgFileWriter::recordClassOf(const QvRxClass* saveAs) {
  if (const RecordClass* known = recordClasses_.find(saveAs)) return *known;
  const RecordClass found{classMap_.classNumberForWrite(saveAs, dwgVersion(), fileClasses_), classMap_.holdsEntities(saveAs)};
  return recordClasses_.keep(saveAs, found);
}

// Kept in the entry once asked (recordClassOf's answer, which collectFileClasses forgets with
// the entries' copies).
QvDwgFileWriter::RecordClass QvDwgFileWriter::recordClassOfCollected(CollectedRecord& entry) {
  if (!entry.record) entry.record = recordClassOf(entry.cls);
  return *entry.record;
}

void qvOrderRecordOffsets(std::vector<QvDwgRecordOffset>& offsets) {
  const auto before = [](const QvDwgRecordOffset& a, const QvDwgRecordOffset& b) { return a.handle < b.handle; };
  const auto notBefore = [&](const QvDwgRecordOffset& a, const QvDwgRecordOffset& b) { return !before(a, b); };
  if (std::adjacent_find(offsets.begin(), offsets.end(), notBefore) == offsets.end()) return;
  std::stable_sort(offsets.begin(), offsets.end(), before);
  std::vector<QvDwgRecordOffset> last;
  for (const QvDwgRecordOffset& entry : offsets) {
    if (!last.empty() && last.back().handle == entry.handle)
      last.back() = entry;
    else
      last.push_back(entry);
  }
  offsets = std::move(last);
}

void QvDwgFileWriter::writeObjectMap() {
  const std::uint32_t address = narrowOffset(out_->position());
  // The entries of one stretch of the map gathered in place, each put straight after those
  // before it (the room past the most a stretch holds takes the largest entry); an entry that
  // would pass the most starts the next stretch, put again at its start.
  std::array<std::uint8_t, kMaxMapEntries + kMaxMapEntryBytes> piece;
  std::uint32_t used = 0;
  QvDbHandle lastHandle = 0;
  std::int64_t lastOffset = 0;
  qvOrderRecordOffsets(offsets_);
  for (const auto& [handle, offset] : offsets_) {
    std::uint32_t size = putMapEntry(piece.data() + used, handle - lastHandle, std::int64_t(offset) - lastOffset);
    if (used + size > kMaxMapEntries) {
      writeMapPiece(piece.data(), used);
      used = 0;
      size = putMapEntry(piece.data(), handle, std::int64_t(offset));
    }
    used += size;
    lastHandle = handle;
    lastOffset = std::int64_t(offset);
  }
  if (used != 0) writeMapPiece(piece.data(), used);
  writeMapPiece(nullptr, 0);
  locators[kObjectMap] = {address, narrowOffset(out_->position()) - address};
}

void QvDwgFileWriter::writeMapPiece(const std::uint8_t* entries, std::uint32_t size) {
  out_->setCheckValue(kQvDwgSectionCrcSeed);
  putBig16(*out_, std::uint16_t(size + 2));
  if (size != 0) out_->putBytes(entries, size);
  putBig16(*out_, std::uint16_t(out_->checkValue()));
}

void QvDwgFileWriter::writeFreeSpaceRecord() {
  const std::uint32_t address = narrowOffset(out_->position());
  putLittle(*out_, 0, 4);
  putLittle(*out_, objects_.size(), 4);
  putDate(*out_, database_->databaseImpl()->header.tduupdate);
  putLittle(*out_, objectsStart_, 4);
  out_->putByte(4);
  for (std::uint32_t first : {50u, 100u, 512u, 0xFFFFFFFFu}) {
    putLittle(*out_, first, 4);
    putLittle(*out_, 0, 4);
  }
  locators[kFreeSpace] = {address, narrowOffset(out_->position()) - address};
}

QvArray<std::uint8_t> QvDwgFileWriter::secondHeaderData(std::uint32_t address, const Locator& templ) {
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  QvArray<std::uint8_t> data;
  QvDwgStream bits;
  bits.attachBuffer(&data);
  bits.writeInt32(std::int32_t(address));
  bits.writeBytes(qvDbFileVersionName(QvDbFileVersion(version)), 6);
  for (int i = 0; i < 5; ++i) bits.writeRawByte(0);
  bits.writeRawByte(std::uint8_t(maintenance));
  bits.writeRawByte(1);
  bits.writeInt16(1559);
  bits.writeRawShort(std::int16_t(database_->databaseImpl()->header.dwgcodepage));
  bits.writeInt32(std::int32_t(presentCount()));
  for (int record = 0; record < kLocatorCount; ++record) {
    if (!present_[record]) continue;
    const Locator& locator = record == kTemplate ? templ : locators[record];
    bits.writeRawByte(std::uint8_t(record));
    bits.writeInt32(std::int32_t(locator.address));
    bits.writeInt32(std::int32_t(locator.size));
  }
  const QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbHandle handles[14] = {
      database_->handseed(),         impl.blockTableId.handle(),   impl.layerTableId.handle(),
      impl.textStyleTableId.handle(), impl.linetypeTableId.handle(), impl.viewTableId.handle(),
      impl.ucsTableId.handle(),       impl.viewportTableId.handle(), impl.regAppTableId.handle(),
      impl.dimStyleTableId.handle(),  impl.vxTableId.handle(),       impl.namedObjectsDictId.handle(),
      database_->mlineStyleDictionaryId(false).handle(), database_->groupDictionaryId(false).handle()};
  bits.writeInt16(14);
  for (int index = 0; index < 14; ++index) {
    std::uint8_t bytes[8];
    int count = 0;
    for (QvDbHandle h = handles[index]; h != 0; h >>= 8) bytes[count++] = std::uint8_t(h);
    bits.writeRawByte(std::uint8_t(count));
    bits.writeRawByte(std::uint8_t(index));
    for (int i = count - 1; i >= 0; --i) bits.writeRawByte(bytes[i]);
  }
  bits.finishBuffer();
  return data;
}

// The second header names the template's place, which follows it from R14 on: its data is
// made until the template address it names stops moving.
void QvDwgFileWriter::writeSecondHeader() {
  const std::uint32_t address = narrowOffset(out_->position());
  const int version = dwgVersion();
  const std::uint32_t sizeAdd = version >= kQvDwgVersionR13c3 ? 14 : 6;
  const std::uint32_t frame = 2 * kQvDwgSentinelSize + 4 + 2 + (version >= kQvDwgVersionR13c3 ? 8 : 0);
  Locator templ = version > kQvDwgVersionR13 ? Locator{address, 4} : locators[kTemplate];
  QvArray<std::uint8_t> data = secondHeaderData(address, templ);
  for (int round = 0; round < 4 && version > kQvDwgVersionR13; ++round) {
    const std::uint32_t next = address + frame + std::uint32_t(data.length());
    if (next == templ.address) break;
    templ.address = next;
    data = secondHeaderData(address, templ);
  }
  writeFramed(kQvDwgSecondHeaderStart, kQvDwgSecondHeaderEnd, data, sizeAdd, version >= kQvDwgVersionR13c3);
}

void QvDwgFileWriter::writeTemplate() {
  const std::uint32_t address = narrowOffset(out_->position());
  putLittle(*out_, 0, 2);
  putLittle(*out_, std::uint16_t(database_->databaseImpl()->header.measurement), 2);
  locators[kTemplate] = {address, 4};
}
