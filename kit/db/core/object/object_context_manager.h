// Object contexts: the views in which an annotative object can look different (the annotation
// scales of a drawing and their views). The kit speaks about contexts through the three
// interfaces below without knowing what a context is; every database holds one manager that
// finds a collection of contexts by its name.
#pragma once

#include <cstdint>
#include <map>

#include "kit/rx/dictionary_key_order.h"

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbObject;

// The collection every annotation scale belongs to, and that of the annotation-scale views.
inline constexpr char16_t kQvAnnotationScalesCollection[] = u"ACDB_ANNOTATIONSCALES";
inline constexpr char16_t kQvAnnotationScaleViewsCollection[] = u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION";

// One context: a name, an identifier unique within its collection (for an annotation scale the
// value of its scale object's id; 0 for a context bound to nothing) and its collection's name.
// Contexts are transient: collections make new ones on request, compared by identifier only.
class QvDbObjectContext : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContext)

  virtual QvString getName() const = 0;
  virtual QvResultCode setName(const QvString& name) = 0;
  virtual std::uintptr_t uniqueIdentifier() const = 0;
  virtual QvString collectionName() const = 0;
  // The factor a scale context stands for (paper over drawing units); a context of another kind
  // has none: eQvNotApplicable, out not written.
  virtual QvResultCode scale(double& out) const;
};
using QvDbObjectContextPtr = QvSmartPtr<QvDbObjectContext>;

// A walk over the contexts of a collection; context() answers a new context for the current
// entry, null once done().
class QvDbObjectContextCollectionIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextCollectionIterator)

  virtual void* reservedQuery(void* argument) const = 0;
  virtual QvResultCode next() = 0;
  virtual bool done() const = 0;
  virtual QvDbObjectContextPtr context() const = 0;
};
using QvDbObjectContextCollectionIteratorPtr = QvSmartPtr<QvDbObjectContextCollectionIterator>;

// A named set of contexts of one kind with a current context. Bad input is answered by result
// code (5 for a null or nameless context, 26 for a name the collection lacks), never thrown.
class QvDbObjectContextCollection : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextCollection)

  virtual QvString name() const = 0;
  // The context in force for requester (which must be open for read when it is asked).
  virtual QvDbObjectContextPtr currentContext(const QvDbObject* requester) const = 0;
  virtual QvResultCode setCurrentContext(const QvDbObjectContext* context) = 0;
  virtual QvResultCode addContext(const QvDbObjectContext* context) = 0;
  virtual QvResultCode removeContext(const QvString& name) = 0;
  virtual QvResultCode reservedContextOperation(const QvDbObjectContext* context) = 0;
  virtual QvResultCode reservedOperation() = 0;
  virtual bool reservedFlag() const = 0;
  virtual QvDbObjectContextPtr contextById(std::uintptr_t identifier) const = 0;
  virtual QvDbObjectContextPtr contextByName(const QvString& name) const = 0;
  virtual bool hasContext(const QvString& name) const = 0;
  virtual QvDbObjectContextCollectionIteratorPtr newIterator() const = 0;
  // Binds the collection to the database that made it (not held); the database calls it once.
  virtual void bindDatabase(QvDbDatabase* database) = 0;
};
using QvDbObjectContextCollectionPtr = QvSmartPtr<QvDbObjectContextCollection>;

class QvDbObjectContextManager : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextManager)

  // A new manager holding one reference (the descriptor's creation function).
  static QvRxObject* constructInstance();
  // Keeps collection (held) under name: 5 for an empty name or a null collection; a name
  // already registered keeps its first collection (0).
  QvResultCode registerContextCollection(const QvString& name, QvDbObjectContextCollection* collection);
  // The collection registered under name (names compare case-sensitively), not referenced; null
  // for none.
  QvDbObjectContextCollection* collectionByName(const QvString& name) const;

 private:
  std::map<QvString, QvDbObjectContextCollectionPtr, QvKeyLess> collections_;
};

using QvDbObjectContextManagerPtr = QvSmartPtr<QvDbObjectContextManager>;
