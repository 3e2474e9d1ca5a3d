#include "kit/gs/device_properties.h"

#include "kit/rx/raise.h"

QvSmartPtr<QvRxVariant> QvRxVariant::newBool(bool value) {
  auto variant = QvSmartPtr<QvRxVariant>::adopt(new QvRxObjectImpl<QvRxVariant>());
  variant->setBool(value);
  return variant;
}

QvSmartPtr<QvRxVariant> QvRxVariant::newInt32(std::int32_t value) {
  auto variant = QvSmartPtr<QvRxVariant>::adopt(new QvRxObjectImpl<QvRxVariant>());
  variant->setInt32(value);
  return variant;
}

const QvRxVariant& QvRxVariant::of(const QvRxObject* value) {
  const auto* variant = dynamic_cast<const QvRxVariant*>(value);
  if (variant == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *variant;
}

// ---- The dictionary face ------------------------------------------------------------------

namespace {

class PropertyIterator : public QvRxDictionaryIterator {
 public:
  PropertyIterator(QvRxDispatchDictionary* owner, QvRxDictionaryIteratorPtr inner)
      : owner_(owner), inner_(std::move(inner)) {}
  bool done() const override { return inner_->done(); }
  bool next() override { return inner_->next(); }
  QvRxObjectPtr object() const override { return owner_->itemAtIndex(inner_->entryIndex()); }
  QvString key() const override { return owner_->nameAtIndex(inner_->entryIndex()); }
  std::int32_t entryIndex() const override { return inner_->entryIndex(); }

 private:
  QvSmartPtr<QvRxDispatchDictionary> owner_;
  QvRxDictionaryIteratorPtr inner_;
};

}  // namespace

QvRxDictionary& QvRxDispatchDictionary::tableOf(QvRxDictionaryPtr& holder) {
  if (holder.isNull()) {
    holder = qvNewDictionary();
    fillPropertyDictionary(*holder);
  }
  return *holder;
}

QvRxPropDesc& QvRxDispatchDictionary::descriptorAt(std::int32_t index) const {
  const QvRxObjectPtr entry = table().itemAtIndex(index);
  auto* desc = dynamic_cast<QvRxPropDesc*>(entry.get());
  if (desc == nullptr) qvRaiseInvalidIndex();
  return *desc;  // the table keeps it
}

QvRxObjectPtr QvRxDispatchDictionary::itemAtIndex(std::int32_t index) const {
  return descriptorAt(index).readValue(*const_cast<QvRxDispatchDictionary*>(this));
}

QvRxObjectPtr QvRxDispatchDictionary::itemByName(const QvString& key) const {
  return itemAtIndex(table().indexOfName(key));
}

QvRxObjectPtr QvRxDispatchDictionary::replaceAtIndex(std::int32_t index, const QvRxObject* object) {
  if (std::uint32_t(index) >= std::uint32_t(table().itemCount())) qvRaise(eQvInvalidInput);
  QvRxPropDesc& desc = descriptorAt(index);
  QvRxObjectPtr old = desc.readValue(*this);
  desc.writeValue(*this, object);
  return old;
}

QvRxObjectPtr QvRxDispatchDictionary::setItem(const QvString& key, const QvRxObject* object,
                                              std::int32_t*) {
  return replaceAtIndex(table().indexOfName(key), object);
}

bool QvRxDispatchDictionary::renameAtIndex(std::int32_t, const QvString&) { qvRaise(eQvNotApplicable); }
QvRxObjectPtr QvRxDispatchDictionary::removeAtIndex(std::int32_t) { qvRaise(eQvNotApplicable); }
QvRxObjectPtr QvRxDispatchDictionary::removeByName(const QvString&) { qvRaise(eQvNotApplicable); }
bool QvRxDispatchDictionary::hasIndex(std::int32_t index) const { return table().hasIndex(index); }
bool QvRxDispatchDictionary::hasName(const QvString& key) const { return table().hasName(key); }
std::int32_t QvRxDispatchDictionary::indexOfName(const QvString& key) const { return table().indexOfName(key); }
QvString QvRxDispatchDictionary::nameAtIndex(std::int32_t index) const { return table().nameAtIndex(index); }
std::int32_t QvRxDispatchDictionary::itemCount() const { return table().itemCount(); }
bool QvRxDispatchDictionary::keysCaseSensitive() const { return table().keysCaseSensitive(); }

QvRxDictionaryIteratorPtr QvRxDispatchDictionary::newIterator(int kind) {
  return QvRxDictionaryIteratorPtr::adopt(
      new QvRxObjectImpl<PropertyIterator>(this, table().newIterator(kind)));
}

// ---- The common flags ---------------------------------------------------------------------

namespace {

template <bool QvCommonDeviceFlags::*Flag>
QvRxObjectPtr readFlag(QvCommonDeviceProps& props) {
  return QvRxVariant::newBool(props.commonFlags().*Flag);
}

template <bool QvCommonDeviceFlags::*Flag>
void writeFlag(QvCommonDeviceProps& props, const QvRxObject* value) {
  props.commonFlags().*Flag = QvRxVariant::of(value).getBool();
}

}  // namespace

void QvCommonDeviceProps::fillPropertyDictionary(QvRxDictionary& table) {
  using Flags = QvCommonDeviceFlags;
  qvAddPropDesc<QvCommonDeviceProps>(table, u"DoubleBufferEnabled", readFlag<&Flags::doubleBufferEnabled>,
                                     writeFlag<&Flags::doubleBufferEnabled>);
  qvAddPropDesc<QvCommonDeviceProps>(table, u"DrawSelection", readFlag<&Flags::drawSelection>,
                                     writeFlag<&Flags::drawSelection>);
  qvAddPropDesc<QvCommonDeviceProps>(table, u"DrawDragging", readFlag<&Flags::drawDragging>,
                                     writeFlag<&Flags::drawDragging>);
}
