/*
 * Keeps the values that texts, leaders, block references, feature control frames, MText and
 * multiline attributes hold for one annotation scale, and files them to DWG and DXF. A common base
 * level owns the scale id and drives the filing: it handles the id first, then calls the virtual
 * class readers and writers that the subclasses override. Those run a table of field rows over the
 * subclass's implementation object, and functions named in a row take over where a value needs a
 * count, a wider DWG integer or a nested record. Row order matters, because later rows can depend
 * on members that earlier rows have just read. Multiline attribute data extends the text data and
 * can carry a nested MText record, which files itself through the same filer.
 */
#include "kit/db/annotation/annotation_scale_data.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// The parent class given here has to agree with the C++ hierarchy, since runtime kind tests such
// as the one in the MText assignFrom rely on it. Multiline attribute data names the text data as
// its parent; the text, leader, block reference, frame and MText data name the annotation-scale
// level. The constructInstance defined after a registration pairs the class with its
// implementation type.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbAnnotScaleObjectContextData, "AcDbAnnotScaleObjectContextData", QvDbObjectContextData,
                           QvDbAnnotScaleObjectContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbAnnotScaleObjectContextData, QvDbAnnotScaleObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbTextObjectContextData, "AcDbTextObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbTextObjectContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLeaderObjectContextData, "AcDbLeaderObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbLeaderObjectContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbBlkRefObjectContextData, "AcDbBlkRefObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbBlkRefObjectContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbFcfObjectContextData, "AcDbFcfObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbFcfObjectContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_FCFOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbMTextObjectContextData, "AcDbMTextObjectContextData", QvDbAnnotScaleObjectContextData,
                           QvDbMTextObjectContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMTextObjectContextData, QvDbMTextObjectContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbMTextAttributeObjectContextData, "AcDbMTextAttributeObjectContextData",
                           QvDbTextObjectContextData, QvDbMTextAttributeObjectContextData::constructInstance, kQvDwgVersionR2007, 0,
                           0x481, u"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMTextAttributeObjectContextData, QvDbMTextAttributeObjectContextDataImpl)

namespace {

// The one subclass marker used here. The values of the derived classes follow the scale id under
// this same marker, because they are written from inside the base level's group writer.
const char16_t kAnnotScaleMarker[] = u"AcDbAnnotScaleObjectContextData";

// ---- the annotation-scale level: the scale id

namespace annot_scale_rows {
// Kept apart from the derived tables so that the base level can file the id by itself, before it
// calls the subclass.
QV_FIELD_ROWS_BEGIN(QvDbAnnotScaleObjectContextDataImpl)
    {QV_MEMBER(scaleId), .type = QvFieldType::kId, .dxf = 340, .dwg = kQvDwgPlain, .dump = 1},
QV_FIELD_ROWS_END(kAnnotScaleFields)
}  // namespace annot_scale_rows
using annot_scale_rows::kAnnotScaleFields;

// ---- text

namespace text_rows {
// Position and alignment point are filed as 2D points, so this record carries no elevation. The
// multiline attribute data runs this same table for its text part, so a change here changes both
// records.
QV_FIELD_ROWS_BEGIN(QvDbTextObjectContextDataImpl)
    {QV_MEMBER(horizontalMode), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(position), .type = QvFieldType::kPoint2d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(alignmentPoint), .type = QvFieldType::kPoint2d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 4},
QV_FIELD_ROWS_END(kTextDataFields)
}  // namespace text_rows
using text_rows::kTextDataFields;

// ---- leader

using LeaderImpl = QvDbLeaderObjectContextDataImpl;
using LeaderContext = QvFieldContext<LeaderImpl>;

// The vertices: a 16-bit count, then the points (DWG); the count, then a group per point
// (DXF). A count larger than what is left of the record is refused (83).
void writeVerticesDwg(LeaderImpl& impl, QvDbDwgFiler* filer) {
  // The points follow the count with no codes between them, so the count is the reader's only way
  // to know where the vertices end and the next row's value begins.
  filer->writeInt16(std::int16_t(impl.vertices.size()));
  for (const QvGePoint3d& vertex : impl.vertices) filer->writePoint3d(vertex);
}
// Replaces whatever vertices were there.
void readVerticesDwg(LeaderContext& context, QvDbDwgFiler* filer) {
  const std::int16_t count = filer->readInt16();
  // The count is tested before the resize, so a damaged record raises instead of filling the array
  // from data that belongs to something else. A count of 0 is accepted and leaves the leader
  // without vertices.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  context.impl.vertices.resize(std::size_t(count));
  for (QvGePoint3d& vertex : context.impl.vertices) vertex = filer->readPoint3d();
}
// Only the number goes out here. In DXF the points belong to the next row, which writes them under
// group 10.
void writeCountDxf(const LeaderContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.vertices.size()));
}
// The count only announces the points that follow.
bool readCountDxf(LeaderContext&, QvDbDxfFiler* filer, int group, int code) {
  // The convention of the DXF row readers here: false means the code is not this row's and nothing
  // has been read, true means the value has been taken from the filer.
  if (code != group) return false;
  // The value still has to be read to move the filer on, but it is dropped: the vertex array grows
  // by the points that really arrive. A count of 5 followed by three points gives three vertices.
  filer->readInt16();
  return true;
}
// An empty vertex list writes no group at all, so only the count of 0 tells of it.
void writeVerticesDxf(const LeaderContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvGePoint3d& vertex : context.impl.vertices) filer->writePoint3d(group, vertex);
}
// Called once for each group 10 and adds one vertex, so file order becomes vertex order. Since it
// appends, readClassDxf has to empty the list before the groups are read.
bool readVertexDxf(LeaderContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.vertices.push_back(filer->readPoint3d());
  return true;
}

namespace leader_rows {
// The vertices take two rows because the formats differ. In DWG the vertexCount row files both the
// count and the points, so the vertices row has no DWG form; giving it one would file the points
// twice. In DXF the two rows write group 70 and then the group 10 points.
QV_FIELD_ROWS_BEGIN(QvDbLeaderObjectContextDataImpl)
    {.member = "vertexCount", .dxf = 70, .dwg = kQvDwgPlain,
     .hand = {writeVerticesDwg, readVerticesDwg, writeCountDxf, readCountDxf}},
    {.member = "vertices", .dxf = 10, .dump = 1, .hand = {.writeDxf = writeVerticesDxf, .readDxf = readVertexDxf}},
    {QV_MEMBER(horizontalDirection), .type = QvFieldType::kVector3d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(hookLineOnXDir), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(blockOffset), .type = QvFieldType::kVector3d, .dxf = 12, .dwg = kQvDwgPlain, .dump = 4},
    {QV_MEMBER(offsetFromAnnotation), .type = QvFieldType::kVector3d, .dxf = 13, .dwg = kQvDwgPlain, .dump = 5},
QV_FIELD_ROWS_END(kLeaderDataFields)
}  // namespace leader_rows
using leader_rows::kLeaderDataFields;

// ---- block reference: the same order in DWG and DXF

namespace blkref_rows {
// The three scale factors are separate rows over one scale member, each with its own group code
// and a default of 1.0, which is the neutral factor; the rotation and position rows name no
// default.
QV_FIELD_ROWS_BEGIN(QvDbBlkRefObjectContextDataImpl)
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(scale.sx), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dump = 3,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scale.sy), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dump = 4,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scale.sz), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dump = 5,
     .byDefault = QvFieldValue::of(1.0)},
QV_FIELD_ROWS_END(kBlkRefDataFields)
}  // namespace blkref_rows
using blkref_rows::kBlkRefDataFields;

// ---- feature control frame

namespace fcf_rows {
// Plain rows only: both values use the filing of their field type in both formats.
QV_FIELD_ROWS_BEGIN(QvDbFcfObjectContextDataImpl)
    {QV_MEMBER(location), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 2},
QV_FIELD_ROWS_END(kFcfDataFields)
}  // namespace fcf_rows
using fcf_rows::kFcfDataFields;

// ---- MText: the same order in DWG and DXF. A record without columns ends at the column type,
// one with auto height at the flow flag.

using MTextImpl = QvDbMTextObjectContextDataImpl;
using MTextContext = QvFieldContext<MTextImpl>;

// A 32-bit DWG value of a narrower member (the member takes its low bits).
template <auto Member>
void writeLongDwg(MTextImpl& impl, QvDbDwgFiler* filer) {
  // Used for the attachment, the column type and the column count, which take 32 bits in DWG
  // although their rows give them narrower field types. Reader and writer have to stay paired in
  // the row, as a different width on one side would shift the values after it.
  filer->writeInt32(std::int32_t(impl.*Member));
}
template <auto Member>
void readLongDwg(MTextContext& context, QvDbDwgFiler* filer) {
  using Value = std::remove_cvref_t<decltype(context.impl.*Member)>;
  // The cast goes to the member's own type, deduced from the member pointer, so one template
  // serves members of different widths. With an 8-bit member, a filed 257 would be kept as 1.
  context.impl.*Member = Value(filer->readInt32());
}
// The column count: the low 16 bits, sign-extended.
void readColumnCountDwg(MTextContext& context, QvDbDwgFiler* filer) {
  // A filed 65538 (0x10002) becomes 2, and 65535 (0xFFFF) becomes -1. A negative result is not
  // refused here but in readHeightsDwg, and so only when the record has heights of its own.
  context.impl.columnCount = std::int16_t(std::uint16_t(filer->readInt32()));
}
// A DXF flag: 1 or 0; set exactly when the value read is 1.
template <auto Member>
bool readFlagDxf(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The comparison is with 1 exactly, so a filed 2 or -1 reads as false.
  context.impl.*Member = filer->readInt16() == 1;
  return true;
}
template <auto Member>
void writeFlagDxf(const MTextContext& context, QvDbDxfFiler* filer, int group) {
  // Writes a 16-bit number, not a DXF boolean, to match the integer read in readFlagDxf.
  filer->writeInt16(group, context.impl.*Member ? 1 : 0);
}

// Decides whether the column rows exist in a record. It looks at columnType, so the columnType row
// has to be read before any row that uses this test.
bool hasColumns(const MTextImpl& impl) { return impl.columnType != 0; }
// Decides whether the heights row exists. It needs both columnType and columnAutoHeight already
// read; with auto height on, no heights are filed.
bool hasHeights(const MTextImpl& impl) { return impl.columnType != 0 && !impl.columnAutoHeight; }

// The first column-count heights (28 when fewer are kept); read back as exactly that many (83
// for a negative count or one larger than what is left of the record).
void writeHeightsDwg(MTextImpl& impl, QvDbDwgFiler* filer) {
  // No count is written here, because the columnCount row has already filed it. A count of zero or
  // less therefore writes nothing.
  if (impl.columnCount <= 0) return;
  // The reader will take exactly columnCount doubles, so a shorter array cannot be filed as it is:
  // with a count of 3 and two heights, the third double read back would be the next value in the
  // record. Raising stops that. Surplus heights are simply left out.
  if (impl.columnHeights.length() < std::uint32_t(impl.columnCount)) qvRaise(eQvInvalidIndex);
  for (std::int32_t i = 0; i < impl.columnCount; ++i) filer->writeDouble(impl.columnHeights[std::uint32_t(i)]);
}
void readHeightsDwg(MTextContext& context, QvDbDwgFiler* filer) {
  // The count comes from the columnCount row, read earlier in the same pass.
  const std::int32_t count = context.impl.columnCount;
  // Tested before the array is sized, so neither a negative count turned unsigned nor a very large
  // one reaches resize.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  QvArray<double>& heights = context.impl.columnHeights;
  heights.resize(std::uint32_t(count));
  for (std::uint32_t i = 0; i < std::uint32_t(count); ++i) heights.setAt(i, filer->readDouble());
}
void writeHeightsDxf(const MTextContext& context, QvDbDxfFiler* filer, int group) {
  const MTextImpl& impl = context.impl;
  // Unlike the DWG writer this one never raises for a short array, since DXF heights carry their
  // own group code and can be counted on reading. A count of 3 with two heights writes two groups,
  // a count of 2 with five heights writes two, and a negative count is taken as 0.
  const std::uint32_t count = std::min(impl.columnHeights.length(), std::uint32_t(std::max(impl.columnCount, 0)));
  for (std::uint32_t i = 0; i < count; ++i) filer->writeDouble(group, impl.columnHeights[i]);
}
bool readHeightDxf(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Adds one height for each group 46, so readClassDxf has to empty the array first; otherwise a
  // second read would add to the first one's heights.
  context.impl.columnHeights.append(filer->readDouble());
  return true;
}
// Heights that do not match the count: the array takes the count, new columns the defined
// height.
void matchHeightsToCount(MTextContext& context, QvDbFiler*) {
  MTextImpl& impl = context.impl;
  // Without columns, or with auto height, the heights are not part of the record, so the array is
  // left as it is.
  if (!hasHeights(impl)) return;
  const std::uint32_t count = std::uint32_t(std::max(impl.columnCount, 0));
  // With a count of 3, two heights read and a defined height of 5.0, the array becomes the two
  // heights followed by 5.0. With a count of 1, the second height is dropped. This lets code that
  // goes by columnCount index the array.
  if (impl.columnHeights.length() != count) impl.columnHeights.resize(count, impl.definedHeight);
}

namespace mtext_rows {
// The order carries the conditions: columnType comes before the rows that ask hasColumns, and
// columnCount and columnAutoHeight come before the heights. Column type 0 ends the record right
// there. A nonzero type with auto height on ends at the flow flag. A nonzero type with auto height
// off and a count of 3 adds three heights. Moving a row ahead of the member it tests would make
// the test use a stale value.
QV_FIELD_ROWS_BEGIN(QvDbMTextObjectContextDataImpl)
    {QV_MEMBER(attachment), .type = QvFieldType::kUInt8, .dxf = 70, .dwg = kQvDwgPlain, .dump = 1,
     .byDefault = QvFieldValue::of(std::int32_t(1)),
     .hand = {.writeDwg = writeLongDwg<&MTextImpl::attachment>, .readDwg = readLongDwg<&MTextImpl::attachment>}},
    {QV_MEMBER(xDirection), .type = QvFieldType::kVector3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(insertionPoint), .type = QvFieldType::kPoint3d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(referenceWidth), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dump = 4},
    {QV_MEMBER(definedHeight), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dump = 5},
    {QV_MEMBER(actualWidth), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dump = 6},
    {QV_MEMBER(actualHeight), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dump = 7},
    {QV_MEMBER(columnType), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dump = 8,
     .hand = {.writeDwg = writeLongDwg<&MTextImpl::columnType>, .readDwg = readLongDwg<&MTextImpl::columnType>}},
    {QV_MEMBER(columnCount), .present = hasColumns, .type = QvFieldType::kInt16, .dxf = 72, .dwg = kQvDwgPlain,
     .dump = 9, .hand = {.writeDwg = writeLongDwg<&MTextImpl::columnCount>, .readDwg = readColumnCountDwg}},
    {QV_MEMBER(columnWidth), .present = hasColumns, .type = QvFieldType::kReal, .dxf = 44, .dwg = kQvDwgPlain,
     .dump = 10},
    {QV_MEMBER(columnGutter), .present = hasColumns, .type = QvFieldType::kReal, .dxf = 45, .dwg = kQvDwgPlain,
     .dump = 11},
    {QV_MEMBER(columnAutoHeight), .present = hasColumns, .type = QvFieldType::kBool, .dxf = 73, .dwg = kQvDwgPlain,
     .dump = 12, .hand = {.writeDxf = writeFlagDxf<&MTextImpl::columnAutoHeight>,
                          .readDxf = readFlagDxf<&MTextImpl::columnAutoHeight>}},
    {QV_MEMBER(columnFlowReversed), .present = hasColumns, .type = QvFieldType::kBool, .dxf = 74,
     .dwg = kQvDwgPlain, .dump = 13, .hand = {.writeDxf = writeFlagDxf<&MTextImpl::columnFlowReversed>,
                                              .readDxf = readFlagDxf<&MTextImpl::columnFlowReversed>}},
    {.member = "columnHeights", .present = hasHeights, .dxf = 46, .dwg = kQvDwgPlain, .dump = 14,
     .hand = {writeHeightsDwg, readHeightsDwg, writeHeightsDxf, readHeightDxf}},
QV_FIELD_ROWS_END_AFTER(kMTextDataFields, matchHeightsToCount)
}  // namespace mtext_rows
using mtext_rows::kMTextDataFields;

// ---- multiline attribute: after the text values, whether MText data is embedded, then its
// whole record (in DXF after the literal "Embedded Object").

using AttributeImpl = QvDbMTextAttributeObjectContextDataImpl;
using AttributeContext = QvFieldContext<AttributeImpl>;

// Written ahead of the nested record in DXF only; on reading, group 101 itself marks the start and
// the text is passed over.
const char16_t kEmbeddedObjectText[] = u"Embedded Object";

void writeEmbeddedDwg(AttributeImpl& impl, QvDbDwgFiler* filer) {
  // The flag is written even when there is no MText data, since the DWG reader always expects one
  // after the text values.
  filer->writeBoolean(bool(impl.embeddedObject));
  if (bool(impl.embeddedObject)) impl.embeddedObject->writeDwgFields(filer);
}
void readEmbeddedDwg(AttributeContext& context, QvDbDwgFiler* filer) {
  // Dropped before the flag is read, so a record without MText data does not keep the data of an
  // earlier read.
  context.impl.embeddedObject = nullptr;
  if (!filer->readBoolean()) return;
  context.impl.embeddedObject = QvDbMTextObjectContextData::newInstance();
  // The nested read reports failure by a result code, but a row reader returns nothing, so the
  // code is raised to stop the outer read as well. This is also how a nested record with a null
  // scale id is refused.
  if (QvResultCode result = context.impl.embeddedObject->readDwgFields(filer)) qvRaise(result);
}
// The DXF counterpart of the boolean that writeEmbeddedDwg puts in front of the record. It is
// written as 1 or 0 whether or not data follows.
void writePresentDxf(const AttributeContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, bool(context.impl.embeddedObject) ? 1 : 0);
}
// The flag only announces what follows.
bool readPresentDxf(AttributeContext&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Read only to move on; the MText data is created when group 101 arrives, so the flag alone
  // creates nothing.
  filer->readInt16();
  return true;
}
void writeEmbeddedDxf(const AttributeContext& context, QvDbDxfFiler* filer, int group) {
  // Without data there is no group 101 either, and the record ends after the flag.
  if (!context.impl.embeddedObject) return;
  filer->writeString(group, kEmbeddedObjectText);
  context.impl.embeddedObject->writeDxfFields(filer);
}
// Creates a new MText data object and lets it read its own fields from the same filer. Its record
// uses codes such as 70, 10 and 11 that the outer text rows use too, so it has to be read inside
// this one call and not code by code through the outer tables.
bool readEmbeddedDxf(AttributeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readStringValue();
  context.impl.embeddedObject = QvDbMTextObjectContextData::newInstance();
  context.impl.embeddedObject->readDxfFields(filer);
  return true;
}

namespace attribute_rows {
// In DWG the flag and the record are both filed by the embeddedObject row, so the embeddedPresent
// row has a DXF form only. In DXF the flag's row comes first, so 290 precedes 101.
QV_FIELD_ROWS_BEGIN(QvDbMTextAttributeObjectContextDataImpl)
    {.member = "embeddedPresent", .dxf = 290, .hand = {.writeDxf = writePresentDxf, .readDxf = readPresentDxf}},
    {.member = "embeddedObject", .dxf = 101, .dwg = kQvDwgPlain,
     .hand = {writeEmbeddedDwg, readEmbeddedDwg, writeEmbeddedDxf, readEmbeddedDxf}},
QV_FIELD_ROWS_END(kAttributeDataFields)
}  // namespace attribute_rows
using attribute_rows::kAttributeDataFields;

// Pairs an implementation object with the database object it belongs to. The row functions take
// the same context type for reading and writing, so the const of a writing method is cast away
// here; the writers then treat the object as const again.
template <class Impl>
QvFieldContext<Impl> contextOf(Impl& impl, const QvDbObject* record) {
  return {impl, const_cast<QvDbObject*>(record), false};
}

// The layout record and columns of an MText, or of other MText data, into MText data.
template <class From>
void copyLayout(MTextImpl& to, const From& from) {
  // Assigns only the renderer data part that both types share; the column members lie outside that
  // part and are copied one by one below. The scale id is not copied, so the target stays attached
  // to its own scale. A column member added later has to be added here too, or the assignments
  // will lose it.
  static_cast<QvMTextRendererData&>(to) = from;
  to.columnType = from.columnType;
  to.columnAutoHeight = from.columnAutoHeight;
  to.columnCount = from.columnCount;
  to.columnFlowReversed = from.columnFlowReversed;
  to.columnGutter = from.columnGutter;
  to.columnWidth = from.columnWidth;
  to.columnHeights = from.columnHeights;
  to.columnEntityIds = from.columnEntityIds;
  to.columnTexts = from.columnTexts;
}

}  // namespace

// ---- the annotation-scale level

QvDbObjectId QvDbAnnotScaleObjectContextData::scaleId() const {
  requireReadAccess();
  return annotScaleImpl()->scaleId;
}

// Finds the context object for the scale id: opens the scale, takes its name and looks that name
// up in the database's annotation scale collection.
QvDbObjectContext* QvDbAnnotScaleObjectContextData::contextObject() const {
  requireReadAccess();
  QvDbAnnotScaleObjectContextDataImpl& impl = *annotScaleImpl();
  // A context found earlier is returned at once, without opening the scale again. A failed lookup
  // is not remembered, so the next call tries again.
  if (impl.context) return impl.context.get();
  QvDbObjectPtr opened;
  // A scale that cannot be opened gives a null result, not an exception, so callers have to test
  // for null. An object that opens but is no scale makes castOrThrow raise.
  if (impl.scaleId.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return nullptr;
  const QvDbScale* scale = QvDbScale::castOrThrow(opened.get());
  QvDbDatabase* database = impl.scaleId.database();
  // An id without a database, or a database without the collection, also ends in null.
  QvDbObjectContextCollection* scales =
      database != nullptr ? database->objectContextManager()->collectionByName(kQvAnnotationScalesCollection) : nullptr;
  if (scales == nullptr) return nullptr;
  impl.context = scales->contextByName(scale->scaleName());
  return impl.context.get();
}

void QvDbAnnotScaleObjectContextData::setContextObject(QvDbObjectContext* context) {
  // The context's unique identifier is used as the address of the scale's id stub and turned back
  // into an object id. A null context stores a null id, which dwgInContextFields refuses when such
  // a record is read back.
  annotScaleImpl()->scaleId =
      QvDbObjectId(reinterpret_cast<QvDbStub*>(context != nullptr ? context->uniqueIdentifier() : 0));
}

QvResultCode QvDbAnnotScaleObjectContextData::getScaleFactor(double& out) const {
  requireReadAccess();
  QvDbObjectPtr opened;
  // Every failure to open is reported by the same code, whatever the open itself returned, and out
  // is left untouched.
  if (annotScaleImpl()->scaleId.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return eQvNullObjectPointer;
  out = QvDbScale::castOrThrow(opened.get())->scale();
  return eQvOk;
}

// Reads the scale id and then, through the virtual readClassDwg, the values of the actual class.
// The order has to mirror dwgOutContextFields.
QvResultCode QvDbAnnotScaleObjectContextData::dwgInContextFields(QvDbDwgFiler* filer) {
  auto context = contextOf(*annotScaleImpl(), this);
  kAnnotScaleFields.readDwg(context, filer);
  // Data without a scale belongs to no context, so the read ends here and the subclass values stay
  // unread.
  if (annotScaleImpl()->scaleId.isNull()) return eQvObjectImproperlyRead;
  readClassDwg(filer);
  return eQvOk;
}

void QvDbAnnotScaleObjectContextData::dwgOutContextFields(QvDbDwgFiler* filer) const {
  kAnnotScaleFields.writeDwg(*annotScaleImpl(), filer);
  writeClassDwg(filer);
}

// The annotation-scale level's DXF steps (a friend of the class: the class's values are its
// protected virtuals): the scale id first, a subclass not starting with it refused with 69,
// then the class's values.
struct QvAnnotScaleDxfSteps {
  using Context = QvFieldContext<QvDbAnnotScaleObjectContextDataImpl>;

  // Called through the filing description below. The record is cast back to the class because the
  // context holds it as a plain database object, and the virtual call then reaches the subclass's
  // own writer.
  static QvResultCode writeGroups(Context& context, QvDbDxfFiler* filer) {
    kAnnotScaleFields.writeDxf(context, filer);
    static_cast<const QvDbAnnotScaleObjectContextData*>(context.record)->writeClassDxf(filer);
    return eQvOk;
  }
  static QvResultCode readGroups(Context& context, QvDbDxfFiler* filer) {
    // Tested first, so that an empty subclass is refused before a group code beyond its end is
    // taken.
    if (filer->atSubclassDataEnd()) return eQvBadDxfSequence;
    // The first group has to be one the scale row accepts, that is 340. From there on readClassDxf
    // takes the rest, and its rows need no knowledge of the scale id.
    if (!kAnnotScaleFields.readDxf(context, filer, filer->nextGroupCode())) return eQvBadDxfSequence;
    static_cast<QvDbAnnotScaleObjectContextData*>(context.record)->readClassDxf(filer);
    return eQvOk;
  }
};

namespace {
// Defined after the steps and before the filing macro that uses it. The two functions replace a
// plain run over the rows, so that the subclass values come under the same marker.
const QvRowFiling<QvDbAnnotScaleObjectContextDataImpl> kAnnotScaleFiling{
    .rows = kAnnotScaleFields,
    .marker = kAnnotScaleMarker,
    .writeDxfGroups = QvAnnotScaleDxfSteps::writeGroups,
    .readDxfGroupsBy = QvAnnotScaleDxfSteps::readGroups};
}  // namespace

QV_ROW_FILING_DXF(QvDbAnnotScaleObjectContextData, QvDbObjectContextData, annotScaleImpl, kAnnotScaleFiling)

// ---- text

QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, horizontalMode, horizontalMode)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, horizontalMode,
              setHorizontalMode)
QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, rotation, rotation)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, rotation, setRotation)
QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, alignmentPoint, alignmentPoint)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, alignmentPoint,
              setAlignmentPoint)
QV_ROW_GETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, position, position)
QV_ROW_SETTER(QvDbTextObjectContextData, QvDbTextObjectContextDataImpl, textDataImpl, kTextDataFields, position, setPosition)

void QvDbTextObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  // Runs after the base level has read the scale id. The multiline attribute data also calls it
  // directly for its text part.
  auto context = contextOf(*textDataImpl(), this);
  kTextDataFields.readDwg(context, filer);
}
void QvDbTextObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const { kTextDataFields.writeDwg(*textDataImpl(), filer); }
void QvDbTextObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*textDataImpl(), this);
  // The lambda is asked about codes outside the table, and here it claims none. The multiline
  // attribute data uses the same hook to add its own rows.
  kTextDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbTextObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kTextDataFields.writeDxf(contextOf(*textDataImpl(), this), filer);
}

// ---- leader

std::vector<QvGePoint3d> QvDbLeaderObjectContextData::pointsArray() const {
  // Returns a copy, so changing the result does not change the leader; setVertices puts a changed
  // list back.
  requireReadAccess();
  return leaderDataImpl()->vertices;
}

void QvDbLeaderObjectContextData::setVertices(const std::vector<QvGePoint3d>& vertices) {
  requireWriteAccess();
  leaderDataImpl()->vertices = vertices;
}

std::int32_t QvDbLeaderObjectContextData::vertexCount() const {
  requireReadAccess();
  return std::int32_t(leaderDataImpl()->vertices.size());
}

QvGePoint3d QvDbLeaderObjectContextData::vertexAt(std::int32_t index) const {
  requireReadAccess();
  const auto& vertices = leaderDataImpl()->vertices;
  // The negative test comes first, because the conversion to an unsigned size would turn -1 into a
  // huge index. Valid indexes run from 0 to vertexCount() - 1.
  if (index < 0 || std::size_t(index) >= vertices.size()) qvRaise(eQvInvalidInput);
  return vertices[std::size_t(index)];
}

void QvDbLeaderObjectContextData::setVertexAt(std::int32_t index, const QvGePoint3d& point) {
  // Checked before write access is asked for, so a wrong index raises without touching the
  // object's open state. The index has to name an existing vertex; appendVertex is the way to add
  // one.
  if (index < 0 || std::size_t(index) >= leaderDataImpl()->vertices.size()) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  leaderDataImpl()->vertices[std::size_t(index)] = point;
}

void QvDbLeaderObjectContextData::appendVertex(const QvGePoint3d& point) {
  requireWriteAccess();
  leaderDataImpl()->vertices.push_back(point);
}

void QvDbLeaderObjectContextData::removeLastVertex() {
  // An empty list raises eQvInvalidIndex, not the eQvInvalidInput of the indexed methods, and does
  // so before write access is asked for.
  if (leaderDataImpl()->vertices.empty()) qvRaise(eQvInvalidIndex);
  requireWriteAccess();
  leaderDataImpl()->vertices.pop_back();
}

// Some public names differ from the row members: annotationOffset stands for offsetFromAnnotation
// and hooklineFlag for hookLineOnXDir. The setters also name the row table, so the member has to
// have a row there.
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, offsetFromAnnotation,
              annotationOffset)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              offsetFromAnnotation, setAnnotationOffset)
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, blockOffset, blockOffset)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              blockOffset, setBlockOffset)
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, horizontalDirection,
              horizontalDirection)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              horizontalDirection, setHorizontalDirection)
QV_ROW_GETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, hookLineOnXDir, hooklineFlag)
QV_ROW_SETTER(QvDbLeaderObjectContextData, QvDbLeaderObjectContextDataImpl, leaderDataImpl, kLeaderDataFields,
              hookLineOnXDir, setHooklineFlag)

void QvDbLeaderObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*leaderDataImpl(), this);
  kLeaderDataFields.readDwg(context, filer);
}
void QvDbLeaderObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kLeaderDataFields.writeDwg(*leaderDataImpl(), filer);
}
void QvDbLeaderObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*leaderDataImpl(), this);
  // The DXF vertex reader only appends, so without this a repeated read would double the vertices.
  // The DWG path needs no such step, because it resizes the list.
  context.impl.vertices.clear();
  kLeaderDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbLeaderObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kLeaderDataFields.writeDxf(contextOf(*leaderDataImpl(), this), filer);
}

// ---- block reference

QV_ROW_GETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, position, position)
QV_ROW_SETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, kBlkRefDataFields, position,
              setPosition)
QV_ROW_GETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, rotation, rotation)
QV_ROW_SETTER(QvDbBlkRefObjectContextData, QvDbBlkRefObjectContextDataImpl, blkRefDataImpl, kBlkRefDataFields, rotation,
              setRotation)

QvGeScale3d QvDbBlkRefObjectContextData::scaleFactors() const {
  // Returns the three factors together, while the row table files them as separate values.
  requireReadAccess();
  return blkRefDataImpl()->scale;
}

void QvDbBlkRefObjectContextData::setScaleFactors(const QvGeScale3d& value) {
  requireWriteAccess();
  blkRefDataImpl()->scale = value;
}

void QvDbBlkRefObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*blkRefDataImpl(), this);
  kBlkRefDataFields.readDwg(context, filer);
}
void QvDbBlkRefObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kBlkRefDataFields.writeDwg(*blkRefDataImpl(), filer);
}
void QvDbBlkRefObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*blkRefDataImpl(), this);
  kBlkRefDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbBlkRefObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kBlkRefDataFields.writeDxf(contextOf(*blkRefDataImpl(), this), filer);
}

// ---- feature control frame

QV_ROW_GETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, location, location)
QV_ROW_SETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, kFcfDataFields, location, setLocation)
QV_ROW_GETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, direction, direction)
QV_ROW_SETTER(QvDbFcfObjectContextData, QvDbFcfObjectContextDataImpl, fcfDataImpl, kFcfDataFields, direction, setDirection)

void QvDbFcfObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*fcfDataImpl(), this);
  kFcfDataFields.readDwg(context, filer);
}
void QvDbFcfObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const { kFcfDataFields.writeDwg(*fcfDataImpl(), filer); }
void QvDbFcfObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*fcfDataImpl(), this);
  kFcfDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbFcfObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kFcfDataFields.writeDxf(contextOf(*fcfDataImpl(), this), filer);
}

// ---- MText

void QvDbMTextObjectContextData::assignFrom(const QvRxObject* other) {
  // Handles a source of this same class completely; the code below is reached only for other kinds
  // of source.
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  if (other == nullptr) return;
  // A multiline attribute's data: the layout of the MText data it carries (nothing changes
  // without), this data keeping its own scale.
  if (qvIsKindOf(other, QvDbMTextAttributeObjectContextData::staticClass())) {
    const QvDbMTextObjectContextDataPtr carried =
        static_cast<const QvDbMTextAttributeObjectContextData*>(other)->embeddedObject();
    if (!carried) return;
    // Write access is asked for only once there is something to copy, so a source without MText
    // data leaves this object untouched.
    requireWriteAccess();
    copyLayout(*mtextDataImpl(), *carried->mtextDataImpl());
    return;
  }
  // An exact class comparison: an object of a class derived from QvDbMText is ignored, as is any
  // other unrelated object.
  if (other->runtimeClass() != QvDbMText::staticClass()) return;
  requireWriteAccess();
  copyLayout(*mtextDataImpl(), *static_cast<const QvDbMText*>(other)->mtextImpl());
}

// The numbers in the public names match the DXF group codes in the row table: value70 is
// attachment, setVector11 sets insertionPoint and setValue41 sets definedHeight. The last one
// stores the height as given, while setScaledDefinedHeight divides by the scale factor first.
QV_ROW_GETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, attachment, value70)
QV_ROW_SETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, kMTextDataFields, attachment, setValue70)
QV_ROW_SETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, kMTextDataFields, insertionPoint, setVector11)
QV_ROW_GETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, xDirection, direction)
QV_ROW_SETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, kMTextDataFields, xDirection, setDirection)
QV_ROW_SETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, kMTextDataFields, definedHeight, setValue41)
QV_ROW_GETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, columnType, columnType)
QV_ROW_GETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, columnCount, columnCount)
QV_ROW_GETTER(QvDbMTextObjectContextData, MTextImpl, mtextDataImpl, columnFlowReversed, columnFlowReversed)

bool QvDbMTextObjectContextData::hasColumnHeights() const {
  requireReadAccess();
  // Looks at the auto height flag alone and not at the column type, unlike the hasHeights test of
  // the rows. A true result therefore does not promise that the array holds any heights.
  return !mtextDataImpl()->columnAutoHeight;
}

double QvDbMTextObjectContextData::columnHeight(std::int32_t index) const {
  requireReadAccess();
  const QvArray<double>& heights = mtextDataImpl()->columnHeights;
  // The bound is the length of the array and not columnCount, which can differ from it.
  if (index < 0 || std::uint32_t(index) >= heights.length()) qvRaise(eQvInvalidIndex);
  return heights[std::uint32_t(index)];
}

// Gives the factor of this data's scale. A null or erased id returns false with factor unchanged,
// so the four callers below can tell a missing scale from a real factor.
bool QvDbMTextObjectContextData::scaleFactorOf(double& factor) const {
  const QvDbObjectId id = mtextDataImpl()->scaleId;
  if (id.isNull() || id.isErased()) return false;
  const QvDbObjectPtr opened(id.safeOpenObject(kQvDbForRead));
  factor = QvDbScale::castOrThrow(opened.get())->scale();
  return true;
}

double QvDbMTextObjectContextData::scaledDefinedHeight() const {
  requireReadAccess();
  double factor = 0.0;
  // With a defined height of 2.5 and a scale factor of 4, the result is 10. Without a usable scale
  // it is 0.0, which cannot be told apart from a stored height of 0.
  return scaleFactorOf(factor) ? mtextDataImpl()->definedHeight * factor : 0.0;
}

double QvDbMTextObjectContextData::scaledReferenceWidth() const {
  requireReadAccess();
  double factor = 0.0;
  return scaleFactorOf(factor) ? mtextDataImpl()->referenceWidth * factor : 0.0;
}

void QvDbMTextObjectContextData::setScaledDefinedHeight(double value) {
  double factor = 0.0;
  // Without a scale, or with a factor too close to zero to divide by, the call returns silently
  // and the stored height stays. This is decided before write access is asked for.
  if (!scaleFactorOf(factor) || std::fabs(factor) <= 1e-10) return;
  requireWriteAccess();
  // The inverse of scaledDefinedHeight: with a factor of 4, setting 10 stores 2.5.
  mtextDataImpl()->definedHeight = value / factor;
}

void QvDbMTextObjectContextData::setScaledReferenceWidth(double value) {
  double factor = 0.0;
  // The same guard as for the height: the width stays unchanged when there is no usable factor.
  if (!scaleFactorOf(factor) || std::fabs(factor) <= 1e-10) return;
  requireWriteAccess();
  mtextDataImpl()->referenceWidth = value / factor;
}

void QvDbMTextObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  auto context = contextOf(*mtextDataImpl(), this);
  kMTextDataFields.readDwg(context, filer);
}
void QvDbMTextObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kMTextDataFields.writeDwg(*mtextDataImpl(), filer);
}
void QvDbMTextObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  auto context = contextOf(*mtextDataImpl(), this);
  // Group 46 appends, so old heights have to go first. The step after the rows then fits the array
  // to the column count; leftover heights here would push the new ones out of their columns.
  context.impl.columnHeights.resize(0);
  kMTextDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbMTextObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  kMTextDataFields.writeDxf(contextOf(*mtextDataImpl(), this), filer);
}

// ---- multiline attribute

void QvDbMTextAttributeObjectContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  // Apart from its own class, only an attribute or attribute definition sharing QvDbAttributeBase
  // is accepted; anything else changes nothing.
  if (other == nullptr || !qvIsKindOf(other, QvDbAttributeBase::staticClass())) return;
  const auto* attribute = static_cast<const QvDbAttributeBase*>(other);
  // The text values are taken at the parent level before the multiline part is looked at, so a
  // single-line attribute still hands over its text data.
  QvDbTextObjectContextData::assignFrom(other);
  // For a single-line attribute the MText data held so far stays as it was.
  if (!attribute->isMultiline()) return;
  requireWriteAccess();
  QvDbMTextObjectContextDataPtr taken = QvDbMTextObjectContextData::newInstance();
  // Goes through the MText data's own assignFrom, which copies the layout. The temporary returned
  // by embeddedMText lives until the end of this statement, long enough for the copy.
  taken->assignFrom(attribute->embeddedMText().get());
  // Stored only after it has been filled, so an exception during the copy leaves the earlier data
  // in place.
  attributeDataImpl()->embeddedObject = taken;
}

QvDbMTextObjectContextDataPtr QvDbMTextAttributeObjectContextData::embeddedObject() const {
  return attributeDataImpl()->embeddedObject;
}

void QvDbMTextAttributeObjectContextData::setEmbeddedObject(QvDbMTextObjectContextData* data) {
  requireWriteAccess();
  attributeDataImpl()->embeddedObject = data;
}

void QvDbMTextAttributeObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  // The text values come first, as in writeClassDwg; the flag and the nested record follow them
  // without any marker between.
  QvDbTextObjectContextData::readClassDwg(filer);
  auto context = contextOf(*attributeDataImpl(), this);
  kAttributeDataFields.readDwg(context, filer);
}
void QvDbMTextAttributeObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  QvDbTextObjectContextData::writeClassDwg(filer);
  kAttributeDataFields.writeDwg(*attributeDataImpl(), filer);
}
void QvDbMTextAttributeObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  // Two contexts over one implementation object: the first sees it as its text base for the text
  // rows, the second as the full type for the attribute rows.
  auto text = contextOf(static_cast<QvDbTextObjectContextDataImpl&>(*attributeDataImpl()), this);
  auto attribute = contextOf(*attributeDataImpl(), this);
  // A DXF record without group 101 has to end up without MText data, so the data of an earlier
  // read is dropped first.
  attribute.impl.embeddedObject = nullptr;
  // Codes that are not for the text rows go to the attribute rows, which take 290 and 101. One
  // pass is needed because both sets of groups lie in the same subclass; two passes in a row would
  // leave the second with nothing to read.
  kTextDataFields.readDxfSubclass(
      text, filer, [&](int code) { return kAttributeDataFields.readDxf(attribute, filer, code); });
}
void QvDbMTextAttributeObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  // The text groups have to come first: once the nested record starts, codes such as 10 and 11
  // belong to the MText data.
  QvDbTextObjectContextData::writeClassDxf(filer);
  kAttributeDataFields.writeDxf(contextOf(*attributeDataImpl(), this), filer);
}
