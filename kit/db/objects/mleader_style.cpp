/*
 * Files, audits and converts an MLeader style. One table of rows drives both DWG and DXF, with
 * hand code for colours and for two fields that some 2007 files lack; a version mark in the
 * style's extended data tells whether a record has those two. Three attachment values have rows
 * only for newer versions, so a save to an older one puts them in a round-trip record, and the
 * conversion after a read takes them back into the style. The style holds no name of its own:
 * naming and renaming go through the dictionary that owns it.
 */
#include "kit/db/objects/mleader_style.h"

#include <iterator>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbMLeaderStyle, "AcDbMLeaderStyle", QvDbObject, QvDbMLeaderStyle::constructInstance, kQvDwgVersionR2007,
                           25, 0xFFF, u"MLEADERSTYLE", u"ACDB_MLEADERSTYLE_CLASS")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMLeaderStyle, QvDbMLeaderStyleImpl)

#define QV_VERSION_APP "ACAD_MLEADERVER"
const char16_t kQvMLeaderStyleVersionApp[] = u"" QV_VERSION_APP;

namespace {

// The application of the version stamp, as a text of the program the stamp's strings share.
constinit const QvProgramText kVersionApp = QV_PROGRAM_TEXT(QV_VERSION_APP);
#undef QV_VERSION_APP

using Impl = QvDbMLeaderStyleImpl;
using Context = QvFieldContext<Impl>;

const char16_t kStyleMarker[] = u"AcDbMLeaderStyle";
// Saved files hold this text, so takeGroup would no longer find their groups if it changed.
const char16_t kRoundTripKey[] = u"ACAD_ROUNDTRIP_2010_MLEADER_STYLE";
constexpr int kLastEarly2007Release = 21;  // 2007 files of this release or earlier may lack the newer fields
constexpr QvFieldVersions kFrom2010{kQvDwgVersionR2007, INT_MAX};
// The value qvMarkMLeaderStyleVersion writes, in place of a 1 or as a new stamp.
constexpr std::int16_t kMarkedVersion = 2;
constexpr std::int32_t kLeastLeaderPoints = 1;
constexpr std::int32_t kMostLeaderPoints = 5000;
constexpr std::int32_t kRepairedLeaderPoints = 2;
constexpr int kLastColorIndex = 256;

// The round-trip items of the 2010 attachments, with the value each is left out at.
struct RoundTripValue {
  int code;
  // A member pointer lets one table serve both the writing in roundTripChain and the restoring in
  // takeGroup.
  std::int16_t Impl::*member;
  std::int16_t absent;
};
// These codes belong to the round-trip record and are one above the DXF groups of the same values:
// the direction is 272 here but 271 in the rows, where 272 is the bottom attachment. The absent
// values must equal those of setDefaults, since an item left out is not restored and the style
// then keeps what it has.
constexpr RoundTripValue kRoundTripValues[] = {
    {272, &Impl::textAttachmentDirection, 0},
    {273, &Impl::bottomTextAttachment, 9},
    {274, &Impl::topTextAttachment, 9},
};

// ---- hand code of the rows

// Whether a DWG record of the filer's version holds the text angle type and the always-left
// flag: from 2010 always, in 2007 files after the early releases, else only for a style that
// carries the version mark (a file gives the extended data before the style's own fields).
// Other filers carry no extended data in the record and always hold both, as written.
bool holdsNewerFields(const Context& context, const QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return true;
  // A 2007 file of maintenance release 22 holds both fields; one of release 21 holds them only
  // when the style is marked. Without a record to ask, the answer is no.
  int maintenance = 0;
  const int version = filer->dwgVersion(&maintenance);
  if (version > kQvDwgVersionR2007) return true;
  if (version == kQvDwgVersionR2007 && maintenance > kLastEarly2007Release) return true;
  return context.record != nullptr && context.record->hasXData(QvString(kVersionApp));
}

// The writing has no condition. A reader of a 2007 file finds the field again by the file's
// maintenance release or by the style's mark.
void writeAngleType(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt16(impl.textAngleType); }
void readAngleType(Context& context, QvDbDwgFiler* filer) {
  // When the record lacks the field nothing is read, so the fields after it stay in step and the
  // member keeps its value.
  if (holdsNewerFields(context, filer)) context.impl.textAngleType = filer->readInt16();
}
void writeAlwaysLeft(Impl& impl, QvDbDwgFiler* filer) { filer->writeBoolean(impl.textAlignAlwaysLeft); }
void readAlwaysLeft(Context& context, QvDbDwgFiler* filer) {
  if (holdsNewerFields(context, filer)) context.impl.textAlignAlwaysLeft = filer->readBoolean();
}

template <QvCmColor Impl::*Member>
void writeDxfColor(const Context& context, QvDbDxfFiler* filer, int group) {
  // The colour goes out as one 32-bit word with its method in the top byte, so as a signed number
  // it is often negative.
  filer->writeInt32(group, std::int32_t((context.impl.*Member).entityColor()));
}
template <QvCmColor Impl::*Member>
bool readDxfColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  // Answering false without reading leaves the group's value to whichever row it belongs to.
  if (code != group) return false;
  // The cast back restores the bits of the word: -1023475712 becomes 0xC2FF0000, whose method is
  // 0xC2.
  qvKeepColor(context.impl.*Member, qvColorOfDxfWord(std::uint32_t(filer->readInt32())));
  return true;
}
template <QvCmColor Impl::*Member>
constexpr QvFieldHand<Impl> kColorHand{nullptr, nullptr, writeDxfColor<Member>, readDxfColor<Member>};

// The reverse of the colours: these two fields have hand code in DWG only, as holdsNewerFields
// matters to DWG records alone.
const QvFieldHand<Impl> kAngleTypeHand{writeAngleType, readAngleType, nullptr, nullptr};
const QvFieldHand<Impl> kAlwaysLeftHand{writeAlwaysLeft, readAlwaysLeft, nullptr, nullptr};

constexpr QvFieldType kBool = QvFieldType::kBool;
constexpr QvFieldType kInt16 = QvFieldType::kInt16;
constexpr QvFieldType kInt32 = QvFieldType::kInt32;
constexpr QvFieldType kReal = QvFieldType::kReal;
constexpr QvFieldType kText = QvFieldType::kText;
constexpr QvFieldType kId = QvFieldType::kId;
constexpr QvFieldType kColour = QvFieldType::kColour;

// DXF order; dwgPlace gives the DWG order.
QV_FIELD_ROWS_BEGIN(QvDbMLeaderStyleImpl)
    {QV_MEMBER(styleVersion), .type = kInt16, .dxf = 179, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 1},
    {QV_MEMBER(contentType), .type = kInt16, .dxf = 170, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(drawMLeaderOrder), .type = kInt16, .dxf = 171, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(drawLeaderOrder), .type = kInt16, .dxf = 172, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(maxLeaderPoints), .type = kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(firstSegmentAngle), .type = kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 6,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(secondSegmentAngle), .type = kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 7,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(leaderLineType), .type = kInt16, .dxf = 173, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(leaderLineColor), .type = kColour, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 9,
     .hand = kColorHand<&Impl::leaderLineColor>},
    {QV_MEMBER(leaderLinetypeId), .type = kId, .dxf = 340, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {QV_MEMBER(leaderLineWeight), .type = kInt32, .dxf = 92, .dwg = kQvDwgPlain, .dwgPlace = 11},
    {QV_MEMBER(enableLanding), .type = kBool, .dxf = 290, .dwg = kQvDwgPlain, .dwgPlace = 12},
    {QV_MEMBER(landingGap), .type = kReal, .dxf = 42, .dwg = kQvDwgPlain, .dwgPlace = 13, .accepts = qvFieldIsFinite},
    {QV_MEMBER(enableDogleg), .type = kBool, .dxf = 291, .dwg = kQvDwgPlain, .dwgPlace = 14},
    {QV_MEMBER(doglegLength), .type = kReal, .dxf = 43, .dwg = kQvDwgPlain, .dwgPlace = 15,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(description), .type = kText, .dxf = 3, .dwg = kQvDwgPlain, .dwgPlace = 16},
    {QV_MEMBER(arrowheadId), .type = kId, .dxf = 341, .dwg = kQvDwgPlain, .dwgPlace = 17},
    {QV_MEMBER(arrowSize), .type = kReal, .dxf = 44, .dwg = kQvDwgPlain, .dwgPlace = 18, .accepts = qvFieldIsFinite},
    {QV_MEMBER(defaultMTextContents), .type = kText, .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 19},
    {QV_MEMBER(textStyleId), .type = kId, .dxf = 342, .dwg = kQvDwgPlain, .dwgPlace = 20},
    {QV_MEMBER(textLeftAttachment), .type = kInt16, .dxf = 174, .dwg = kQvDwgPlain, .dwgPlace = 21},
    {QV_MEMBER(textRightAttachment), .type = kInt16, .dxf = 178, .dwg = kQvDwgPlain, .dwgPlace = 22},
    {QV_MEMBER(textAngleType), .type = kInt16, .dxf = 175, .dwg = kQvDwgPlain, .dwgPlace = 23,
     .hand = kAngleTypeHand},
    {QV_MEMBER(textAlignmentType), .type = kInt16, .dxf = 176, .dwg = kQvDwgPlain, .dwgPlace = 24},
    {QV_MEMBER(textColor), .type = kColour, .dxf = 93, .dwg = kQvDwgPlain, .dwgPlace = 25,
     .hand = kColorHand<&Impl::textColor>},
    {QV_MEMBER(textHeight), .type = kReal, .dxf = 45, .dwg = kQvDwgPlain, .dwgPlace = 26, .accepts = qvFieldIsFinite},
    {QV_MEMBER(enableFrameText), .type = kBool, .dxf = 292, .dwg = kQvDwgPlain, .dwgPlace = 27},
    {QV_MEMBER(textAlignAlwaysLeft), .type = kBool, .dxf = 297, .dwg = kQvDwgPlain, .dwgPlace = 28,
     .hand = kAlwaysLeftHand},
    {QV_MEMBER(alignSpace), .type = kReal, .dxf = 46, .dwg = kQvDwgPlain, .dwgPlace = 29, .accepts = qvFieldIsFinite},
    {QV_MEMBER(blockContentId), .type = kId, .dxf = 343, .dwg = kQvDwgPlain, .dwgPlace = 30},
    {QV_MEMBER(blockColor), .type = kColour, .dxf = 94, .dwg = kQvDwgPlain, .dwgPlace = 31,
     .hand = kColorHand<&Impl::blockColor>},
    {QV_MEMBER(blockScaleX), .type = kReal, .dxf = 47, .dwg = kQvDwgPlain, .dwgPlace = 32, .accepts = qvFieldIsFinite},
    {QV_MEMBER(blockScaleY), .type = kReal, .dxf = 49, .dwg = kQvDwgPlain, .dwgPlace = 33, .accepts = qvFieldIsFinite},
    {QV_MEMBER(blockScaleZ), .type = kReal, .dxf = 140, .dwg = kQvDwgPlain, .dwgPlace = 34,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(enableBlockScale), .type = kBool, .dxf = 293, .dwg = kQvDwgPlain, .dwgPlace = 35},
    {QV_MEMBER(blockRotation), .type = kReal, .dxf = 141, .dwg = kQvDwgPlain, .dwgPlace = 36,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(enableBlockRotation), .type = kBool, .dxf = 294, .dwg = kQvDwgPlain, .dwgPlace = 37},
    {QV_MEMBER(blockConnectionType), .type = kInt16, .dxf = 177, .dwg = kQvDwgPlain, .dwgPlace = 38},
    {QV_MEMBER(scale), .type = kReal, .dxf = 142, .dwg = kQvDwgPlain, .dwgPlace = 39, .accepts = qvFieldIsFinite},
    {QV_MEMBER(overwritePropertyValue), .type = kBool, .dxf = 295, .dwg = kQvDwgPlain, .dwgPlace = 40},
    {QV_MEMBER(isAnnotative), .type = kBool, .dxf = 296, .dwg = kQvDwgPlain, .dwgPlace = 41},
    {QV_MEMBER(breakGapSize), .type = kReal, .dxf = 143, .dwg = kQvDwgPlain, .dwgPlace = 42,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(textAttachmentDirection), .type = kInt16, .dxf = 271, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 43},
    {QV_MEMBER(bottomTextAttachment), .type = kInt16, .dxf = 272, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 45},
    {QV_MEMBER(topTextAttachment), .type = kInt16, .dxf = 273, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 44},
QV_FIELD_ROWS_END(kStyleFields)

const QvRowFiling<Impl> kStyleFiling{.rows = kStyleFields, .marker = kStyleMarker};

// ---- the audit

// A colour by index whose index is out of range: one error, by layer when fixing.
int auditColor(QvCmColor& color, const QvDbObject* style, QvDbHostAppServices* services, QvAuditInfo* info) {
  // Colours given in another way, such as by RGB, have no index to check.
  if (!color.isByIndex()) return 0;
  // The index is the low 16 bits of the colour word. Both ends of the range pass, 0 for by block
  // and 256 for by layer, while 257 is reported.
  const int index = int(color.entityColor() & 0xFFFF);
  if (index >= 0 && index <= kLastColorIndex) return 0;
  info->printObjectError(style, qvAuditMessage(services, eQvColorValueText), QvString(), QvString());
  if (info->shouldFixErrors()) qvKeepColor(color, QvCmColor());
  return 1;
}

// Both limits are allowed: 1 and 5000 pass, while 0 and 5001 each count as one error and become 2
// when fixing. The error is reported and counted even when nothing is fixed.
int auditLeaderPoints(Impl& impl, const QvDbObject* style, QvDbHostAppServices* services, QvAuditInfo* info) {
  const std::int32_t points = impl.maxLeaderPoints;
  if (points >= kLeastLeaderPoints && points <= kMostLeaderPoints) return 0;
  info->printObjectError(style, qvAuditMessage(services, eQvSegmentsAmountText, points),
                         qvAuditMessage(services, eQvNotInRangeText, kLeastLeaderPoints, kMostLeaderPoints),
                         qvAuditMessage(services, eQvSetToText, kRepairedLeaderPoints));
  if (info->shouldFixErrors()) impl.maxLeaderPoints = kRepairedLeaderPoints;
  return 1;
}

// ---- the round-trip record

// Takes the style's own group (its key and the items up to the next key) out of items; false
// when items hold none.
bool takeGroup(QvRoundTripItems& items, Impl* restore) {
  // With restore null the group is only discarded, as a save does before writing a new one;
  // otherwise its values go into restore first. The change is made in items alone, so the caller
  // must store them to make it last.
  const std::size_t key = items.findKey(QvString(kRoundTripKey));
  if (key == QvRoundTripItems::npos) return false;
  // The group ends before the next key or at the end of the items. With the key at 4 and the next
  // one at 7, items 5 and 6 are read and three items are erased from 4 on.
  const std::size_t end = items.nextMarker(key + 1);
  if (restore != nullptr) {
    for (std::size_t at = key + 1; at < end; ++at) {
      // An item whose code is not in the table is passed over and goes with the group.
      for (const RoundTripValue& value : kRoundTripValues)
        if (items.at(at)->typeCode() == value.code) restore->*value.member = items.at(at)->getInt16();
    }
  }
  items.erase(key, end - key);
  return true;
}

// The style's group: its key and the 2010 values off their defaults; null when all are at them.
QvResBufPtr roundTripChain(const Impl& impl) {
  QvResBufChainBuilder chain;
  for (const RoundTripValue& value : kRoundTripValues) {
    if (impl.*value.member == value.absent) continue;
    // The key is added together with the first value that needs saving, so a group never consists
    // of a key alone. A direction of 1 with both attachments at 9 gives the key and a single item,
    // 272 with 1.
    QvResBuf* item = chain.isEmpty() ? chain.addKey(QvString(kRoundTripKey), value.code) : chain.add(value.code);
    item->setInt16(impl.*value.member);
  }
  return chain.take();
}

bool isValidName(const QvString& name) {
  constexpr int kLongest = 254;
  // A name has 1 to 254 characters and none of those listed, the comma and the plus sign included.
  return !name.isEmpty() && name.length() <= kLongest && name.findOneOf(u"<>/\\\":;*?|,+") < 0;
}

// Raises when the style has no owner or the owner is no dictionary, so callers can use the result
// without a null check.
QvDbDictionaryPtr ownerDictionary(const QvDbObject& style, QvDbOpenMode mode) {
  const QvDbObjectId owner = style.ownerId();
  if (owner.isNull()) qvRaise(eQvOwnerNotSet);
  QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(owner.openObject(mode).get());
  if (!dictionary) qvRaise(eQvInvalidOwnerObject);
  return dictionary;
}

}  // namespace

const QvFieldRows<QvDbMLeaderStyleImpl>& qvMLeaderStyleFields() { return kStyleFields; }

QvCmColor qvColorOfDxfWord(std::uint32_t word) {
  // The top byte of the word is the colour method: 0xC3000005 has method 0xC3 and goes on to
  // setEntityColor, while 0xC4000000 gives the default colour.
  const std::uint32_t method = word >> 24;
  QvCmColor color;
  // This leaves 0xC0 to 0xC3, 0xC5 and 0xC8.
  const bool known = method >= 0xC0 && method <= 0xC8 && method != 0xC4 && method != 0xC6 && method != 0xC7;
  if (!known) return color;
  // A word that setEntityColor refuses also gives the default colour, so one bad colour does not
  // stop the reading of a style.
  try {
    color.setEntityColor(word);
  } catch (const QvError&) {
    return QvCmColor();
  }
  return color;
}

namespace {

// What the style's version data holds first: none, the 16-bit 1 that a mark replaces, or
// anything else (the first buffer of its chain after the 1001 one).
enum class VersionData { kNone, kMarkable, kOther };

// The style's version data looked at in place, every item checked as xData checks them.
// Damaged data answers kMarkable: reading its chain then meets the damage as it always did.
VersionData versionDataOf(const QvDbObject& style, const QvString& app) {
  style.requireReadAccess();
  // A 16-bit 1 right after the application name gives kMarkable. A 2 there gives kOther, as does a
  // name with nothing after it.
  VersionData found = VersionData::kNone;
  int seen = 0;  // the chain's buffers walked
  const bool whole = style.impl()->visitXDataInPlace(app, [&](const QvXDataIterator* item) {
    if (++seen == 1) found = VersionData::kOther;
    if (seen == 2 && item != nullptr && item->groupCode() == kQvXDataInt16 && item->getInt16() == 1)
      found = VersionData::kMarkable;
    // The walk goes on past the second buffer so that damage further along is found as well.
    return true;
  });
  return whole ? found : VersionData::kMarkable;
}

}  // namespace

// Marking a style twice changes nothing: after the first call the value is 2, which versionDataOf
// answers with kOther. A style with other version data is left as it is.
void qvMarkMLeaderStyleVersion(QvDbObject* style) {
  const QvString app(kVersionApp);
  const VersionData held = versionDataOf(*style, app);
  if (held == VersionData::kOther) return;
  // The chain is fetched only when it may have to change; the look before it works in place.
  if (held == VersionData::kMarkable)
    if (const QvResBufPtr data = style->xData(app)) {
      const QvResBufPtr first = data->next();
      // The value is tested again because kMarkable also stands for damaged data, whose first
      // value need not be a 1.
      if (!first || first->typeCode() != kQvXDataInt16 || first->getInt16() != 1) return;
      first->setInt16(kMarkedVersion);
      style->setXData(data.get());
      return;
    }
  // Reached when the style has no version data, or when xData gives none. The new chain is the
  // application name followed by the 16-bit mark.
  QvResBufPtr head = QvResBuf::create(kQvXDataAppName);
  head->setString(app);
  const QvResBufPtr version = qvNewResBufInt16(kQvXDataInt16, kMarkedVersion);
  head->setNext(version.get());
  // Extended data belongs to a registered application, so the name is registered before the data
  // is set. A style outside a database has nowhere to register it.
  if (QvDbDatabase* database = style->database()) database->registerApplication(app);
  style->setXData(head.get());
}

// ---- the record

void QvDbMLeaderStyleImpl::setDefaults(bool metric) {
  // The style version and the four ids (text style, linetype, arrowhead, block) are not touched
  // here; setDatabaseDefaults sets the ids. The metric flag changes only sizes and gaps: the arrow
  // size, for instance, is 4.0 with it and 0.18 without.
  drawMLeaderOrder = 1;
  drawLeaderOrder = 0;
  contentType = kQvMLeaderMTextContent;
  textLeftAttachment = 1;
  textRightAttachment = 6;
  textAngleType = 1;
  textAlignmentType = 0;
  blockConnectionType = 0;
  firstSegmentAngle = 0.0;
  secondSegmentAngle = 0.0;
  maxLeaderPoints = 2;
  spareValue = 0;
  leaderLineType = 1;
  qvKeepColor(leaderLineColor, QvCmColor(kQvColorByBlock));
  leaderLineWeight = -2;
  enableDogleg = true;
  landingGap = metric ? 2.0 : 0.09;
  enableLanding = true;
  doglegLength = metric ? 8.0 : 0.36;
  arrowSize = metric ? 4.0 : 0.18;
  defaultMTextContents = QvString();
  description = QvString();
  textAlignAlwaysLeft = false;
  qvKeepColor(textColor, QvCmColor(kQvColorByBlock));
  textHeight = metric ? 4.0 : 0.18;
  enableFrameText = false;
  alignSpace = metric ? 4.0 : 0.18;
  qvKeepColor(blockColor, QvCmColor(kQvColorByBlock));
  blockScaleX = blockScaleY = blockScaleZ = 1.0;
  enableBlockScale = true;
  blockRotation = 0.0;
  enableBlockRotation = true;
  scale = 1.0;
  overwritePropertyValue = false;
  isAnnotative = false;
  breakGapSize = metric ? 3.75 : 0.125;
  // These three must stay equal to the absent values of kRoundTripValues, so that a style at its
  // defaults saves no round-trip group.
  textAttachmentDirection = 0;
  topTextAttachment = 9;
  bottomTextAttachment = 9;
}

// The errors of the three colours and the point count are added up and passed to info once. A bad
// text colour and 0 leader points give 2 found, and 2 fixed when fixing, as each helper repairs
// what it reports.
void QvDbMLeaderStyleImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  int errors = 0;
  for (QvCmColor* color : {&textColor, &leaderLineColor, &blockColor}) errors += auditColor(*color, object, services, info);
  errors += auditLeaderPoints(*this, object, services, info);
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

void QvDbMLeaderStyleImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // Later versions have rows for the three attachment values and need no round-trip group.
  if (version > kQvDwgVersionR2007) return;
  const bool keep = qvKeepsRoundTripData(database());
  // R12 and earlier always lose the style; R13 and R14 keep it only when round-trip data is kept.
  if (version <= kQvDwgVersionR12 || (version <= kQvDwgVersionR14 && !keep)) {
    object->erase();
    return;
  }
  if (version <= kQvDwgVersionR14) {
    // An R13 or R14 DXF file carries the style as a proxy keeping its DWG fields, under its id.
    if (fileKind == 0) return;
    const QvDbObjectPtr proxy = qvProxyConversion().saveObjectAsProxy(object, version);
    // The proxy must take over the style's id before it is prepared, since from here on it is the
    // object saved under that id. The return then keeps the round-trip step below from running on
    // the replaced style.
    object->transferIdentityTo(proxy.get(), true, true);
    proxy->impl()->prepareForSave(proxy.get(), fileKind, version);
    return;
  }
  if (!keep) return;
  // A record of an earlier save (or of the file read) is renewed, not added to.
  QvRoundTripItems items(object);
  // The old group is taken out and stored first, because the append works on the object and not on
  // this copy of its items. Otherwise each save would add another group.
  if (takeGroup(items, nullptr)) items.store();
  qvAppendRoundTripItems(object, roundTripChain(*this));
}

void QvDbMLeaderStyleImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // Marking and restoring belong to a conversion after reading. During a save they would take out
  // the group that prepareForSave has just written.
  if (isBeingSaved()) return;
  qvMarkMLeaderStyleVersion(object);
  // Cleared after the marking, so that the conversion does not leave the style flagged as changed
  // in its graphics.
  clearState(kQvOpenGraphicsModified);
  QvRoundTripItems items(object);
  // A value missing from the group was at its default when saved and is not assigned here.
  if (!takeGroup(items, this)) return;
  items.store();
  // The record may hold groups of other keys, so it is dropped only when this group was the last.
  if (items.size() == 0) qvDropEmptyRoundTripXrecord(object);
}

// ---- the style

#define QV_MLEADER_STYLE_DEFINE(Type, member, setter)                                   \
  QV_ROW_GETTER(QvDbMLeaderStyle, QvDbMLeaderStyleImpl, styleImpl, member, member)      \
  QV_ROW_SETTER(QvDbMLeaderStyle, QvDbMLeaderStyleImpl, styleImpl, kStyleFields, member, setter)
// Each value in the list gets its getter and setter from the macro above, so a new value is added
// to the list and not here.
QV_MLEADER_STYLE_VALUES(QV_MLEADER_STYLE_DEFINE)
#undef QV_MLEADER_STYLE_DEFINE

std::int32_t QvDbMLeaderStyle::spareValue() const {
  requireReadAccess();
  return styleImpl()->spareValue;
}
void QvDbMLeaderStyle::setSpareValue(std::int32_t value) {
  // The spare value has no row in kStyleFields, so the filing by rows does not carry it.
  requireWriteAccess();
  styleImpl()->spareValue = value;
}

// Directions 1 to 4 stand for left, right, top and bottom; any other, 0 included, raises.
std::int16_t QvDbMLeaderStyle::textAttachmentFor(int direction) const {
  requireReadAccess();
  const QvDbMLeaderStyleImpl& impl = *styleImpl();
  switch (direction) {
    case 1: return impl.textLeftAttachment;
    case 2: return impl.textRightAttachment;
    case 3: return impl.topTextAttachment;
    case 4: return impl.bottomTextAttachment;
    default: qvRaise(eQvInvalidInput);
  }
}

QvString QvDbMLeaderStyle::name() const {
  requireReadAccess();
  return ownerDictionary(*this, kQvDbForRead)->nameOf(objectId());
}

void QvDbMLeaderStyle::setName(const QvString& name) {
  if (!isValidName(name)) qvRaise(eQvInvalidInput);
  // Read access is enough for the style, as a rename changes only the dictionary, which is opened
  // for writing. The name is checked before that, so a bad one leaves the dictionary unopened.
  requireReadAccess();
  QvDbDictionaryPtr dictionary = ownerDictionary(*this, kQvDbForWrite);
  // The style's own present name counts as taken too, so setting it again raises.
  if (dictionary->hasName(name)) qvRaise(eQvInvalidInput);
  if (!dictionary->renameEntry(dictionary->nameOf(objectId()), name)) qvRaise(eQvInvalidInput);
}

QvDbObjectId QvDbMLeaderStyle::postToDatabase(QvDbDatabase* database, const QvString& name) {
  if (name.isEmpty()) qvRaise(eQvInvalidInput);
  // A style that already has an id is not posted again: its id comes back and the name given is
  // ignored.
  if (!objectId().isNull()) return objectId();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvDbDictionaryPtr dictionary(database->mleaderStyleDictionaryId(true).safeOpenObject(kQvDbForWrite));
  return dictionary->putEntry(name, this);
}

void QvDbMLeaderStyle::setDatabaseDefaults(QvDbDatabase* database) {
  // With no database given the style's own is used, so the call raises only when there is neither.
  if (database == nullptr) database = this->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  requireWriteAccess();
  QvDbMLeaderStyleImpl& impl = *styleImpl();
  impl.textStyleId = database->valueTEXTSTYLE();
  impl.leaderLinetypeId = database->valueCELTYPE();
  impl.arrowheadId = QvDbObjectId();
  impl.blockContentId = QvDbObjectId();
  // MEASUREMENT is 0 for imperial drawings, which take the smaller sizes, such as a text height of
  // 0.18 instead of 4.0.
  impl.setDefaults(database->valueMEASUREMENT() != 0);
}

void QvDbMLeaderStyle::onClose() {
  QvDbObject::onClose();
  // Only a style newly made and open for writing in a database is marked here; one read from a
  // file gets its mark in convertForVersion. With the mark, a later read of a 2007 file knows that
  // the two newer fields are present.
  if (impl()->hasState(kQvOpenNew) && isWriteEnabled() && database() != nullptr) qvMarkMLeaderStyleVersion(this);
}

// ---- filing

QV_ROW_FILING(QvDbMLeaderStyle, QvDbObject, styleImpl, kStyleFiling)

