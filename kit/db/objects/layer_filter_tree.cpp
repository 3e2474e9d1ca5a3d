/*
 * Implements the filters of the layer tree and the filing of their fields. Each filter object owns
 * one record, a plain or a group one chosen by its constructor, and the kind of that record
 * decides which rows of the shared table apply. Parents hold their nested filters by smart
 * pointer, while a child points back with a plain pointer. The manager creates a filter from its
 * stored class name, has it read its fields, then hangs it in the tree.
 */
#include "kit/db/objects/layer_filter_tree.h"

#include <algorithm>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/layer_table_record.h"

// The quoted class names matter to stored drawings: the manager writes a filter's class name ahead
// of its fields and looks the class up by it when loading.
QV_RX_DEFINE_MEMBERS_NAMED(QvLyLayerFilter, "AcLyLayerFilter", QvRxObject, QvLyLayerFilter::create, 0, 0, 0,
                           u"AcLyLayerFilter")
QV_RX_DEFINE_MEMBERS_NAMED(QvLyLayerGroup, "AcLyLayerGroup", QvLyLayerFilter, QvLyLayerGroup::create, 0, 0, 0,
                           u"AcLyLayerGroup")
QV_RX_DEFINE_MEMBERS(QvLyRootFilter, QvLyLayerFilter, QvLyRootFilter::create)
QV_RX_DEFINE_MEMBERS(QvLyInUseFilter, QvLyLayerFilter, QvLyInUseFilter::create)

namespace {
bool nameAllowed(const QvString& name) { return name.findOneOf(u"$#*") < 0; }
}  // namespace

// Used when reading: a refused name is dropped without an error, so a new filter stays unnamed and
// its other fields still load.
void QvLyLayerFilterImpl::storeName(const QvString& text) {
  if (nameAllowed(text)) name = text;
}

namespace {

using Impl = QvLyLayerFilterImpl;
using Context = QvFieldContext<Impl>;

// Goes by the type of the record, not of the filter, because the rows see only the record.
bool isPlain(const Impl& impl) { return dynamic_cast<const QvLyGroupFilterImpl*>(&impl) == nullptr; }
bool isGroup(const Impl& impl) { return !isPlain(impl); }

void writeLayerIds(const Context& context, QvDbDxfFiler* filer, int group) {
  for (QvDbObjectId id : static_cast<const QvLyGroupFilterImpl&>(context.impl).layerIds) filer->writeObjectId(group, id);
}
// Called once per group, so each 330 appends one id and file order is kept; false leaves any other
// group to the remaining rows.
bool readLayerId(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  static_cast<QvLyGroupFilterImpl&>(context.impl).layerIds.push_back(filer->readObjectId());
  return true;
}
// The two null entries are the DWG functions: layer ids are filed in DXF form only.
constexpr QvFieldHand<Impl> kLayerIdsHand{nullptr, nullptr, writeLayerIds, readLayerId};

// The format mark: always written as 1, ignored when read.
QvFieldValue formatMark(Impl&) { return qvFieldValueOf(std::int32_t(1)); }
void ignoreFormatMark(Context&, QvFieldValue, const QvDbFiler*) {}

QV_FIELD_ROWS_BEGIN(QvLyLayerFilterImpl)
    {.member = "formatMark", .get = formatMark, .set = ignoreFormatMark, .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER_STORED(name, storeName), .type = QvFieldType::kText, .dxf = 300},
    {QV_MEMBER(expression), .present = isPlain, .type = QvFieldType::kText, .dxf = 301},
    {.member = "layerIds", .present = isGroup, .type = QvFieldType::kHand, .reference = kQvSoftPointerRef,
     .dxf = 330, .hand = kLayerIdsHand},
QV_FIELD_ROWS_END(kFilterRows)

}  // namespace

QvLyLayerFilter::QvLyLayerFilter() : impl_(new QvLyLayerFilterImpl) {}
// The record's virtual destructor lets this one delete free a group's record too.
QvLyLayerFilter::~QvLyLayerFilter() { delete impl_; }

QvRxObject* QvLyLayerFilter::create() { return QvRxObjectImpl<QvLyLayerFilter>::createObject().detach(); }

bool QvLyLayerFilter::setFilterName(const QvString& name) {
  if (!nameAllowed(name)) return false;
  impl_->name = name;
  return true;
}

// The filter must not be null. It is not taken out of a parent it already has; its back pointer
// simply moves to the newest one.
void QvLyLayerFilter::addNestedFilter(QvLyLayerFilter* filter) {
  impl_->nested.push_back(QvLyLayerFilterPtr(filter));
  filter->impl_->parent = this;
}

// Matches by address, not by name. Erasing drops the tree's hold, so a caller that still needs the
// filter must keep its own pointer.
void QvLyLayerFilter::removeNestedFilter(QvLyLayerFilter* filter) {
  auto& nested = impl_->nested;
  const auto found = std::find_if(nested.begin(), nested.end(), [&](const auto& held) { return held.get() == filter; });
  if (found != nested.end()) nested.erase(found);
}

bool QvLyLayerFilter::acceptsLayer(const QvDbLayerTableRecord*) const { return false; }

QvResultCode QvLyLayerFilter::setExpressionText(const QvString& text) {
  impl_->expression = text;
  return eQvOk;
}

// True only for the same record; two filters with equal names and expressions still differ.
bool QvLyLayerFilter::sharesImplementation(const QvLyLayerFilter* other) const {
  return other != nullptr && other->impl_ == impl_;
}

QvResultCode QvLyLayerFilter::readFields(QvDbDxfFiler* filer) {
  Context context{*impl_, nullptr, false};
  kFilterRows.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}

// A group named Walls with layers A and B gives 90 1, 300 Walls, 330 A, 330 B; a plain filter
// gives 301 in place of the 330s.
void QvLyLayerFilter::writeFields(QvDbDxfFiler* filer) const {
  kFilterRows.writeDxf(Context{*impl_, nullptr, false}, filer);
}

// Handing the base a group record is what makes the cast in groupImpl() valid.
QvLyLayerGroup::QvLyLayerGroup() : QvLyLayerFilter(new QvLyGroupFilterImpl) {}

QvRxObject* QvLyLayerGroup::create() { return QvRxObjectImpl<QvLyLayerGroup>::createObject().detach(); }

bool QvLyLayerGroup::acceptsLayer(const QvDbLayerTableRecord* layer) const {
  const auto& ids = groupImpl().layerIds;
  return layer != nullptr && std::find(ids.begin(), ids.end(), layer->objectId()) != ids.end();
}

QvResultCode QvLyLayerGroup::readFields(QvDbDxfFiler* filer) { return QvLyLayerFilter::readFields(filer); }

void QvLyLayerGroup::writeFields(QvDbDxfFiler* filer) const { QvLyLayerFilter::writeFields(filer); }

void QvLyLayerGroup::addLayerId(QvDbObjectId id) { groupImpl().layerIds.push_back(id); }

// With ids A, B, A, removing A leaves B, A, so the group still accepts layer A until a second
// call.
void QvLyLayerGroup::removeLayerId(QvDbObjectId id) {
  auto& ids = groupImpl().layerIds;
  if (const auto found = std::find(ids.begin(), ids.end(), id); found != ids.end()) ids.erase(found);
}

QvLyRootFilter::QvLyRootFilter() { impl_->name = u"All"; }

QvRxObject* QvLyRootFilter::create() { return QvRxObjectImpl<QvLyRootFilter>::createObject().detach(); }

bool QvLyRootFilter::acceptsLayer(const QvDbLayerTableRecord*) const { return true; }

QvLyInUseFilter::QvLyInUseFilter() { impl_->name = u"All Used Layers"; }

QvRxObject* QvLyInUseFilter::create() { return QvRxObjectImpl<QvLyInUseFilter>::createObject().detach(); }

bool QvLyInUseFilter::acceptsLayer(const QvDbLayerTableRecord* layer) const {
  return layer != nullptr && layer->isInUse();
}
