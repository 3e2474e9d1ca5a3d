/*
 * Keeps an object's annotative state in its extended data record and its annotation scale set. The
 * writers fetch the record, or a chain of the application item alone, lead a RecordWalk along it
 * and then store the chain on the object; the readers count items from the head. Both sides
 * therefore share one layout: application, marker, opening brace, integer, annotative flag,
 * optional extra flag, closing brace. The free functions at the end find the extension by a cast
 * of the object.
 */
#include "kit/db/core/object/annotative_protocol.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbAnnotativeObjectPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbPaperOrientationPE, QvRxObject, nullptr)

namespace {

const char16_t kMarker[] = u"AnnotativeData";
const char16_t kOpen[] = u"{";
const char16_t kClose[] = u"}";

QvResBufPtr newText(int code, const char16_t* text) {
  QvResBufPtr made = QvResBuf::create(code);
  made->setString(QvString(text));
  return made;
}

bool isText(const QvResBuf* item, int code, const char16_t* text) {
  return item != nullptr && item->typeCode() == code && item->getString().compare(text) == 0;
}

bool isInt16(const QvResBuf* item) { return item != nullptr && item->typeCode() == kQvXDataInt16; }

// A walk along the record from its application item: each step takes the next item when it is
// the one expected, else puts a new one in its place (dropping what followed).
class RecordWalk {
 public:
  // The cursor rests on the last item accepted, so application must not be null, and the chain
  // must outlive the walk, which holds no reference of its own.
  explicit RecordWalk(QvResBuf* application) : cursor_(application) {}

  void text(int code, const char16_t* text) {
    if (isText(next(), code, text))
      moveOn();
    else
      replace(newText(code, text));
  }
  // The next 1070 when there is one (and when value is set, given it), else a new one of orNew.
  void int16(const std::int16_t* value, std::int16_t orNew) {
    if (!isInt16(next())) return replace(qvNewResBufInt16(kQvXDataInt16, orNew));
    moveOn();
    if (value != nullptr) cursor_->setInt16(*value);
  }
  // An optional 1070: taken when there.
  void optionalInt16() {
    // Stepping over an extra flag lets close() look for the brace behind it instead of putting one
    // in front.
    if (isInt16(next())) moveOn();
  }
  void close() {
    if (!isText(next(), kQvXDataControl, kClose)) cursor_->insertChain(newText(kQvXDataControl, kClose).get());
  }

 private:
  QvResBuf* next() const { return cursor_->next().get(); }
  void moveOn() { cursor_ = cursor_->next().get(); }
  // A new item has nothing after it, so once one step mismatches the later steps append too.
  // Setting the extra flag on a record ending 1, 0, } finds the brace where the integer belongs,
  // puts the integer there and lets close() add the brace again.
  void replace(const QvResBufPtr& item) { cursor_ = cursor_->setNext(item.get()); }

  QvResBuf* cursor_;
};

// The object's record, or a chain holding the application item alone.
QvResBufPtr recordOf(const QvDbObject* object) {
  QvResBufPtr chain = object->xData(kQvAnnotativeApplication);
  return chain ? chain : newText(kQvXDataAppName, kQvAnnotativeApplication);
}

// The item steps after the application item, or null.
const QvResBuf* itemAt(const QvResBufPtr& chain, int steps) {
  const QvResBuf* item = chain.get();
  // In application, marker, {, 1, 1, }, four steps reach the annotative flag and five the closing
  // brace, where an extra flag would otherwise stand.
  for (int step = 0; item != nullptr && step < steps; ++step) item = item->next().get();
  return item;
}

QvDbContextDataManager* managerOf(const QvDbObject* object) { return object->impl()->contextDataManager(); }

}  // namespace

void qvAddCurrentScaleData(QvDbObject* object, QvDbContextDataSet& set) {
  QvDbDatabase* database = object->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectContextPtr context = QvDbObjectContextPtr::cast(database->valueCANNOSCALE().get());
  if (!context) return;
  const QvSmartPtr<QvDbObjectContextInterface> extension = qvObjectContextInterface(object);
  const auto* kind = dynamic_cast<const QvDbObjectContextPE*>(extension.get());
  if (kind == nullptr)
    qvRaiseNotThatKindOfClass(extension ? extension->runtimeClass() : nullptr, QvDbObjectContextPE::staticClass());
  const QvDbObjectContextDataPtr data = kind->newDataForContext(object, *context);
  set.addContextData(data.get());
  set.setDefaultContext(context.get());
}

// Both places must agree: a flag of 1 with an empty set answers false, and so does a filled set
// whose record is missing or ends before the flag.
bool QvDbAnnotativeObjectPEImpl::isAnnotative(const QvDbObject* object) const {
  const QvDbContextDataManager* manager = managerOf(object);
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr || set->entries().empty()) return false;
  const QvResBufPtr chain = object->xData(kQvAnnotativeApplication);
  const QvResBuf* flag = itemAt(chain, 4);
  return flag != nullptr && flag->getInt16() == 1;
}

QvResultCode QvDbAnnotativeObjectPEImpl::setAnnotative(QvDbObject* object, bool annotative) const {
  QvDbContextDataManager* manager = managerOf(object);
  // Refused before anything is written, so the object stays unchanged.
  if (manager == nullptr) return eQvNotImplementedYet;
  // The set is made even when the state is being cleared, so that the reference taken below has
  // something to refer to.
  if (manager->findSet(kQvAnnotationScalesCollection) == nullptr)
    manager->addSet(std::make_unique<QvDbContextDataSet>(QvString(kQvAnnotationScalesCollection)));
  QvDbContextDataSet& set = *manager->findSet(kQvAnnotationScalesCollection);
  const QvResBufPtr chain = recordOf(object);
  RecordWalk walk(chain.get());
  const std::int16_t flag = annotative ? 1 : 0;
  walk.text(kQvXDataText, kMarker);
  walk.text(kQvXDataControl, kOpen);
  walk.int16(nullptr, 1);
  // The flag goes in twice: the pointer overwrites an integer already there, the value fills a new
  // one.
  walk.int16(&flag, flag);
  walk.optionalInt16();
  walk.close();
  // Registration comes before the write because setXData can raise eQvInvalidRegApp for an
  // unregistered application, the case setExtraFlag catches.
  if (QvDbDatabase* database = object->database()) database->registerApplication(kQvAnnotativeApplication);
  object->setXData(chain.get());
  if (annotative && set.entries().empty()) qvAddCurrentScaleData(object, set);
  if (!annotative) set.clear(true);
  return eQvOk;
}

QvResultCode QvDbAnnotativeObjectPEImpl::queryStateFlag(const QvDbObject*, bool& flag) const {
  flag = false;
  return eQvNotImplementedYet;
}

// Changes the record alone: unlike setAnnotative, it neither registers the application nor touches
// the scale set.
QvResultCode QvDbAnnotativeObjectPEImpl::setExtraFlag(QvDbObject* object, bool flag) const {
  const QvResBufPtr chain = recordOf(object);
  RecordWalk walk(chain.get());
  const std::int16_t value = flag ? 1 : 0;
  walk.text(kQvXDataText, kMarker);
  walk.text(kQvXDataControl, kOpen);
  walk.int16(nullptr, 1);
  walk.int16(nullptr, 1);
  walk.int16(&value, value);
  walk.close();
  try {
    object->setXData(chain.get());
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidRegApp) throw;  // an unregistered application leaves the object as it was
  }
  return eQvOk;
}

bool QvDbAnnotativeObjectPEImpl::extraFlag(const QvDbObject* object) const {
  const QvResBufPtr chain = object->xData(kQvAnnotativeApplication);
  const QvResBuf* item = itemAt(chain, 5);
  // The type test keeps a closing brace in this place from being read as a number.
  return isInt16(item) && item->getInt16() == 1;
}

QvDbAnnotativeObjectPEImpl& QvDbAnnotativeObjectPEImpl::instance() {
  static QvStaticRxObject<QvDbAnnotativeObjectPEImpl> generic;
  return generic;
}

QvDbAnnotativeObjectPE& qvAnnotativeObjectPE(const QvDbObject* object) {
  const QvRxClass* protocol = QvDbAnnotativeObjectPE::staticClass();
  if (object == nullptr || protocol == nullptr) qvRaise(eQvNotInitializedYet);
  const QvSmartPtr<QvDbAnnotativeObjectPE> found = QvSmartPtr<QvDbAnnotativeObjectPE>::cast(object);
  if (!found) qvRaiseNotThatKindOfClass(object->runtimeClass(), protocol);
  return *found;  // the extensions live as long as the program
}

// The quiet counterpart of qvAnnotativeObjectPE: a null object, an unregistered class and a
// missing extension give false where that one raises.
bool qvIsAnnotative(const QvDbObject* object) {
  if (object == nullptr || QvDbAnnotativeObjectPE::staticClass() == nullptr) return false;
  const QvSmartPtr<QvDbAnnotativeObjectPE> found = QvSmartPtr<QvDbAnnotativeObjectPE>::cast(object);
  return found && found->isAnnotative(object);
}
