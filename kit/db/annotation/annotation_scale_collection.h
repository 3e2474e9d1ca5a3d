// The two context collections of every drawing: the annotation scales ("ACDB_ANNOTATIONSCALES")
// and their views ("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"). Both present the drawing's scale
// dictionary ("ACAD_SCALELIST") as contexts: they keep no list of their own, make a new context
// bound to a scale object whenever one is asked for, and cache only the current context. Every
// operation that reaches the scale dictionary makes it, with the default scales, in a drawing
// that has none; an "ACAD_SCALELIST" entry that is no dictionary throws 63.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/symtab/dictionary.h"

class QvDbDatabase;

// What both collections share; each names its contexts' class, its iterator's class and its
// own name.
class QvDbScaleCollectionBase : public QvDbObjectContextCollection {
 public:
  QvString name() const override;
  // The cached context; otherwise the drawing's CANNOSCALE (kept from then on), null for none.
  QvDbObjectContextPtr currentContext(const QvDbObject* requester) const override;
  // The scale of context's name becomes current (a new bound context): 5 for a null or nameless
  // context, 26 for a name the list lacks (cache unchanged).
  QvResultCode setCurrentContext(const QvDbObjectContext* context) override;
  // Adds a scale with context's name and units under the next free key ("A0" ... "D2", "D3"
  // ...). A name already listed: 0 and nothing changes. 5 for a null or nameless context or
  // one of a class the collection does not take.
  QvResultCode addContext(const QvDbObjectContext* context) override;
  // Removes the scale's entry (the object is not erased); forgets the current context of that
  // name. 26 when no scale has the name.
  QvResultCode removeContext(const QvString& name) override;
  QvResultCode reservedContextOperation(const QvDbObjectContext*) override;
  QvResultCode reservedOperation() override;
  bool reservedFlag() const override { return true; }
  // A new context bound to identifier taken as an object id; null when it holds no object.
  QvDbObjectContextPtr contextById(std::uintptr_t identifier) const override;
  // A new bound context for the first scale of the name (names compare case-sensitively).
  QvDbObjectContextPtr contextByName(const QvString& name) const override;
  bool hasContext(const QvString& name) const override;
  QvDbObjectContextCollectionIteratorPtr newIterator() const override;
  void bindDatabase(QvDbDatabase* database) override { database_ = database; }

 protected:
  virtual const QvRxClass* contextClass() const = 0;
  virtual const QvRxClass* iteratorClass() const = 0;
  virtual const char16_t* collectionKey() const = 0;

 private:
  QvDbObjectContextPtr newBoundContext(QvDbObjectId id) const;
  QvDbObjectId scaleListId() const;

  QvDbDatabase* database_ = nullptr;
  mutable QvDbObjectContextPtr current_;
};

class QvDbAnnotationScaleCollection : public QvDbScaleCollectionBase {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotationScaleCollection)
  static QvRxObject* constructInstance();

 protected:
  const QvRxClass* contextClass() const override;
  const QvRxClass* iteratorClass() const override;
  const char16_t* collectionKey() const override { return kQvAnnotationScalesCollection; }
};

class QvDbAnnotationScaleViewCollection : public QvDbScaleCollectionBase {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotationScaleViewCollection)
  static QvRxObject* constructInstance();

 protected:
  const QvRxClass* contextClass() const override;
  const QvRxClass* iteratorClass() const override;
  const char16_t* collectionKey() const override { return kQvAnnotationScaleViewsCollection; }
};

// A walk over the scale dictionary in entry order (erased entries passed over); each context
// is a new plain annotation scale bound to the entry.
class QvDbScaleCollectionIteratorBase : public QvDbObjectContextCollectionIterator {
 public:
  void* reservedQuery(void*) const override { return nullptr; }
  QvResultCode next() override;
  bool done() const override;
  // Null when done. An entry that is no scale: null from the annotation-scale iterator, 63
  // from the view iterator.
  QvDbObjectContextPtr context() const override;
  void start(QvSmartPtr<QvDbDictionaryIterator> entries);

 protected:
  virtual bool throwsOnOtherClass() const = 0;

 private:
  QvSmartPtr<QvDbDictionaryIterator> entries_;
};

class QvDbAnnotationScaleCollectionIterator : public QvDbScaleCollectionIteratorBase {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotationScaleCollectionIterator)
  static QvRxObject* constructInstance();

 protected:
  bool throwsOnOtherClass() const override { return false; }
};

class QvDbAnnotationScaleViewCollectionIterator : public QvDbScaleCollectionIteratorBase {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotationScaleViewCollectionIterator)
  static QvRxObject* constructInstance();

 protected:
  bool throwsOnOtherClass() const override { return true; }
};

// The key of the n-th scale of a scale list: "A0" ... "A9", "B0" ...
QvString qvScaleListKey(int n);
