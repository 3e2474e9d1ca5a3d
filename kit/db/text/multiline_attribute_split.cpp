#include "kit/db/text/multiline_attribute_split.h"

#include <cmath>
#include <memory>
#include <unordered_set>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/fields/field.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/text/mtext_iterator.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

const char16_t kXrecordName[] = u"ACAD_MLATT";
// The class of a multiline attribute's context data.
const char16_t kAttributeDataClass[] = u"AcDbMTextAttributeObjectContextData";
const char16_t kEmbeddedMarker[] = u"Embedded Object";
// The property name of a text's field, and the one the multiline form's field waits under while
// the pieces carry its parts.
const char16_t kTextFieldName[] = u"TEXT";
const char16_t kSplitFieldName[] = u"MATT_ATTR_FIELDS";
constexpr std::int16_t kAttributeKind = 2;
constexpr std::int16_t kDefinitionKind = 4;
// Line advance of single-spaced MText, in text heights.
constexpr double kLineAdvance = 5.0 / 3.0;
constexpr double kTiny = 1e-10;

// The xrecord of a cut, in its order: the kind of the cut object, a 0, the count of the further
// pieces and their ids, the height factor, the tag and the marker; the MText's own groups follow.
struct CutRecord {
  std::int16_t kind = 0;
  std::int16_t reserved = 0;
  std::int16_t count = 0;
  std::vector<QvDbObjectId> pieceIds;
  double heightFactor = 1.0;
  QvString tag;
  QvString marker;
};

QV_FIELD_ROWS_BEGIN(CutRecord)
    {QV_MEMBER(kind), .type = QvFieldType::kInt16, .dxf = 70},
    {QV_MEMBER(reserved), .type = QvFieldType::kInt16, .dxf = 70},
    {QV_MEMBER(count), .type = QvFieldType::kInt16, .dxf = 70},
    {QV_ID_LIST_ROW(pieceIds, 340)},
    {QV_MEMBER(heightFactor), .type = QvFieldType::kReal, .dxf = 40},
    {QV_MEMBER(tag), .type = QvFieldType::kText, .dxf = 2},
    {QV_MEMBER(marker), .type = QvFieldType::kText, .dxf = 1},
QV_FIELD_ROWS_END(kCutFields)

using PiecePtr = QvSmartPtr<QvDbAttributeBase>;

bool isDefinition(const QvDbAttributeBase& object) { return qvIsKindOf(&object, QvDbAttributeDefinition::staticClass()); }

QvGeVector3d unitOr(const QvGeVector3d& vector, const QvGeVector3d& fallback) {
  const double length = vector.length();
  return length > kTiny ? vector / length : fallback;
}

QvString fragmentText(const TextProps& run) {
  QvString text = run.stacked ? run.upperText().appendChar(u'/').append(run.lowerText()) : run.text();
  if (run.tab) text.appendChar(u' ');
  return text;
}

// Moves piece so that its position lies at location; the alignment point moves with it.
void placePiece(QvDbAttributeBase& piece, const QvGePoint3d& location) {
  const QvGeVector3d offset = location - piece.position();
  piece.assignPosition(location);
  piece.assignAlignmentPoint(piece.alignmentPoint() + offset);
}

// ---- the text field across the pieces

// Renames the field entry from to to in object's field dictionary; whether there was one.
bool moveFieldEntry(QvDbObject& object, const char16_t* from, const char16_t* to) {
  if (object.fieldDictionaryId().isNull()) return false;
  QvDbDictionaryPtr fields(object.openFieldDictionary(kQvDbForWrite));
  if (!fields->hasName(QvString(from))) return false;
  fields->removeByName(QvString(to));
  return fields->renameEntry(QvString(from), QvString(to));
}

QvString childPlaceholder(std::int32_t index) {
  QvString text;
  return text.format(u"%%<\\_FldIdx %d>%%", index);
}

// The positions of the paragraph breaks of code that lie outside every field expression (an
// expression runs from "%<" to the first ">%" after it).
std::vector<int> breaksOutsideFields(const QvString& code) {
  std::vector<int> breaks;
  for (int at = code.findText(u"\\P"); at >= 0; at = code.findTextFrom(u"\\P", at + 2)) breaks.push_back(at);
  for (int open = code.findText(u"%<"); open >= 0;) {
    const int close = code.findTextFrom(u">%", open + 2);
    if (close < 0) break;
    std::erase_if(breaks, [open, close](int at) { return at > open && at < close; });
    open = code.findTextFrom(u"%<", close + 2);
  }
  return breaks;
}

// Piece's field for one slice of the source's code: the source's children the slice embeds,
// duplicated and numbered from 0 for the piece; next counts the children across the slices.
void assignPieceField(QvDbAttributeBase& piece, QvString slice, const QvDbField& source, std::int32_t& next) {
  std::vector<QvDbFieldPtr> children;
  for (int open = slice.findText(u"%<"); open >= 0; open = slice.findTextFrom(u"%<", open + 2)) {
    const std::int32_t own = std::int32_t(children.size());
    if (next != own) slice.replaceText(childPlaceholder(next).c_str(), childPlaceholder(own).c_str());
    QvDbFieldPtr child = source.getChild(next, kQvDbForRead);
    if (!child) qvRaise(eQvInvalidIndex);
    children.push_back(QvDbFieldPtr::cast(child->duplicate().get()));
    ++next;
  }
  QvDbFieldPtr field = QvDbField::newInstance();
  piece.setField(QvString(kTextFieldName), field.get());
  std::vector<QvDbField*> attached;
  for (const QvDbFieldPtr& child : children) attached.push_back(child.get());
  field->setFieldCode(slice, kQvFieldCodeTextField, &attached);
}

// The field kept under the split name shared out: one slice of its code per piece, cut at the
// paragraph breaks outside field expressions (28 when the pieces are fewer than the slices).
void shareOutField(QvDbAttributeBase& object, const std::vector<PiecePtr>& pieces) {
  const QvDbObjectId id = object.fieldId(QvString(kSplitFieldName));
  if (id.isNull()) return;
  QvDbFieldPtr source = QvDbFieldPtr::cast(id.safeOpenObject(kQvDbForRead).get());
  if (!source) return;
  const QvString code = source->fieldCode();
  const std::vector<int> breaks = breaksOutsideFields(code);
  if (breaks.size() + 1 > pieces.size()) qvRaise(eQvInvalidIndex);
  std::int32_t next = 0;
  int start = 0;
  for (std::size_t i = 0; i <= breaks.size(); ++i) {
    const int end = i < breaks.size() ? breaks[i] : code.length();
    assignPieceField(*pieces[i], code.substring(start, end - start), *source, next);
    start = end + 2;
  }
}

// ---- taking apart

// The working record of one cut: the pieces made so far (the object first), the tag before
// the cut and the state of the previous fragment of the current line.
class QvDbAttributeLineSplitter {
 public:
  QvDbAttributeLineSplitter(QvDbAttributeBase& source, QvDbObjectPtr owner, int version)
      : source_(source), owner_(std::move(owner)), tag_(source.tagString()), version_(version) {}

  const std::vector<PiecePtr>& pieces() const { return pieces_; }

  // Appends piece: its multiline form dropped, its tag numbered, its text emptied; a piece
  // after the first is locked in place and added to the owner.
  void addPiece(const PiecePtr& piece) {
    pieces_.push_back(piece);
    piece->attributeImpl()->embeddedMText.release();
    piece->assignTag(qvAttributePieceTag(tag_, int(pieces_.size())));
    piece->assignTextString(QvString());
    if (pieces_.size() == 1) return;
    piece->assignLockPosition(true);
    piece->attributeImpl()->writeLockXData(version_);
    if (auto reference = QvSmartPtr<QvDbBlockReference>::cast(owner_.get()))
      reference->appendAttribute(piece.get());
    else
      QvSmartPtr<QvDbBlockTableRecord>::cast(owner_.get())->appendEntity(piece.get());
  }

  void fill(const QvAttributeFragment& fragment) {
    QvDbAttributeBase& piece = *pieces_.back();
    const QvString text = piece.textString();
    if (text.isEmpty()) placePiece(piece, fragment.location);
    piece.assignTextString(qvAppendFragmentText(text, hasPrevious_ ? &previous_ : nullptr, fragment));
    hasPrevious_ = !fragment.endsLine;
    if (hasPrevious_) {
      previous_ = fragment;
      return;
    }
    PiecePtr next = PiecePtr::cast(source_.duplicate().get());
    if (!next) qvRaise(eQvNotThatKindOfClass);
    addPiece(next);
  }

 private:
  QvDbAttributeBase& source_;
  QvDbObjectPtr owner_;
  QvString tag_;
  int version_;
  std::vector<PiecePtr> pieces_;
  QvAttributeFragment previous_;
  bool hasPrevious_ = false;
};

// The owner pieces are added to: the block reference of an attribute, the block record of a
// definition, opened for write; null for any other.
QvDbObjectPtr pieceOwner(const QvDbAttributeBase& object) {
  QvDbObjectPtr owner = object.ownerId().openObject(kQvDbForWrite);
  if (!owner) return owner;
  const QvRxClass* wanted = isDefinition(object) ? QvDbBlockTableRecord::staticClass() : QvDbBlockReference::staticClass();
  return qvIsKindOf(owner.get(), wanted) ? owner : QvDbObjectPtr();
}

void writeRecord(QvDbAttributeBase& object, const QvDbMText& mtext, const QvString& tag,
                 const std::vector<PiecePtr>& pieces) {
  auto xrecord = QvDbXrecordPtr::cast(object.openOrCreateXrecord(QvString(kXrecordName), -1).get());
  if (!xrecord) qvRaise(eQvNotThatKindOfClass);
  xrecord->assignData(nullptr);
  CutRecord cut;
  cut.kind = isDefinition(object) ? kDefinitionKind : kAttributeKind;
  cut.count = std::int16_t(pieces.empty() ? 0 : pieces.size() - 1);
  cut.tag = tag;
  cut.marker = QvString(kEmbeddedMarker);
  for (std::size_t i = 1; i < pieces.size(); ++i) cut.pieceIds.push_back(pieces[i]->objectId());
  QvStaticRxObject<QvDbXrecDxfFiler> out(xrecord.get(), object.database());
  kCutFields.writeDxf(QvFieldContext<CutRecord>{cut, nullptr, false}, &out);
  mtext.writeEmbeddedDxf(&out);
}

// ---- putting together again

// What the xrecord says, read whole before anything changes.
struct MergeRecord {
  std::vector<QvDbObjectPtr> pieces;  // opened for write
  double heightFactor = 1.0;
  QvString tag;
  QvDbMTextPtr mtext;
};

// The MText made from the single-line text: its properties, contents, style and normal, its
// top left corner one text height above the baseline point.
QvDbMTextPtr mtextFromSingleLine(const QvDbAttributeBase& object) {
  const QvDbAttributeImpl& text = *object.attributeImpl();
  QvDbMTextPtr mtext = QvDbMText::newInstance();
  mtext->copyPropertiesFrom(&object, true);
  QvDbMTextImpl& impl = *mtext->mtextImpl();
  const QvGeVector3d normal = unitOr(object.normal(), QvGeVector3d(0.0, 0.0, 1.0));
  const QvGeTransform3d toWorld = QvGeTransform3d::planeToWorld(normal);
  QvGeVector3d along(std::cos(text.rotation), std::sin(text.rotation), 0.0);
  QvGeVector3d up(-std::sin(text.rotation), std::cos(text.rotation), 0.0);
  impl.planeNormal = normal;
  impl.xDirection = along.applyTransform(toWorld);
  impl.insertionPoint = object.position() + up.applyTransform(toWorld) * text.height;
  impl.textHeight = text.height;
  impl.attachment = 1;
  impl.textStyleId = text.textStyleId;
  impl.contents = text.text;
  return mtext;
}

void expectGroup(QvDbDxfFiler& in, int code) {
  if (in.nextGroupCode() != code) qvRaise(eQvInvalidResBuf);
}

// The pieces the xrecord names: each a live attribute (or definition) of the object's class
// and owner, none the object itself or named twice.
std::vector<QvDbObjectPtr> openPieces(const QvDbAttributeBase& object, const std::vector<QvDbObjectId>& ids) {
  std::vector<QvDbObjectPtr> pieces;
  std::unordered_set<QvDbStub*> seen{object.objectId().stub()};
  for (QvDbObjectId id : ids) {
    if (id.isNull() || !seen.insert(id.stub()).second) qvRaise(eQvDuplicateKey);
    QvDbObjectPtr piece;
    if (const QvResultCode code = id.openObjectWithResult(piece, kQvDbForWrite)) qvRaise(code);
    if (piece->runtimeClass() != object.runtimeClass() || piece->ownerId() != object.ownerId())
      qvRaise(eQvWrongObjectType);
    pieces.push_back(piece);
  }
  return pieces;
}

// The cut's groups in the rows' order, each where its row stands (68 otherwise); the id list's
// row takes its groups while they come.
CutRecord readCut(QvDbDxfFiler& in) {
  CutRecord cut;
  QvFieldContext<CutRecord> context{cut, nullptr, false};
  for (const QvFieldRow<CutRecord>& row : kCutFields.rows()) {
    if (row.type != QvFieldType::kHand) {
      expectGroup(in, row.dxf);
      row.set(context, qvReadFieldDxf(row.form(), &in, QvDbObjectId()), &in);
      continue;
    }
    if (cut.count < 0) qvRaise(eQvInvalidResBuf);
    while (!in.atSubclassDataEnd()) {
      if (in.nextGroupCode() != row.dxf) {
        in.pushBackItem();
        break;
      }
      if (int(cut.pieceIds.size()) == cut.count) qvRaise(eQvInvalidResBuf);
      row.hand.readDxf(context, &in, row.dxf, row.dxf);
    }
    if (int(cut.pieceIds.size()) != cut.count) qvRaise(eQvInvalidResBuf);
  }
  return cut;
}

MergeRecord readRecord(const QvDbAttributeBase& object, QvDbXrecord& xrecord) {
  MergeRecord record;
  QvStaticRxObject<QvDbXrecDxfFiler> in(&xrecord, object.database());
  const CutRecord cut = readCut(in);
  if (!std::isfinite(cut.heightFactor) || cut.heightFactor <= 0.0) qvRaise(eQvInvalidResBuf);
  record.heightFactor = cut.heightFactor;
  record.tag = cut.tag;
  record.mtext = mtextFromSingleLine(object);
  record.mtext->readEmbeddedDxf(&in);
  record.pieces = openPieces(object, cut.pieceIds);
  return record;
}

void warn(const QvDbAttributeBase& object, QvResultCode code) {
  QvDbDatabase* database = object.database();
  if (database != nullptr && database->appServices() != nullptr)
    database->appServices()->warnCodeForObject(code, object.objectId().handle(), QvString());
}

// The multiline form takes the attribute's data at each annotation scale: for each, new MText
// data of its scale taking the MText part it carries (the MText's own values when it carries
// none) joins the MText's set, made when it has none. Every data must be a multiline
// attribute's (63 otherwise, the MText left as it was).
void takeScaleData(const QvDbAttributeBase& object, QvDbMText& mtext) {
  const QvString name(kQvAnnotationScalesCollection);
  const QvDbContextDataManager* manager = object.impl()->contextDataManager();
  const QvDbContextDataSet* scales = manager != nullptr ? manager->findSet(name) : nullptr;
  QvDbContextDataManager* target = mtext.impl()->contextDataManager();
  const QvSmartPtr<QvDbObjectContextInterface> found = qvObjectContextInterface(&mtext);
  const auto* extension = dynamic_cast<const QvDbObjectContextPE*>(found.get());
  if (scales == nullptr || scales->entries().empty() || target == nullptr || extension == nullptr) return;
  const QvRxClass* attributeData = qvFindRegisteredClass(kAttributeDataClass);
  std::vector<QvDbObjectContextDataPtr> parts;
  for (const auto& [identifier, entry] : scales->entries()) {
    if (!qvIsKindOf(entry.data.get(), attributeData)) qvRaiseNotThatKindOfClass(entry.data->runtimeClass(), attributeData);
    const QvDbObjectContext* context = entry.data->contextObject();
    QvDbObjectContextDataPtr part = context != nullptr ? extension->newDataForContext(&mtext, *context) : nullptr;
    if (!part) continue;
    part->assignFrom(entry.data.get());
    parts.push_back(part);
  }
  QvDbContextDataSet* into = target->findSet(name);
  if (into == nullptr) {
    auto made = std::make_unique<QvDbContextDataSet>(name);
    into = made.get();
    target->addSet(std::move(made));
  }
  for (const QvDbObjectContextDataPtr& part : parts) into->addContextData(part.get());
}

}  // namespace

std::vector<QvAttributeFragment> qvAttributeFragments(const QvDbMText& mtext, const QvGePoint3d& firstBaseline) {
  const QvDbMTextImpl& impl = *mtext.mtextImpl();
  const QvString contents = impl.contents;
  QvMTextIterator reader(contents.c_str(), true, QvCodePageId(0), nullptr, nullptr);
  reader.setConversionMode(true);
  QvMTextStyleStack styles(1);
  styles.back().style.setTextSize(impl.textHeight);
  std::vector<TextProps> runs;
  std::vector<QvMTextParagraphProps> paragraphs;
  reader.readRuns(runs, styles, paragraphs, false);

  const QvGeVector3d normal = unitOr(impl.planeNormal, QvGeVector3d(0.0, 0.0, 1.0));
  const QvGeVector3d along = unitOr(impl.xDirection, QvGeVector3d(1.0, 0.0, 0.0));
  const QvGeVector3d up = unitOr(normal.cross(along), QvGeVector3d(0.0, 1.0, 0.0));
  const double factor = impl.lineSpacingFactor > 0.0 ? impl.lineSpacingFactor : 1.0;
  const double advance = impl.textHeight * kLineAdvance * factor;
  std::vector<QvAttributeFragment> fragments;
  int line = 0;
  for (const TextProps& run : runs) {
    QvAttributeFragment fragment;
    fragment.text = fragmentText(run);
    fragment.endsLine = run.lineBreak || run.paragraphBreak;
    if (fragment.text.isEmpty() && !fragment.endsLine) continue;
    fragment.location = firstBaseline - up * (line * advance);
    fragment.underline = (run.style.flags() & QvGiTextStyle::kUnderlined) != 0;
    fragment.overline = (run.style.flags() & QvGiTextStyle::kOverlined) != 0;
    fragments.push_back(fragment);
    if (fragment.endsLine) ++line;
  }
  return fragments;
}

QvString qvAppendFragmentText(const QvString& text, const QvAttributeFragment* previous,
                              const QvAttributeFragment& fragment) {
  const bool underlined = previous != nullptr && previous->underline;
  const bool overlined = previous != nullptr && previous->overline;
  QvString out = text;
  if (fragment.text.isEmpty()) return out;
  if (underlined && !fragment.underline) out.appendWide(u"%%u");
  if (overlined && !fragment.overline) out.appendWide(u"%%o");
  if (!underlined && fragment.underline) out.appendWide(u"%%U");
  if (!overlined && fragment.overline) out.appendWide(u"%%O");
  return out.append(fragment.text);
}

QvString qvAttributePieceTag(const QvString& tag, int number) {
  QvString name;
  return name.format(u"%ls_%03d", tag, number);
}

void qvSplitMultilineAttribute(QvDbAttributeBase& object, int version) {
  QvDbAttributeImpl& impl = *object.attributeImpl();
  if (!impl.embeddedMText || object.database() == nullptr || object.objectId().isNull()) return;
  moveFieldEntry(object, kTextFieldName, kSplitFieldName);
  QvDbObjectPtr owner = pieceOwner(object);
  if (!owner) return;
  const QvDbMTextPtr mtext = impl.embeddedMText;
  const QvString tag = impl.tag;
  const std::vector<QvAttributeFragment> fragments = qvAttributeFragments(*mtext, object.position());
  QvDbAttributeLineSplitter splitter(object, owner, version);
  if (fragments.empty()) {
    impl.embeddedMText.release();
  } else {
    splitter.addPiece(PiecePtr(&object));
    for (const QvAttributeFragment& fragment : fragments) splitter.fill(fragment);
  }
  writeRecord(object, *mtext, tag, splitter.pieces());
  shareOutField(object, splitter.pieces());
}

void qvMergeMultilineAttribute(QvDbAttributeBase& object) {
  if (object.extensionDictionary().isNull()) return;
  const QvDbObjectPtr found = object.xrecordInExtensionDictionary(QvString(kXrecordName), false);
  auto xrecord = QvDbXrecordPtr::cast(found.get());
  // An empty record is one an earlier merge left for the next cut; damaged items raise what
  // reading them raises.
  if (!xrecord || xrecord->readCursor().atEnd()) return;
  xrecord->xrecordImpl()->raiseFirstFault();
  MergeRecord record;
  try {
    record = readRecord(object, *xrecord);
  } catch (const QvError& error) {
    warn(object, error.code());
    return;
  }
  for (const QvDbObjectPtr& piece : record.pieces) piece->erase(true);
  QvDbAttributeImpl& impl = *object.attributeImpl();
  impl.height *= record.heightFactor;
  impl.tag = record.tag;
  impl.text = record.mtext->mtextImpl()->contents;
  impl.embeddedMText = record.mtext;
  // The record stays, emptied, so that the next cut files it under the handle it had.
  xrecord->assignData(nullptr);
  if (!object.fieldId(QvString(kSplitFieldName)).isNull()) {
    object.removeFieldByName(QvString(kTextFieldName));
    moveFieldEntry(object, kSplitFieldName, kTextFieldName);
  }
  // Scale data of the wrong kind leave the multiline form without them, reported as a record
  // that does not read is.
  try {
    takeScaleData(object, *record.mtext);
  } catch (const QvError& error) {
    warn(object, error.code());
  }
}
