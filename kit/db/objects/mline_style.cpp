/*
 * Files, audits and serves multiline styles: a name, flags, a fill colour, two end angles and a
 * list of parallel line elements. A table of rows drives reading and writing, and the rows that
 * need more than a plain value go to the hand functions near the top, which treat DWG and DXF
 * differently. The style's methods check read or write access and then work on the record behind
 * them, while the hand functions and the audit work on that record directly. The setters mostly
 * store what they are given, so the audit is where angles, element linetypes and the element count
 * are brought back into range.
 */
#include "kit/db/objects/mline_style.h"

#include <cmath>
#include <iterator>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/table_index.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbMlineStyle, QvDbObject, QvDbMlineStyle::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMlineStyle, QvDbMlineStyleImpl)

namespace {

using Impl = QvDbMlineStyleImpl;
using Context = QvFieldContext<Impl>;

// The subclass marker handed to the filing below together with the rows.
const char16_t kStyleMarker[] = u"AcDbMlineStyle";
// The group of a row of the style's list (below).
int groupOf(const char* member);

// Angles are kept in radians; this factor turns them into the degrees that the limits below and
// the audit messages use.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kLeastAngle = 10.0;
constexpr double kGreatestAngle = 170.0;
constexpr double kRepairedAngle = 90.0;

// Each flag in memory and its DWG bit.
struct FlagPair {
  // A bit as the style's own flags hold it, one of the kQvMline constants.
  std::uint16_t memory;
  std::uint16_t dwg;
};
// Both conversions walk this one table, so a flag added here is covered in both directions. Each
// DWG bit may appear only once, or reading would set two flags for it.
constexpr FlagPair kDwgFlags[] = {
    {kQvMlineFillOn, 0x2},           {kQvMlineShowJoints, 0x1},       {kQvMlineSquareStartCap, 0x10},
    {kQvMlineInnerArcStartCaps, 0x40}, {kQvMlineOuterArcStartCap, 0x20}, {kQvMlineSquareEndCap, 0x100},
    {kQvMlineInnerArcEndCaps, 0x400},  {kQvMlineOuterArcEndCap, 0x200},
};

// Null for a record without a database; the audit passes the result on as it is.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// Never returns null: a missing database or an object of another class raises instead, so callers
// use the table unchecked. The table stays open for read as long as the returned pointer is held.
QvSmartPtr<QvDbSymbolTable> linetypeTable(QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvDbObjectPtr opened = database->linetypeTableId().safeOpenObject(kQvDbForRead);
  QvSmartPtr<QvDbSymbolTable> table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!table) qvRaise(eQvNotThatKindOfClass);
  return table;
}

// ---- hand code of the rows

void writeName(const Context& context, QvDbDxfFiler* filer, int group) { filer->writeName(group, context.impl.name); }
bool readName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.name = filer->readNameValue();
  return true;
}

// The highest DWG bit in the table is 0x400, so the cast to a signed 16-bit value loses nothing.
void writeDwgFlags(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt16(std::int16_t(qvMlineStyleFlagsToDwg(impl.flags)));
}
void readDwgFlags(Context& context, QvDbDwgFiler* filer) {
  context.impl.flags = qvMlineStyleFlagsFromDwg(std::uint16_t(filer->readInt16()));
}

void writeDwgFill(Impl& impl, QvDbDwgFiler* filer) { impl.fillColor.writeDwg(filer); }
void readDwgFill(Context& context, QvDbDwgFiler* filer) { context.impl.fillColor.readDwg(filer); }
void writeDxfFill(const Context& context, QvDbDxfFiler* filer, int) { context.impl.fillColor.writeDxf(filer); }
bool readDxfFill(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The group that matched is already taken from the filer, but the colour reads its groups itself
  // and must see this one first, so it is put back.
  filer->pushBackItem();
  context.impl.fillColor.readDxf(filer);
  return true;
}

// A file gives an element's linetype as its position in the linetype table (32767 ByLayer,
// 32766 ByBlock), other filers as the id.
void writeDwgElements(Impl& impl, QvDbDwgFiler* filer) {
  // The count takes one byte, ample for the 16 elements that addElement allows. The reader relies
  // on it to know how many offset, colour and linetype triples follow.
  filer->writeUInt8(std::uint8_t(impl.elements.size()));
  const bool file = filer->filerKind() == kQvFileFiler;
  QvSmartPtr<QvDbSymbolTable> table;
  // The table is opened only when a position has to be looked up, so an empty style can be written
  // to a file without a database.
  if (file && !impl.elements.empty()) table = linetypeTable(impl.database());
  for (const QvDbMlineStyleElement& element : impl.elements) {
    filer->writeDouble(element.offset);
    element.color.writeDwg(filer);
    if (file) {
      filer->writeInt16(qvSymbolTableForward(table.get(), element.linetype));
    } else {
      filer->writeHardPointer(element.linetype);
    }
  }
}
void readDwgElements(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  // Unlike the DXF reader, this one replaces the list, so elements held before the read do not
  // survive it.
  impl.elements.clear();
  const int count = filer->readUInt8();
  const bool file = filer->filerKind() == kQvFileFiler;
  QvSmartPtr<QvDbSymbolTable> table;
  QvDbObjectId continuous;
  if (file && count > 0) {
    table = linetypeTable(impl.database());
    // Goes along with the table and the position when a linetype is looked up below.
    continuous = impl.database()->continuousLinetypeId();
  }
  for (int i = 0; i < count; ++i) {
    const double offset = filer->readDouble();
    QvCmColor color;
    color.readDwg(filer);
    // Exactly one of the two reads runs. It has to match the branch taken in writeDwgElements, a
    // 16-bit position for a file and a hard pointer otherwise, or all later fields would be read
    // from the wrong place.
    const QvDbObjectId linetype =
        file ? qvRecordIdAtIndex(table.get(), filer->readInt16(), continuous) : filer->readHardPointer();
    impl.appendElement(offset, color, linetype);
  }
}

// The two special linetypes are recognised by id and get fixed names in capitals, whatever their
// records are called; any other linetype goes by its record's name.
QvString linetypeName(QvDbDatabase* database, QvDbObjectId linetype) {
  if (database != nullptr && linetype == database->byLayerLinetypeId()) return QvString(u"BYLAYER");
  if (database != nullptr && linetype == database->byBlockLinetypeId()) return QvString(u"BYBLOCK");
  return qvRecordNameOfId(linetype);
}

void writeDxfElements(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  // The reader takes offset, colour and linetype by position, so the order in the loop below must
  // stay as it is.
  filer->writeInt16(group, std::int16_t(impl.elements.size()));
  for (const QvDbMlineStyleElement& element : impl.elements) {
    filer->writeDouble(groupOf("elementOffset"), element.offset);
    element.color.writeDxf(filer);
    filer->writeName(groupOf("elementLinetype"), linetypeName(impl.database(), element.linetype));
  }
}

// The count, then per element whatever groups follow: a real (the offset), the colour's groups
// and a text (the linetype's name, a null id when the table has no such record). Elements are
// appended to those the style holds.
bool readDxfElements(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const int count = filer->readInt16();
  QvDbDatabase* database = filer->database();
  // The filer's database comes first and the style's own is the fallback; with neither,
  // linetypeTable raises, even for a count of 0.
  QvSmartPtr<QvDbSymbolTable> table = linetypeTable(database != nullptr ? database : context.impl.database());
  // A count larger than the data is harmless: with a count of 3 and groups for two elements, the
  // loop stops after the second.
  for (int i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
    // The code itself is not checked; whatever group comes next is read as the offset.
    filer->nextGroupCode();
    const double offset = filer->readDouble();
    QvCmColor color;
    // No item is put back here, unlike in readDxfFill, because the colour's first group has not
    // been fetched yet.
    color.readDxf(filer);
    QvDbObjectId linetype;
    // When the data ends right after the colour, the element is still appended, with a null
    // linetype that the audit later reports.
    if (!filer->atSubclassDataEnd()) {
      filer->nextGroupCode();
      linetype = table->lookupRecordId(filer->readNameValue());
    }
    context.impl.appendElement(offset, color, linetype);
  }
  return true;
}

// The four slots are DWG write, DWG read, DXF write and DXF read. A null slot means the row has no
// hand code for that direction.
const QvFieldHand<Impl> kNoHand{};
const QvFieldHand<Impl> kNameHand{nullptr, nullptr, writeName, readName};
const QvFieldHand<Impl> kFlagsHand{writeDwgFlags, readDwgFlags, nullptr, nullptr};
const QvFieldHand<Impl> kFillColorHand{writeDwgFill, readDwgFill, writeDxfFill, readDxfFill};
const QvFieldHand<Impl> kElementsHand{writeDwgElements, readDwgElements, writeDxfElements, readDxfElements};

// The field list is included with its two macros set to produce table rows, which makes the row
// table kStyleFields. The hand objects stand above so that the list can name them.
QV_FIELD_ROWS_BEGIN(QvDbMlineStyleImpl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/objects/mline_style_fields.def"
QV_FIELD_ROWS_END(kStyleFields)

int groupOf(const char* member) { return qvRowGroupOf(kStyleFields, member); }

// Defined after the rows it refers to; QV_ROW_FILING near the end builds the style's filing on it.
const QvRowFiling<Impl> kStyleFiling{.rows = kStyleFields, .marker = kStyleMarker};

// ---- the audit

// One error line for the style.
void report(QvAuditInfo* info, const QvDbObject* style, const QvString& value, const QvString& rule,
            const QvString& fix) {
  info->printObjectError(style, value, rule, fix);
}

// A colour given by index that fails the index check (repaired by it when fixing).
void auditColor(QvCmColor& color, const QvDbObject* style, QvAuditInfo* info, const QvString& value) {
  // By layer, by block and true colours carry no index to check.
  if (!color.isByIndex()) return;
  int index = color.colorIndex();
  QvDbHostAppServices* services = style->database() != nullptr ? style->database()->appServices() : nullptr;
  if (qvAuditColorIndexValue(index, info, services, style)) return;
  // Reported but not returned as an error, so audit does not add it to the total it counts.
  report(info, style, value, QvString(), QvString());
  if (info->shouldFixErrors()) color.setColorIndex(index);
}

// An end angle outside 10-170 degrees; one error, set to 90 degrees when fixing.
int auditAngle(double& angle, QvResultCode valueText, const QvDbObject* style, QvDbHostAppServices* services,
               QvAuditInfo* info) {
  const double degrees = angle * kDegreesPerRadian;
  // For example, 0.1 radians is about 5.7 degrees and is reported, while 1.0 radians, about 57.3
  // degrees, passes.
  if (!(degrees < kLeastAngle) && !(degrees > kGreatestAngle)) return 0;
  report(info, style, qvAuditMessage(services, valueText, degrees),
         qvAuditMessage(services, eQvNotInDegreesText, kLeastAngle, kGreatestAngle),
         qvAuditMessage(services, eQvSetToDegreesText, kRepairedAngle));
  if (info->shouldFixErrors()) angle = std::numbers::pi / 2.0;
  return 1;
}

// No elements (one at offset 0 added) or more than 16 (the last ones dropped).
int auditElementCount(Impl& impl, const QvDbObject* style, QvDbHostAppServices* services, QvAuditInfo* info) {
  const int count = int(impl.elements.size());
  // 1 and 16 are both allowed. A list of 20 is cut to its first 16, and an empty one grows to a
  // single element.
  if (count >= 1 && count <= Impl::kMostElements) return 0;
  const int repaired = count < 1 ? 1 : Impl::kMostElements;
  report(info, style, qvAuditMessage(services, eQvSegmentsAmountText, count),
         qvAuditMessage(services, eQvNotInRangeText, 1, Impl::kMostElements),
         qvAuditMessage(services, eQvSetToText, repaired));
  // The error counts even when nothing is repaired.
  if (!info->shouldFixErrors()) return 1;
  if (count < 1) {
    QvDbDatabase* database = impl.database();
    impl.appendElement(0.0, QvCmColor(), database != nullptr ? database->byLayerLinetypeId() : QvDbObjectId());
  } else {
    impl.elements.resize(Impl::kMostElements);
  }
  return 1;
}

// Linetypes that do not open become ByLayer (counted); colours out of range are reported.
int auditElements(Impl& impl, const QvDbObject* style, QvDbHostAppServices* services, QvAuditInfo* info) {
  int errors = 0;
  QvDbDatabase* database = impl.database();
  for (std::size_t i = 0; i < impl.elements.size(); ++i) {
    QvDbMlineStyleElement& element = impl.elements[i];
    QvDbObjectPtr linetype;
    // The null test comes first, so a null id is never opened. An id that is set but whose object
    // cannot be opened for read counts the same.
    if (element.linetype.isNull() || element.linetype.openObjectWithResult(linetype, kQvDbForRead) != 0) {
      ++errors;
      report(info, style, qvAuditMessage(services, eQvElementLinetypeText, int(i), qvAuditIdText(element.linetype)),
             qvAuditMessage(services, eQvInvalidText), QvString(u"ByLayer"));
      // The element is a reference into the list, so this changes the style itself. Without a
      // database there is no ByLayer id to take and the linetype stays.
      if (info->shouldFixErrors() && database != nullptr) element.linetype = database->byLayerLinetypeId();
    }
    auditColor(element.color, style, info, qvAuditMessage(services, eQvElementColorText, int(i)));
  }
  return errors;
}

// The name cut to 31 characters with spaces made underscores, then numbered until the owner
// dictionary does not hold it: the number follows the name while both stay below 31
// characters, else it replaces the name's last characters.
QvString repairedName(const QvString& old, const QvDbDictionary* owner) {
  std::u16string base(old.c_str(), std::size_t(old.length()));
  if (base.size() > std::size_t(Impl::kLongestName)) base.resize(Impl::kLongestName);
  for (char16_t& c : base)
    if (c == u' ') c = u'_';
  // The base has at most 31 characters and no spaces, so it always differs from the invalid name
  // it came from. Without an owner there is nothing to clash with and it is used at once.
  if (owner == nullptr || !owner->hasName(QvString(base.c_str()))) return QvString(base.c_str());
  for (int counter = 0;; ++counter) {
    const std::string digits = std::to_string(counter);
    // Each try starts again from the base, so the numbers do not pile up: "My Style" becomes
    // "My_Style", then "My_Style0", then "My_Style1". A base of 31 characters loses its last one
    // to "0" and its last two to "10".
    std::u16string candidate = base;
    if (candidate.size() + digits.size() >= std::size_t(Impl::kLongestName))
      candidate.resize(candidate.size() > digits.size() ? candidate.size() - digits.size() : 0);
    candidate.append(digits.begin(), digits.end());
    if (!owner->hasName(QvString(candidate.c_str()))) return QvString(candidate.c_str());
  }
}

int auditName(Impl& impl, QvDbObject* style, QvDbHostAppServices* services, QvAuditInfo* info) {
  // Setting a name through assignName enforces the same rule, but the filing and the record itself
  // do not, so a bad name can still turn up here.
  if (Impl::isValidName(impl.name)) return 0;
  report(info, style, qvAuditMessage(services, eQvMlineStyleNameText, impl.name), qvAuditMessage(services, eQvInvalidText),
         qvAuditMessage(services, eQvRepairedText));
  if (!info->shouldFixErrors()) return 1;
  QvSmartPtr<QvDbDictionary> owner;
  if (!impl.ownerIdOfStub().isNull()) {
    // Opened for write because the entry is renamed below. An owner that is not a dictionary
    // raises and ends the audit of this style.
    QvDbObjectPtr opened = impl.ownerIdOfStub().safeOpenObject(kQvDbForWrite);
    owner = QvSmartPtr<QvDbDictionary>::cast(opened.get());
    if (!owner) qvRaise(eQvNotThatKindOfClass);
  }
  const QvString repaired = repairedName(impl.name, owner.get());
  // The entry is found by the old name, so the rename must come before the record's own name
  // changes; afterwards key and name agree again.
  if (owner) owner->renameEntry(impl.name, repaired);
  impl.name = repaired;
  return 1;
}

}  // namespace

// Fill on with joints shown gives 0x2 | 0x1 = 0x3. Bits that are not in the table are dropped.
std::uint16_t qvMlineStyleFlagsToDwg(std::uint16_t flags) {
  std::uint16_t dwg = 0;
  for (const FlagPair& pair : kDwgFlags)
    if ((flags & pair.memory) != 0) dwg |= pair.dwg;
  return dwg;
}

// The reverse of qvMlineStyleFlagsToDwg for the flags in the table: 0x110 gives the square start
// cap and the square end cap. An unlisted bit such as 0x8 is lost.
std::uint16_t qvMlineStyleFlagsFromDwg(std::uint16_t dwgFlags) {
  std::uint16_t flags = 0;
  for (const FlagPair& pair : kDwgFlags)
    if ((dwgFlags & pair.dwg) != 0) flags |= pair.memory;
  return flags;
}

const QvFieldRows<QvDbMlineStyleImpl>& qvMlineStyleFields() { return kStyleFields; }

// ---- the record

bool QvDbMlineStyleImpl::isValidName(const QvString& name) {
  if (name.length() > kLongestName) return false;
  for (int i = 0; i < name.length(); ++i)
    if (name.c_str()[i] == u' ') return false;
  return true;
}

// Sets no limit on the count. The readers use it as it is, addElement checks for room first, and
// the audit trims what is too long.
void QvDbMlineStyleImpl::appendElement(double offset, const QvCmColor& color, QvDbObjectId linetype) {
  elements.push_back({offset, color, linetype});
}

void QvDbMlineStyleImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  // The fill colour is looked at only while the fill is on.
  if ((flags & kQvMlineFillOn) != 0) auditColor(fillColor, object, info, qvAuditMessage(services, eQvFillColorText));
  int errors = auditAngle(startAngle, eQvStartAngleText, object, services, info);
  errors += auditAngle(endAngle, eQvEndAngleText, object, services, info);
  // Runs before the elements are checked, so that when fixing, dropped elements are not reported
  // one by one and an added one is checked too.
  errors += auditElementCount(*this, object, services, info);
  errors += auditElements(*this, object, services, info);
  errors += auditName(*this, object, services, info);
  if (errors == 0) return;
  info->countErrorsFound(errors);
  // When fixing, every counted error is also counted as fixed.
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

// ---- the style

void QvDbMlineStyle::assignName(const QvString& name) {
  // The name is checked before write access is asked for, so a bad one raises with the style
  // untouched. Only the stored name changes here; the owner dictionary's key is not renamed.
  if (!QvDbMlineStyleImpl::isValidName(name)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  styleImpl()->name = name;
}
QvString QvDbMlineStyle::name() const {
  requireReadAccess();
  return styleImpl()->name;
}
void QvDbMlineStyle::assignDescription(const QvString& description) {
  requireWriteAccess();
  styleImpl()->description = description;
}
QvString QvDbMlineStyle::description() const {
  requireReadAccess();
  return styleImpl()->description;
}
void QvDbMlineStyle::assignFlags(std::uint16_t flags) {
  requireWriteAccess();
  // Stored without a mask; a bit outside the DWG table stays in memory but does not reach a DWG
  // file.
  styleImpl()->flags = flags;
}
std::uint16_t QvDbMlineStyle::flags() const {
  requireReadAccess();
  return styleImpl()->flags;
}
void QvDbMlineStyle::assignFillColor(const QvCmColor& color) {
  requireWriteAccess();
  styleImpl()->fillColor = color;
}
QvCmColor QvDbMlineStyle::fillColor() const {
  requireReadAccess();
  return styleImpl()->fillColor;
}
void QvDbMlineStyle::assignStartAngle(double angle) {
  requireWriteAccess();
  // In radians and not range-checked; the audit is what holds both angles to 10-170 degrees.
  styleImpl()->startAngle = angle;
}
double QvDbMlineStyle::startAngle() const {
  requireReadAccess();
  return styleImpl()->startAngle;
}
void QvDbMlineStyle::assignEndAngle(double angle) {
  requireWriteAccess();
  styleImpl()->endAngle = angle;
}
double QvDbMlineStyle::endAngle() const {
  requireReadAccess();
  return styleImpl()->endAngle;
}

// Returns the new element's index, counted from 0, or -1 when the style already holds 16; the list
// is then unchanged.
int QvDbMlineStyle::addElement(double offset, const QvCmColor& color, QvDbObjectId linetype) {
  requireWriteAccess();
  QvDbMlineStyleImpl& impl = *styleImpl();
  if (impl.elements.size() >= std::size_t(QvDbMlineStyleImpl::kMostElements)) return -1;
  impl.appendElement(offset, color, linetype);
  return int(impl.elements.size()) - 1;
}

int QvDbMlineStyle::elementCount() const {
  requireReadAccess();
  return int(styleImpl()->elements.size());
}

// Gathers a copy for use outside the record, with colours turned into entity colours and the
// elements in their stored order. Later changes to the style do not show in it.
QvDbMlineStyleLook QvDbMlineStyle::styleLook() const {
  requireReadAccess();
  const QvDbMlineStyleImpl& impl = *styleImpl();
  QvDbMlineStyleLook look{.flags = impl.flags,
                          .startAngle = impl.startAngle,
                          .endAngle = impl.endAngle,
                          .fillColor = impl.fillColor.entityColor()};
  for (const QvDbMlineStyleElement& element : impl.elements)
    look.elements.push_back({element.offset, element.color.entityColor(), element.linetype});
  return look;
}

QvDbMlineStyleElement QvDbMlineStyle::element(int index) const {
  requireReadAccess();
  const auto& elements = styleImpl()->elements;
  // The negative test must come before the cast, which would turn -1 into a huge unsigned number.
  if (index < 0 || std::size_t(index) >= elements.size()) qvRaise(eQvInvalidIndex);
  return elements[std::size_t(index)];
}

// ---- filing

QV_ROW_FILING(QvDbMlineStyle, QvDbObject, styleImpl, kStyleFiling)

QvDbMlineStylePtr qvNewStandardMlineStyle(QvDbObjectId linetypeId) {
  // The values go straight into the record of the new object. Flags, angles and fill colour keep
  // the record's defaults, and the caller still has to give the style an owner.
  QvDbMlineStylePtr style = QvDbMlineStyle::newInstance();
  QvDbMlineStyleImpl& impl = *style->styleImpl();
  impl.name = QvString(u"Standard");
  // Two lines at 0.5 and -0.5 lie 1 unit apart, on either side of the zero offset. Both take the
  // caller's linetype.
  impl.appendElement(0.5, QvCmColor(), linetypeId);
  impl.appendElement(-0.5, QvCmColor(), linetypeId);
  return style;
}
