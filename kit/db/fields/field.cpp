/*
 * Keeps a field: its code, the child fields and objects that placeholders in the code name by
 * index, the evaluated value and a cached display text. setFieldCode stores the code, attaches
 * children and has the engine's evaluator compile it. evaluate runs the evaluator, and a new value
 * from it empties the cached text, which valueText then rebuilds on demand. fieldCode turns the
 * stored state back into code or display text, going down through the children. One table of rows
 * files this state to DWG and DXF, and onClose refreshes value, text and checksum of a text field
 * that has children.
 */
#include "kit/db/fields/field.h"

#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_text_chunks.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/fields/field_engine.h"
#include "kit/db/fields/field_list.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbField, "AcDbField", QvDbObject, QvDbField::constructInstance, kQvDwgVersionR2004, 0, 1152, u"FIELD",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbField, QvDbFieldImpl)

const char16_t kQvTextFieldEvaluator[] = u"_text";
// Key of the data entry that holds qvFieldTextChecksum of a text field's display text.
// setFieldCode seeds it with 0 and onClose stores the real sum; as an entry of the data list it is
// filed with the field.
const char16_t kQvFieldTextChecksumKey[] = u"ACFD_FIELDTEXT_CHECKSUM";

namespace {

using Impl = QvDbFieldImpl;
using Context = QvFieldContext<Impl>;

// Subclass marker of the field's rows; it spells the same name the class is registered under.
const char16_t kFieldMarker[] = u"AcDbField";
const char16_t kValueKey[] = u"ACFD_FIELD_VALUE";
// The trailing blank counts: setFieldCode skips this switch with a literal 3, so the two must
// change together.
const char16_t kFormatSwitch[] = u"\\f ";
const char16_t kEmptyDisplay[] = u"----";

QvValuePtr newValue() { return QvRxObjectImpl<QvValue>::createObject(); }

QvString numberText(std::int64_t number) { return QvString(std::to_string(number).c_str(), QvCodePageId(0)); }

// The placeholders through which a code names child i and object i.
QvString childPlaceholder(std::size_t index) {
  // The closing ">%" is part of the searched text, so the placeholder of child 1 does not match
  // inside that of child 10.
  return QvString(u"%<\\_FldIdx ").append(numberText(std::int64_t(index))).append(QvString(u">%"));
}
QvString objectPlaceholder(std::size_t index) {
  return QvString(u"%<\\_ObjIdx ").append(numberText(std::int64_t(index))).append(QvString(u">%"));
}

// An object id written as a number: its handle.
std::int64_t idNumber(QvDbObjectId id) { return id.isNull() ? 0 : std::int64_t(std::uint64_t(id.handle())); }

// The null test comes first, so the other two questions are put to a real id. Callers use this to
// pass over children and owners that cannot be opened.
bool live(QvDbObjectId id) { return !id.isNull() && !id.isErased() && id.hasObject(); }

// The format a code gives after its first "\f": the text between the next two double quotes;
// empty when either is missing.
QvString formatInCode(const QvString& code) {
  const int at = code.findText(u"\\f");
  if (at < 0) return QvString();
  const int open = code.findCharFrom(u'"', at);
  if (open < 0) return QvString();
  const int close = code.findCharFrom(u'"', open + 1);
  if (close < 0) return QvString();
  // With the code \AcVar Date \f "%tc1" the switch is at 12 and the quotes are at 15 and 20, so 4
  // characters from 16 are taken: %tc1.
  return code.substring(open + 1, close - open - 1);
}

// ---- filing

bool fullPiece(const QvString& piece) { return piece.length() >= kQvDxfTextChunkLength; }

// The code is split over two groups: pieces of full chunk length go out here under group 3, and a
// shorter last piece goes out under group 2 by writeDxfShortPiece. When the last piece is itself
// full, it is written here and group 2 is left out.
void writeDxfFullPieces(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvString& piece : qvDxfTextChunks(context.impl.code, false))
    if (fullPiece(piece)) filer->writeString(group, piece);
}
void writeDxfShortPiece(const Context& context, QvDbDxfFiler* filer, int group) {
  // back() relies on the chunker giving at least one piece, for an empty code too.
  const QvString last = qvDxfTextChunks(context.impl.code, false).back();
  if (!fullPiece(last)) filer->writeString(group, last);
}
// Serves both code groups. It appends, so the pieces must arrive in text order and the code must
// be empty at the start, which startDxf sees to.
bool readDxfCodePiece(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.code.append(filer->readStringValue());
  return true;
}

// A list of ids: its count row and its id row.
template <std::vector<QvDbObjectId> Impl::*List>
void writeDxfCount(const Context& context, QvDbDxfFiler* filer, int group) {
  // The count and the ids come from the same list. For children the count row has to stand before
  // the id row, because readDxfChild drops ids that come ahead of their count.
  filer->writeInt32(group, std::int32_t((context.impl.*List).size()));
}
template <std::vector<QvDbObjectId> Impl::*List>
void writeDxfIds(const Context& context, QvDbDxfFiler* filer, int group) {
  for (QvDbObjectId id : context.impl.*List) filer->writeObjectId(group, id);
}
// The child count says how many child groups follow; more, or any before it, are passed over.
bool readDxfChildCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t count = filer->readInt32();
  // A negative count is taken as zero, since the cast to an unsigned size would otherwise allow a
  // huge number of children.
  context.impl.childrenAllowed = count > 0 ? std::size_t(count) : 0;
  return true;
}
bool readDxfChild(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The id is read even when it will be dropped, so that the filer moves past the group. After a
  // count of 2, a third child group is read and forgotten.
  const QvDbObjectId id = filer->readObjectId();
  if (context.impl.children.size() < context.impl.childrenAllowed) context.impl.children.push_back(id);
  return true;
}
// For counts and lengths that can be derived: the lists grow with each group that arrives and the
// text knows its own length, so the filed number is passed over.
bool readDxfIgnored(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}
bool readDxfObject(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.objects.push_back(filer->readObjectId());
  return true;
}

void writeDxfDataCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.data.size()));
}
void writeDxfData(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvDbFieldData& entry : context.impl.data) {
    // The key comes first and the value's own groups follow directly; readDxfData depends on this
    // order, as it hands the filer to the value right after the key.
    filer->writeString(group, entry.key);
    entry.value->writeDxfFields(filer);
  }
}
bool readDxfData(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvDbFieldData entry{filer->readStringValue(), newValue()};
  entry.value->readDxfFields(filer);
  // Entries are appended without a look at their keys. Should a drawing hold a key twice, getData
  // and setData both work on the first one.
  context.impl.data.push_back(entry);
  return true;
}
void writeDxfValue(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, context.impl.valueKey);
  context.impl.value->writeDxfFields(filer);
}
bool readDxfValue(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.valueKey = filer->readStringValue();
  // A fresh value is filled and then swapped in, so a pointer handed out earlier by getValue keeps
  // its old contents.
  QvValuePtr value = newValue();
  value->readDxfFields(filer);
  context.impl.value = value;
  return true;
}
void writeDxfTextLength(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.valueText.length());
}

// DWG: the lists as a count and references, the value through its own filing, the value text
// followed by its length, the data as a count and pairs.
void writeDwgChildren(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.children.size()));
  // Children are filed as hard owner references because the field owns them; the objects below are
  // soft pointers, as the field merely refers to them.
  for (QvDbObjectId id : impl.children) filer->writeHardOwner(id);
}
void readDwgChildren(Context& context, QvDbDwgFiler* filer) {
  const std::int32_t count = qvDwgReadIdCount(filer);
  for (std::int32_t i = 0; i < count; ++i) context.impl.children.push_back(filer->readHardOwner());
}
void writeDwgObjects(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.objects.size()));
  for (QvDbObjectId id : impl.objects) filer->writeSoftPointer(id);
}
void readDwgObjects(Context& context, QvDbDwgFiler* filer) {
  const std::int32_t count = qvDwgReadIdCount(filer);
  for (std::int32_t i = 0; i < count; ++i) context.impl.objects.push_back(filer->readSoftPointer());
}
void writeDwgValue(Impl& impl, QvDbDwgFiler* filer) { impl.value->writeDwgFields(filer); }
void readDwgValue(Context& context, QvDbDwgFiler* filer) {
  QvValuePtr value = newValue();
  value->readDwgFields(filer);
  context.impl.value = value;
  // The DWG form files no key for the value, so the standard one is put back; a DXF reading takes
  // the key from group 7 instead.
  context.impl.valueKey = QvString(kValueKey);
}
void writeDwgValueText(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeString(impl.valueText);
  filer->writeInt32(impl.valueText.length());
}
void readDwgValueText(Context& context, QvDbDwgFiler* filer) {
  context.impl.valueText = filer->readString();
  // The length is read and dropped: the string already has it, but the data list comes next and
  // would be misread if these units were left in the stream.
  filer->readInt32();
}
void writeDwgData(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.data.size()));
  for (const QvDbFieldData& entry : impl.data) {
    filer->writeString(entry.key);
    entry.value->writeDwgFields(filer);
  }
}
// Each pair takes at least a unit of what is left: a count beyond it is damage.
void readDwgData(Context& context, QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // Tested before the loop, so a damaged count cannot make the list grow: with 10 units left, a
  // count of 12 raises before the first entry is made.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    QvDbFieldData entry{filer->readString(), newValue()};
    entry.value->readDwgFields(filer);
    context.impl.data.push_back(entry);
  }
}

// The format is filed for versions up to R2004. For a field read from a later one, valueText finds
// the format again after the "\f" in the code.
constexpr QvFieldVersions kWithFormat{-1, kQvDwgVersionR2004};

// DXF order; the DWG order is evaluator, code, children, objects, format (up to 2004), the five
// integers, the error message, the value, the value text and the data.
QV_FIELD_ROWS_BEGIN(QvDbFieldImpl)
    {QV_MEMBER(evaluatorId), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {.member = "codePieces", .dxf = 3, .hand = {.writeDxf = writeDxfFullPieces, .readDxf = readDxfCodePiece}},
    {.member = "codeLastPiece", .dxf = 2, .hand = {.writeDxf = writeDxfShortPiece, .readDxf = readDxfCodePiece}},
    {QV_MEMBER(code), .type = QvFieldType::kText, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(format), .type = QvFieldType::kText, .dxf = 4, .dxfVersions = kWithFormat,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kWithFormat, .dwgPlace = 5},
    {.member = "childCount", .dxf = 90, .hand = {.writeDxf = writeDxfCount<&Impl::children>, .readDxf = readDxfChildCount}},
    {.member = "children", .dxf = 360, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgChildren, .readDwg = readDwgChildren, .writeDxf = writeDxfIds<&Impl::children>,
              .readDxf = readDxfChild}},
    {.member = "objectCount", .dxf = 97, .hand = {.writeDxf = writeDxfCount<&Impl::objects>, .readDxf = readDxfIgnored}},
    {.member = "objects", .dxf = 331, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDwg = writeDwgObjects, .readDwg = readDwgObjects, .writeDxf = writeDxfIds<&Impl::objects>,
              .readDxf = readDxfObject}},
    {QV_MEMBER(evaluationOptions), .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(filingOptions), .type = QvFieldType::kInt32, .dxf = 92, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(state), .type = QvFieldType::kInt32, .dxf = 94, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(evaluationStatus), .type = QvFieldType::kInt32, .dxf = 95, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(errorCode), .type = QvFieldType::kInt32, .dxf = 96, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(errorMessage), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {.member = "dataCount", .dxf = 93, .hand = {.writeDxf = writeDxfDataCount, .readDxf = readDxfIgnored}},
    {.member = "data", .dxf = 6, .dwg = kQvDwgPlain, .dwgPlace = 10,
     .hand = {.writeDwg = writeDwgData, .readDwg = readDwgData, .writeDxf = writeDxfData, .readDxf = readDxfData}},
    {.member = "value", .dxf = 7, .dwg = kQvDwgPlain, .dwgPlace = 8,
     .hand = {.writeDwg = writeDwgValue, .readDwg = readDwgValue, .writeDxf = writeDxfValue, .readDxf = readDxfValue}},
    {.member = "valueText", .dwg = kQvDwgPlain, .dwgPlace = 9,
     .hand = {.writeDwg = writeDwgValueText, .readDwg = readDwgValueText}},
    {QV_MEMBER(valueText), .type = QvFieldType::kText, .dxf = 301},
    {.member = "valueTextLength", .dxf = 98, .hand = {.writeDxf = writeDxfTextLength, .readDxf = readDxfIgnored}},
QV_FIELD_ROWS_END(kFieldRows)

void clearLists(Impl& impl) {
  impl.children.clear();
  impl.objects.clear();
  impl.data.clear();
  // Back to zero, so that child groups arriving before a count are dropped and the allowance of an
  // earlier reading does not carry over.
  impl.childrenAllowed = 0;
}

// A reading reads the lists anew (a DXF reading the code too).
void startDwg(Context& context) { clearLists(context.impl); }
void startDxf(Context& context) {
  clearLists(context.impl);
  // readDxfCodePiece appends, so a second reading into the same object would otherwise double the
  // code. The DWG row files the code as one plain text and needs no such step.
  context.impl.code.makeEmpty();
}

// The start functions run ahead of the rows and give the appending readers empty lists to fill.
const QvRowFiling<Impl> kFieldFiling{
    .rows = kFieldRows, .marker = kFieldMarker, .startDwg = startDwg, .startDxf = startDxf};

}  // namespace

// Sums the low byte of each UTF-16 unit times its position, counted from 1, so order matters: "AB"
// gives 65 + 2 * 66 = 197, "BA" gives 66 + 2 * 65 = 196. Empty text gives 0. Units that differ
// just in their high byte add the same amount.
double qvFieldTextChecksum(const QvString& text) {
  double sum = 0.0;
  for (int i = 0; i < text.length(); ++i) sum += double(i + 1) * double(text.charAt(i) & 0xff);
  return sum;
}

// The value is set from the start, and later code replaces it with another object, not with null.
// Filing, setFormat and valueText call through it without a test and depend on that.
QvDbFieldImpl::QvDbFieldImpl() : value(newValue()), valueKey(kValueKey) {}

// Up to R2000 (R13 and up only with round-trip data) fields leave their owner dictionary; a
// child field goes with its parent.
void QvDbFieldImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // Saving to R2000 keeps fields just when the database keeps round-trip data; saving to R12 or
  // below drops them in either case; anything above R2000 keeps them.
  const bool keeps = version > kQvDwgVersionR2000 || (version > kQvDwgVersionR12 && qvKeepsRoundTripData(database()));
  if (keeps) {
    QvDbObjectImpl::prepareForSave(object, fileKind, version);
    return;
  }
  const QvDbObjectId owner = object->ownerId();
  if (owner.isNull()) return;
  QvDbObjectPtr opened = owner.safeOpenObject(kQvDbForWrite);
  // A child is left alone here: its parent field is the one that leaves the dictionary. An owner
  // that is not a field is taken to be a dictionary.
  if (QvDbField::cast(opened.get()) != nullptr) return;
  QvDbDictionaryPtr(opened)->removeById(object->objectId());
}

// The caller's reference keeps the object: the query's own reference is given back.
QvDbField* QvDbField::cast(QvRxObject* object) {
  // Without a class descriptor nothing can be matched, so the answer is null. Null is also how
  // callers learn that an object is not a field.
  if (staticClass() == nullptr) return nullptr;
  return QvDbFieldPtr::cast(object).get();
}

// ---- the code

// Options: 0 the stored code. A field with children answers the code with each live child's
// placeholder replaced by the child's own code in the same form. Otherwise: the stored code
// for options 0 and 16 and any with 0x1 or 0x4; else the value text (0x2); else "_FldId" and
// the field's id (0x8); else the code without its evaluator and format (0x40). Object
// placeholders become the objects' ids; 0x8 and 0x10 wrap the result in "%<" and ">%".
QvString QvDbField::fieldCode(std::int32_t options) const {
  requireReadAccess();
  Impl& impl = *fieldImpl();
  if (!impl.children.empty()) {
    // Any other option goes on to the substitution below. This branch returns by itself, so a
    // parent's own text is not wrapped and its object placeholders are left as they are; the
    // children do both for their own text.
    if (options == 0) return impl.code;
    QvString code = impl.code;
    for (std::size_t i = 0; i < impl.children.size(); ++i) {
      // The placeholder of a child that is gone stays in the text as written, and the indexes of
      // the others do not move.
      if (!live(impl.children[i])) continue;
      QvDbFieldPtr child(impl.children[i].safeOpenObject(kQvDbForRead));
      // The same options go down the whole tree. With kQvFieldCodeEvaluatedText, the code "Total
      // %<\_FldIdx 0>%" and a child showing 5 give "Total 5".
      code.replaceText(childPlaceholder(i).c_str(), child->fieldCode(options).c_str());
    }
    return code;
  }
  QvString text;
  // The order of the tests is the order of precedence when several bits are set: the stored code,
  // then the value text, then the id, then the stripped code. Bits that match none of them leave
  // the text empty.
  if (options == 0 || options == kQvFieldCodeWrapped || (options & (kQvFieldCodeRaw | kQvFieldCodeWithDisplay)) != 0) {
    text = impl.code;
  } else if ((options & kQvFieldCodeEvaluatedText) != 0) {
    text = valueText();
  } else if ((options & kQvFieldCodeFieldId) != 0) {
    // The handle is written in decimal: handle 2F gives "_FldId 47", which the last step turns
    // into "%<_FldId 47>%".
    text = QvString(u"_FldId ").append(numberText(idNumber(objectId())));
  } else if ((options & kQvFieldCodeStripped) != 0) {
    text = impl.code;
    // With evaluator AcVar, the code \AcVar Date \f "%tc1" first loses "\AcVar ", then is cut at
    // position 4, where " \f " begins, which leaves "Date".
    text.replaceText(QvString(u"\\").append(impl.evaluatorId).append(QvString(u" ")).c_str(), u"");
    const int cut = text.findText(u" \\f ");
    if (cut >= 0) text = text.leftChars(cut);
    text.trimLeftSpaces().trimRightSpaces();
  }
  // Applies to each form built above, the stored code for option 0 included. An object with handle
  // 1A appears as 26 and a null id as 0.
  for (std::size_t i = 0; i < impl.objects.size(); ++i)
    text.replaceText(objectPlaceholder(i).c_str(), numberText(idNumber(impl.objects[i])).c_str());
  if ((options & (kQvFieldCodeFieldId | kQvFieldCodeWrapped)) != 0) {
    // A wrapped result is not left empty: a missing value text shows as "----", and other forms
    // fall back on the stored code. Without wrapping, an empty text is returned as it is.
    if (text.isEmpty()) text = (options & kQvFieldCodeEvaluatedText) != 0 ? QvString(kEmptyDisplay) : impl.code;
    text = QvString(u"%<").append(text).append(QvString(u">%"));
  }
  return text;
}

namespace {

// The evaluator the engine has for the field (by the field's evaluator id, else the one that
// takes the field, whose id the field then keeps), initialized for it and the field marked
// compiled; null, with the field marked as having none, when the engine has no evaluator.
QvFdFieldEvaluator* takeEvaluator(QvDbField* field, Impl& impl) {
  QvFdFieldEnginePtr engine = qvFieldEngineModule();
  QvString id = impl.evaluatorId;
  QvFdFieldEvaluator* evaluator = nullptr;
  // When the field names no evaluator, the local id is passed along for the engine to fill in. It
  // is copied to the field further down, once an evaluator has really been found.
  if (engine) evaluator = id.isEmpty() ? engine->findEvaluatorForField(field, id) : engine->findEvaluatorById(id);
  if (evaluator == nullptr) {
    // State and error fields are left as they were. Both callers answer eQvOk after this, so the
    // evaluation status is the sign that no evaluator was there.
    impl.evaluationStatus = kQvFieldEvaluatorNotFound;
    return nullptr;
  }
  if (impl.evaluatorId.isEmpty()) impl.evaluatorId = id;
  evaluator->initialize(field);
  impl.state = kQvFieldStateCompiled;
  return evaluator;
}

}  // namespace

// Order matters: code, evaluator id, data and children are all in place before the evaluator is
// asked for, since it is chosen by and initialized for this field. A failed compile does not
// change the eQvOk answer; the outcome is in state, evaluationStatus and the error fields.
QvResultCode QvDbField::setFieldCode(const QvString& code, std::int32_t flags, const std::vector<QvDbField*>* children) {
  requireReadAccess();
  Impl& impl = *fieldImpl();
  impl.code = code;
  const bool textField = (flags & kQvFieldCodeTextField) != 0;
  if (textField) impl.evaluatorId = QvString(kQvTextFieldEvaluator);
  if ((flags & kQvFieldCodeKeepChildren) == 0) impl.children.clear();
  // Just a plain code that starts with a backslash names its evaluator. For other codes, and for
  // one without a blank, the evaluator id already held stays in force.
  if (!textField && children == nullptr && !code.isEmpty() && code.charAt(0) == u'\\') {
    const int blank = code.findChar(u' ');
    if (blank >= 0) {
      // The code \AcVar Date \f "%tc1" has its first blank at 6, so the id is "\AcVar" less its
      // backslash: AcVar.
      impl.evaluatorId = code.leftChars(blank);
      impl.evaluatorId.removeChar(u'\\');
      const int at = code.findTextFrom(kFormatSwitch, blank);
      if (at >= 0) {
        // In the same code the switch is at 12, so the format is all the text from 15 on, without
        // its quotes: %tc1. The value gets it too, because valueText looks at the value's format
        // first.
        impl.format = code.substringFrom(at + 3);
        impl.format.removeChar(u'"');
        impl.value->setFormat(impl.format);
      }
    }
  }
  if (textField) {
    QvValuePtr checksum = newValue();
    checksum->setDouble(0.0);
    setData(QvString(kQvFieldTextChecksumKey), checksum);
  }
  // The order of the list gives the placeholder numbers. When two children were kept, the first
  // one added here is number 2.
  if (children != nullptr)
    for (QvDbField* child : *children) setField(QvString(), child);
  // The state moves from initial to compiled in takeEvaluator, and to evaluated after a successful
  // compile. Without an evaluator it stays initial.
  impl.state = kQvFieldStateInitial;
  // Compiling: the engine's evaluator, told the field, compiles it against the database.
  QvFdFieldEvaluator* evaluator = takeEvaluator(this, impl);
  if (evaluator == nullptr) return eQvOk;
  QvStaticRxObject<QvFdFieldResult> result;
  const QvResultCode compiled = evaluator->compile(this, impl.database(), &result);
  if (compiled == eQvOk && result.status() == kQvFieldEvaluationSuccess) {
    impl.state = kQvFieldStateEvaluated;
  } else {
    // Written on failure and not reset on success, so the code and message mean something just
    // when the evaluation status reports a failure.
    impl.errorCode = result.errorCode();
    impl.errorMessage = result.message();
  }
  impl.evaluationStatus = result.status();
  return eQvOk;
}

QvResultCode QvDbField::evaluate(std::int32_t context) {
  requireWriteAccess();
  Impl& impl = *fieldImpl();
  QvFdFieldEvaluator* evaluator = takeEvaluator(this, impl);
  if (evaluator == nullptr) return eQvOk;
  QvStaticRxObject<QvFdFieldResult> result;
  const QvResultCode evaluated = evaluator->evaluate(this, context, impl.database(), &result);
  if (evaluated == eQvOk && result.status() == kQvFieldEvaluationSuccess) {
    impl.state = kQvFieldStateEvaluated;
    // A successful evaluation need not bring a value; the old value and its text then stay. With a
    // new value the cached text has to go, or valueText would keep returning the text of the old
    // one.
    if (result.value()) {
      impl.value = result.value();
      impl.valueText.makeEmpty();
    }
  } else {
    impl.errorCode = result.errorCode();
    impl.errorMessage = result.message();
  }
  impl.evaluationStatus = result.status();
  return eQvOk;
}

// ---- accessors

QvString QvDbField::evaluatorId() const {
  requireReadAccess();
  return fieldImpl()->evaluatorId;
}

void QvDbField::setEvaluatorId(const QvString& id) {
  requireWriteAccess();
  fieldImpl()->evaluatorId = id;
}

bool QvDbField::isTextField() const {
  requireReadAccess();
  // The evaluator id is not enough: a text field without children answers false, and onClose then
  // leaves it alone.
  return fieldImpl()->evaluatorId == QvString(kQvTextFieldEvaluator) && !fieldImpl()->children.empty();
}

std::int32_t QvDbField::childCount() const {
  requireReadAccess();
  return std::int32_t(fieldImpl()->children.size());
}

QvDbObjectId QvDbField::childId(std::int32_t index) const {
  requireReadAccess();
  const std::vector<QvDbObjectId>& children = fieldImpl()->children;
  // An index out of range gives a null id, which getChild in turn answers with a null pointer.
  if (index < 0 || std::size_t(index) >= children.size()) return QvDbObjectId();
  return children[std::size_t(index)];
}

QvDbFieldPtr QvDbField::getChild(std::int32_t index, QvDbOpenMode mode) const {
  const QvDbObjectId id = childId(index);
  if (id.isNull()) return nullptr;
  // The cast gives null when the opened object is not a field.
  return QvDbFieldPtr::cast(id.safeOpenObject(mode).get());
}

std::vector<QvDbObjectId> QvDbField::objectIds() const {
  requireReadAccess();
  return fieldImpl()->objects;
}

void QvDbField::setObjectIds(const std::vector<QvDbObjectId>& ids) {
  requireWriteAccess();
  // The position in this list is the number used by the object placeholders in the code, so
  // reordering the ids changes which object a placeholder stands for.
  fieldImpl()->objects = ids;
}

QvResultCode QvDbField::getValue(QvValuePtr& value) const {
  requireReadAccess();
  // For a value of unknown type the caller's pointer is left untouched. Otherwise the caller
  // shares the field's own value object, and changing it does not renew the cached text.
  if (fieldImpl()->value->dataType() == kQvValueUnknown) return eQvNotApplicable;
  value = fieldImpl()->value;
  return eQvOk;
}

QvString QvDbField::valueKey() const {
  requireReadAccess();
  return fieldImpl()->valueKey;
}

// The value text is a cache: while it is empty it is made from the value. A value without a
// format of its own takes the field's (from the code's "\f" when the field has none), reals
// and points completed with the drawing's precision.
QvString QvDbField::valueText() const {
  requireReadAccess();
  Impl& impl = *fieldImpl();
  if (!impl.valueText.isEmpty()) return impl.valueText;
  QvValue& value = *impl.value;
  if (value.format().isEmpty()) {
    // Although the method is const, the format found in the code is kept in the field, so the code
    // is not searched again.
    if (impl.format.isEmpty() && impl.code.findText(u"\\f") >= 0) impl.format = formatInCode(impl.code);
    QvString format = impl.format;
    const std::int32_t type = value.dataType();
    const bool measured = type == kQvValueReal || type == kQvValuePoint2d || type == kQvValuePoint3d;
    // A format that already has "%pr" keeps its own precision. Otherwise a real with format "%lu2"
    // in a drawing whose LUPREC is 4 gets "%lu2%pr4"; unit type 2 takes AUPREC instead.
    if (measured && format.findText(u"%pr") < 0 && impl.database() != nullptr) {
      const int precision = value.unitType() == 2 ? impl.database()->valueAUPREC() : impl.database()->valueLUPREC();
      format.append(QvString(u"%pr")).append(numberText(precision));
    }
    // The value keeps the completed format, so a later change of the drawing's precision does not
    // reach it; a new value without a format is completed afresh.
    value.setFormat(format);
  }
  impl.valueText = value.formatDisplayText();
  return impl.valueText;
}

void QvDbField::setValueText(const QvString& text) {
  requireWriteAccess();
  // Sets the cache without touching the value. The text holds until a new value or onClose
  // replaces it; an empty text makes valueText build it from the value again.
  fieldImpl()->valueText = text;
}

QvString QvDbField::getFormat() const {
  requireReadAccess();
  return fieldImpl()->format;
}

QvResultCode QvDbField::setFormat(const QvString& format) {
  requireWriteAccess();
  fieldImpl()->format = format;
  // Both copies are set: valueText uses the field's format just for a value that has none, so
  // changing the field's alone could have no effect.
  fieldImpl()->value->setFormat(format);
  return eQvOk;
}

QvValuePtr QvDbField::getData(const QvString& key) const {
  requireReadAccess();
  for (const QvDbFieldData& entry : fieldImpl()->data)
    if (entry.key == key) return entry.value;
  // Null means there is no such entry. A found value is the stored object itself, which is how
  // onClose can update the checksum in place.
  return nullptr;
}

// Replaces the first entry with the key or appends a new one, so calls made here do not produce
// duplicates. The value must not be null, because filing calls through each entry's value.
QvResultCode QvDbField::setData(const QvString& key, const QvValuePtr& value) {
  requireReadAccess();
  for (QvDbFieldData& entry : fieldImpl()->data) {
    if (entry.key != key) continue;
    entry.value = value;
    return eQvOk;
  }
  fieldImpl()->data.push_back({key, value});
  return eQvOk;
}

std::int32_t QvDbField::state() const {
  requireReadAccess();
  return fieldImpl()->state;
}

std::int32_t QvDbField::evaluationStatus() const {
  requireReadAccess();
  return fieldImpl()->evaluationStatus;
}

std::int32_t QvDbField::evaluationErrorCode() const {
  requireReadAccess();
  return fieldImpl()->errorCode;
}

QvString QvDbField::evaluationErrorMessage() const {
  requireReadAccess();
  return fieldImpl()->errorMessage;
}

std::int32_t QvDbField::evaluationOptions() const {
  requireReadAccess();
  return fieldImpl()->evaluationOptions;
}

std::int32_t QvDbField::filingOptions() const {
  requireReadAccess();
  return fieldImpl()->filingOptions;
}

QvResultCode QvDbField::postInDatabase(QvDbDatabase* database) {
  // A field that already has an id is refused with a result code, while a null database raises.
  if (!objectId().isNull()) return eQvAlreadyInDatabase;
  if (database == nullptr) qvRaise(eQvInvalidInput);
  database->addObject(this);
  return eQvOk;
}

// ---- children

QvDbObjectId QvDbField::setField(const QvString&, QvDbObject* field) {
  requireWriteAccess();
  QvDbField* child = cast(field);
  if (child == nullptr) qvRaiseNotThatKindOfClass(field != nullptr ? field->runtimeClass() : nullptr, staticClass());
  // The child needs an id before it can be listed, so a new one is first posted to this field's
  // database. Without a database this raises before the child list is touched.
  if (child->objectId().isNull()) {
    QvDbDatabase* database = fieldImpl()->database();
    if (database == nullptr) qvRaise(eQvNoDatabase);
    child->postInDatabase(database);
  }
  const QvDbObjectId id = child->objectId();
  fieldImpl()->children.push_back(id);
  // The owner link is what prepareForSave looks at to tell a child field from one kept in a
  // dictionary.
  child->setOwnerId(objectId());
  qvListField(fieldImpl()->database(), id);
  return id;
}

QvResultCode QvDbField::removeField(QvDbObjectId fieldId) {
  requireWriteAccess();
  std::vector<QvDbObjectId>& children = fieldImpl()->children;
  const auto found = std::find(children.begin(), children.end(), fieldId);
  if (found == children.end()) return eQvOk;
  // Later children move down by one while the code keeps its numbers: after child 1 of three is
  // removed, the former child 2 answers to placeholder 1.
  children.erase(found);
  // The child object is not erased; it is just left without an owner. An id that is not in the
  // list is no error and changes nothing.
  if (live(fieldId)) fieldId.safeOpenObject(kQvDbForWrite)->setOwnerId(QvDbObjectId());
  return eQvOk;
}

// ---- closing a changed text field

void QvDbField::onClose() {
  QvDbObject::onClose();
  Impl& impl = *fieldImpl();
  QvDbDatabase* database = impl.database();
  // While the drawing is being filed or its objects loaded, the stored text stands as it is and
  // the children may not be ready to be asked.
  if (database != nullptr && (database->fileController() != nullptr || database->isLoadingObjects())) return;
  if (isUndoing() || !isUndoRecorded() || !isWriteEnabled() || isErasedState() || !isTextField()) return;
  impl.valueText.makeEmpty();
  // isTextField made sure there are children, so this is the field's code with each live child's
  // display text put in.
  const QvString text = fieldCode(kQvFieldCodeEvaluatedText);
  impl.value->setString(text);
  impl.valueText = text;
  impl.state = kQvFieldStateTextStored;
  QvValuePtr checksum = getData(QvString(kQvFieldTextChecksumKey));
  // A field that has no checksum entry gets one here; otherwise the existing value object is
  // updated and stored back under its key.
  if (!checksum) checksum = newValue();
  checksum->setDouble(qvFieldTextChecksum(text));
  setData(QvString(kQvFieldTextChecksumKey), checksum);
  // Without a database the new text and checksum are still stored; what follows needs one.
  if (database == nullptr) return;
  qvListField(database, objectId());
  // The host hears of the change: the field dictionary's owner (the extension dictionary) and
  // its owner in turn, opened for write.
  const QvDbObjectId owner = ownerId();
  if (!live(owner)) return;
  // A text field owned by something other than a dictionary, such as a parent field, ends here.
  QvDbDictionaryPtr fieldDictionary = QvDbDictionaryPtr::cast(owner.safeOpenObject(kQvDbForRead).get());
  if (!fieldDictionary || !live(fieldDictionary->ownerId())) return;
  QvDbDictionaryPtr extension(fieldDictionary->ownerId().safeOpenObject(kQvDbForWrite));
  if (!live(extension->ownerId())) {
    // With no live owner above it, the extension dictionary itself is the last object that can be
    // marked as changed.
    extension->requireWriteAccess();
    return;
  }
  extension->ownerId().safeOpenObject(kQvDbForWrite)->requireWriteAccess();
}

// ---- filing

QV_ROW_FILING(QvDbField, QvDbObject, fieldImpl, kFieldFiling)

