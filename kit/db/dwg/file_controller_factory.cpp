#include "kit/db/dwg/file_controller_factory.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/dwg/dwg_file_loader.h"
#include "kit/db/dwg/dwg_file_writer.h"
#include "kit/db/dwg/dwg_r12_recover.h"
#include "kit/db/dwg/dwg_recover.h"
#include "kit/db/dwg/dwg_r18_file_loader.h"
#include "kit/db/dwg/dwg_r18_file_writer.h"
#include "kit/db/dwg/dwg_r21_file_loader.h"
#include "kit/db/dwg/dwg_r21_file_writer.h"
#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/dwg/r12/r12_file_controller.h"
#include "kit/db/dwg/r12_check_value_test.h"
#include "kit/db/versions/version_preparation.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/shown_text.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/versions/version_messages.h"

namespace {

constexpr std::uint32_t kLeadLength = 24;
constexpr std::size_t kStampLength = 6;

// The first bytes of the stream (fewer when it is shorter), the stream back at 0.
std::string leadingBytes(QvStreamBuf& stream) {
  stream.seek(0, kQvSeekFromStart);
  const std::uint64_t available = std::min<std::uint64_t>(stream.length(), kLeadLength);
  std::string bytes(available, '\0');
  if (available != 0) stream.getBytes(bytes.data(), std::uint32_t(available));
  stream.seek(0, kQvSeekFromStart);
  return bytes;
}

QvDwgFileLoader* newLoaderFor(QvDbFileVersion version) {
  if (version == kQvDwgVersionR2007Early || version == kQvDwgVersionR2007) return new QvRxObjectImpl<QvDwgR21FileLoader>();
  if (version >= kQvDwgVersionR2010Early) return new QvRxObjectImpl<QvDwgR24FileLoader>();
  if (version >= kQvDwgVersionR2004Early) return new QvRxObjectImpl<QvDwgR18FileLoader>();
  return new QvRxObjectImpl<QvDwgFileLoader>();
}

QvDbFilerControllerPtr dwgLoaderFor(QvDbFileVersion version, bool recover) {
  // 2004 and later files are read by their normal loaders, recovering or not.
  QvDwgFileLoader* loader = recover && version <= kQvDwgVersionR2000 ? new QvRxObjectImpl<QvDwgRecover>() : newLoaderFor(version);
  loader->setDwgVersion(version, 0);
  return QvDbFilerControllerPtr::adopt(loader);
}

// The writer of version (42 for a version without one).
QvDwgFileWriter* newWriterFor(QvDbFileVersion version) {
  switch (version) {
    case kQvDwgVersionR13:
    case kQvDwgVersionR14:
    case kQvDwgVersionR2000: return new QvRxObjectImpl<QvDwgFileWriter>(int(version));
    case kQvDwgVersionR2004: return new QvRxObjectImpl<QvDwgR18FileWriter>(kQvDwgVersionR2004);
    case kQvDwgVersionR2007: return new QvRxObjectImpl<QvDwgR21FileWriter>();
    case kQvDwgVersionR2010: return new QvRxObjectImpl<QvDwgR24FileWriter>();
    default: qvRaise(eQvInvalidDwgVersion);
  }
}

// A read with audit (not null) recovers: the findings go to audit when it is an audit record,
// else to one of the read's own; either way with repair on, and every object read at once.
void readIntoDatabase(QvRxObject* database, QvStreamBuf* stream, bool partial, QvRxObject* audit,
                      const QvString& password) {
  QvDbDatabasePtr target(database);
  if (audit == nullptr) {
    target->readFile(stream, partial, nullptr, password);
    return;
  }
  QvDbAuditInfo ownRecord;
  QvAuditInfo* record = dynamic_cast<QvAuditInfo*>(audit);
  if (record == nullptr) record = &ownRecord;
  record->setFixErrors(true);
  target->readFile(stream, false, record, password);
}

}  // namespace

QvDbFilerControllerPtr qvDwgCreateFileController(QvStreamBuf* stream, bool recover) {
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  const std::string lead = leadingBytes(*stream);
  if (lead.size() < 2 || lead[0] != 'A' || lead[1] != 'C')
    qvRaise(eQvUnknownFileType);  // DXF: the module's choice reads it
  const QvDbFileVersion version =
      qvDbFileVersionFromName(lead.substr(0, kStampLength).c_str());
  if (version == kQvDbFileVersionUnknown) qvRaise(eQvInvalidDwgVersion);
  // R12 and older files are read whole by their own reader, which hands on a controller of
  // another kind.
  if (version <= kQvDwgVersionR12) {
    if (recover) return QvDbFilerControllerPtr::adopt(new QvRxObjectImpl<QvDwgR12Recover>(stream, int(version)));
    return qvDwgR12CreateFileController(stream, version, &qvR12CheckValueTest());
  }
  QvDbFilerControllerPtr controller = dwgLoaderFor(version, recover);
  static_cast<QvDwgFileController*>(controller.get())->setStream(stream);
  return controller;
}

namespace {

// Warns of a shape an R12 file leaves out: no shape file gives its name a number.
void warnOfLeftOutShape(QvDbDatabase& database, const std::string& name) {
  if (QvDbHostAppServices* services = database.appServices())
    services->warnText(qvAuditMessage(
        services, eQvRecordSkippedText,
        qvConcat(u"SHAPE ", qvShownTextBeginning(QvString(name.c_str(), QvCodePageId(0)), 255))));
}

QvString asciiText(const std::string& text) { return QvString(text.c_str(), QvCodePageId(0)); }

// The tables of an R12 file by their numbers.
constexpr QvDbObjectId QvDbDatabaseImpl::*kR12Tables[] = {
    nullptr, &QvDbDatabaseImpl::blockTableId, &QvDbDatabaseImpl::linetypeTableId, &QvDbDatabaseImpl::layerTableId,
    &QvDbDatabaseImpl::textStyleTableId, &QvDbDatabaseImpl::viewTableId, &QvDbDatabaseImpl::ucsTableId,
    &QvDbDatabaseImpl::viewportTableId, &QvDbDatabaseImpl::regAppTableId, &QvDbDatabaseImpl::dimStyleTableId,
    &QvDbDatabaseImpl::vxTableId};

// The record an R12 file's text cut stands in: the record of its name in its table (its class
// and handle), else its table's name and its name.
QvString cutRecordText(QvDbDatabase& database, const QvR12CutText& cut, QvCodePageId page) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  if (lookups != nullptr && cut.tableNumber > 0 && cut.tableNumber < int(std::size(kR12Tables)))
    if (const QvDbObjectPtr table = (database.databaseImpl()->*kR12Tables[cut.tableNumber]).openObject(kQvDbForRead))
      if (const QvDbObjectPtr record =
              lookups->entryId(table.get(), QvString(cut.record.c_str(), page)).openObject(kQvDbForRead))
        return qvAuditObjectText(record.get());
  return QvString((cut.table + " " + cut.record).c_str(), page);
}

// Names in where the entity an R12 file's text cut stands in: the object of its handle, else
// its DXF name and handle.
void entityPlace(QvDbDatabase& database, const QvR12CutText& cut, QvTextTooLongPlace& where) {
  where.entity = true;
  if (const std::uint64_t handle = std::strtoull(cut.handle.c_str(), nullptr, 16); handle != 0)
    if (const QvDbObjectPtr object = database.idFromHandle(QvDbHandle(handle)).openObject(kQvDbForRead)) {
      const QvTextTooLongPlace named = qvTextTooLongPlaceOf(*object);
      where.record = named.record;
      where.entity = named.entity;
      return;
    }
  where.record = asciiText(cut.entity + "(" + cut.handle + ")");
}

// Warns of a text an R12 file cuts to the width of its field, in the words of every cut text:
// "String too long: a text of N bytes in the file's code page (this field of an R12 file holds
// at most W bytes), \"beginning...\", field F of record R, cut to K bytes" ("of entity E" for
// an entity's extended data, ", in the header variables" for a header variable's).
void warnOfCutText(QvDbDatabase& database, const QvR12CutText& cut) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  const QvCodePageId page = QvCodePageId(database.databaseImpl()->header.dwgcodepage);
  QvTextTooLongPlace where;
  where.field = asciiText(cut.field);
  where.cutTo = std::uint32_t(cut.kept);
  if (cut.tableNumber != 0)
    where.record = cutRecordText(database, cut, page);
  else if (!cut.entity.empty())
    entityPlace(database, cut, where);
  else
    where.place = u"the header variables";
  const std::string holder = "this field of an R12 file holds at most " + std::to_string(cut.width) + " bytes";
  const QvString text(cut.text.c_str(), page);
  services->warnText(qvTextTooLongWords(std::uint32_t(cut.text.size()), text, true, holder.c_str(), where));
}

// Warns of the records of an R12 file's table renamed to fit the name field, in the words of
// the DXF writer's renames.
void warnOfRenamedRecords(QvDbDatabase& database, const std::string& table, int count) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  const QvString name = asciiText(table);
  services->warnText(count == 1 ? qvAuditMessage(services, eQvR12NameCutText, name)
                                : qvAuditMessage(services, eQvR12NamesCutText, count, name));
}

}  // namespace

void qvDwgWriteFile(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, bool) {
  if (version == kQvDwgVersionR12) {
    if (database == nullptr || stream == nullptr) qvRaise(eQvInvalidInput);
    qvDwgR12WriteDatabase(*database, *stream, qvR12CheckValueTest().fold, &warnOfLeftOutShape, &warnOfCutText,
                          &warnOfRenamedRecords);
    return;
  }
  QvDbFilerControllerPtr writer = QvDbFilerControllerPtr::adopt(newWriterFor(version));
  auto* dwgWriter = static_cast<QvDwgFileWriter*>(writer.get());
  dwgWriter->setStream(stream);
  // The database's save brackets this with an undo mark and takes the preparation back. The
  // DWG writer neither sets nor asks the once-per-save marks (it notes no references): the
  // preparation's stay while the file is written and go with one walk after it.
  try {
    qvClearSaveMarks(database);  // a load leaves the reference marks of what it read
    qvPrepareDatabaseForVersion(database, int(version), 0, false);
    dwgWriter->writeDatabase(database);
  } catch (...) {
    qvClearSaveMarks(database);
    throw;
  }
  qvClearSaveMarks(database);  // the preparation's marks
}

QvDbFileEntryPoints qvDwgFileEntryPoints() { return {&qvDwgCreateFileController, &qvDwgWriteFile}; }

QvDrawingStreamReader qvDwgDrawingStreamReader() { return &readIntoDatabase; }
