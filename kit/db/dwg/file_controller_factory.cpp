#include "kit/db/dwg/file_controller_factory.h"

#include <algorithm>
#include <array>
#include <string>

#include "kit/db/core/database/database.h"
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

// Warns of a text an R12 file cuts to the width of its field: "String too long: $DIMPOST".
void warnOfCutText(QvDbDatabase& database, const std::string& field) {
  if (QvDbHostAppServices* services = database.appServices())
    services->warnText(
        qvConcat(qvAuditMessage(services, eQvStringTooLong), QvString((": " + field).c_str(), QvCodePageId(0))));
}

}  // namespace

void qvDwgWriteFile(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, bool) {
  if (version == kQvDwgVersionR12) {
    if (database == nullptr || stream == nullptr) qvRaise(eQvInvalidInput);
    qvDwgR12WriteDatabase(*database, *stream, qvR12CheckValueTest().fold, &warnOfLeftOutShape, &warnOfCutText);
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
