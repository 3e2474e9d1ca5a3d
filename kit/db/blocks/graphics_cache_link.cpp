/*
 * Keeps a graphics model in step with a database by turning the database's notices into calls on
 * the model, each with the object's owner opened for read. A modified object that has no cache
 * node is passed over, unless it is a layer, whose change is spread to the cached entities it
 * affects. The link also teaches the model to open drawables by id, and takes that back when the
 * database goes.
 */
#include "kit/db/blocks/graphics_cache_link.h"

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/raise.h"

namespace {

// An owner that is null or does not open gives a null pointer, which the notices pass on to the
// model as it is.
QvDbObjectPtr ownerOf(const QvDbObject& object) {
  QvDbObjectPtr owner;
  const QvDbObjectId id = object.ownerId();
  if (id.isNull() || id.openObjectWithResult(owner, kQvDbForRead, false) != 0) return QvDbObjectPtr();
  return owner;
}

}  // namespace

void QvDbGsModelLink::layerChanged(const QvDbObjectId& layer) {
  QvDbObjectPtr opened;
  if (database_ == nullptr || database_->blockTableId().openObjectWithResult(opened, kQvDbForRead, false) != 0) return;
  const QvDbSymbolTablePtr blocks = QvDbSymbolTablePtr::cast(opened.get());
  if (!blocks) return;
  for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
    QvDbObjectPtr record;
    if (it->getRecordId().openObjectWithResult(record, kQvDbForRead, false) != 0) continue;
    QvGsNode* node = record->graphicsCache();
    // Blocks that were never cached, or are cached by another model, have nothing to draw again
    // here. The container test is also what makes the cast below valid.
    if (node == nullptr || node->model() != model_.get() || !node->isContainer()) continue;
    auto* container = static_cast<QvGsContainerNode*>(node);
    for (QvGsEntityNode* child : container->children()) {
      QvDbObjectPtr object;
      if (child->drawableId() == nullptr ||
          QvDbObjectId(child->drawableId()).openObjectWithResult(object, kQvDbForRead, false) != 0) {
        // What cannot be read now is drawn anew rather than trusted.
        child->invalidate(container, nullptr, 0);
        continue;
      }
      const QvDbEntityPtr entity = QvDbEntityPtr::cast(object.get());
      if (!entity) continue;
      // A reference draws its block's entities, whatever layers those are on.
      if (entity->layerId() == layer || QvDbBlockReferencePtr::cast(entity.get()))
        model_->onModified(*entity, record.get());
    }
  }
}

QvDbGsModelLink::QvDbGsModelLink(QvDbDatabase* database, QvGsModel* model) : database_(database), model_(model) {
  if (database == nullptr || model == nullptr) qvRaise(eQvInvalidInput);
  // The holder keeps the object referenced after the local pointer goes, so the raw pointer
  // returned is good only as long as the holder has it.
  model->setDrawableOpener([](QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) -> QvGiDrawable* {
    QvDbObjectPtr object;
    if (id == nullptr || QvDbObjectId(id).openObjectWithResult(object, kQvDbForRead, false) != 0) return nullptr;
    holder = QvSmartPtr<QvGiDrawable>(object.get());
    return holder.get();
  });
  // Registered last: a constructor that throws runs no destructor, so an earlier registration
  // would leave the database with a dangling reactor.
  database->addReactor(this);
}

QvDbGsModelLink::~QvDbGsModelLink() { unlink(); }

void QvDbGsModelLink::unlink() {
  if (database_ == nullptr) return;
  QvDbDatabase* database = database_;
  // Cleared before the call, so that a second unlink, such as the destructor's after the database
  // has gone, returns at once and never touches the old pointer.
  database_ = nullptr;
  database->removeReactor(this);
}

void QvDbGsModelLink::databaseDestroying(QvDbDatabase*) {
  // Nothing of the database opens any more: the model's nodes let their drawables go unopened.
  model_->setDrawableOpener({});
  unlink();
}

void QvDbGsModelLink::addNotice(const QvDbDatabase*, const QvDbObject* object) {
  if (object == nullptr) return;
  const QvDbObjectPtr owner = ownerOf(*object);
  model_->onAdded(*object, owner.get());
}

void QvDbGsModelLink::modifyNotice(const QvDbDatabase*, const QvDbObject* object) {
  if (object == nullptr) return;
  if (object->graphicsCache() == nullptr) {
    // A layer gives its entities their colour, lineweight and visibility: those on it are
    // drawn again, the others keep what they recorded.
    if (QvDbLayerTableRecordPtr::cast(object)) layerChanged(object->objectId());
    return;
  }
  const QvDbObjectPtr owner = ownerOf(*object);
  model_->onModified(*object, owner.get());
}

void QvDbGsModelLink::eraseNotice(const QvDbDatabase*, const QvDbObject* object, bool erasing) {
  if (object == nullptr) return;
  const QvDbObjectPtr owner = ownerOf(*object);
  if (erasing) {
    model_->onErased(*object, owner.get());
    return;
  }
  // An erase that is undone adds the object again with insert kind 1. The kind stays set in the
  // model, so it goes back to 0 on both ways out, or later plain additions would run with 1.
  model_->setInsertKind(1);
  try {
    model_->onAdded(*object, owner.get());
  } catch (...) {
    model_->setInsertKind(0);
    throw;
  }
  model_->setInsertKind(0);
}

QvDbGsModelLinkPtr qvLinkGsModel(QvDbDatabase* database, QvGsModel* model) {
  return QvDbGsModelLinkPtr::adopt(new QvRxObjectImpl<QvDbGsModelLink>(database, model));
}
