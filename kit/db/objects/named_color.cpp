#include "kit/db/objects/named_color.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbColor, "AcDbColor", QvDbObject, QvDbColor::constructInstance, kQvDwgVersionR2000, 14, 0, u"DBCOLOR",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbColor, QvDbColorImpl)

namespace {

const char16_t kColorMarker[] = u"AcDbColor";
const char16_t kAcadApp[] = u"ACAD";
const char16_t kBlockName[] = u"DBColXD";
constexpr int kDwgSave = 0;

bool isBlockStart(const QvResBuf* item) {
  return item != nullptr && item->typeCode() == kQvXDataText && item->getString() == QvString(kBlockName);
}

// The "ACAD" data with the first "DBColXD" block cut out; the block's three values into word
// and names when given. Null when the data holds no complete block.
QvResBufPtr withoutBlock(const QvResBufPtr& data, std::uint32_t* word, QvString* names) {
  QvResBuf* before = data.get();
  while (before != nullptr && !isBlockStart(before->next().get())) before = before->next().get();
  if (before == nullptr) return QvResBufPtr();
  const QvResBufPtr start = before->next();
  const QvResBufPtr index = start->next();
  const QvResBufPtr value = index ? index->next() : QvResBufPtr();
  const QvResBufPtr text = value ? value->next() : QvResBufPtr();
  if (!text) return QvResBufPtr();
  index->getInt16();
  if (word != nullptr) *word = std::uint32_t(value->getInt32());
  if (names != nullptr) *names = text->getString();
  before->setNext(text->next().get());
  return data;
}

QvResBufPtr blockOf(const QvCmColor& color) {
  QvResBufPtr start = QvResBuf::create(kQvXDataText);
  start->setString(QvString(kBlockName));
  QvResBufPtr index = QvResBuf::create(kQvXDataInt16);
  index->setInt16(std::int16_t(qvNearestPaletteIndex(color.red(), color.green(), color.blue()) & 0xFF));
  QvResBufPtr word = QvResBuf::create(kQvXDataInt32);
  word->setInt32(std::int32_t(color.entityColor()));
  QvResBufPtr names = QvResBuf::create(kQvXDataText);
  names->setString(color.namesAsText());
  start->setNext(index.get());
  index->setNext(word.get());
  word->setNext(names.get());
  return start;
}

}  // namespace

const QvCmColor& QvDbColor::colorValue() const {
  requireReadAccess();
  return colorImpl()->color;
}

void QvDbColor::setColor(const QvCmColor& color) {
  requireWriteAccess();
  colorImpl()->color = color;
}

std::uint32_t QvDbColor::trueColorValue() const { return colorValue().trueColorValue(); }

QvResultCode QvDbColor::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  colorImpl()->color.writeDwg(filer);
  return eQvOk;
}

QvResultCode QvDbColor::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  colorImpl()->color.readDwg(filer);
  return eQvOk;
}

QvResultCode QvDbColor::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kColorMarker);
  if (filer->dwgVersion(nullptr) >= kQvDwgVersionR2004Early) colorImpl()->color.writeDxf(filer);
  return eQvOk;
}

QvResultCode QvDbColor::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kColorMarker)) return eQvOk;
  QvCmColor& color = colorImpl()->color;
  color.setColorMethod(kQvColorByLayer);
  if (!filer->atSubclassDataEnd()) color.readDxf(filer);
  return eQvOk;
}

void QvDbColorImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  if (version > kQvDwgVersionR2000 || fileKind != kDwgSave) return;
  QvResBufPtr data = xdataToResBuf(kAcadApp, false);
  if (!data) {
    data = QvResBuf::create(kQvXDataAppName);
    data->setString(QvString(kAcadApp));
  } else if (QvResBufPtr cut = withoutBlock(data, nullptr, nullptr)) {
    data = cut;
  }
  data->insertChain(blockOf(color).get());
  object->setXData(data.get());
}

void QvDbColorImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  std::uint32_t word = 0;
  QvString names;
  const QvResBufPtr data = withoutBlock(xdataToResBuf(kAcadApp, false), &word, &names);
  if (!data) return;
  color.setEntityColor(word);
  color.setNamesFromText(names);
  object->setXData(data.get());
}
