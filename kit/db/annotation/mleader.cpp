/*
 * Files the multileader to DWG and DXF through one table of field rows, and serves its property
 * getters, style adoption and leader bookkeeping. Rows that a plain type cannot describe call the
 * hand-written functions above the table, which in turn look up their DXF group codes in it.
 * Values live in two places: the entity record and a context record, where an annotative
 * multileader may use one per scale. Getters pick between the two, so a setter must store where
 * the matching getter looks. Style adoption fills both and relies on the context having text
 * content before the default text is assigned.
 */
#include "kit/db/annotation/mleader.h"

#include "kit/db/annotation/mleader_rows.h"

#include <climits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/plane.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbMLeader, "AcDbMLeader", QvDbEntity, QvDbMLeader::constructInstance, kQvDwgVersionR2007, 25, 1025,
                           u"MULTILEADER", u"ACDB_MLEADER_CLASS")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMLeader, QvDbMLeaderImpl)

namespace {

using Impl = QvDbMLeaderImpl;
using Context = QvFieldContext<Impl>;

const char16_t kMLeaderMarker[] = u"AcDbMLeader";
// The lower bound is exclusive and the upper inclusive, so R2007 itself falls outside this range
// and inside the next one. No version gets both the arrowhead list and the 2010 fields in DWG.
constexpr QvFieldVersions kFrom2010{kQvDwgVersionR2007, INT_MAX};
constexpr QvFieldVersions kUpTo2007{-1, kQvDwgVersionR2007};
constexpr QvFieldType kBool = QvFieldType::kBool;
constexpr QvFieldType kInt16 = QvFieldType::kInt16;
constexpr QvFieldType kInt32 = QvFieldType::kInt32;
constexpr QvFieldType kReal = QvFieldType::kReal;
constexpr QvFieldType kId = QvFieldType::kId;
constexpr QvFieldType kVector = QvFieldType::kVector3d;
constexpr QvFieldType kColour = QvFieldType::kColour;
constexpr QvDxfWrite kUnlessDefault = QvDxfWrite::kUnlessDefault;
// Index, width and text: the number of values after which readLabelDxf considers a label complete.
constexpr int kLabelValues = 3;

// Declared ahead of the table because the writers and readers below need group codes from rows
// that are defined after them.
int groupOf(const char* member);

// ---- hand code of the rows

void writeNothing(const Context&, QvDbDxfFiler*, int) {}

// The context body sits inside the entity's own DWG data, between the version (or the start, up to
// 2007) and the style id, so its reader must consume exactly what this writes.
void writeContextDwg(Impl& impl, QvDbDwgFiler* filer) { impl.defaultContext.writeDwgContext(filer); }
void readContextDwg(Context& context, QvDbDwgFiler* filer) { context.impl.defaultContext.readDwgContext(filer); }
// The row's group code is not used here; the context section writes its own groups.
void writeContextDxf(const Context& context, QvDbDxfFiler* filer, int) {
  context.impl.defaultContext.writeDxfContext(filer, true);
}

// The line weight is a 32-bit item in DWG but a 16-bit group in DXF, hence the hand code for DXF
// only. Negative values such as the default -2 survive the narrowing.
void writeLineWeightDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.leaderLineWeight));
}
bool readLineWeightDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  // Returning false before reading anything leaves the group in place for another row to take. All
  // the DXF readers here keep to this.
  if (code != group) return false;
  context.impl.leaderLineWeight = filer->readInt16();
  return true;
}
// The default context's right attachment: 16-bit in DWG, a 32-bit group in DXF.
void writeRightAttachmentDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.defaultContext.textRightAttachment);
}
bool readRightAttachmentDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The group has to be read at its 32-bit width and only then narrowed to the field's 16 bits.
  context.impl.defaultContext.textRightAttachment = std::int16_t(filer->readInt32());
  return true;
}

// The arrowhead list: DWG a count and each entry; DXF one flag and id pair per entry, the flag
// opening a new entry and the id going to the last one (an id before any flag opens one).
void writeArrowheadsDwg(Impl& impl, QvDbDwgFiler* filer) {
  // Two entries are filed as 2, flag, id, flag, id. The reader depends on this order and on the id
  // being a hard pointer.
  filer->writeInt32(std::int32_t(impl.arrowheads.size()));
  for (const MLeaderArrowheadEntry& entry : impl.arrowheads) {
    filer->writeBoolean(entry.isDefault);
    filer->writeHardPointer(entry.arrowheadId);
  }
}
void readArrowheadsDwg(Context& context, QvDbDwgFiler* filer) {
  // The count passes its check before it sizes the list, since resize makes room for the whole
  // count at once.
  const std::size_t count = qvMLeaderCheckedCount(filer, filer->readInt32());
  context.impl.arrowheads.resize(count);
  for (MLeaderArrowheadEntry& entry : context.impl.arrowheads) {
    entry.isDefault = filer->readBoolean();
    entry.arrowheadId = filer->readHardPointer();
  }
}
void writeArrowheadsDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // DXF carries no count: two entries come out as groups 94, 345, 94, 345. The flag must precede
  // its id, because reading a flag is what starts the next entry.
  for (const MLeaderArrowheadEntry& entry : context.impl.arrowheads) {
    filer->writeBool(group, entry.isDefault);
    // The id is written here, next to its flag. Its own row writes nothing, otherwise the ids
    // would appear a second time after the list.
    filer->writeObjectId(groupOf("arrowheadId of an entry"), entry.arrowheadId);
  }
}
bool readArrowheadFlagDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The entry starts with a null id, which stays if no id group follows before the next flag.
  context.impl.arrowheads.push_back({filer->readBool(), QvDbObjectId()});
  return true;
}
bool readArrowheadIdDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Calling back() on an empty vector is undefined, so an id that comes first gets an entry of its
  // own with isDefault false.
  if (context.impl.arrowheads.empty()) context.impl.arrowheads.emplace_back();
  context.impl.arrowheads.back().arrowheadId = filer->readObjectId();
  return true;
}

// The block labels: DWG a count and each label; DXF the definition id opening a label and up
// to three of its values after it, in any order.
void writeLabelsDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.blockLabels.size()));
  for (const MLeaderBlockLabel& label : impl.blockLabels) {
    // The attribute definition is filed as a soft pointer, unlike the arrowhead ids; the reader
    // must ask for the same kind of reference in the same place.
    filer->writeSoftPointer(label.attributeDefinitionId);
    filer->writeString(label.text);
    filer->writeInt16(label.uiIndex);
    filer->writeDouble(label.width);
  }
}
void readLabelsDwg(Context& context, QvDbDwgFiler* filer) {
  const std::size_t count = qvMLeaderCheckedCount(filer, filer->readInt32());
  context.impl.blockLabels.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // The reference stays valid through the loop body because the next label is added only in the
    // next pass.
    MLeaderBlockLabel& label = context.impl.blockLabels.emplace_back();
    label.attributeDefinitionId = filer->readSoftPointer();
    label.text = filer->readString();
    label.uiIndex = filer->readInt16();
    label.width = filer->readDouble();
  }
}
// Each label is written whole as groups 330, 177, 44, 302. The rows for the last three exist only
// to supply their codes: they write nothing and leave reading to readLabelDxf.
void writeLabelsDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const MLeaderBlockLabel& label : context.impl.blockLabels) {
    filer->writeObjectId(group, label.attributeDefinitionId);
    filer->writeInt16(groupOf("uiIndex of a label"), label.uiIndex);
    filer->writeDouble(groupOf("width of a label"), label.width);
    filer->writeString(groupOf("text of a label"), label.text);
  }
}
// Takes the definition id and then reads on past its own group, so that the values land in the
// label just opened instead of being offered to the table one at a time.
bool readLabelDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  MLeaderBlockLabel& label = context.impl.blockLabels.emplace_back();
  label.attributeDefinitionId = filer->readObjectId();
  // Counts the label's values only. After 330, 177, 44, 302 it is 3 and the loop stops, leaving a
  // following 330 unread to open the next label.
  int taken = 0;
  while (taken < kLabelValues && !filer->atSubclassDataEnd()) {
    // Looks at the code without consuming the group; the branch chosen then reads it with the type
    // that code calls for.
    const int next = filer->nextGroupCode();
    if (next == groupOf("uiIndex of a label")) {
      label.uiIndex = filer->readInt16();
    } else if (next == groupOf("width of a label")) {
      label.width = filer->readDouble();
    } else if (next == groupOf("text of a label")) {
      filer->readString(label.text);
    } else {
      // An unrelated group must be consumed here, or the loop would meet the same code forever.
      // The continue keeps it from counting as one of the three values.
      qvSkipDxfGroup(filer);
      continue;
    }
    ++taken;
  }
  return true;
}

// DXF order; dwgPlace gives the DWG order.
QV_FIELD_ROWS_BEGIN(QvDbMLeaderImpl)
    {QV_MEMBER(version), .type = kInt16, .dxf = 270, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 1},
    {.member = "context", .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {writeContextDwg, readContextDwg, writeContextDxf, qvMLeaderNotTaken<Impl>}},
    {QV_MEMBER(styleId), .type = kId, .dxf = 340, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(overrideFlags), .type = kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(leaderLineType), .type = kInt16, .dxf = 170, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(leaderLineColor), .type = kColour, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 6,
     .hand = kQvMLeaderColorWord<Impl, &Impl::leaderLineColor>},
    {QV_MEMBER(leaderLinetypeId), .type = kId, .dxf = 341, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(leaderLineWeight), .type = kInt32, .dxf = 171, .dwg = kQvDwgPlain, .dwgPlace = 8,
     .hand = {nullptr, nullptr, writeLineWeightDxf, readLineWeightDxf}},
    {QV_MEMBER(enableLanding), .type = kBool, .dxf = 290, .dwg = kQvDwgPlain, .dwgPlace = 9},
    {QV_MEMBER(enableDogleg), .type = kBool, .dxf = 291, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {QV_MEMBER(doglegLength), .type = kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 11},
    {QV_MEMBER(arrowheadId), .type = kId, .dxf = 342, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain, .dwgPlace = 12},
    {QV_MEMBER(arrowheadSize), .type = kReal, .dxf = 42, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain,
     .dwgPlace = 13},
    {QV_MEMBER(contentType), .type = kInt16, .dxf = 172, .dwg = kQvDwgPlain, .dwgPlace = 14},
    {QV_MEMBER(textStyleId), .type = kId, .dxf = 343, .dwg = kQvDwgPlain, .dwgPlace = 15},
    {QV_MEMBER(defaultContext.textLeftAttachment), .type = kInt16, .dxf = 173, .dwg = kQvDwgPlain, .dwgPlace = 16},
    {QV_MEMBER(defaultContext.textRightAttachment), .type = kInt16, .dxf = 95, .dwg = kQvDwgPlain, .dwgPlace = 17,
     .hand = {nullptr, nullptr, writeRightAttachmentDxf, readRightAttachmentDxf}},
    {QV_MEMBER(textAngleType), .type = kInt16, .dxf = 174, .dwg = kQvDwgPlain, .dwgPlace = 18},
    {QV_MEMBER(defaultContext.blockConnection), .type = kInt16, .dxf = 175, .dwg = kQvDwgPlain, .dwgPlace = 19},
    {QV_MEMBER(textColor), .type = kColour, .dxf = 92, .dwg = kQvDwgPlain, .dwgPlace = 20,
     .hand = kQvMLeaderColorWord<Impl, &Impl::textColor>},
    {QV_MEMBER(enableFrameText), .type = kBool, .dxf = 292, .dwg = kQvDwgPlain, .dwgPlace = 21},
    {QV_MEMBER(blockContentId), .type = kId, .dxf = 344, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain,
     .dwgPlace = 22},
    {QV_MEMBER(blockColor), .type = kColour, .dxf = 93, .dwg = kQvDwgPlain, .dwgPlace = 23,
     .hand = kQvMLeaderColorWord<Impl, &Impl::blockColor>},
    {QV_MEMBER(blockScale), .type = kVector, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 24},
    {QV_MEMBER(blockRotation), .type = kReal, .dxf = 43, .dwg = kQvDwgPlain, .dwgPlace = 25},
    {QV_MEMBER(blockConnectionType), .type = kInt16, .dxf = 176, .dwg = kQvDwgPlain, .dwgPlace = 26},
    {QV_MEMBER(enableAnnotationScale), .type = kBool, .dxf = 293, .dwg = kQvDwgPlain, .dwgPlace = 27},
    {.member = "arrowheads", .dxf = 94, .dwg = kQvDwgPlain, .dwgVersions = kUpTo2007, .dwgPlace = 28,
     .hand = {writeArrowheadsDwg, readArrowheadsDwg, writeArrowheadsDxf, readArrowheadFlagDxf}},
    {.member = "arrowheadId of an entry", .dxf = 345, .hand = {nullptr, nullptr, writeNothing, readArrowheadIdDxf}},
    {.member = "blockLabels", .dxf = 330, .dwg = kQvDwgPlain, .dwgPlace = 29,
     .hand = {writeLabelsDwg, readLabelsDwg, writeLabelsDxf, readLabelDxf}},
    {.member = "uiIndex of a label", .dxf = 177, .hand = {nullptr, nullptr, writeNothing, qvMLeaderNotTaken<Impl>}},
    {.member = "width of a label", .dxf = 44, .hand = {nullptr, nullptr, writeNothing, qvMLeaderNotTaken<Impl>}},
    {.member = "text of a label", .dxf = 302, .hand = {nullptr, nullptr, writeNothing, qvMLeaderNotTaken<Impl>}},
    {QV_MEMBER(textDirectionNegative), .type = kBool, .dxf = 294, .dwg = kQvDwgPlain, .dwgPlace = 30},
    {QV_MEMBER(textAlignInIpe), .type = kInt16, .dxf = 178, .dwg = kQvDwgPlain, .dwgPlace = 31},
    {QV_MEMBER(textAttachmentPoint), .type = kInt16, .dxf = 179, .dwg = kQvDwgPlain, .dwgPlace = 32},
    {QV_MEMBER(scale), .type = kReal, .dxf = 45, .dwg = kQvDwgPlain, .dwgPlace = 33},
    {QV_MEMBER(textAttachmentDirection), .type = kInt16, .dxf = 271, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 34},
    {QV_MEMBER(defaultContext.textBottomAttachment), .type = kInt16, .dxf = 272, .dxfVersions = kFrom2010,
     .dwg = kQvDwgPlain, .dwgVersions = kFrom2010, .dwgPlace = 36},
    {QV_MEMBER(defaultContext.textTopAttachment), .type = kInt16, .dxf = 273, .dxfVersions = kFrom2010,
     .dwg = kQvDwgPlain, .dwgVersions = kFrom2010, .dwgPlace = 35},
QV_FIELD_ROWS_END(kMLeaderFields)

// A DWG reading reads the arrowheads and block labels anew.
void startDwg(Context& context) {
  // The arrowhead row is read only for versions up to 2007, so when a newer file is read into a
  // used record nothing else would empty this list.
  context.impl.arrowheads.clear();
  context.impl.blockLabels.clear();
}

// After the marker: the version, the default context's groups, then the leader's rows. A file
// after 2007 without the version first is refused with 5; an older file may hold it or not.
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  // The code is only peeked at, so when a 2007 or older file has no version the group stays for
  // the context reader, and the version keeps the value it had.
  if (!filer->atSubclassDataEnd() && filer->nextGroupCode() == groupOf("version"))
    impl.version = filer->readInt16();
  else if (filer->dwgVersion() > kQvDwgVersionR2007)
    return eQvInvalidInput;
  // The context section comes before the leader's rows in the file and has to be consumed first,
  // since its row in the table declines to read it. A failure is returned at once, with the
  // leader's rows untouched.
  if (const int code = impl.defaultContext.readDxfContext(filer, true); code != eQvOk) return QvResultCode(code);
  // The DXF flag reader appends, so entries from before the read would otherwise stay in front of
  // the new ones.
  impl.arrowheads.clear();
  kMLeaderFields.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}

// Ties the table to its marker and to the two hooks: one prepares the record for a DWG read, the
// other replaces the plain DXF row loop so that version and context come first.
const QvRowFiling<Impl> kMLeaderFiling{
    .rows = kMLeaderFields, .marker = kMLeaderMarker, .startDwg = startDwg, .readDxfGroupsBy = readDxfGroups};

// The lookup goes by the row's member text, so the strings passed to it must match the table
// letter for letter, for example "width of a label" for 44.
int groupOf(const char* member) { return qvRowGroupOf(kMLeaderFields, member); }

}  // namespace

// ---- the record

QvDbMLeaderImpl::QvDbMLeaderImpl() {
  // The three colours start as ByBlock, and the context's arrowhead size repeats the entity's own
  // default of 4.0, so that both records agree before a style is adopted.
  newContextDataManager();
  const QvCmColor byBlock(kQvColorByBlock);
  qvKeepColor(leaderLineColor, byBlock);
  qvKeepColor(textColor, byBlock);
  qvKeepColor(blockColor, byBlock);
  defaultContext.arrowheadSize = 4.0;
  defaultContext.planeXDirection = {1.0, 0.0, 0.0};
  defaultContext.planeYDirection = {0.0, 1.0, 0.0};
}

void QvDbMLeaderImpl::setOverride(int index, bool on) {
  // The index is masked to 0-31 so the shift stays defined; 33 would therefore address bit 1.
  // Working in unsigned also lets bit 31 be set without a signed shift. From 0, switching on bit
  // 12 gives 4096, and switching it off gives 0 again.
  const std::uint32_t bit = std::uint32_t(1) << unsigned(index & 31);
  overrideFlags = std::int32_t(on ? std::uint32_t(overrideFlags) | bit : std::uint32_t(overrideFlags) & ~bit);
}

bool QvDbMLeaderImpl::isOverridden(int index) const {
  // The shift binds tighter than the final &, so this is the chosen bit moved to place 0 and then
  // isolated.
  return (std::uint32_t(overrideFlags) >> unsigned(index & 31) & 1U) != 0;
}

// ---- the entity

bool QvDbMLeader::isOverridden(int bit) const {
  requireReadAccess();
  return mleaderImpl()->isOverridden(bit);
}
std::int16_t QvDbMLeader::valueLeaderLineType() const {
  requireReadAccess();
  return mleaderImpl()->leaderLineType;
}
QvCmColor QvDbMLeader::valueLeaderLineColor() const {
  requireReadAccess();
  return mleaderImpl()->leaderLineColor;
}
QvDbObjectId QvDbMLeader::valueLeaderLinetypeId() const {
  requireReadAccess();
  return mleaderImpl()->leaderLinetypeId;
}
std::int32_t QvDbMLeader::valueLeaderLineweight() const {
  requireReadAccess();
  return mleaderImpl()->leaderLineWeight;
}
bool QvDbMLeader::valueEnableLanding() const {
  requireReadAccess();
  return mleaderImpl()->enableLanding;
}
double QvDbMLeader::valueArrowheadSize() const {
  requireReadAccess();
  // Comes from the context in use, so an annotative multileader can answer differently per scale;
  // the arrowhead id below is one value for the whole entity.
  return currentContext().arrowheadSize;
}
QvDbObjectId QvDbMLeader::valueArrowheadId() const {
  requireReadAccess();
  return mleaderImpl()->arrowheadId;
}
double QvDbMLeader::valueLandingGap() const {
  requireReadAccess();
  return currentContext().landingGap;
}
bool QvDbMLeader::valueEnableDogleg() const {
  requireReadAccess();
  // A stored flag of true with a length of 0 answers false, while the flag itself is left as it
  // is.
  return mleaderImpl()->enableDogleg && mleaderImpl()->doglegLength > 0.0;
}
double QvDbMLeader::valueDoglegLength() const {
  requireReadAccess();
  return mleaderImpl()->doglegLength;
}
std::int16_t QvDbMLeader::valueContentType() const {
  requireReadAccess();
  // Answers what the context really holds, not the entity's filed contentType.
  return currentContext().contentKind;
}
QvDbObjectId QvDbMLeader::valueTextStyleId() const {
  requireReadAccess();
  return mleaderImpl()->textStyleId;
}
std::int16_t QvDbMLeader::valueTextAngleType() const {
  requireReadAccess();
  return mleaderImpl()->textAngleType;
}
std::int16_t QvDbMLeader::valueTextAlignmentType() const {
  requireReadAccess();
  return currentContext().textAlignment;
}
QvCmColor QvDbMLeader::valueTextColor() const {
  requireReadAccess();
  return mleaderImpl()->textColor;
}
double QvDbMLeader::valueTextHeight() const {
  requireReadAccess();
  return currentContext().textHeight;
}
bool QvDbMLeader::valueEnableFrameText() const {
  requireReadAccess();
  return mleaderImpl()->enableFrameText;
}
QvCmColor QvDbMLeader::valueBlockColor() const {
  requireReadAccess();
  const MLContent_Block* block = blockOfCurrentContext();
  // The content's own colour wins while the context holds a block; the entity's value serves for
  // text or no content. Scale and rotation below follow the same pattern.
  return block != nullptr ? block->color : mleaderImpl()->blockColor;
}
QvGeVector3d QvDbMLeader::valueBlockScale() const {
  requireReadAccess();
  const MLContent_Block* block = blockOfCurrentContext();
  return block != nullptr ? block->scale : mleaderImpl()->blockScale;
}
double QvDbMLeader::valueBlockRotation() const {
  requireReadAccess();
  const MLContent_Block* block = blockOfCurrentContext();
  return block != nullptr ? block->rotation : mleaderImpl()->blockRotation;
}
std::int16_t QvDbMLeader::valueBlockConnectionType() const {
  requireReadAccess();
  // Read from the context's blockConnection, not from the entity's blockConnectionType, which is a
  // separate filed field.
  return currentContext().blockConnection;
}
double QvDbMLeader::valueScale() const {
  requireReadAccess();
  return mleaderImpl()->scale;
}

// No draw is passed, so the record is chosen for the drawing's current annotation scale and not
// for a viewport's. The reference points at a live record, not a copy.
const QvDbMLeaderAnnotContextImpl& QvDbMLeader::currentContext() const { return mleaderImpl()->contextForDrawing(this); }

const MLContent_Block* QvDbMLeader::blockOfCurrentContext() const {
  const QvDbMLeaderAnnotContextImpl& context = currentContext();
  // The kind is tested before the block is asked for, so callers get null for any other content
  // and need only that one check.
  return context.contentKind == kMLContentBlock ? context.blockContent() : nullptr;
}

namespace {
// The context's attachment field of side (const or not as the context); 5 for another side.
template <class Context>
auto& attachmentOfSide(Context& context, int side) {
  // Returns a reference, so the same switch serves the getter and, through a non-const context,
  // the setter.
  switch (side) {
    case 1: return context.textLeftAttachment;
    case 2: return context.textRightAttachment;
    case 3: return context.textTopAttachment;
    case 4: return context.textBottomAttachment;
    default: qvRaise(eQvInvalidInput);
  }
}
int overrideBitOfSide(int side) {
  constexpr int kBits[] = {kMLeaderTextLeftAttachmentBit, kMLeaderTextRightAttachmentBit,
                           kMLeaderTextTopAttachmentBit, kMLeaderTextBottomAttachmentBit};
  // Valid for sides 1 to 4 only and does not check. The bits are not consecutive, which is why a
  // table is needed: side 2 gives bit 25, side 3 bit 28.
  return kBits[side - 1];
}
}  // namespace

std::int16_t QvDbMLeader::valueTextAttachmentType(int side) const {
  requireReadAccess();
  return attachmentOfSide(currentContext(), side);
}
void QvDbMLeader::assignTextAttachmentType(std::int16_t type, int side) {
  requireWriteAccess();
  // currentContext only hands out a const record; write access has been required just above, so it
  // may be changed here. A wrong side raises in this statement, before the table lookup below
  // could run out of range.
  attachmentOfSide(const_cast<QvDbMLeaderAnnotContextImpl&>(currentContext()), side) = type;
  mleaderImpl()->setOverride(overrideBitOfSide(side), true);
}

QvResultCode QvDbMLeader::planeOf(QvGePlane& plane) const {
  requireReadAccess();
  const QvDbMLeaderAnnotContextImpl& context = currentContext();
  // The origin and axes are taken from the context as stored, so a new multileader lies in the
  // world's XY plane until they change.
  plane.setOriginAndAxes(context.planeOrigin, context.planeXDirection, context.planeYDirection);
  return eQvOk;
}

void QvDbMLeader::onClose() {
  QvDbEntity::onClose();
  // Only an entity that is open for writing and belongs to a database gets the mark; in other
  // closes just the base class acts.
  if (isFlag5() && isWriteEnabled() && database() != nullptr) qvMarkMLeaderStyleVersion(this);
}

namespace {
// The database's current multileader style; without one, the first of its style dictionary,
// or a new "Standard" in its defaults when the dictionary holds none, made current.
QvDbObjectId currentStyleOf(QvDbDatabase& database) {
  QvDbObjectId id = database.valueCMLEADERSTYLE();
  // An existing current style is returned at once, leaving the database unchanged; only the paths
  // below assign a new current style.
  if (!id.isNull()) return id;
  {
    // The inner block closes the dictionary again before a new style is posted below, so the
    // posting does not find it still open.
    const QvDbDictionaryPtr styles(database.mleaderStyleDictionaryId(true).safeOpenObject(kQvDbForRead));
    // The entry count guards the iterator, which has no object to give for an empty dictionary;
    // the id then stays null and leads to the new style.
    if (styles->entryCount() != 0) id = styles->createIterator(kQvDictionaryItemOrder)->objectId();
  }
  if (id.isNull()) {
    const QvDbMLeaderStylePtr standard = QvDbMLeaderStyle::newInstance();
    standard->setDatabaseDefaults(&database);
    id = standard->postToDatabase(&database, u"Standard");
  }
  database.assignCMLEADERSTYLE(id);
  return id;
}
}  // namespace

void QvDbMLeader::adoptFromSource(QvDbDatabase* database) {
  requireWriteAccess();
  // Raised before any field is touched. Past this point the call may also change the database,
  // since finding the style can create one or make one current.
  if (database == nullptr) qvRaise(eQvNoDatabase);
  Impl& impl = *mleaderImpl();
  impl.styleId = currentStyleOf(*database);
  const QvDbMLeaderStylePtr style(impl.styleId.safeOpenObject(kQvDbForRead));
  // Refers into the opened style, so the smart pointer above must stay alive for as long as the
  // values are being copied.
  const QvDbMLeaderStyleImpl& own = *style->styleImpl();
  QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
  impl.leaderLinetypeId = own.leaderLinetypeId;
  impl.leaderLineWeight = own.leaderLineWeight;
  qvKeepColor(impl.leaderLineColor, own.leaderLineColor);
  // The size is stored twice: the entity's value is filed as its own row, while valueArrowheadSize
  // reads the context's.
  context.arrowheadSize = impl.arrowheadSize = own.arrowSize;
  impl.arrowheadId = own.arrowheadId;
  context.landingGap = own.landingGap;
  impl.doglegLength = own.doglegLength;
  impl.enableAnnotationScale = own.isAnnotative;
  // Must come before the text is assigned at the end, which needs a text content to be there. The
  // entity's contentType is then copied from the kind the context ended up with.
  context.ensureContent(own.contentType);
  impl.contentType = context.contentKind;
  // These two go through the setter, so besides storing the value they switch on override bits 12
  // and 25.
  assignTextAttachmentType(own.textLeftAttachment, 1);
  assignTextAttachmentType(own.textRightAttachment, 2);
  context.textAlignment = own.textAlignmentType;
  context.blockConnection = own.blockConnectionType;
  // The style's default text, in its text style and height.
  const QvSmartPtr<QvDbMText> text = QvDbMText::newInstance();
  // A null style id or a height of 0 leaves the new text's own setting in place.
  if (!own.textStyleId.isNull()) text->assignTextStyleId(own.textStyleId);
  if (own.textHeight > 0.0) text->assignTextHeight(own.textHeight);
  text->assignContents(own.defaultMTextContents);
  // Raises 4 when the content is not text, and then the content scale below is not reached. On
  // success it also sets override bit 18.
  assignMText(*text);
  context.contentScale = own.scale;
}

void QvDbMLeader::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  // The base class goes first so that the style's values are laid over the general defaults.
  // Without a database only the base defaults apply, as adopting a style would raise.
  QvDbEntity::applySubclassDefaults(database, passOn);
  if (database != nullptr) adoptFromSource(database);
}

void QvDbMLeaderImpl::removeLeaderRoot(QvDbMLeaderAnnotContextImpl& context, std::size_t index) {
  if (index >= context.leaderRoots.size()) qvRaise(eQvInvalidIndex);
  for (MLeaderLine& line : context.leaderRoots[index].leaderLines) line.vertices.clear();
  // Later roots move down by one: after removing index 1 of three, the former root 2 is root 1.
  // Line pointers collected from this context before the call must not be used after it.
  context.leaderRoots.erase(context.leaderRoots.begin() + std::ptrdiff_t(index));
}

std::vector<MLeaderLine*> QvDbMLeaderImpl::collectLeaderLines(QvDbMLeaderAnnotContextImpl& context) {
  // The result is one flat numbering across roots: with roots of two lines and one line, index 2
  // is the second root's only line. The pointers lead into the context's own vectors, so they hold
  // only until a root or line is added or removed.
  std::vector<MLeaderLine*> lines;
  for (MLeaderRoot& root : context.leaderRoots)
    for (MLeaderLine& line : root.leaderLines) lines.push_back(&line);
  return lines;
}

// ---- filing

QV_ROW_FILING(QvDbMLeader, QvDbEntity, mleaderImpl, kMLeaderFiling)
