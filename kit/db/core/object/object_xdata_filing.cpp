// An object's extended data in DWG and DXF records. DWG: per application the 16-bit length of
// its items, the application as a hard pointer (a handle in files) and the item bytes, ended
// by a length 0. DXF: a 1001 group naming each application, then one group per item. Every
// length read from a file is checked before the bytes are kept.
#include <string>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/core/xdata/xdata_iterator.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/error.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/text_escapes.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Application data read from a file must stay below this many bytes.
constexpr std::uint32_t kReadXDataLimit = 32768;

bool preR21Version(int version) { return version <= kQvDwgVersionR2004; }

// The application record of name, added when the table lacks a live one (created set), as the
// database's registerApplication adds it.
QvDbObjectId registeredApplication(QvDbDatabase& database, const QvString& name, bool& created) {
  QvDbSymbolLookupOps* lookups = qvSymbolLookupOps();
  if (lookups == nullptr) qvRaise(eQvNotInitializedYet);
  created = false;
  return lookups->registerApplication(&database, name, created);
}

// Checks the items of the length bytes of data from start on, read from a file: every value
// and stored length within them (83 otherwise). An invalid group code ends the check; the
// audit reports those.
void checkItemLengths(std::vector<std::uint8_t>& data, std::uint32_t start, std::uint32_t length, QvXDataForm form) {
  QvXDataIterator items(data, form, start, start + length);
  try {
    while (!items.atDataEnd()) items.skip();
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidGroupCode) throw;
  }
}

// Up to R2004 a file's text item holds at most this many bytes: other readers take its length
// from one byte.
constexpr std::uint32_t kFileTextLimit = 255;
constexpr std::uint32_t kTextHeadSize = 3;  // the 16-bit byte count and the code-page byte

// The items of a record of block (in the narrow form) as a file up to R2004 holds them: each
// text item of more than kFileTextLimit bytes cut to its first whole characters
// (qvWholeNarrowCharacters) and added to cuts. Empty when no text is that long (the items are
// written as they are).
std::vector<std::uint8_t> textsCutForFile(QvDbXDataBlock& block, const QvDbXDataAppEntry& entry,
                                          std::vector<QvCutText>& cuts) {
  std::vector<std::uint8_t> cut;
  if (entry.dataLength <= 1 + kTextHeadSize + kFileTextLimit) return cut;  // no room for a longer text
  QvXDataIterator item = block.itemsOf(entry);
  const std::uint32_t start = item.position();
  std::uint32_t copied = 0;  // the items before this offset into entry.data are in cut
  for (; !item.atDataEnd(); item.skip()) {
    // An item of no known code ends the walk: it and what follows are written as they are
    // (the audit reports such items).
    if (qvDxfValueKind(item.groupCode()) == kQvDxfNoValue) break;
    const std::uint32_t size = item.valueSize();
    if (item.groupCode() != kQvXDataText || size <= kTextHeadSize + kFileTextLimit) continue;
    const std::uint8_t* at = entry.data + (item.position() - start);
    cut.insert(cut.end(), entry.data + copied, at + 1);
    const std::uint8_t* text = at + 1 + kTextHeadSize;
    const auto kept = std::uint32_t(qvWholeNarrowCharacters(reinterpret_cast<const char*>(text), int(size - kTextHeadSize),
                                                            int(kFileTextLimit), QvCodePageId(at[3])));
    const std::string whole(reinterpret_cast<const char*>(text), size - kTextHeadSize);
    cuts.push_back({std::uint32_t(whole.size()), kept, true, QvString(whole.c_str(), QvCodePageId(at[3]))});
    const std::uint8_t head[kTextHeadSize] = {std::uint8_t(kept), 0, at[3]};
    cut.insert(cut.end(), head, head + kTextHeadSize);
    cut.insert(cut.end(), text, text + kept);
    copied = std::uint32_t(at + 1 + size - entry.data);
  }
  if (copied != 0) cut.insert(cut.end(), entry.data + copied, entry.data + entry.dataLength);
  return cut;
}

}  // namespace

void QvDbObjectImpl::convertXDataFor(const QvDbDwgFiler& filer) {
  if (xdata_) xdata_->convertTo(preR21Version(filer.filingVersion()), database_);
}

void QvDbObjectImpl::writeDwgXData(QvDbObject* object, QvDbDwgFiler* filer) {
  if (xdata_) writeDwgXDataRecords(object, filer);
  filer->writeInt16(0);
}

// The records of the block, each its length, its application and its items (most objects have
// none: writeDwgXData leaves this out for them). Each text cut to what a file holds is told
// as object's.
void QvDbObjectImpl::writeDwgXDataRecords(QvDbObject* object, QvDbDwgFiler* filer) {
  convertXDataFor(*filer);
  const bool cutsTexts = filer->filerKind() == kQvFileFiler && preR21Version(filer->filingVersion());
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  while (xdata_->nextRecord(offset, entry)) {
    if (!xdata_->idForm() && database_ == nullptr) qvRaise(eQvNoDatabase);
    std::vector<QvCutText> cuts;
    const std::vector<std::uint8_t> cut =
        cutsTexts ? textsCutForFile(*xdata_, entry, cuts) : std::vector<std::uint8_t>();
    if (!cut.empty()) {
      static const std::string holder =
          "an extended-data text of this version holds at most " + std::to_string(kFileTextLimit) + " bytes";
      if (object != nullptr) qvWarnOfObjectCutTexts(*object, cuts, holder.c_str());
      entry.data = cut.data();
      entry.dataLength = std::uint16_t(cut.size());
    }
    filer->writeInt16(std::int16_t(entry.dataLength));
    // A name that is not registered leads to a null reference. A file record carries the
    // application's handle among its data, where readDwgXData takes it.
    const QvDbObjectId appId =
        xdata_->idForm() ? entry.appId : qvRegAppIdOfName(database_, entry.appName);
    if (filer->filerKind() == kQvFileFiler)
      filer->writeHandle(appId.handle());
    else
      filer->writeHardPointer(appId);
    filer->writeBytes(entry.data, entry.dataLength);
    if (filer->filerKind() == kQvIdFiler || filer->filerKind() == kQvWblockCloneFiler)
      noteXDataLayers(filer, entry);
  }
}

// Layers that items name (1003) are hard pointers to whoever collects references, so a layer
// that only extended data uses is kept and follows the object; a wblock clone notes them
// (its stream holds the items alone).
void QvDbObjectImpl::noteXDataLayers(QvDbDwgFiler* filer, const QvDbXDataAppEntry& entry) {
  if (database_ == nullptr) return;
  QvXDataIterator item = xdata_->itemsOf(entry);
  for (; !item.atDataEnd(); item.skip()) {
    const int code = item.groupCode();
    if (qvDxfValueKind(code) == kQvDxfNoValue) return;
    if (code != kQvXDataLayer || item.getHandle() == 0) continue;
    const QvDbObjectId layer = database_->idFromHandle(item.getHandle());
    if (filer->filerKind() == kQvIdFiler)
      filer->writeHardPointer(layer);
    else
      filer->noteReference(layer, kQvHardPointerRef);
  }
}

void QvDbObjectImpl::readDwgXData(QvDbObject* object, QvDbDwgFiler* filer) {
  const auto size = std::uint16_t(filer->readInt16());
  if (size == 0) {
    xdata_.reset();
    return;
  }
  readDwgXDataRecords(object, filer, size);
}

// The records of a block whose first length (not 0) is read (most objects have none:
// readDwgXData leaves this out for them).
void QvDbObjectImpl::readDwgXDataRecords(QvDbObject* object, QvDbDwgFiler* filer, std::uint16_t size) {
  const bool preR21 = preR21Version(filer->filingVersion());
  auto block = std::make_unique<QvDbXDataBlock>();
  block->assignRead({}, preR21);
  const bool file = filer->filerKind() == kQvFileFiler;
  const QvXDataForm form = block->itemForm();
  for (; size != 0; size = std::uint16_t(filer->readInt16())) {
    QvDbXDataAppEntry entry;
    if (file) {
      entry = applicationOfHandle(object, filer->readHandle(), filer->auditRecord());
      if (size >= kReadXDataLimit) {
        filer->seek(std::int64_t(size) * 8, 1);
        reportXDataSize(object, filer->auditRecord(), size);
        continue;
      }
    } else {
      entry.appId = filer->readHardPointer();
    }
    // The items are read into the block where their record keeps them.
    block->appendRecord(entry, size, database_, [&](std::vector<std::uint8_t>& bytes, std::uint32_t start) {
      filer->readBytes(bytes.data() + start, size);
      if (file) checkItemLengths(bytes, start, size, form);
    });
  }
  xdata_ = std::move(block);
}

// The application a file's handle names. A handle the file lacks gets the application
// "_APP" and the handle's hexadecimal text, registered when the database has an application
// table and reported as created.
QvDbXDataAppEntry QvDbObjectImpl::applicationOfHandle(QvDbObject* object, QvDbHandle handle,
                                                       QvAuditInfo* audit) {
  QvDbXDataAppEntry entry;
  if (database_ != nullptr) entry.appId = database_->idFromHandle(handle);
  if (!entry.appId.isNull()) return entry;
  entry.appName = qvConcat(u"_APP", qvHandleHexText(handle));
  if (database_ != nullptr && !database_->regAppTableId().isNull())
    database_->registerApplication(entry.appName);
  reportRegisteredApp(object, audit, entry.appName);
  return entry;
}

void QvDbObjectImpl::reportRegisteredApp(QvDbObject* object, QvAuditInfo* audit,
                                         const QvString& name) {
  reportXDataFinding(object, audit, qvAuditMessage(appServices(), eQvRegAppText, name),
                     qvAuditMessage(appServices(), eQvInvalidText),
                     qvAuditMessage(appServices(), eQvCreatedText));
}

void QvDbObjectImpl::reportXDataSize(QvDbObject* object, QvAuditInfo* audit,
                                     std::uint32_t size) {
  if (audit == nullptr) {
    warnAboutObject(eQvXDataSizeExceeded);
    return;
  }
  reportXDataFinding(object, audit, qvAuditMessage(appServices(), eQvXDataSizeText, std::int32_t(size)),
                     qvAuditMessage(appServices(), eQvNotAtMostText, std::int32_t(kReadXDataLimit)),
                     qvAuditMessage(appServices(), eQvRemovedText));
}

// With an audit record the finding is counted found and fixed and printed; without one it is
// a warning naming the object.
void QvDbObjectImpl::reportXDataFinding(QvDbObject* object, QvAuditInfo* audit,
                                        const QvString& value, const QvString& validation,
                                        const QvString& fix) {
  if (audit != nullptr) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printObjectError(object, value, validation, fix);
    return;
  }
  if (QvDbHostAppServices* services = appServices()) {
    const QvString head = qvConcat(qvAuditObjectText(object), u": ");
    services->warnText(qvConcat(qvConcat(head, value), qvConcat(u" ", validation)));
  }
}

void QvDbObjectImpl::writeDxfXData(QvDbObject*, QvDbDxfFiler* filer) const {
  if (!xdata_) return;
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  while (xdata_->nextRecord(offset, entry)) {
    // The application's name is its record's: written as names are (a save may rename it).
    filer->writeName(kQvXDataAppName, entry.resolvedName());
    QvXDataIterator items = xdata_->itemsOf(entry);
    while (!items.atDataEnd()) {
      if (items.writeDxfItem(filer, database_)) continue;
      warnAboutObject(eQvInvalidGroupCode);
      break;
    }
  }
}

void QvDbObjectImpl::readDxfXData(QvDbObject* object, QvDbDxfFiler* filer, bool clearFirst) {
  if (clearFirst && xdata_) {
    xdata_->assignRead({}, false);
    setState(kQvOpenXDataModified);
    setUndoRecorded(true);
  }
  if (filer->atObjectEnd()) return;
  // Names become ids only where there is an application table to find them in.
  QvDbDatabase* database =
      database_ != nullptr && !database_->regAppTableId().isNull() ? database_ : nullptr;
  while (!filer->atExtendedData() && !filer->atObjectEnd()) filer->nextGroupCode();
  while (filer->atExtendedData()) {
    filer->nextGroupCode();
    QvDbXDataAppEntry entry;
    entry.appName = filer->readNameValue();
    // An application the table lacks is registered rather than losing the object; the record
    // found is the one the name gives the data (a record made anew is looked up again: the
    // table may have numbered its name).
    if (database != nullptr && !entry.appName.isEmpty()) {
      bool created = false;
      const QvDbObjectId found = registeredApplication(*database, entry.appName, created);
      if (created) {
        reportRegisteredApp(object, filer->auditRecord(), entry.appName);
      } else {
        entry.appId = found;
      }
    }
    std::vector<std::uint8_t> data;
    QvXDataIterator items = qvNewXDataIterator(data, false, false);
    while (!filer->atExtendedData() && !filer->atObjectEnd()) {
      const int code = filer->nextGroupCode();
      filer->pushBackItem();
      if (!items.readDxfItem(filer, database_))
        reportInvalidGroupCode(object, filer->auditRecord(), code);
    }
    if (data.size() >= kReadXDataLimit) {
      reportXDataSize(object, filer->auditRecord(), std::uint32_t(data.size()));
      continue;
    }
    if (!xdata_) {
      xdata_ = std::make_unique<QvDbXDataBlock>();
      xdata_->assignRead({}, false);
    }
    entry.data = data.data();
    entry.dataLength = std::uint16_t(data.size());
    std::uint32_t at = xdata_->findRecord(entry.appName);
    xdata_->putRecordAt(at, entry, database);
  }
  setState(kQvOpenXDataModified);
  setUndoRecorded(true);
}

void QvDbObjectImpl::reportInvalidGroupCode(QvDbObject* object, QvAuditInfo* audit, int code) {
  if (audit == nullptr) {
    warnAboutObject(eQvInvalidGroupCode);
    return;
  }
  reportXDataFinding(object, audit, qvAuditMessage(appServices(), eQvInvalidGroupCodeText, code),
                     qvAuditMessage(appServices(), eQvInvalidText), qvAuditMessage(appServices(), eQvRemovedText));
}
