/*
 * Files a colour object through one hand-read field row and carries its whole colour through old
 * DWG saves inside the "ACAD" extended data. Before such a save, prepareForSave cuts out an old
 * block with withoutBlock and puts in a fresh one from blockOf; after a load, convertForVersion
 * cuts the block and sets the colour from it. Both builder and cutter rely on the same four-item
 * order. When the object is cloned into a dictionary, a clash over a key is settled so that
 * references keep their colour.
 */
#include "kit/db/objects/named_color.h"

#include <climits>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/color_groups.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/dictionary.h"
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

// Takes null, so the search can hand it the next item of the chain's last one.
bool isBlockStart(const QvResBuf* item) {
  return item != nullptr && item->typeCode() == kQvXDataText && item->getString() == QvString(kBlockName);
}

// The "ACAD" data with the first "DBColXD" block cut out; the block's three values into word
// and names when given. Null when the data holds no complete block.
QvResBufPtr withoutBlock(const QvResBufPtr& data, std::uint32_t* word, QvString* names) {
  // The search stops at the item before the block, since cutting means relinking that one. The
  // first item, the application name, is itself never tested as a block start.
  QvResBuf* before = data.get();
  while (before != nullptr && !isBlockStart(before->next().get())) before = before->next().get();
  if (before == nullptr) return QvResBufPtr();
  const QvResBufPtr start = before->next();
  const QvResBufPtr index = start->next();
  const QvResBufPtr value = index ? index->next() : QvResBufPtr();
  const QvResBufPtr text = value ? value->next() : QvResBufPtr();
  // A block that breaks off early is left alone: nothing has been relinked yet, and the caller's
  // chain stays whole.
  if (!text) return QvResBufPtr();
  index->getInt16();
  // Extended data holds signed 32-bit values, so the word travels as its bit pattern: 0xC2FF0000
  // is stored as -1023475712 and the cast brings it back.
  if (word != nullptr) *word = std::uint32_t(value->getInt32());
  if (names != nullptr) *names = text->getString();
  before->setNext(text->next().get());
  return data;
}

// Marker, palette index, colour word and names, in the order withoutBlock walks them; a change
// here needs the same change there.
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

namespace {

// Whether id opens to a colour object holding color.
bool holdsColor(QvDbObjectId id, const QvCmColor& color) {
  // Compares the colour words; names play no part. An id that does not open, or opens as another
  // class, gives false.
  const QvDbColorPtr entry = QvDbColorPtr::cast(id.openObject(kQvDbForRead).get());
  return entry && entry->colorValue().entityColor() == color.entityColor();
}

}  // namespace

void QvDbColor::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  QvDbObject::addCloneToOwner(pair, owner, mapping);
  const QvDbObjectId copy = objectId();
  // The base has run first and set pair.value: either to this copy, which then needs nothing more,
  // or to an entry already there, which may stand in if its colour matches.
  if (pair.value == copy || holdsColor(pair.value, colorValue())) return;
  QvDbDictionary* colors = QvDbDictionaryPtr::cast(owner).get();
  // An anonymous entry with this colour is reused before a new one is made, so repeated cloning
  // does not pile up equal entries.
  const QvDbObjectId same = qvAnonymousColorEntry(*colors, colorValue());
  if (!same.isNull()) {
    pair.value = same;
    return;
  }
  pair.value = copy;
  colors->putEntry(QvString(kQvAnonymousEntryKey), this);
}

namespace {

using Context = QvFieldContext<QvDbColorImpl>;

// The colour is read into the one the record holds (a name the DWG form does not flag stays);
// its DXF groups from 2004 on, a reading starting from by-layer.
QV_FIELD_ROWS_BEGIN(QvDbColorImpl)
    {QV_MEMBER(color), .type = QvFieldType::kColour, .dxf = 62, .dxfVersions = {kQvDwgVersionR2000, INT_MAX},
     .dwg = kQvDwgPlain,
     .hand = {.readDwg = [](Context& context, QvDbDwgFiler* filer) { context.impl.color.readDwg(filer); },
              .readDxf = [](Context& context, QvDbDxfFiler* filer, int group, int code) {
                // False leaves the group to others. A colour group is pushed back first, because
                // the colour's own reader starts by reading it again.
                if (!qvIsColorGroup(group, code)) return false;
                filer->pushBackItem();
                context.impl.color.readDxf(filer);
                return true;
              }}},
QV_FIELD_ROWS_END(kColorFields)

const QvRowFiling<QvDbColorImpl> kColorFiling{
    .rows = kColorFields,
    .marker = kColorMarker,
    .startDxf = [](Context& context) { context.impl.color.setColorMethod(kQvColorByLayer); },
    .checksAccess = true};

}  // namespace

QV_ROW_FILING(QvDbColor, QvDbObject, colorImpl, kColorFiling)

void QvDbColorImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // Later versions and other file kinds take the whole colour in the record itself and need no
  // block.
  if (version > kQvDwgVersionR2000 || fileKind != kDwgSave) return;
  QvResBufPtr data = xdataToResBuf(kAcadApp, false);
  if (!data) {
    data = QvResBuf::create(kQvXDataAppName);
    data->setString(QvString(kAcadApp));
  } else if (QvResBufPtr cut = withoutBlock(data, nullptr, nullptr)) {
    data = cut;
  }
  // The block goes in at the front, right behind the application name, where withoutBlock's search
  // meets it first.
  data->insertChain(blockOf(color).get());
  object->setXData(data.get());
}

void QvDbColorImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // During a save the block has just been put in for the file; taking it out here would lose the
  // colour.
  if (isBeingSaved()) return;
  std::uint32_t word = 0;
  QvString names;
  const QvResBufPtr data = withoutBlock(xdataToResBuf(kAcadApp, false), &word, &names);
  if (!data) return;
  color.setEntityColor(word);
  color.setNamesFromText(names);
  object->setXData(data.get());
}
