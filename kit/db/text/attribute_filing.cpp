// The DWG, DXF and R12 DXF records of attributes and attribute definitions.
#include <algorithm>
#include <iterator>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/text_filing.h"
#include "kit/rx/common_messages.h"

namespace {

// Files attributes and definitions in DWG, DXF and R12 DXF. In each form the text's part goes
// first and the attribute's own items follow. The DXF groups of both DXF forms come from one row
// table, kAttributeFields, while the DWG items are written and read by hand in a fixed order. DWG
// items carry no group codes, so each write function and its read counterpart must branch on the
// same versions and filer kind, or everything after the first difference is misread. The filing
// tables at the end tie these functions together as steps, and the definition's table is a changed
// copy of the attribute's.
const char16_t kAttributeMarker[] = u"AcDbAttribute";
const char16_t kDefinitionMarker[] = u"AcDbAttributeDefinition";

using AttributeContext = QvFieldContext<QvDbAttributeImpl>;

// The row table is typed on the attribute's data, so only the dynamic type tells a definition
// apart. The prompt row casts down without a check and is valid for definitions alone.
bool isDefinition(const QvDbAttributeImpl& impl) { return dynamic_cast<const QvDbAttributeDefinitionImpl*>(&impl) != nullptr; }

void writeTag(const AttributeContext& context, QvDbDxfFiler* filer, int group) { filer->writeName(group, context.impl.tag); }
// False means the group belongs to another row and nothing has been taken from the filer, so the
// next reader can still have it. True means the value has been consumed. The other hand-written
// readers keep the same contract.
bool readTag(AttributeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.tag = filer->readNameValue();
  return true;
}

// The first version whose record holds the vertical mode: an attribute's every DXF version and
// the R12 form from R10, a definition's from R13c3 and the R12 form from R11.
int firstVerticalModeVersion(const AttributeContext& context) {
  if (isDefinition(context.impl)) return context.r12 ? kQvDwgVersionR11Early : kQvDwgVersionR13c3;
  return context.r12 ? kQvDwgVersionR10Early : 0;
}
// The version is tested here because the limit depends on both the class and the form. In the R12
// form, for example, an R10 filer gets an attribute's vertical mode but not a definition's, whose
// limit there is R11.
void writeVertical(const AttributeContext& context, QvDbDxfFiler* filer, int group) {
  if (filer->dwgVersion() >= firstVerticalModeVersion(context)) filer->writeInt16Opt(group, context.impl.verticalMode, 0);
}
// Reading tests no version: the group is taken wherever it turns up, and its value is narrowed to
// eight bits.
bool readVertical(AttributeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.verticalMode = std::uint8_t(filer->readUInt16());
  return true;
}

// The lock position has a group of its own from its field's version (the R12 form has none).
void writeLock(const AttributeContext& context, QvDbDxfFiler* filer, int group) {
  if (filer->dwgVersion() >= kQvDwgVersionR2007Early)
    filer->writeUInt8(group, (context.impl.flags & QvDbAttributeImpl::kLockPosition) != 0 ? 1 : 0);
}
// Only the lock bit changes here, and storeFiledFlags changes only bits 0-3, so groups 70 and 280
// may arrive in either order. With the lock set (0x10), a 70 of 9 gives 0x19.
bool readLock(AttributeContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storeFlag(QvDbAttributeImpl::kLockPosition, filer->readUInt8() != 0);
  return true;
}

// The attribute's and the definition's own groups (the prompt the definition's alone; the
// field length read only).
QV_FIELD_ROWS_BEGIN(QvDbAttributeImpl)
    {.member = "prompt",
     .get = [](QvDbAttributeImpl& impl) { return QvFieldValue::of(static_cast<QvDbAttributeDefinitionImpl&>(impl).prompt); },
     .set = [](AttributeContext& context, QvFieldValue value, const QvDbFiler*) {
       static_cast<QvDbAttributeDefinitionImpl&>(context.impl).prompt = value.text;
     },
     .present = isDefinition, .type = QvFieldType::kText, .dxf = 3, .inR12 = true},
    {QV_MEMBER(tag), .type = QvFieldType::kText, .dxf = 2, .inR12 = true, .hand = {.writeDxf = writeTag, .readDxf = readTag}},
    {.member = "flags",
     .get = [](QvDbAttributeImpl& impl) { return QvFieldValue::of(std::int32_t(impl.flags & QvDbAttributeImpl::kFiledFlags)); },
     .set = [](AttributeContext& context, QvFieldValue value, const QvDbFiler*) { context.impl.storeFiledFlags(value.integer); },
     .type = QvFieldType::kInt16, .dxf = 70, .inR12 = true},
    {.member = "verticalMode", .dxf = 74, .inR12 = true, .hand = {.writeDxf = writeVertical, .readDxf = readVertical}},
    {.member = "lockPosition", .dxf = 280, .hand = {.writeDxf = writeLock, .readDxf = readLock}},
    {QV_MEMBER(fieldLength), .type = QvFieldType::kInt16, .dxf = 73, .dxfVersions = kQvNoVersion, .inR12 = true},
QV_FIELD_ROWS_END(kAttributeFields)

// The text's groups the attribute's subclass repeats, read again, and those it passes over.
const char* const kRepeatedTextMembers[] = {"textStyleId", "widthFactor", "rotation", "oblique", "generationFlags", "horizontalMode"};
const char* const kPassedTextMembers[] = {"alignmentPoint", "normal"};

// Group codes are looked up in the text's own rows by member name, so the two lists above must use
// the names those rows use.
template <std::size_t N>
bool isTextGroup(const char* const (&members)[N], int code) {
  return std::any_of(std::begin(members), std::end(members),
                     [code](const char* member) { return qvRowGroupOf(qvTextFields(), member) == code; });
}

// The text's groups of the attribute's subclass: those it repeats read again, those it passes
// over not taken; then the entity's.
bool readTextGroup(AttributeContext& context, QvDbDxfFiler* filer, int code) {
  if (isTextGroup(kRepeatedTextMembers, code)) {
    // The text context refers to the same object, so a repeated group overwrites the value that
    // the text's part read earlier.
    QvFieldContext<QvDbTextImpl> text{context.impl, context.record, false};
    return qvTextFields().readDxf(text, filer, code);
  }
  // The passed-over groups are refused before the entity's reader is asked, so it never gets to
  // take them as its own.
  return !isTextGroup(kPassedTextMembers, code) && qvReadEntityGroup(context, filer, code);
}

// ---- DWG: the attribute's items after the text's record

QvResultCode writeAttributeDwg(AttributeContext& context, QvDbDwgFiler* filer) {
  const QvDbAttributeImpl& impl = context.impl;
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionR2010Early) filer->writeUInt8(impl.versionByte);
  filer->writeString(impl.tag);
  filer->writeInt16(impl.fieldLength);
  // The mask keeps the lock bit out of the byte, as it has a boolean of its own below. Flags of
  // 0x13 are filed as 3 here and, from 2007, as true there.
  filer->writeUInt8(std::uint8_t(impl.flags & QvDbAttributeImpl::kFiledFlags));
  if (version < kQvDwgVersionR2007Early) return eQvOk;
  filer->writeBoolean((impl.flags & QvDbAttributeImpl::kLockPosition) != 0);
  // Files carry the multiline form elsewhere; copies take it along.
  if (filer->filerKind() == kQvFileFiler) return eQvOk;
  // This boolean tells the reader whether the fields of an MText follow.
  filer->writeBoolean(impl.isMultiline());
  if (impl.isMultiline()) impl.embeddedMText->writeDwgFields(filer);
  return eQvOk;
}

QvResultCode readAttributeDwg(AttributeContext& context, QvDbDwgFiler* filer) {
  QvDbAttributeImpl& impl = context.impl;
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionR2010Early) impl.versionByte = filer->readUInt8();
  impl.tag = filer->readString();
  impl.fieldLength = filer->readInt16();
  // Bits above the filed four survive this read, so for a version before 2007 the lock bit keeps
  // the value the object already had.
  impl.storeFiledFlags(filer->readUInt8());
  if (version < kQvDwgVersionR2007Early) return eQvOk;
  impl.storeFlag(QvDbAttributeImpl::kLockPosition, filer->readBoolean());
  if (filer->filerKind() == kQvFileFiler) return eQvOk;
  // A copy without a multiline form also takes away the one the target held, which makes it a
  // single-line attribute.
  if (!filer->readBoolean()) {
    impl.embeddedMText.release();
    return eQvOk;
  }
  // The MText's fields need an object to be read into. One already held is reused once its
  // fragments are dropped; otherwise one is built from the single line, whose text part has been
  // read by now, and the filed fields are then read over it.
  if (impl.embeddedMText) impl.embeddedMText->mtextImpl()->dropFragments();
  else impl.syncEmbeddedMText(context.record);
  impl.embeddedMText->readDwgFields(filer);
  return eQvOk;
}

// A definition's items last: from 2010 a version byte, then the prompt.
QvDbAttributeDefinitionImpl& definitionOf(const AttributeContext& context) {
  // The cast is unchecked. It holds because only the definition's filing table leads to the two
  // functions below.
  return static_cast<QvDbAttributeDefinitionImpl&>(context.impl);
}
// From 2010 a definition's record holds two version bytes, the attribute's before the tag and this
// one before the prompt. They live in separate fields and must not be merged.
QvResultCode writeDefinitionDwg(const AttributeContext& context, QvDbDwgFiler* filer) {
  if (filer->dwgVersion() >= kQvDwgVersionR2010Early) filer->writeUInt8(definitionOf(context).definitionVersion);
  filer->writeString(definitionOf(context).prompt);
  return eQvOk;
}
QvResultCode readDefinitionDwg(AttributeContext& context, QvDbDwgFiler* filer) {
  if (filer->dwgVersion() >= kQvDwgVersionR2010Early) definitionOf(context).definitionVersion = filer->readUInt8();
  definitionOf(context).prompt = filer->readString();
  return eQvOk;
}

// ---- the text's part: written as its first part, read whole

QvResultCode writeTextDwg(const AttributeContext& context, QvDbDwgFiler* filer) {
  return qvTextFirstPart().writeDwg(context.impl, context.record, filer);
}
QvResultCode readTextDwg(AttributeContext& context, QvDbDwgFiler* filer) {
  return qvTextFiling().readDwg(context.impl, context.record, filer);
}
QvResultCode writeTextDxf(const AttributeContext& context, QvDbDxfFiler* filer) {
  return qvTextFirstPart().writeDxf(context.impl, context.record, filer);
}
QvResultCode readTextDxf(AttributeContext& context, QvDbDxfFiler* filer) {
  return qvTextFiling().readDxf(context.impl, context.record, filer);
}

// ---- R12 DXF: the text's groups, then the attribute's

QvResultCode writeDxfR12(const AttributeContext& context, QvDbDxfFiler* filer) {
  // A failure in the text's part ends the record before any group of the attribute is written.
  if (const QvResultCode code = qvTextFirstPart().writeDxfR12(context.impl, context.record, filer); code != eQvOk)
    return code;
  kAttributeFields.writeDxf(context, filer);
  return eQvOk;
}

// R12 DXF has no subclass markers, so the text's groups and the attribute's arrive in one run and
// are sorted by code alone. The text's reader calls this with its own context, and the cast back
// is valid because readDxfR12 built that context from an attribute.
bool readAttributeR12Group(QvFieldContext<QvDbTextImpl>& text, QvDbDxfFiler* filer, int code) {
  AttributeContext context{static_cast<QvDbAttributeImpl&>(text.impl), text.record, true};
  return kAttributeFields.readDxf(context, filer, code);
}
QvResultCode readDxfR12(const QvFieldRows<QvDbAttributeImpl>&, AttributeContext& context, QvDbDxfFiler* filer) {
  QvFieldContext<QvDbTextImpl> text{context.impl, context.record, true};
  return qvReadTextDxfR12(text, filer, readAttributeR12Group);
}

// In DXF the text's part is read before the attribute's marker is expected, because the text's
// subclass comes first in the record.
const QvRowFiling<QvDbAttributeImpl> kAttributeFiling{.rows = kAttributeFields,
                                                      .marker = kAttributeMarker,
                                                      .others = readTextGroup,
                                                      .writeDwgItems = writeAttributeDwg,
                                                      .readDwgItems = readAttributeDwg,
                                                      .beforeWriteDwg = writeTextDwg,
                                                      .beforeWriteDxf = writeTextDxf,
                                                      .beforeReadDwg = readTextDwg,
                                                      .readDxfR12By = readDxfR12,
                                                      .beforeDxfMarker = readTextDxf,
                                                      .writeDxfR12By = writeDxfR12};

// A definition files as an attribute under its own marker, its prompt last in DWG; its
// subclass holds no text groups.
QvRowFiling<QvDbAttributeImpl> definitionFiling() {
  QvRowFiling<QvDbAttributeImpl> filing = kAttributeFiling;
  filing.marker = kDefinitionMarker;
  filing.finishDwg = readDefinitionDwg;
  // The copy brought readTextGroup along. Without clearing it, text groups would also be accepted
  // inside a definition's subclass.
  filing.others = nullptr;
  filing.afterWriteDwg = writeDefinitionDwg;
  return filing;
}
// Must stay below kAttributeFiling: objects at namespace scope in one source file are initialised
// in the order of their definition, and this one copies that one.
const QvRowFiling<QvDbAttributeImpl> kDefinitionFiling = definitionFiling();

}  // namespace

// Both classes reach their data through attributeImpl, so the table named here is all that makes a
// record an attribute's or a definition's.
QV_ROW_FILING(QvDbAttribute, QvDbEntity, attributeImpl, kAttributeFiling)
QV_ROW_FILING_R12(QvDbAttribute, QvDbEntity, attributeImpl, kAttributeFiling)
QV_ROW_FILING(QvDbAttributeDefinition, QvDbEntity, attributeImpl, kDefinitionFiling)
QV_ROW_FILING_R12(QvDbAttributeDefinition, QvDbEntity, attributeImpl, kDefinitionFiling)
