#include "kit/db/objects/styles/visual_style.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/core/xdata/xdata_iterator.h"
#include "kit/db/objects/styles/style_round_trip.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_items.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbVisualStyle, "AcDbVisualStyle", QvDbObject, QvDbVisualStyle::constructInstance, kQvDwgVersionR2007Early,
                           0, 0xFFF, u"VISUALSTYLE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbVisualStyle, QvDbVisualStyleImpl)

namespace {

using Impl = QvDbVisualStyleImpl;
using Context = QvFieldContext<Impl>;
using Row = QvFieldRow<Impl>;

const char16_t kStyleMarker[] = u"AcDbVisualStyle";
constexpr std::int16_t kFixedColorIndex = 5;

// ---- colours between the drawing interfaces and the filers

QvCmColor fileColor(const QvGiStyleColor& color) {
  QvCmColor made;
  try {
    made.setEntityColor(color.entityColor());
  } catch (const QvError&) {
    // A word no colour method knows stays by layer.
  }
  made.setNames(color.colorName, color.bookName);
  return made;
}

QvGiStyleColor styleColor(const QvCmColor& color) {
  QvGiStyleColor made;
  made.word = QvCmColorWord(color.entityColor());
  made.colorName = color.colorName();
  made.bookName = color.bookName();
  return made;
}

QvFieldValue valueOf(const QvGiStyleColor& color) { return QvFieldValue::of(fileColor(color)); }
template <class T>
QvFieldValue valueOf(T value) {
  return qvFieldValueOf(value);
}
// A property's value as the rows file it straight (a colour as the file's colour).
QvCmColor filedValue(const QvGiStyleColor& color) { return fileColor(color); }
template <class T>
T filedValue(T value) {
  return value;
}

// A property row: the value read through the part's getter and stored through its setter
// (setters with an enable flag get false: the modifier bits come from their own groups).
#define QV_STYLE_PROPERTY(NAME, PART, SET)                                                            \
  .member = #NAME, .get = [](Impl& impl) { return valueOf(std::as_const(impl.look).PART().NAME()); }, \
  .set = [](Context& context, QvFieldValue v, const QvDbFiler*) {                                     \
    auto& part = context.impl.look.PART();                                                            \
    SET;                                                                                              \
  },                                                                                                  \
  QV_MEMBER_DWG_WRITE(filedValue(std::as_const(impl.look).PART().NAME()))

// The properties in the order of their operation numbers (the DXF order).
QV_FIELD_ROWS_BEGIN(QvDbVisualStyleImpl)
{QV_STYLE_PROPERTY(lightingModel, faceStyle, part.setLightingModel(v.integer)), .type = QvFieldType::kInt16, .dxf = 71},
{QV_STYLE_PROPERTY(lightingQuality, faceStyle, part.setLightingQuality(v.integer)), .type = QvFieldType::kInt16, .dxf = 72},
{QV_STYLE_PROPERTY(faceColorMode, faceStyle, part.setFaceColorMode(v.integer)), .type = QvFieldType::kInt16, .dxf = 73},
{QV_STYLE_PROPERTY(faceModifiers, faceStyle, part.setFaceModifiers(std::uint32_t(v.integer))), .type = QvFieldType::kInt32, .dxf = 90},
{QV_STYLE_PROPERTY(opacity, faceStyle, part.setOpacity(v.real, false)), .type = QvFieldType::kReal, .dxf = 40},
{QV_STYLE_PROPERTY(specular, faceStyle, part.setSpecular(v.real, false)), .type = QvFieldType::kReal, .dxf = 41},
{QV_STYLE_PROPERTY(monoColor, faceStyle, part.setMonoColor(styleColor(v.color), false)), .type = QvFieldType::kColour, .dxf = 63},
{QV_STYLE_PROPERTY(edgeModel, edgeStyle, part.setEdgeModel(v.integer)), .type = QvFieldType::kInt16, .dxf = 74},
{QV_STYLE_PROPERTY(edgeStyles, edgeStyle, part.setEdgeStyles(std::uint32_t(v.integer))), .type = QvFieldType::kInt32, .dxf = 91},
{QV_STYLE_PROPERTY(intersectionColor, edgeStyle, part.setIntersectionColor(styleColor(v.color))), .type = QvFieldType::kColour, .dxf = 64},
{QV_STYLE_PROPERTY(obscuredColor, edgeStyle, part.setObscuredColor(styleColor(v.color))), .type = QvFieldType::kColour, .dxf = 65},
{QV_STYLE_PROPERTY(obscuredLinetype, edgeStyle, part.setObscuredLinetype(v.integer)), .type = QvFieldType::kInt16, .dxf = 75},
{QV_STYLE_PROPERTY(intersectionLinetype, edgeStyle, part.setIntersectionLinetype(v.integer)), .type = QvFieldType::kInt16, .dxf = 175},
{QV_STYLE_PROPERTY(creaseAngle, edgeStyle, part.setCreaseAngle(v.real)), .type = QvFieldType::kReal, .dxf = 42},
{QV_STYLE_PROPERTY(edgeModifiers, edgeStyle, part.setEdgeModifiers(std::uint32_t(v.integer))), .type = QvFieldType::kInt32, .dxf = 92},
{QV_STYLE_PROPERTY(edgeColor, edgeStyle, part.setEdgeColor(styleColor(v.color), false)), .type = QvFieldType::kColour, .dxf = 66},
{QV_STYLE_PROPERTY(edgeOpacity, edgeStyle, part.setEdgeOpacity(v.real, false)), .type = QvFieldType::kReal, .dxf = 43},
{QV_STYLE_PROPERTY(edgeWidth, edgeStyle, part.setEdgeWidth(v.integer, false)), .type = QvFieldType::kInt16, .dxf = 76},
{QV_STYLE_PROPERTY(overhang, edgeStyle, part.setOverhang(v.integer, false)), .type = QvFieldType::kInt16, .dxf = 77},
{QV_STYLE_PROPERTY(jitter, edgeStyle, part.setJitter(v.integer, false)), .type = QvFieldType::kInt16, .dxf = 78},
{QV_STYLE_PROPERTY(silhouetteColor, edgeStyle, part.setSilhouetteColor(styleColor(v.color))), .type = QvFieldType::kColour, .dxf = 67},
{QV_STYLE_PROPERTY(silhouetteWidth, edgeStyle, part.setSilhouetteWidth(std::int16_t(v.integer))), .type = QvFieldType::kInt16, .dxf = 79},
{QV_STYLE_PROPERTY(haloGap, edgeStyle, part.setHaloGap(v.integer, false)), .type = QvFieldType::kInt16, .dxf = 170},
{QV_STYLE_PROPERTY(isolineCount, edgeStyle, part.setIsolineCount(std::int16_t(v.integer))), .type = QvFieldType::kInt16, .dxf = 171},
{QV_STYLE_PROPERTY(hidePrecision, edgeStyle, part.setHidePrecision(v.integer != 0)), .type = QvFieldType::kBool, .dxf = 290},
{QV_STYLE_PROPERTY(displaySettings, displayStyle, part.setDisplaySettings(std::uint32_t(v.integer))), .type = QvFieldType::kInt32, .dxf = 93},
{QV_STYLE_PROPERTY(brightness, displayStyle, part.setBrightness(v.real)), .type = QvFieldType::kReal, .dxf = 44},
{QV_STYLE_PROPERTY(shadowType, displayStyle, part.setShadowType(v.integer)), .type = QvFieldType::kInt16, .dxf = 173},
QV_FIELD_ROWS_END(kPropertyRows)

// The style's own values, and the groups that stand beside the properties.
namespace own {
QV_FIELD_ROWS_BEGIN(QvDbVisualStyleImpl)
{QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 2},
{QV_MEMBER(type), .type = QvFieldType::kInt16, .dxf = 70},
{QV_MEMBER(revision), .type = QvFieldType::kInt16, .dxf = 177},
{QV_MEMBER(internalUse), .type = QvFieldType::kBool, .dxf = 291},
{QV_MEMBER(extraReal), .type = QvFieldType::kReal, .dxf = 45},
{QV_STYLE_PROPERTY(edgeStyleApply, edgeStyle, part.setEdgeStyleApply(v.integer)), .type = QvFieldType::kInt16, .dxf = 174},
// A colour every record carries before the mono colour; read and dropped.
{.member = "fixedColor",
 .get = [](Impl&) {
   QvCmColor fixed;
   fixed.setColorIndex(kFixedColorIndex);
   return QvFieldValue::of(fixed);
 },
 .set = [](Context&, QvFieldValue, const QvDbFiler*) {}, .type = QvFieldType::kColour, .dxf = 62},
// A property's operation number, after the property's group.
{.member = "operation", .type = QvFieldType::kInt16, .dxf = 176},
QV_FIELD_ROWS_END(kStyleRows)
}  // namespace own
using own::kStyleRows;

#undef QV_STYLE_PROPERTY

const Row& styleRow(const char* member) {
  return *kStyleRows.rowOf(member);
}
const Row& propertyRow(int property) { return kPropertyRows.rows()[std::size_t(property)]; }
// The style's rows the forms file by name, found once: the readings and writings ask for them
// at every record (the operation's at every DXF group).
struct NamedRows {
  const Row& operation;
  const Row& fixedColor;
  const Row& edgeStyleApply;
  const Row& extraReal;
  const Row& internalUse;
};
const NamedRows& namedRows() {
  static const NamedRows rows{styleRow("operation"), styleRow("fixedColor"), styleRow("edgeStyleApply"),
                              styleRow("extraReal"), styleRow("internalUse")};
  return rows;
}
const Row& operationRow() { return namedRows().operation; }

// The record a read of a value of type names in the audit's report: only a normal's read names
// it, so that the others ask the record nothing.
QvDbObjectId recordNamedBy(QvFieldType type, const Context& context) {
  return qvRecordNamedByDwgRead(type, context.record);
}

// ---- DWG

// A row's value in a DWG width of its own: a real filed as a whole number is truncated towards
// zero (NaN gives 0, the ends of the 32-bit range bound the rest), and read back as that number;
// other values go straight from the record where the row can file them so.
void writeDwgValue(Impl& impl, const Row& row, QvFieldType as, QvDbDwgFiler* filer) {
  const QvFieldForm form{.type = as, .dwg = kQvDwgPlain};
  const bool truncated = row.type == QvFieldType::kReal && as == QvFieldType::kInt32;
  if (!truncated && row.writeDwgMember != nullptr) return row.writeDwgMember(impl, form, filer);
  QvFieldValue value = row.get(impl);
  if (truncated) {
    constexpr double kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    value.integer = std::isnan(value.real) ? 0 : std::int32_t(std::trunc(std::clamp(value.real, kLeast, kMost)));
  }
  qvWriteFieldDwg(form, value, filer);
}

QvFieldValue readDwgValue(QvFieldType into, QvFieldType as, QvDbDwgFiler* filer, QvDbObjectId record) {
  QvFieldValue value = qvReadFieldDwg(QvFieldForm{.type = as, .dwg = kQvDwgPlain}, filer, record);
  if (into == QvFieldType::kReal && as == QvFieldType::kInt32) value.real = value.integer;
  return value;
}

// The 2010 form files every integer in 32 bits.
QvFieldType widthFrom2010(QvFieldType type) {
  return type == QvFieldType::kInt16 || type == QvFieldType::kUInt8 ? QvFieldType::kInt32 : type;
}

// An item of the 2007 form: a property (0-27) or one of the style's values, in its width.
enum : int { kEdgeApply = 100, kExtraReal, kInternalUse };
struct Item2007 {
  int what;
  QvFieldType as;
};
constexpr QvFieldType kI16 = QvFieldType::kInt16;
constexpr QvFieldType kI32 = QvFieldType::kInt32;
constexpr QvFieldType kReal = QvFieldType::kReal;
constexpr QvFieldType kColour = QvFieldType::kColour;
constexpr Item2007 kItems2007[] = {
    {0, kI32},  {1, kI32},  {2, kI32},  {4, kReal}, {5, kReal}, {6, kColour}, {3, kI32},
    {7, kI32},  {8, kI32},  {9, kColour}, {10, kColour}, {11, kI32}, {13, kReal}, {14, kI32},
    {15, kColour}, {16, kReal}, {17, kI16}, {18, kI16}, {19, kI32}, {20, kColour}, {21, kI16},
    {22, QvFieldType::kUInt8}, {23, kI16}, {24, QvFieldType::kBool}, {kEdgeApply, kI16}, {12, kI16},
    {25, kI32}, {26, kI32}, {27, kI32}, {kExtraReal, kReal}, {kInternalUse, QvFieldType::kBool},
};

const Row& rowOf2007(const Item2007& item) {
  switch (item.what) {
    case kEdgeApply: return namedRows().edgeStyleApply;
    case kExtraReal: return namedRows().extraReal;
    case kInternalUse: return namedRows().internalUse;
    default: return propertyRow(item.what);
  }
}

bool hasItem2007(const Item2007& item, int version) { return item.what != kExtraReal || version == kQvDwgVersionR2007; }

void writeDwg2007(Impl& impl, QvDbDwgFiler* filer) {
  const int version = filer->dwgVersion();
  for (const Item2007& item : kItems2007) {
    if (!hasItem2007(item, version)) continue;
    const Row& row = rowOf2007(item);
    writeDwgValue(impl, row, item.as, filer);
  }
}

void readDwg2007(Context& context, QvDbDwgFiler* filer) {
  const int version = filer->dwgVersion();
  for (const Item2007& item : kItems2007) {
    if (!hasItem2007(item, version)) continue;
    const Row& row = rowOf2007(item);
    row.set(context, readDwgValue(row.type, item.as, filer, recordNamedBy(item.as, context)), filer);
  }
}

void writeDwg2010(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt16(impl.revision);
  filer->writeBoolean(impl.internalUse);
  for (int i = 0; i < Impl::kPropertyCount; ++i) {
    const Row& row = propertyRow(i);
    writeDwgValue(impl, row, widthFrom2010(row.type), filer);
    filer->writeInt16(impl.operations[std::size_t(i)]);
  }
  // Copies and undo keep what only the older forms file.
  if (filer->filerKind() == kQvFileFiler) return;
  filer->writeInt16(std::int16_t(impl.look.edgeStyle().edgeStyleApply()));
  filer->writeDouble(impl.extraReal);
}

void readDwg2010(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  impl.revision = filer->readInt16();
  impl.internalUse = filer->readBoolean();
  for (int i = 0; i < Impl::kPropertyCount; ++i) {
    const Row& row = propertyRow(i);
    const QvFieldType width = widthFrom2010(row.type);
    row.set(context, readDwgValue(row.type, width, filer, recordNamedBy(width, context)), filer);
    impl.operations[std::size_t(i)] = filer->readInt16();
  }
  if (filer->filerKind() == kQvFileFiler) return;
  impl.look.edgeStyle().setEdgeStyleApply(filer->readInt16());
  impl.extraReal = filer->readDouble();
}

// ---- DXF

// The properties the fixed colour comes before and the edge part's value after (before 2010).
constexpr int kMonoColor = 6;
constexpr int kHidePrecision = 24;

void writeRow(const Context& context, const Row& row, QvDbDxfFiler* filer) {
  qvWriteFieldDxf(row.form(), row.get(context.impl), filer);
}

void writeDxfProperties(const Context& context, QvDbDxfFiler* filer) {
  const bool form2010 = filer->dwgVersion() > kQvDwgVersionR2007;
  const NamedRows& named = namedRows();
  for (int i = 0; i < Impl::kPropertyCount; ++i) {
    if (i == kMonoColor) writeRow(context, named.fixedColor, filer);
    writeRow(context, propertyRow(i), filer);
    const QvFieldValue number = QvFieldValue::of(std::int32_t(context.impl.operations[std::size_t(i)]));
    if (form2010) qvWriteFieldDxf(named.operation.form(), number, filer);
    if (!form2010 && i == kHidePrecision) writeRow(context, named.edgeStyleApply, filer);
  }
}

// The property whose group code is code; -1 for none.
int propertyTakingByRows(int code) {
  for (int i = 0; i < Impl::kPropertyCount; ++i)
    if (qvFieldTakesDxf(propertyRow(i).form(), code)) return i;
  return -1;
}

// propertyTakingByRows, each code's answer kept once found (the rows never change) as the
// property plus 2, 0 while not asked yet; codes outside 0 to the last extended-data code ask
// the rows every time.
int propertyTaking(int code) {
  constexpr int kKeptCodes = kQvXDataInt32 + 1;
  static std::array<std::atomic<std::int16_t>, kKeptCodes> kept{};
  if (code < 0 || code >= kKeptCodes) return propertyTakingByRows(code);
  std::atomic<std::int16_t>& answer = kept[std::size_t(code)];
  std::int16_t stored = answer.load(std::memory_order_relaxed);
  if (stored == 0) {
    stored = std::int16_t(propertyTakingByRows(code) + 2);
    answer.store(stored, std::memory_order_relaxed);
  }
  return stored - 2;
}

// After a property's group of a 2010 record: its operation when the next group holds one.
void readOperation(Context& context, QvDbDxfFiler* filer, int property) {
  if (filer->atSubclassDataEnd()) return;
  const Row& operation = operationRow();
  if (filer->nextGroupCode() != operation.dxf) {
    filer->pushBackItem();
    return;
  }
  // The operation row is a 16-bit value: its group read as one, as the row's kind reads it.
  context.impl.operations[std::size_t(property)] = filer->readInt16();
}

QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  const bool operations = filer->dwgVersion() > kQvDwgVersionR2007;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (const int property = propertyTaking(code); property >= 0) {
      const Row& row = propertyRow(property);
      row.set(context, qvReadFieldDxf(row.form(), filer, recordNamedBy(row.type, context)), filer);
      if (operations) readOperation(context, filer, property);
    } else if (code == operationRow().dxf || !kStyleRows.readDxf(context, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

// The filing's steps: the description and type, then the form of the file's version (the
// properties one by one up to 2007, in their own records later); DXF groups read in any order.
bool form2010(const QvDbFiler* filer) { return filer->dwgVersion() > kQvDwgVersionR2007; }

QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  filer->writeString(context.impl.description);
  filer->writeInt32(context.impl.type);
  if (form2010(filer)) {
    writeDwg2010(context.impl, filer);
  } else {
    writeDwg2007(context.impl, filer);
  }
  return eQvOk;
}
QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  context.impl.description = filer->readString();
  context.impl.type = filer->readInt32();
  if (form2010(filer)) {
    readDwg2010(context, filer);
  } else {
    readDwg2007(context, filer);
  }
  return eQvOk;
}
QvResultCode writeDxfItems(Context& context, QvDbDxfFiler* filer) {
  kStyleRows.writeDxfRows(context, filer, {"description", "type"});
  if (form2010(filer)) kStyleRows.writeDxfRows(context, filer, {"revision", "internalUse"});
  writeDxfProperties(context, filer);
  if (!form2010(filer)) kStyleRows.writeDxfRows(context, filer, {"internalUse", "extraReal"});
  return eQvOk;
}

const QvRowFiling<Impl> kStyleFiling{.rows = kStyleRows,
                                     .marker = kStyleMarker,
                                     .writeDwgItems = writeDwgItems,
                                     .readDwgItems = readDwgItems,
                                     .writeDxfGroups = writeDxfItems,
                                     .readDxfGroupsBy = readDxfGroups};

}  // namespace

// ---- the object

QvString QvDbVisualStyle::description() const {
  requireReadAccess();
  return styleImpl()->description;
}
void QvDbVisualStyle::assignDescription(const QvString& description) {
  requireWriteAccess();
  styleImpl()->description = description;
}
std::int32_t QvDbVisualStyle::type() const {
  requireReadAccess();
  return styleImpl()->type;
}
void QvDbVisualStyle::assignType(std::int32_t type) {
  requireWriteAccess();
  styleImpl()->look.configureForType(type);
  styleImpl()->type = type;
}
bool QvDbVisualStyle::isInternalUseOnly() const {
  requireReadAccess();
  return styleImpl()->internalUse;
}
void QvDbVisualStyle::assignInternalUseOnly(bool internalUse) {
  requireWriteAccess();
  styleImpl()->internalUse = internalUse;
}
const QvGiVisualStyle& QvDbVisualStyle::visualStyle() const {
  requireReadAccess();
  return styleImpl()->look;
}
QvGiVisualStyle& QvDbVisualStyle::visualStyleForWrite() {
  requireWriteAccess();
  return styleImpl()->look;
}
std::uint32_t QvDbVisualStyle::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const QvSmartPtr<QvGiVisualStyleTraits> taker = QvSmartPtr<QvGiVisualStyleTraits>::cast(traits);
  if (taker) taker->setVisualStyleData(&styleImpl()->look);
  return 0;
}
std::int16_t QvDbVisualStyle::propertyOperation(int property) const {
  requireReadAccess();
  if (property < 0 || property >= QvDbVisualStyleImpl::kPropertyCount) qvRaise(eQvInvalidIndex);
  return styleImpl()->operations[std::size_t(property)];
}
void QvDbVisualStyle::assignPropertyOperation(int property, std::int16_t operation) {
  requireWriteAccess();
  if (property < 0 || property >= QvDbVisualStyleImpl::kPropertyCount) qvRaise(eQvInvalidIndex);
  styleImpl()->operations[std::size_t(property)] = operation;
}

QV_ROW_FILING(QvDbVisualStyle, QvDbObject, styleImpl, kStyleFiling)

// ---- round trips

namespace {

// The application of the saved-by mark and the mark's text, made once.
const QvString& savedByApp() {
  static const QvString app(u"ACAD");
  return app;
}
const QvString& savedByMark() {
  static const QvString mark(u"AcDbSavedByObjectVersion");
  return mark;
}
constexpr char16_t kOperationKey[] = u"RTVSPropertyOp";
constexpr std::size_t kOperationKeyLength = std::size(kOperationKey) - 1;

// The item code of an operation in the round-trip record: the type's group.
int operationItemCode() {
  static const int code = styleRow("type").dxf;
  return code;
}

// The extended data of the saved-by mark: the application, its text and its number 0.
void markSavedByObjectVersion(QvDbObject* object) {
  QvResBufPtr app = QvResBuf::create(kQvXDataAppName);
  app->setString(savedByApp());
  QvResBufPtr text = QvResBuf::create(kQvXDataText);
  text->setString(savedByMark());
  QvResBufPtr number = qvNewResBufInt16(kQvXDataInt16, 0);
  app->setNext(text.get());
  text->setNext(number.get());
  object->setXData(app.get());
}

// Whether items are the mark and one 16-bit item after it, as markSavedByObjectVersion puts them.
bool holdsMarkAlone(QvXDataIterator& items) {
  const QvString& mark = savedByMark();
  if (items.atDataEnd() || items.groupCode() != kQvXDataText ||
      !items.textIs(std::u16string_view(mark.c_str(), std::size_t(mark.length()))))
    return false;
  if (!items.next() || items.groupCode() != kQvXDataInt16) return false;
  return !items.next();
}

// Takes the mark and the item after it out of the "ACAD" data, keeping the rest: data of the
// mark alone goes without being turned into result buffers.
void dropSavedByObjectVersion(Impl& impl, QvDbObject* object) {
  object->requireReadAccess();
  if (impl.dropSoleXDataRecordIf(object, savedByApp(), holdsMarkAlone)) return;
  const QvResBufPtr app = object->xData(savedByApp());
  if (!app) return;
  QvResBuf* before = app.get();
  for (QvResBufPtr item = app->next(); item; before = item.get(), item = item->next()) {
    if (item->typeCode() != kQvXDataText || item->getString() != savedByMark()) continue;
    const QvResBufPtr after = item->next();
    before->setNext(after ? after->next().get() : nullptr);
    object->setXData(app.get());
    return;
  }
}

// The units of the key of property's operation in the round-trip record: "RTVSPropertyOp" and
// the property's number in decimal.
static_assert(Impl::kPropertyCount <= 100, "an operation's number takes two digits at most");
struct OperationKeyUnits {
  std::array<char16_t, kOperationKeyLength + 2> units{};
  std::size_t count = 0;
};
constexpr OperationKeyUnits operationKeyUnits(int property) {
  OperationKeyUnits key;
  for (; key.count < kOperationKeyLength; ++key.count) key.units[key.count] = kOperationKey[key.count];
  if (property >= 10) key.units[key.count++] = char16_t(u'0' + property / 10);
  key.units[key.count++] = char16_t(u'0' + property % 10);
  return key;
}

// The key of property's operation as a string, made once for every property.
const QvString& operationKey(int property) {
  static const std::array<QvString, Impl::kPropertyCount> keys = [] {
    std::array<QvString, Impl::kPropertyCount> made;
    for (int i = 0; i < Impl::kPropertyCount; ++i) {
      const OperationKeyUnits key = operationKeyUnits(i);
      made[std::size_t(i)] = QvString(key.units.data(), int(key.count));
    }
    return made;
  }();
  return keys[std::size_t(property)];
}

QvResBufPtr operationChain(const Impl& impl) {
  QvResBufChainBuilder chain;
  for (int i = 0; i < Impl::kPropertyCount; ++i)
    chain.addKey(operationKey(i), operationItemCode())->setInt16(impl.operations[std::size_t(i)]);
  return chain.take();
}

// What the walk below reads of an item, from result buffers or from the record's own bytes.
void keyTextInto(const QvRoundTripItems& items, std::size_t at, std::u16string& units) {
  const QvString text = items.at(at)->getString();
  units.assign(text.c_str(), std::size_t(text.length()));
}
void keyTextInto(const QvRoundTripItemView& items, std::size_t at, std::u16string& units) { items.textInto(at, units); }
bool keyIs(const QvRoundTripItems& items, std::size_t at, const QvString& key) { return items.at(at)->getString() == key; }
bool keyIs(const QvRoundTripItemView& items, std::size_t at, const QvString& key) { return items.textIs(at, key); }
std::optional<std::int16_t> operationAfter(const QvRoundTripItems& items, std::size_t at) {
  const QvResBufPtr value = items.valueAfter(at, operationItemCode());
  return value ? std::optional<std::int16_t>(value->getInt16()) : std::nullopt;
}
std::optional<std::int16_t> operationAfter(const QvRoundTripItemView& items, std::size_t at) {
  if (at + 1 >= items.size() || items.code(at + 1) != operationItemCode()) return std::nullopt;
  return std::int16_t(items.integer(at + 1));
}

// The property an operation's key names ("RTVSPropertyOp" and its number); kPropertyCount for
// a text that is no such key.
int operationProperty(std::u16string_view text) {
  if (text.size() <= kOperationKeyLength || text.substr(0, kOperationKeyLength) != kOperationKey) return Impl::kPropertyCount;
  int property = 0;
  for (std::size_t i = kOperationKeyLength; i < text.size() && property < Impl::kPropertyCount; ++i) {
    const char16_t digit = text[i];
    property = digit >= u'0' && digit <= u'9' ? property * 10 + (digit - u'0') : Impl::kPropertyCount;
  }
  return property;
}

// The position of the first operation's key (operationKey(0)) among a record's items, npos
// when there is none, and whether some key names an operation (its own key, or one written
// otherwise).
struct OperationKeys {
  std::size_t first = QvRoundTripItems::npos;
  bool any = false;
};

// The result buffers are searched for the first key only (any is not asked of them).
OperationKeys operationKeysIn(const QvRoundTripItems& items) { return {items.findKey(operationKey(0)), false}; }

bool holdsNoOperationKey(const QvRoundTripItemView& view);

// Both in one walk over the keys the view reads: only a key that starts as an operation's does
// is read whole. The first operation's key names an operation, so the walk ends there.
OperationKeys operationKeysIn(const QvRoundTripItemView& view) {
  OperationKeys keys;
  if (holdsNoOperationKey(view)) return keys;
  const QvString& firstKey = operationKey(0);
  const std::u16string_view firstUnits(firstKey.c_str(), std::size_t(firstKey.length()));
  std::u16string text;
  for (std::size_t at = view.nextMarker(0); at < view.size(); at = view.nextMarker(at + 1)) {
    if (!view.textStartsWith(at, std::u16string_view(kOperationKey, kOperationKeyLength))) continue;
    view.textInto(at, text);
    keys.any = keys.any || operationProperty(text) < Impl::kPropertyCount;
    if (text == firstUnits) {
      keys.first = at;
      break;
    }
  }
  return keys;
}

// What the walk below took: the first and the end of the items, whether every pair it took
// stood under its own key in its place (the n-th pair under operationKey(n)), and whether the
// items end with them.
struct TakenOperations {
  std::size_t start = 0;
  std::size_t end = 0;
  bool inPlace = true;
  bool toTheEnd = false;
};

// The walk over (102 "RTVSPropertyOpN", 70 operation) pairs from the first operation's key on
// (newer files keep their own items before them); anything else ends it.
template <class Items>
TakenOperations takeOperationsInPlace(Impl& impl, const Items& items, std::size_t start) {
  TakenOperations taken;
  if (start == Items::npos) return taken;
  std::size_t at = start;
  std::u16string text;
  for (; at + 1 < items.size() && items.nextMarker(at) == at; at += 2) {
    // A key in its place is known by comparing it; only another one is read and parsed.
    const std::size_t pair = (at - start) / 2;
    int property = int(pair);
    const bool keyInPlace = pair < std::size_t(Impl::kPropertyCount) && keyIs(items, at, operationKey(property));
    if (!keyInPlace) {
      keyTextInto(items, at, text);
      property = operationProperty(text);
    }
    const std::optional<std::int16_t> value = operationAfter(items, at);
    if (property >= Impl::kPropertyCount || !value) break;
    impl.operations[std::size_t(property)] = *value;
    taken.inPlace = taken.inPlace && keyInPlace;
  }
  taken.start = start;
  taken.end = at;
  taken.toTheEnd = at == items.size();
  return taken;
}

// The first and the end of the items the walk above takes.
template <class Items>
std::pair<std::size_t, std::size_t> takeOperations(Impl& impl, const Items& items) {
  const TakenOperations taken = takeOperationsInPlace(impl, items, operationKeysIn(items).first);
  return {taken.start, taken.end};
}

// Whether the record's operations, from start to end, are impl's, each under its own key in
// its place: a save then leaves the record as it is.
template <class Items>
bool holdsOperations(const Impl& impl, const Items& items, std::size_t start, std::size_t end) {
  if (end - start != 2 * std::size_t(Impl::kPropertyCount)) return false;
  for (int i = 0; i < Impl::kPropertyCount; ++i) {
    const std::size_t at = start + 2 * std::size_t(i);
    if (!keyIs(items, at, operationKey(i)) || operationAfter(items, at) != impl.operations[std::size_t(i)])
      return false;
  }
  return true;
}

// Where the text of a text item starts among its stored bytes: after its code and unit count,
// and a narrow text's code page.
std::size_t storedTextAt(QvXrecordForm form) { return form == QvXrecordForm::kWide ? 4 : 5; }

// An operation's key as a text item of a form stores its units: one byte a unit in the narrow
// form (a key's units are plain: they read alike in every code page), two in the wide form.
struct StoredKey {
  // "RTVSPropertyOp" and two digits at most, two bytes a unit.
  std::array<std::uint8_t, 2 * (kOperationKeyLength + 2)> units{};
  std::size_t size = 0;
  std::size_t count = 0;
};

// The key of property's operation as form stores it.
constexpr StoredKey storedKeyOf(int property, QvXrecordForm form) {
  const OperationKeyUnits key = operationKeyUnits(property);
  StoredKey stored;
  stored.count = key.count;
  for (std::size_t unit = 0; unit < key.count; ++unit) {
    stored.units[stored.size++] = std::uint8_t(key.units[unit] & 0xFF);
    if (form == QvXrecordForm::kWide) stored.units[stored.size++] = std::uint8_t(key.units[unit] >> 8);
  }
  return stored;
}

// Every key in both forms, made by the compiler.
constexpr auto kStoredKeys = [] {
  std::array<std::array<StoredKey, Impl::kPropertyCount>, 2> keys{};
  for (const QvXrecordForm each : {QvXrecordForm::kNarrow, QvXrecordForm::kWide})
    for (int i = 0; i < Impl::kPropertyCount; ++i) keys[std::size_t(each)][std::size_t(i)] = storedKeyOf(i, each);
  return keys;
}();

// The stored key of property in form.
const StoredKey& storedKey(int property, QvXrecordForm form) {
  return kStoredKeys[std::size_t(form)][std::size_t(property)];
}

// Whether the item stored at `at`, room bytes from the end, is a 102 item whose text is
// property's key, compared where it is stored.
bool isKeyItemAt(const std::uint8_t* at, std::size_t room, int property, QvXrecordForm form) {
  const StoredKey& key = storedKey(property, form);
  return room >= storedTextAt(form) + key.size && std::size_t(at[0] | at[1] << 8) == std::size_t(kQvRoundTripKey) &&
         std::size_t(at[2] | at[3] << 8) == key.count &&
         std::memcmp(at + storedTextAt(form), key.units.data(), key.size) == 0;
}

// Where bytes first hold the size leading bytes of key in form from `from` on; npos when
// nowhere. The byte of the key's "y" stands once in it and seldom in other items: memchr finds
// each place it stands, and the key is compared around it.
std::size_t findKeyBytes(const QvXrecordBytes& bytes, std::size_t from, const StoredKey& key, std::size_t size,
                         QvXrecordForm form) {
  constexpr std::size_t kAnchorUnit = std::u16string_view(kOperationKey).find(u'y');
  const std::size_t anchor = (form == QvXrecordForm::kWide ? 2 : 1) * kAnchorUnit;
  const std::uint8_t* const data = bytes.data();
  for (std::size_t at = from + anchor; at < bytes.size();) {
    const void* hit = std::memchr(data + at, key.units[anchor], bytes.size() - at);
    if (hit == nullptr) break;
    const std::size_t start = std::size_t(static_cast<const std::uint8_t*>(hit) - data) - anchor;
    if (start + size > bytes.size()) break;
    if (std::memcmp(data + start, key.units.data(), size) == 0) return start;
    at = start + anchor + 1;
  }
  return QvRoundTripItemView::npos;
}

// Where the view's record first stores the text of an operation's key up to its number, for a
// record where an item reads as such a key only when it holds those bytes: a readable one in
// the wide form, or in the narrow form with no backslash (which may open an escape). npos when
// the bytes hold it nowhere, so that no item reads as an operation's key; nullopt for any other
// record.
std::optional<std::size_t> keyTextOffset(const QvRoundTripItemView& view) {
  if (!view.readable()) return std::nullopt;
  const QvXrecordBytes& bytes = view.storedBytes();
  const QvXrecordForm form = view.storedForm();
  if (form == QvXrecordForm::kNarrow && std::memchr(bytes.data(), '\\', bytes.size()) != nullptr) return std::nullopt;
  const StoredKey& key = storedKey(0, form);
  const std::size_t prefixSize = (form == QvXrecordForm::kWide ? 2 : 1) * kOperationKeyLength;
  return findKeyBytes(bytes, 0, key, prefixSize, form);
}

bool holdsNoOperationKey(const QvRoundTripItemView& view) {
  const std::optional<std::size_t> at = keyTextOffset(view);
  return at && *at == QvRoundTripItemView::npos;
}

// The first operation's key among the view's items, found by its stored text from `from` on
// (keyTextOffset's answer: no key's text starts before it, and the first key's text mostly
// starts there): a cursor at the item and the item's position, found by stepping over the items
// before it with no place kept; none when the first bytes of the key's text found do not start
// such an item.
std::optional<std::pair<QvXrecordItemCursor, std::size_t>> firstKeyByBytes(const QvRoundTripItemView& view,
                                                                           std::size_t from) {
  const QvXrecordBytes& bytes = view.storedBytes();
  const QvXrecordForm form = view.storedForm();
  const StoredKey& key = storedKey(0, form);
  const std::size_t textOffset = findKeyBytes(bytes, from, key, key.size, form);
  if (textOffset == QvRoundTripItemView::npos || textOffset < storedTextAt(form)) return std::nullopt;
  const std::size_t offset = textOffset - storedTextAt(form);
  if (!isKeyItemAt(bytes.data() + offset, bytes.size() - offset, 0, form)) return std::nullopt;
  const std::optional<std::size_t> position = qvXrecordItemIndexAt(bytes, form, offset);
  if (!position) return std::nullopt;
  return std::pair{QvXrecordItemCursor(&bytes, form, std::uint32_t(offset)), *position};
}

// Whether the items from cursor on hold a key that names an operation with an item after it.
bool namesOperationNext(QvXrecordItemCursor cursor) {
  if (cursor.atEnd() || cursor.groupCode() != kQvRoundTripKey) return false;
  std::u16string text;
  cursor.currentTextInto(text);
  return cursor.next() && operationProperty(text) < Impl::kPropertyCount;
}

// What takeOperationsInPlace takes from the first operation's key, for a record whose key is
// found by its bytes and followed by every operation under its own key in its place, with no
// key after them that names an operation again: the items are compared where they are stored,
// stepped over with a cursor and no place kept; the key's text is looked for from `from` on,
// where keyTextOffset found it first. nullopt, nothing taken, for any other record (the walk
// then reads it).
std::optional<TakenOperations> takeOperationsByBytes(Impl& impl, const QvRoundTripItemView& view, std::size_t from) {
  std::optional<std::pair<QvXrecordItemCursor, std::size_t>> first = firstKeyByBytes(view, from);
  if (!first) return std::nullopt;
  auto& [cursor, start] = *first;
  const QvXrecordBytes& bytes = view.storedBytes();
  std::array<std::int16_t, Impl::kPropertyCount> operations{};
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const std::size_t key = cursor.position();
    if (cursor.atEnd() || !isKeyItemAt(bytes.data() + key, bytes.size() - key, int(i), view.storedForm()) ||
        !cursor.next() || cursor.groupCode() != operationItemCode())
      return std::nullopt;
    // The operation's group holds a 16-bit value, stored after its code.
    const std::size_t value = cursor.position() + 2;
    operations[i] = std::int16_t(bytes[value] | bytes[value + 1] << 8);
    cursor.next();
  }
  if (namesOperationNext(cursor)) return std::nullopt;
  std::copy(operations.begin(), operations.end(), impl.operations.begin());
  return TakenOperations{start, start + 2 * operations.size(), true, cursor.atEnd()};
}

// The keys and the operations the walks above find among the items: none for a view of a
// record that holds no key, the operations compared where they are stored when they stand so,
// the walks otherwise.
template <class Items>
std::pair<OperationKeys, TakenOperations> findOperations(Impl& impl, const Items& items) {
  if constexpr (std::is_same_v<Items, QvRoundTripItemView>) {
    const std::optional<std::size_t> keyText = keyTextOffset(items);
    if (keyText && *keyText == QvRoundTripItemView::npos) return {};
    // A first operation's key found by its bytes names an operation.
    if (keyText)
      if (const std::optional<TakenOperations> byBytes = takeOperationsByBytes(impl, items, *keyText))
        return {OperationKeys{byBytes->start, true}, *byBytes};
  }
  const OperationKeys keys = operationKeysIn(items);
  return {keys, takeOperationsInPlace(impl, items, keys.first)};
}

// The load's step on the record's items: the operations come back; a record that held nothing
// else goes, one whose operations stand as a save writes them is stamped with them, and one
// read where it is stored that holds no operations is stamped as holding none.
// The pairs just taken into impl are impl's in their places when each stood under its own key
// in its place and none is missing: holdsOperations' answer without a second walk.
template <class Items>
void takeBackOperations(Impl& impl, QvDbObject* object, const Items& items) {
  const auto [keys, taken] = findOperations(impl, items);
  const auto [start, end] = std::pair(taken.start, taken.end);
  // With no operation taken the items' count is not asked for: a view finds the places of its
  // items only when asked.
  if (end > 0 && start == 0 && taken.toTheEnd) {
    qvDropRoundTripXrecord(object);
  } else if (start != end && taken.inPlace && end - start == 2 * std::size_t(Impl::kPropertyCount)) {
    impl.held = Impl::HeldOperations{QvRoundTripStamp(items.record()), impl.operations};
  } else if (start == end) {
    // The walk that found the first operation's key told too whether a key names an
    // operation, that is whether a save replaces a group in the record.
    if constexpr (std::is_same_v<Items, QvRoundTripItemView>)
      impl.held = Impl::HeldOperations{QvRoundTripStamp(items.record()), std::nullopt, keys.any};
  }
}

// The (102 key, operation) item pairs of every property in form as the items of
// operationChain append, each operation 0, and where each operation's 16-bit value stands
// among them (its item's last two bytes).
struct OperationItems {
  QvXrecordBytes bytes;
  std::array<std::size_t, Impl::kPropertyCount> valueAt{};
};
OperationItems operationItemsIn(QvXrecordForm form) {
  OperationItems made;
  const QvResBufPtr key = QvResBuf::create(kQvRoundTripKey);
  for (int i = 0; i < Impl::kPropertyCount; ++i) {
    key->setString(operationKey(i));
    qvXrecordAppendItem(made.bytes, form, *key);
    qvXrecordAppendInt16(made.bytes, operationItemCode(), 0);
    made.valueAt[std::size_t(i)] = made.bytes.size() - 2;
  }
  return made;
}

// operationItemsIn(form), made once for each form the first time it is asked for.
const OperationItems& keptOperationItems(QvXrecordForm form) {
  if (form == QvXrecordForm::kNarrow) {
    static const OperationItems narrow = operationItemsIn(QvXrecordForm::kNarrow);
    return narrow;
  }
  static const OperationItems wide = operationItemsIn(QvXrecordForm::kWide);
  return wide;
}

// The item pairs of impl's operations appended to bytes in form: the bytes the items of
// operationChain(impl) append as, copied at once with the operations then put in.
void appendOperationItems(QvXrecordBytes& bytes, QvXrecordForm form, const Impl& impl) {
  const OperationItems& items = keptOperationItems(form);
  const std::size_t start = bytes.size();
  bytes.insert(bytes.end(), items.bytes.begin(), items.bytes.end());
  for (std::size_t i = 0; i < items.valueAt.size(); ++i) {
    const auto value = std::uint16_t(impl.operations[i]);
    bytes[start + items.valueAt[i]] = std::uint8_t(value & 0xFF);
    bytes[start + items.valueAt[i] + 1] = std::uint8_t(value >> 8);
  }
}

// Whether the operation items made once in from rewrite into to as those made once in to: their
// values, which keep their bytes in either form, may then be put into either.
bool operationItemsRewriteAlike(QvXrecordForm from, QvXrecordForm to) {
  const auto alike = [](QvXrecordForm source, QvXrecordForm target) {
    try {
      const QvXrecordBytes& made = keptOperationItems(source).bytes;
      return qvXrecordConvertItems(made, source, target) == keptOperationItems(target).bytes;
    } catch (const QvError&) {
      return false;
    }
  };
  if (from == QvXrecordForm::kWide) {
    static const bool narrowed = alike(QvXrecordForm::kWide, QvXrecordForm::kNarrow);
    return narrowed;
  }
  static const bool widened = alike(QvXrecordForm::kNarrow, QvXrecordForm::kWide);
  return widened;
}

// Whether the narrow operation items made once carry the code page a rewriting into the narrow
// form marks texts with now: that of their first key (after its code and count).
bool operationItemsOfTheCodePage() {
  const QvXrecordBytes& narrow = keptOperationItems(QvXrecordForm::kNarrow).bytes;
  return narrow.size() > 4 && narrow[4] == std::uint8_t(qvSystemServices()->systemCodePage());
}

// Items (in from, read whole) rewritten into to as the start of the record's items rewritten
// once impl's operations follow them; none for the same form, for operation items that do not
// rewrite alike, and for items whose rewriting fails (the writer meets the error itself).
std::optional<QvXrecordBytes> rewrittenBeforeOperations(const QvXrecordBytes& items, QvXrecordForm from,
                                                        QvXrecordForm to) {
  if (from == to || !operationItemsRewriteAlike(from, to)) return std::nullopt;
  if (to == QvXrecordForm::kNarrow && !operationItemsOfTheCodePage()) return std::nullopt;
  try {
    return qvXrecordConvertItems(items, from, to);
  } catch (const QvError&) {
    return std::nullopt;
  }
}

// qvAppendRoundTripItems(object, operationChain(impl)) for a record that reads whole and holds
// no operation's key: each stored item is copied as the append copies it, and the operations
// follow, written from their keys' bytes made once. The record is opened unless it is given,
// open for write. For a save into a file of form written the record keeps its items rewritten
// into that form too, the operations put in from their bytes made once in it.
void appendOperationsAfterItems(const Impl& impl, QvDbObject* object, QvXrecordForm written,
                                QvDbObjectPtr record = nullptr) {
  if (!record) record = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
  QvDbXrecord& xrecord = qvXrecordOf(record.get());
  xrecord.requireWriteAccess();
  QvDbXrecordImpl& stored = *xrecord.xrecordImpl();
  QvXrecordBytes items;
  items.reserve(stored.items().size() + 64 * std::size_t(Impl::kPropertyCount));
  std::optional<QvXrecordBytes> rewritten;
  try {
    qvXrecordCopyItems(items, stored.items(), stored.form);
    rewritten = rewrittenBeforeOperations(items, stored.form, written);
    appendOperationItems(items, stored.form, impl);
  } catch (...) {
    stored.changeItems() = std::move(items);
    throw;
  }
  stored.changeItems() = std::move(items);
  if (!rewritten) return;
  appendOperationItems(*rewritten, written, impl);
  stored.keepRewrittenItems(written, std::move(*rewritten));
}

// qvAppendRoundTripItems(object, operationChain(impl)): a record that reads whole and holds no
// operation's key takes the operations after its items as copied above, any other the append.
void appendOperations(const Impl& impl, QvDbObject* object, QvXrecordForm written) {
  {
    const QvRoundTripItemView view(object);
    if (!view.found() || !view.readable() || operationKeysIn(view).any) {
      qvAppendRoundTripItems(object, operationChain(impl));
      return;
    }
  }
  appendOperationsAfterItems(impl, object, written);
}

enum class RecordOperations { kNone, kSame, kOther };

// What object's round-trip record holds of operations, read where it stores its items: none,
// impl's in their places, or others (a damaged record counts as others).
RecordOperations operationsInRecord(const Impl& impl, QvDbObject* object) {
  const QvRoundTripItemView view(object);
  if (!view.found()) return RecordOperations::kNone;
  if (!view.readable()) return RecordOperations::kOther;
  Impl scratch;
  const auto [start, end] = takeOperations(scratch, view);
  if (start == end) return RecordOperations::kNone;
  return holdsOperations(impl, view, start, end) ? RecordOperations::kSame : RecordOperations::kOther;
}

}  // namespace

void QvDbVisualStyleImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  if (version > kQvDwgVersionR2007) return;
  if (version <= kQvDwgVersionR2004) markSavedByObjectVersion(object);
  const bool keep = qvKeepsRoundTripData(database());
  if (version <= kQvDwgVersionR14) {
    if (!keep) object->erase();
    return;
  }
  if (!keep) return;
  const QvXrecordForm written = qvXrecordFormFor(version);
  // A record as the load left it still holds the operations as they are, or still holds none.
  if (held && (!held->operations || *held->operations == operations))
    if (QvDbObjectPtr record = held->record.matchingRecord(object)) {
      // The stamp holds the record as the load read it whole, and tells whether a key in it
      // names an operation.
      if (held->operations) return;
      if (!held->strayOperationKey) return appendOperationsAfterItems(*this, object, written, std::move(record));
      record.release();
      appendOperations(*this, object, written);
      return;
    }
  // Operations a record already holds (from the file read, or an earlier save) are renewed
  // where they stand, between the items of newer properties the kit keeps as they were. The
  // record is looked at where it is stored; only one to renew, or a damaged one (which answers
  // its damage), is turned into result buffers.
  switch (operationsInRecord(*this, object)) {
    case RecordOperations::kNone: appendOperations(*this, object, written); return;
    case RecordOperations::kSame: return;
    case RecordOperations::kOther: break;
  }
  QvRoundTripItems items(object);
  Impl scratch;
  const auto [start, end] = takeOperations(scratch, items);
  std::vector<QvResBufPtr> renewed;
  for (std::size_t i = 0; i < start; ++i) renewed.push_back(items.at(i));
  for (QvResBufPtr item = operationChain(*this); item; item = item->next()) renewed.push_back(item);
  for (std::size_t i = end; i < items.size(); ++i) renewed.push_back(items.at(i));
  items.assign(qvLinkResBufs(renewed));
  items.store();
}

// The operations come back from the record; a record that held nothing else goes, one that
// also holds items of newer properties stays as it is (a save renews the operations in it,
// unless they and the record are as the load left them). The record's items are looked at in
// the form it stores them.
void QvDbVisualStyleImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  dropSavedByObjectVersion(*this, object);
  held.reset();
  // The record is read where it is stored; only a damaged one is turned into result buffers
  // (which answer its damage).
  const QvRoundTripItemView view(object);
  if (!view.found()) return;
  if (view.readable()) {
    takeBackOperations(*this, object, view);
  } else {
    takeBackOperations(*this, object, QvRoundTripItems(object));
  }
}

void qvCreateDefaultVisualStyles(QvDbDatabase& database) {
  struct BuiltIn {
    const char16_t* description;
    std::int32_t type;
    bool internalUse;
  };
  static constexpr BuiltIn kBuiltIn[] = {
      {u"Flat", 0, true},         {u"FlatWithEdges", 1, true}, {u"Gouraud", 2, true},
      {u"GouraudWithEdges", 3, true}, {u"2dWireframe", 4, false}, {u"3dWireframe", 5, false},
      {u"3D Hidden", 6, false},   {u"Basic", 7, true},          {u"Realistic", 8, false},
      {u"Conceptual", 9, false},  {u"Dim", 11, true},           {u"Brighten", 12, true},
      {u"Thicken", 13, true},     {u"Linepattern", 14, true},   {u"Facepattern", 15, true},
      {u"ColorChange", 16, true},
  };
  QvDbDictionaryPtr dictionary(database.visualStyleDictionaryId(true).safeOpenObject(kQvDbForWrite));
  for (const BuiltIn& builtIn : kBuiltIn) {
    QvDbVisualStylePtr style = QvDbVisualStyle::newInstance();
    style->assignDescription(QvString(builtIn.description));
    style->assignType(builtIn.type);
    style->assignInternalUseOnly(builtIn.internalUse);
    dictionary->putEntry(QvString(builtIn.description), style.get());
  }
}
