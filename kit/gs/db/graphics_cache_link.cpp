/*
 * Passes changes in a database on to a graphics cache model. The constructor gives the model a way
 * to open drawables by id and then starts listening; the notices look up the changed object's
 * owner and hand both over. When the database goes, the opener is taken away before the link
 * leaves.
 */
#include "kit/gs/db/graphics_cache_link.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/raise.h"

namespace {

QvDbObjectPtr ownerOf(const QvDbObject& object) {
  QvDbObjectPtr owner;
  const QvDbObjectId id = object.ownerId();
  // Null stands for no owner as well as for an owner that does not open.
  if (id.isNull() || id.openObjectWithResult(owner, kQvDbForRead, false) != 0) return QvDbObjectPtr();
  return owner;
}

}  // namespace

QvDbGsModelLink::QvDbGsModelLink(QvDbDatabase* database, QvGsModel* model) : database_(database), model_(model) {
  if (database == nullptr || model == nullptr) qvRaise(eQvInvalidInput);
  model->setDrawableOpener([](QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) -> QvGiDrawable* {
    QvDbObjectPtr object;
    if (id == nullptr || QvDbObjectId(id).openObjectWithResult(object, kQvDbForRead, false) != 0) return nullptr;
    // The holder keeps the object open while the plain pointer is in use.
    holder = QvSmartPtr<QvGiDrawable>(object.get());
    return holder.get();
  });
  database->addReactor(this);
}

QvDbGsModelLink::~QvDbGsModelLink() { unlink(); }

void QvDbGsModelLink::unlink() {
  if (database_ == nullptr) return;
  QvDbDatabase* database = database_;
  // Cleared first, so the destructor's call after databaseDestroying finds nothing left to do.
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
  // An object without node goes on without its owner: the model tells whether it keeps a
  // node of it all the same (a layer whose link another model's node took).
  if (object->graphicsCache() == nullptr) {
    model_->onModified(*object, nullptr);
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
  // An entity brought back goes in with kind 1. The kind returns to 0 on a raise as well, since
  // addNotice sets none of its own.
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
