/*
 * Holds the behaviour of attributes and attribute definitions on top of the plain text: shared
 * accessors, filing for older versions, transforms, drawing visibility, and the explode into
 * ordinary text. One record carries a single-line string and, for a multiline attribute, an
 * embedded multiline text as well; string changes, scale changes and transforms pass through the
 * text base first and are then repeated on the embedded text. Saving to older files rewrites the
 * record before it is written, and loading turns that older form back. An attribute is filled from
 * its definition by copying the record and then applying the insert's transform.
 */
#include "kit/db/text/attribute.h"

#include <memory>

#include "kit/db/text/multiline_attribute_split.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/gi/drawable.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// The registered parent of both classes is QvDbText, not the shared QvDbAttributeBase, so a
// runtime class check goes from either one straight to the plain text.
QV_RX_DEFINE_MEMBERS(QvDbAttribute, QvDbText, QvDbAttribute::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbAttribute, QvDbAttributeImpl)
QV_RX_DEFINE_MEMBERS(QvDbAttributeDefinition, QvDbText, QvDbAttributeDefinition::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbAttributeDefinition, QvDbAttributeDefinitionImpl)

namespace {

constinit const QvProgramText kLockApplication = QV_PROGRAM_TEXT("AcDbAttr");
// Items of the "AcDbAttr" data: the name, a 0, the lock flag.
constexpr std::size_t kLockItem = 2;
constexpr std::uint32_t kXDataSizeLimit = 16383;

QvResBufPtr shortItem(std::int16_t value) {
  QvResBufPtr item = QvResBuf::create(kQvXDataInt16);
  item->setInt16(value);
  return item;
}

}  // namespace

// ---- the record: the lock flag and the multiline form in older files

void QvDbAttributeImpl::writeLockXData(int version) {
  // Only a locked attribute going to R2004 or older gets the data; in any other case the xdata is
  // left as it is.
  if ((flags & kLockPosition) == 0 || version > kQvDwgVersionR2004) return;
  // Extended data may only name a registered application, so the name is registered before the
  // chain that uses it is set.
  if (QvDbDatabase* database = this->database()) database->registerApplication(QvString(kLockApplication));
  QvResBufPtr name = QvResBuf::create(kQvXDataAppName);
  name->setString(QvString(kLockApplication));
  const QvResBufPtr chain = qvXDataChainOf({name, shortItem(0), shortItem(1)});
  setXDataFromResBuf(chain.get(), false, kXDataSizeLimit);
}

// Runs the text's own step first, then adds what older files need. A locked multiline attribute
// saved as R2004 gets both the lock data and the split; saved as R2007 only the split; for a
// version after R2007 neither.
void QvDbAttributeImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbTextImpl::prepareForSave(object, fileKind, version);
  // Remembered because asking for write access, and later the split, may mark the graphics as
  // modified. The mark is cleared after each of them unless it was set on entry, so a save alone
  // doesn't leave the entity looking redrawn.
  const bool wasModified = hasState(kQvOpenGraphicsModified);
  // Recorded like any change, so that the save's undo takes the lock data and the split back.
  if (hasState(kQvOpenForWrite)) object->requireWriteAccess();
  if (!wasModified) clearState(kQvOpenGraphicsModified);
  writeLockXData(version);
  if (!isMultiline() || version > kQvDwgVersionR2007) return;
  qvSplitMultilineAttribute(static_cast<QvDbAttributeBase&>(*object), version);
  if (!wasModified) clearState(kQvOpenGraphicsModified);
}

// The counterpart of prepareForSave: the lock data becomes the flag again and the split attribute
// is merged.
void QvDbAttributeImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbTextImpl::convertForVersion(object, context, version);
  const QvXDataItems items = qvTakeXDataItems(xdataToResBuf(QvString(kLockApplication), false));
  if (!items.empty()) {
    // The flag sits at index 2, so at least three items are needed. A chain of two, the name and
    // one value, raises instead of being read past its end.
    if (items.size() <= kLockItem) qvRaise(eQvInvalidResBuf);
    storeFlag(kLockPosition, items[kLockItem]->getInt16() != 0);
    // The chain set here has the application name and no values after it: the flag now holds the
    // lock state, and writeLockXData builds the data afresh when an older file needs it.
    QvResBufPtr name = QvResBuf::create(kQvXDataAppName);
    name->setString(QvString(kLockApplication));
    setXDataFromResBuf(name.get(), false, kXDataSizeLimit);
  }
  // Skipped during a save, so that a split made by prepareForSave isn't joined again before it is
  // written.
  if (!isBeingSaved()) qvMergeMultilineAttribute(static_cast<QvDbAttributeBase&>(*object));
}

// ---- the shared accessors

QvString QvDbAttributeBase::tagString() const {
  requireReadAccess();
  return attributeImpl()->tag;
}
// Here, as in the other setters, write access is required before the record is touched, so a
// refused call changes nothing.
void QvDbAttributeBase::assignTag(const QvString& tag) {
  requireWriteAccess();
  attributeImpl()->tag = tag;
}
bool QvDbAttributeBase::invisibleFlag() const {
  requireReadAccess();
  return (attributeImpl()->flags & QvDbAttributeImpl::kInvisible) != 0;
}
void QvDbAttributeBase::assignInvisible(bool on) {
  requireWriteAccess();
  attributeImpl()->storeFlag(QvDbAttributeImpl::kInvisible, on);
}
bool QvDbAttributeBase::constantFlag() const {
  requireReadAccess();
  return (attributeImpl()->flags & QvDbAttributeImpl::kConstant) != 0;
}
void QvDbAttributeBase::assignConstant(bool on) {
  requireWriteAccess();
  attributeImpl()->storeFlag(QvDbAttributeImpl::kConstant, on);
}
bool QvDbAttributeBase::verifyFlag() const {
  requireReadAccess();
  return (attributeImpl()->flags & QvDbAttributeImpl::kVerify) != 0;
}
void QvDbAttributeBase::assignVerify(bool on) {
  requireWriteAccess();
  attributeImpl()->storeFlag(QvDbAttributeImpl::kVerify, on);
}
bool QvDbAttributeBase::presetFlag() const {
  requireReadAccess();
  return (attributeImpl()->flags & QvDbAttributeImpl::kPreset) != 0;
}
void QvDbAttributeBase::assignPreset(bool on) {
  requireWriteAccess();
  attributeImpl()->storeFlag(QvDbAttributeImpl::kPreset, on);
}
bool QvDbAttributeBase::lockPositionFlag() const {
  requireReadAccess();
  return (attributeImpl()->flags & QvDbAttributeImpl::kLockPosition) != 0;
}
void QvDbAttributeBase::assignLockPosition(bool on) {
  requireWriteAccess();
  attributeImpl()->storeFlag(QvDbAttributeImpl::kLockPosition, on);
}
std::int16_t QvDbAttributeBase::fieldLengthValue() const {
  requireReadAccess();
  return attributeImpl()->fieldLength;
}
void QvDbAttributeBase::assignFieldLength(std::int16_t length) {
  requireWriteAccess();
  attributeImpl()->fieldLength = length;
}
bool QvDbAttributeBase::isMultiline() const {
  requireReadAccess();
  return attributeImpl()->isMultiline();
}
// Hands out the embedded text itself, not a duplicate: a change made through the pointer changes
// this attribute. Null when there is no multiline form.
QvDbMTextPtr QvDbAttributeBase::embeddedMText() const {
  requireReadAccess();
  return attributeImpl()->embeddedMText;
}

// The embedded text moves only after the base transform has succeeded; on a failure code it stays
// where it was, in step with the untransformed line.
QvResultCode QvDbAttributeBase::applyTransform(const QvGeTransform3d& matrix) {
  const QvResultCode code = QvDbText::applyTransform(matrix);
  if (code == eQvOk) transformMultilineForm(matrix);
  return code;
}

void QvDbAttributeBase::transformCopy(const QvGeTransform3d& matrix) {
  QvDbText::transformCopy(matrix);
  transformMultilineForm(matrix);
}

// Moves the embedded text and then the multiline part of the data kept for each annotation scale.
// Without the second step, switching to another scale would load a placement from before the
// transform. An attribute with no embedded text returns at once.
void QvDbAttributeBase::transformMultilineForm(const QvGeTransform3d& matrix) {
  QvDbAttributeImpl& impl = *attributeImpl();
  if (!impl.embeddedMText) return;
  impl.embeddedMText->applyTransform(matrix);
  const QvSmartPtr<QvDbTextScaleDataPE> scaleData = qvTextScaleDataPE(this);
  const QvDbContextDataManager* manager = impl.contextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(QvString(kQvAnnotationScalesCollection)) : nullptr;
  if (!scaleData || set == nullptr) return;
  for (const auto& [identifier, entry] : set->entries())
    if (entry.data) scaleData->transformMTextPart(entry.data.get(), matrix);
}

// ---- the record: the single line and the multiline form kept in step

void QvDbAttributeImpl::assignTextString(const QvString& string) {
  QvDbTextImpl::assignTextString(string);
  if (!embeddedMText) return;
  embeddedMText->mtextImpl()->contents = string;
  embeddedMText->mtextImpl()->dropFragments();
}

// Loads the single line's values first, then the multiline part of the same scale data. If the
// data to load has no such part, the embedded text keeps its present values.
void QvDbAttributeImpl::applyContextData(QvDbObject* object, const QvDbObject* toLoad, const QvDbObject* current) {
  QvDbTextImpl::applyContextData(object, toLoad, current);
  const QvSmartPtr<QvDbTextScaleDataPE> scaleData = qvTextScaleDataPE(dynamic_cast<const QvDbEntity*>(object));
  if (!embeddedMText || !scaleData) return;
  const QvDbObjectPtr loaded = scaleData->mtextPart(toLoad);
  if (!loaded) return;
  const QvDbObjectPtr held = scaleData->mtextPart(current);
  embeddedMText->mtextImpl()->copyFromContextData(embeddedMText.get(), loaded.get(), held.get());
}

// Prefers the position kept for the current annotation scale and falls back to the record's own
// when there is no scale data or it can't be read. The result is taken from the text's plane into
// world coordinates.
QvGePoint3d QvDbAttributeImpl::worldPosition(const QvDbObject* object) const {
  QvGePoint2d at = position;
  const auto* entity = dynamic_cast<const QvDbEntity*>(object);
  const QvSmartPtr<QvDbTextScaleDataPE> scaleData = qvTextScaleDataPE(entity);
  QvTextScaleValues values;
  if (entity != nullptr && scaleData) {
    const QvDbObjectContextDataPtr current = currentContextData(object);
    if (current && scaleData->read(current.get(), values)) at = values.position;
  }
  return planeToWorld(planePoint(at));
}

// Rebuilds the embedded text from the single line, creating it if absent. Scale data is applied
// last, so that its values win over those derived from the line.
void QvDbAttributeImpl::syncEmbeddedMText(QvDbObject* object, const QvDbObject* contextData) {
  if (!embeddedMText) embeddedMText = QvDbMText::newInstance();
  QvDbMText& mtext = *embeddedMText;
  mtext.copyPropertiesFrom(static_cast<const QvDbEntity*>(object), true);
  QvDbMTextImpl& target = *mtext.mtextImpl();
  target.contents = text;
  // Its top left corner one text height above the baseline point, up along the text's y axis.
  const QvGeVector3d up = qvLinearPart(QvGeTransform3d::planeToWorld(normal), qvTurnedAboutZ({0.0, 1.0, 0.0}, rotation));
  // With normal (0,0,1), height 2.5 and the baseline point at x 10, y 5, rotation 0 gives up =
  // (0,1,0) and a corner at 10, 7.5. A quarter turn gives up = (-1,0,0) and a corner at 7.5, 5.
  target.insertionPoint = worldPosition(object) + up * height;
  target.attachment = 1;
  target.planeNormal = normal;
  target.xDirection = qvLinearPart(QvGeTransform3d::planeToWorld(normal), qvTurnedAboutZ({1.0, 0.0, 0.0}, rotation));
  target.textHeight = height;
  target.textStyleId = textStyleId;
  // A text with no style of its own borrows the first one of the database; outside a database the
  // id stays null.
  if (target.textStyleId.isNull() && database() != nullptr) target.textStyleId = qvFirstTextStyleId(database());
  target.dropFragments();
  const QvSmartPtr<QvDbTextScaleDataPE> scaleData = qvTextScaleDataPE(dynamic_cast<const QvDbEntity*>(object));
  const QvDbObjectPtr part = contextData != nullptr && scaleData ? scaleData->mtextPart(contextData) : QvDbObjectPtr();
  if (part) target.copyFromContextData(&mtext, part.get(), part.get());
}

// ---- the attribute

std::uint32_t QvDbAttribute::setDrawTraits(QvGiDrawableTraits* traits) const {
  std::uint32_t flags = QvDbText::setDrawTraits(traits);
  const QvDbDatabase* owner = database();
  // ATTMODE 0 hides every attribute, 1 hides those flagged invisible, and any other value adds no
  // hiding here. An attribute outside a database is treated as under 1.
  const int mode = owner != nullptr ? owner->valueATTMODE() : 1;
  if (mode == 0 || (mode == 1 && (attributeImpl()->flags & QvDbAttributeImpl::kInvisible) != 0))
    flags |= kQvGiDrawInvisible;
  return flags;
}

// The single line takes over the new text's contents so both forms agree. Null drops the multiline
// form and leaves the string alone.
void QvDbAttribute::attachEmbeddedMText(QvDbMText* mtext) {
  requireWriteAccess();
  if (mtext != nullptr) textImpl()->text = mtext->contents();
  attributeImpl()->embeddedMText = QvDbMTextPtr(mtext);
}

void QvDbAttribute::assignFromDefinition(const QvDbAttributeBase& definition, const QvGeTransform3d& transform) {
  requireWriteAccess();
  definition.requireReadAccess();
  copyPropertiesFrom(&definition, true);
  const QvDbAttributeImpl& source = *definition.attributeImpl();
  // Written as a negated comparison so that a NaN length is refused along with a zero one.
  if (!(source.normal.length() > 1e-10)) qvRaise(eQvInvalidInput);
  QvDbAttributeImpl& impl = *attributeImpl();
  impl.takeTextFrom(source);
  impl.fieldLength = source.fieldLength;
  impl.tag = source.tag;
  // Only the filed flags and the lock flag come from the definition; the attribute's remaining
  // bits survive.
  impl.flags = std::uint8_t((impl.flags & ~(QvDbAttributeImpl::kFiledFlags | QvDbAttributeImpl::kLockPosition)) |
                            (source.flags & (QvDbAttributeImpl::kFiledFlags | QvDbAttributeImpl::kLockPosition)));
  if (source.embeddedMText) {
    // A duplicate is needed because the transform below moves the embedded text: a shared one
    // would move the definition's as well.
    QvDbMTextPtr copy = QvDbMTextPtr::cast(source.embeddedMText->duplicate().get());
    if (!copy) qvRaise(eQvNotThatKindOfClass);
    impl.embeddedMText = copy;
  }
  // Must come last, since it moves the copied line and the embedded copy together from the
  // definition's place to the attribute's.
  applyTransform(transform);
}


// ---- the definition

QvString QvDbAttributeDefinition::prompt() const {
  requireReadAccess();
  return definitionImpl()->prompt;
}
void QvDbAttributeDefinition::assignPrompt(const QvString& prompt) {
  requireWriteAccess();
  definitionImpl()->prompt = prompt;
}
// Inside an ordinary block the definition shows its text; in a layout, or when the owner isn't a
// block record, it shows its tag.
QvString QvDbAttributeDefinitionImpl::displayedString() const {
  const QvDbObjectPtr owner = ownerIdOfStub().openObject(kQvDbForRead);
  const auto* block = dynamic_cast<const QvDbBlockTableRecord*>(owner.get());
  return block != nullptr && !block->isLayout() ? text : tag;
}

// Aligns by the width of the tag, which stands in for the text while the base method runs. The
// destructor of the local struct puts the string back, also when the base method throws.
void QvDbAttributeDefinition::adjustAlignment(QvDbDatabase* database) {
  QvDbTextImpl& impl = *textImpl();
  struct StringKept {
    QvDbTextImpl& impl;
    QvString string;
    ~StringKept() { impl.text = string; }
  } kept{impl, impl.text};
  impl.text = attributeImpl()->tag;
  QvDbText::adjustAlignment(database);
}

// A definition cloned into a block must also set the block's attribute mark. Layouts, and blocks
// that already have it, are left unmarked by this step.
void QvDbAttributeDefinition::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  QvDbEntity::addCloneToOwner(pair, owner, mapping);
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(owner);
  if (block == nullptr) return;
  block->requireWriteAccess();
  if (block->hasAttributeDefinitions() || block->isLayout()) return;
  QvDbBlockTableRecordImpl& record = *block->blockImpl();
  record.setFlags(std::uint8_t(record.flags() | QvDbBlockTableRecordImpl::kHasAttributes));
}

// Unlike the attribute's version, this leaves the definition's single-line string unchanged.
void QvDbAttributeDefinition::attachEmbeddedMText(QvDbMText* mtext) {
  requireWriteAccess();
  attributeImpl()->embeddedMText = QvDbMTextPtr(mtext);
}

// ---- exploded attributes

namespace {

// The text an attribute explodes into takes a text's per-scale data for each of the
// attribute's (63 for data of another kind), and the mark that makes it annotative.
void copyScaleDataToText(const QvDbAttributeBase& attribute, QvDbText& text) {
  const QvDbContextDataManager* from = attribute.impl()->contextDataManager();
  const QvDbContextDataSet* set = from != nullptr ? from->findSet(QvString(kQvAnnotationScalesCollection)) : nullptr;
  const QvSmartPtr<QvDbTextScaleDataPE> scaleData = qvTextScaleDataPE(&text);
  QvDbContextDataManager* to = text.impl()->contextDataManager();
  // Returning here also skips the annotative mark, so a text without copied scale data isn't
  // marked annotative by this function.
  if (set == nullptr || set->entries().empty() || !scaleData || to == nullptr) return;
  QvDbContextDataSet* target = to->findSet(set->collectionName());
  if (target == nullptr) {
    to->addSet(std::make_unique<QvDbContextDataSet>(set->collectionName()));
    // Looked up again because the manager now owns the new set.
    target = to->findSet(set->collectionName());
  }
  for (const auto& [identifier, entry] : set->entries()) {
    const QvDbObjectPtr data = scaleData->singleLineData(entry.data.get());
    if (!data) qvRaise(eQvNotThatKindOfClass);
    target->addContextData(data.get());
  }
  if (const QvResBufPtr mark = attribute.xData(QvString(kQvAnnotativeApplication))) text.setXData(mark.get());
}

}  // namespace

// A multiline attribute yields a duplicate of its embedded text, any other a new single-line text
// with the scale data copied over. An entity that isn't an attribute or definition raises.
QvDbEntityPtr qvTextOfAttribute(const QvDbEntity& entity) {
  const auto* attribute = dynamic_cast<const QvDbAttributeBase*>(&entity);
  if (attribute == nullptr) qvRaise(eQvNotThatKindOfClass);
  attribute->requireReadAccess();
  const QvDbAttributeImpl& source = *attribute->attributeImpl();
  QvDbEntityPtr made;
  if (source.embeddedMText) {
    made = QvDbEntityPtr::cast(source.embeddedMText->duplicate().get());
    if (!made) qvRaise(eQvNotThatKindOfClass);
  } else {
    QvDbTextPtr text = QvDbText::newInstance();
    text->textImpl()->takeTextFrom(source);
    copyScaleDataToText(*attribute, *text);
    made = QvDbEntityPtr(text.get());
  }
  made->copyPropertiesFrom(attribute, true);
  // The result has no attribute flags, so the invisible flag is carried over as the entity's own
  // visibility.
  if ((source.flags & QvDbAttributeImpl::kInvisible) != 0) made->assignVisibility(1, true);
  return made;
}
