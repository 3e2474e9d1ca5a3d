// The DWG and DXF forms of a colour, and the repair of a colour index read from a file.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/color.h"
#include "kit/db/core/object/color_groups.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr std::uint8_t kHasColorName = 1;
constexpr std::uint8_t kHasBookName = 2;

// The object named in the report: the one given, else the record a DXF loader is reading.
QvDbObjectPtr reportedObject(QvDbObject* object, QvDbFilerController* controller) {
  if (object != nullptr || controller == nullptr) return QvDbObjectPtr(object);
  return controller->currentRecordId().openObject(kQvDbForRead);
}

// The next item's code when it is wanted, else the item is left for the next reader.
bool takeGroup(QvDbDxfFiler* filer, int wanted) {
  if (filer->nextGroupCode() == wanted) return true;
  filer->pushBackItem();
  return false;
}

}  // namespace

void qvColorFromDxfIndexGroup(std::int16_t& index, QvDbFiler* filer, QvDbObject* object) {
  if (index >= kQvIndexByBlock && index <= kQvIndexNone) return;
  QvDbFilerController* controller = filer != nullptr ? filer->controller() : nullptr;
  QvAuditInfo* audit = controller != nullptr ? controller->auditRecord() : nullptr;
  QvDbHostAppServices* services = controller != nullptr ? controller->appServices() : nullptr;
  const QvDbObjectPtr reported = reportedObject(object, controller);
  const QvString name = reported ? qvAuditObjectText(reported.get()) : QvString();
  const QvString value = qvAuditMessage(services, eQvColorIndexText, int(index));
  if (audit != nullptr) {
    audit->printError(name, value, qvAuditMessage(services, eQvColorIndexOrByRule),
                      qvAuditMessage(services, eQvSetToColorIndexText, kQvIndexByLayer));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (services != nullptr) {
    services->warnText(name.isEmpty() ? value : qvConcat(qvConcat(name, u": "), value));
  }
  index = kQvIndexByLayer;
}

int qvColorGroupOffset(int indexGroup) { return indexGroup - kQvDxfColorIndex; }

bool qvIsColorGroup(int indexGroup, int code) {
  const int offset = qvColorGroupOffset(indexGroup);
  return code == kQvDxfColorIndex + offset || code == kQvDxfTrueColor + offset || code == kQvDxfColorNames + offset;
}

void QvCmColor::readDxf(QvDbDxfFiler* filer, int offset) {
  if (takeGroup(filer, kQvDxfColorIndex + offset)) {
    std::int16_t index = filer->readInt16();
    qvColorFromDxfIndexGroup(index, filer, nullptr);
    setColorIndex(index);
  }
  if (filer->atSubclassDataEnd()) return;
  // Only red, green and blue come from the file: stray top bits must not make another method.
  if (takeGroup(filer, kQvDxfTrueColor + offset))
    word_ = (std::uint32_t(filer->readInt32()) & 0xFFFFFF) | std::uint32_t(kQvColorByColor) << 24;
  if (filer->atSubclassDataEnd()) return;
  if (takeGroup(filer, kQvDxfColorNames + offset))
    setNamesFromText(filer->readStringValue());
  else
    setNames(QvString(), QvString());
}

void QvCmColor::writeDxf(QvDbDxfFiler* filer, int offset) const {
  filer->writeInt16(kQvDxfColorIndex + offset, std::int16_t(colorIndex()));
  if (filer->dwgVersion() <= kQvDwgVersionR2000 || !isByColor()) return;
  filer->writeInt32(kQvDxfTrueColor + offset, std::int32_t(word_ & 0xFFFFFF));
  if (!colorName_.isEmpty()) filer->writeString(kQvDxfColorNames + offset, namesAsText());
}

void QvCmColor::readDwg(QvDbDwgFiler* filer) {
  if (filer->filingVersion() > kQvDwgVersionR2000) return readDwgR18(filer);
  std::int16_t index = filer->readInt16();
  qvColorFromDxfIndexGroup(index, filer, nullptr);
  setColorIndex(index);
}

void QvCmColor::writeDwg(QvDbDwgFiler* filer) const {
  if (filer->filingVersion() > kQvDwgVersionR2000) return writeDwgR18(filer);
  filer->writeInt16(std::int16_t(colorIndex()));
}

void QvCmColor::readDwgR18(QvDbDwgFiler* filer) {
  filer->readInt16();  // the index, always 0 in this form
  word_ = std::uint32_t(filer->readInt32());
  const std::uint8_t flags = filer->readUInt8();
  // Only a true colour carries names (the writer flags none for any other method): names
  // flagged on another method are read past and dropped, or the colour would not survive
  // being written and read again. A name whose flag is clear stays as it was.
  QvString colorName = (flags & kHasColorName) ? filer->readString() : colorName_;
  QvString bookName = (flags & kHasBookName) ? filer->readString() : bookName_;
  if (!isByColor()) return;
  colorName_ = colorName;
  bookName_ = bookName;
}

void QvCmColor::writeDwgR18(QvDbDwgFiler* filer) const {
  filer->writeInt16(0);
  filer->writeInt32(std::int32_t(word_));
  std::uint8_t flags = 0;
  if (isByColor()) {
    if (!colorName_.isEmpty()) flags |= kHasColorName;
    if (!bookName_.isEmpty()) flags |= kHasBookName;
  }
  filer->writeUInt8(flags);
  if (flags & kHasColorName) filer->writeString(colorName_);
  if (flags & kHasBookName) filer->writeString(bookName_);
}
