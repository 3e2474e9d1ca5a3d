// The object context protocol: how the kit asks any database object about its context data
// (does it know a collection, does it hold data for a context), and attaches, detaches or makes
// default the data of one context. Objects of kinds that keep no context data answer through
// the default extension; the annotative kinds through QvDbObjectContextPE, which works on the
// entity's context data manager and leaves to each kind what data it makes for a context.
#pragma once

#include "kit/db/core/object/object_context_data.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbObject;

class QvDbObjectContextInterface : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextInterface)

  virtual bool knowsCollection(const QvDbObject* object, const QvString& collectionName) const = 0;
  virtual bool holdsContext(const QvDbObject* object, const QvDbObjectContext& context) const = 0;
  virtual QvResultCode attachContext(QvDbObject* object, const QvDbObjectContext& context) const = 0;
  virtual QvResultCode detachContext(QvDbObject* object, const QvDbObjectContext& context) const = 0;
};

// Kinds without context data: they know no collection, hold no context and refuse to attach or
// detach one (4).
class QvDbObjectContextDefaultPE : public QvDbObjectContextInterface {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextDefaultPE)

  static QvRxObject* constructInstance();
  bool knowsCollection(const QvDbObject*, const QvString&) const override { return false; }
  bool holdsContext(const QvDbObject*, const QvDbObjectContext&) const override { return false; }
  QvResultCode attachContext(QvDbObject*, const QvDbObjectContext&) const override { return eQvNotApplicable; }
  QvResultCode detachContext(QvDbObject*, const QvDbObjectContext&) const override { return eQvNotApplicable; }
};

// The annotative kinds. The set of a context is the manager's set of the context's collection;
// an object without a manager knows nothing, holds nothing and answers 3 to every change.
class QvDbObjectContextPE : public QvDbObjectContextInterface {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextPE)

  bool knowsCollection(const QvDbObject* object, const QvString& collectionName) const override;
  bool holdsContext(const QvDbObject* object, const QvDbObjectContext& context) const override;
  // Makes the set when missing, then new data for the context (the first data of a set becomes
  // its default). A kind that makes no data for the context answers 4 and adds nothing.
  QvResultCode attachContext(QvDbObject* object, const QvDbObjectContext& context) const override;
  // 26 when the set holds no data for the context; a removed default passes to the first left.
  QvResultCode detachContext(QvDbObject* object, const QvDbObjectContext& context) const override;
  // Every entry of the set becomes default when its context is the given one (nothing changes
  // when the set has no data for it); 0.
  virtual QvResultCode makeContextDefault(QvDbObject* object, const QvDbObjectContext& context) const;
  virtual QvDbObjectContextDataPtr defaultDataOfCollection(const QvDbObject* object,
                                                           const QvString& collectionName) const;
  // New data of the kind for context taken from the object's current state (not added to any
  // set); null when the kind keeps none for the context's collection.
  virtual QvDbObjectContextDataPtr newDataForContext(QvDbObject* object, const QvDbObjectContext& context) const = 0;
  virtual QvDbObjectContextDataPtr dataForContext(const QvDbObject* object, const QvDbObjectContext& context) const;

 protected:
  // The common form of newDataForContext: an instance of dataClass (254 when it is not
  // registered, 63 when it makes no context data) given the context and copied from object.
  static QvDbObjectContextDataPtr newDataOfClass(const QvRxClass* dataClass, QvDbObject* object,
                                                 const QvDbObjectContext& context);
};

// The object's context extension (the default one for kinds without their own); null before
// the database module attached them.
QvSmartPtr<QvDbObjectContextInterface> qvObjectContextInterface(const QvDbObject* object);
