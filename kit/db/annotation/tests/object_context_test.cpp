// Annotation scale contexts, the two scale collections and their iterators, and the context
// manager's registry.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_collection.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Exercises annotation scale contexts in two states: unbound ones that answer from their own
// fields, and bound ones that answer from a scale object in the database's scale list. Both
// collections are reached through the database's context manager and read that same list, so a
// scale added through one test step shows up in later lookups, counts and iterations. The fixture
// builds unbound contexts as input and opens the scale object behind a listed name for checking.
// The expected counts, keys and positions depend on the 33 scales the list starts with.
class ObjectContextTest : public ObjectTest {
 protected:
  QvDbObjectContextCollection* collection(const char16_t* name = kQvAnnotationScalesCollection) {
    return database_->objectContextManager()->collectionByName(name);
  }
  // Makes a context with no scale object behind it. Pass positive units: the setters' status is
  // dropped here, and a refused value would leave the default of 1 in place.
  static QvDbAnnotationScalePtr unbound(const QvString& name, double paper = 1, double drawing = 1) {
    QvDbAnnotationScalePtr context = QvDbAnnotationScale::newInstance();
    context->setName(name);
    context->setPaperUnits(paper);
    context->setDrawingUnits(drawing);
    return context;
  }
  // Goes from name to context to scale object, so a test can check what is stored in the database
  // rather than what the context answers. An unlisted name gives a null pointer.
  QvDbScalePtr listed(const QvString& name) {
    const QvDbAnnotationScalePtr context(collection()->contextByName(name));
    if (!context) return QvDbScalePtr();
    return QvDbScalePtr(context->scaleId().safeOpenObject(kQvDbForRead));
  }
};

TEST_F(ObjectContextTest, ANewContextHoldsItsOwnValuesAndRefusesNonPositiveUnits) {
  QvDbAnnotationScalePtr context = QvDbAnnotationScale::newInstance();
  double ratio = 0;
  EXPECT_EQ(context->getName(), u"");
  EXPECT_EQ(context->scale(ratio), eQvOk);
  EXPECT_EQ(ratio, 1.0);
  EXPECT_TRUE(context->flag70());
  EXPECT_EQ(context->uniqueIdentifier(), 0u);
  EXPECT_EQ(context->collectionName(), u"ACDB_ANNOTATIONSCALES");
  // NaN is in the list because every ordered comparison with it is false, so a plain "<= 0" test
  // would let it through.
  for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(context->setPaperUnits(bad), eQvInvalidInput) << bad;
    EXPECT_EQ(context->setDrawingUnits(bad), eQvInvalidInput) << bad;
  }
  EXPECT_EQ(context->paperUnits(), 1.0);
  // A tiny positive value passes the setter; the error appears only when the ratio is asked for,
  // since 1 / 1e-11 is 1e11.
  EXPECT_EQ(context->setDrawingUnits(1e-11), eQvOk);
  // Differs from the default ratio of 1, so a write on the failing path would be noticed.
  ratio = 7;
  EXPECT_EQ(context->scale(ratio), eQvArithmeticOverflow);
  EXPECT_EQ(ratio, 7.0) << "the answer is not written";
}

TEST_F(ObjectContextTest, ABoundContextAnswersItsScaleObject) {
  const QvDbAnnotationScalePtr bound(collection()->contextByName(u"1:50"));
  ASSERT_TRUE(bound);
  double ratio = 0;
  EXPECT_EQ(bound->scale(ratio), eQvOk);
  // Paper units over drawing units: 1 / 50 = 0.02.
  EXPECT_DOUBLE_EQ(ratio, 0.02);
  // Setters on a bound context succeed but store into its own fields, which stay hidden while the
  // scale object answers. They surface at the end of this test, after the erase.
  EXPECT_EQ(bound->setName(u"other"), eQvOk);
  EXPECT_EQ(bound->getName(), u"1:50");
  EXPECT_EQ(bound->setDrawingUnits(3), eQvOk);
  EXPECT_EQ(bound->drawingUnits(), 50.0) << "the scale object is not changed";

  QvDbAnnotationScalePtr copy = QvDbAnnotationScale::newInstance();
  // Copying from a bound context carries the binding over, hence the equal identifiers. Copying
  // from a scale object, as below, takes only its values and leaves the copy unbound with
  // identifier 0.
  copy->assignFrom(bound.get());
  EXPECT_EQ(copy->uniqueIdentifier(), bound->uniqueIdentifier());
  const QvDbScalePtr scale = listed(u"1:50");
  copy->assignFrom(scale.get());
  EXPECT_EQ(copy->uniqueIdentifier(), 0u);
  EXPECT_EQ(copy->getName(), u"1:50");
  EXPECT_EQ(copy->drawingUnits(), 50.0);

  // Binding is not cached: once the scale is erased the context answers its own values.
  QvDbScalePtr(bound->scaleId().safeOpenObject(kQvDbForWrite))->erase();
  EXPECT_EQ(bound->getName(), u"other");
  EXPECT_EQ(bound->drawingUnits(), 3.0);
}

TEST_F(ObjectContextTest, TheCollectionsPresentTheScaleList) {
  QvDbObjectContextCollection* scales = collection();
  ASSERT_NE(scales, nullptr);
  EXPECT_EQ(scales->name(), u"ACDB_ANNOTATIONSCALES");
  EXPECT_TRUE(scales->hasContext(u"1:100"));
  EXPECT_FALSE(scales->hasContext(u"1:3"));

  // Only a listed scale can become current; the same call succeeds further down, once 1:3 has been
  // added.
  EXPECT_EQ(scales->setCurrentContext(unbound(u"1:3").get()), eQvKeyNotFound);
  EXPECT_EQ(scales->addContext(unbound(u"1:3", 1, 3).get()), eQvOk);
  const QvDbDictionaryPtr list(database_->scaleListDictionaryId().safeOpenObject(kQvDbForRead));
  // The new key comes from the entry count before the add: 33 entries give "D3", tens as the
  // letter and units as the digit.
  EXPECT_EQ(list->nameOf(QvDbAnnotationScalePtr(scales->contextByName(u"1:3"))->scaleId()), u"D3");
  EXPECT_FALSE(listed(u"1:3")->flag70());
  EXPECT_FALSE(listed(u"1:3")->isUnitScale());
  // Adding a name already listed reports success and changes nothing. The count is therefore 33 +
  // 1 = 34 after three adds, and 1:50 keeps 50 drawing units, not 7.
  EXPECT_EQ(scales->addContext(unbound(u"1:3", 1, 3).get()), eQvOk);
  EXPECT_EQ(scales->addContext(unbound(u"1:50", 1, 7).get()), eQvOk);
  EXPECT_EQ(list->entryCount(), 34);
  EXPECT_EQ(listed(u"1:50")->drawingUnits(), 50.0);

  // The argument is unbound and serves only to name the scale; what comes back as current is bound
  // to the listed one, with a nonzero identifier.
  EXPECT_EQ(scales->setCurrentContext(unbound(u"1:3").get()), eQvOk);
  const QvDbObjectContextPtr current = scales->currentContext(nullptr);
  EXPECT_EQ(current->uniqueIdentifier(), scales->contextByName(u"1:3")->uniqueIdentifier());
  EXPECT_NE(current->uniqueIdentifier(), 0u);

  EXPECT_EQ(scales->removeContext(u"1:3"), eQvOk);
  EXPECT_FALSE(scales->currentContext(nullptr)) << "the removed current context is forgotten";
  EXPECT_EQ(scales->removeContext(u"1:100"), eQvOk);
  EXPECT_EQ(scales->removeContext(u"1:100"), eQvKeyNotFound);

  // After removals the entry count names a key in use ("D2"): that scale keeps its place.
  EXPECT_EQ(scales->addContext(unbound(u"Detail").get()), eQvOk);
  // This is the scale under "D2". With 1:3 and 1:100 gone the count is 32, which would yield that
  // same key, so the add has to pick another one.
  EXPECT_TRUE(scales->hasContext(u"1'-0\" = 1'-0\""));
  EXPECT_TRUE(scales->hasContext(u"Detail"));
  // Context names are case-sensitive.
  EXPECT_FALSE(scales->hasContext(u"DETAIL"));
}

TEST_F(ObjectContextTest, BadContextsAreAnsweredByCode) {
  QvDbObjectContextCollection* scales = collection();
  QvDbObjectContextCollection* views = collection(kQvAnnotationScaleViewsCollection);
  EXPECT_EQ(scales->setCurrentContext(nullptr), eQvInvalidInput);
  EXPECT_EQ(scales->setCurrentContext(unbound(u"").get()), eQvInvalidInput);
  EXPECT_EQ(scales->addContext(nullptr), eQvInvalidInput);
  EXPECT_EQ(scales->addContext(unbound(u"").get()), eQvInvalidInput);
  EXPECT_EQ(views->addContext(unbound(u"1:7").get()), eQvInvalidInput) << "views take views only";
  QvSmartPtr<QvDbAnnotationScaleView> view = QvDbAnnotationScaleView::newInstance();
  view->setName(u"1:7");
  EXPECT_EQ(scales->addContext(view.get()), eQvOk) << "the scales take views too";
  EXPECT_EQ(scales->reservedOperation(), eQvNotImplementedYet);
  EXPECT_TRUE(scales->reservedFlag());
  EXPECT_FALSE(scales->contextById(0));
}

TEST_F(ObjectContextTest, IteratorsWalkTheListInEntryOrder) {
  // Both collections iterate as plain annotation scales, even the views collection, whose lookup
  // by name returns a view instead.
  for (const char16_t* name : {kQvAnnotationScalesCollection, kQvAnnotationScaleViewsCollection}) {
    QvDbObjectContextCollectionIteratorPtr it = collection(name)->newIterator();
    std::vector<QvString> names;
    for (; !it->done(); it->next()) {
      const QvDbObjectContextPtr context = it->context();
      EXPECT_EQ(context->runtimeClass(), QvDbAnnotationScale::staticClass());
      names.push_back(context->getName());
    }
    // Fatal on mismatch, because the checks below index into the vector.
    ASSERT_EQ(names.size(), 33u);
    EXPECT_EQ(names[0], u"1:1");
    EXPECT_EQ(names[1], u"1:2");
    // Sorting by name would put this before "1:1", as '/' precedes ':', so position 17 shows that
    // entry order is used.
    EXPECT_EQ(names[17], u"1/128\" = 1'-0\"");
    // A finished iterator answers null.
    EXPECT_FALSE(it->context());
  }
  QvDbObjectContextCollection* views = collection(kQvAnnotationScaleViewsCollection);
  EXPECT_EQ(views->name(), u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION");
  const QvDbObjectContextPtr view = views->contextByName(u"1:2");
  EXPECT_EQ(view->runtimeClass(), QvDbAnnotationScaleView::staticClass());
  EXPECT_EQ(view->collectionName(), u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION");
  // A view converts to an annotation scale pointer to the same object, which is why the scales
  // collection can accept one.
  EXPECT_EQ(QvDbAnnotationScalePtr(view.get()).get(), view.get());
}

TEST_F(ObjectContextTest, TheManagerKeepsTheFirstCollectionOfAName) {
  QvDbObjectContextManagerPtr manager = QvDbObjectContextManager::newInstance();
  QvSmartPtr<QvDbAnnotationScaleCollection> first = QvDbAnnotationScaleCollection::newInstance();
  QvSmartPtr<QvDbAnnotationScaleCollection> second = QvDbAnnotationScaleCollection::newInstance();
  EXPECT_EQ(manager->collectionByName(u"Later"), nullptr);
  EXPECT_EQ(manager->registerContextCollection(u"Later", first.get()), eQvOk);
  EXPECT_EQ(manager->collectionByName(u"Later"), first.get()) << "a lookup before registering blocks nothing";
  // A second registration under a taken name also reports success, so the status does not tell
  // whether the collection was stored; only the lookup does.
  EXPECT_EQ(manager->registerContextCollection(u"Later", second.get()), eQvOk);
  EXPECT_EQ(manager->collectionByName(u"Later"), first.get());
  EXPECT_EQ(manager->collectionByName(u"LATER"), nullptr);
  EXPECT_EQ(manager->registerContextCollection(u"", first.get()), eQvInvalidInput);
  EXPECT_EQ(manager->registerContextCollection(u"Other", nullptr), eQvInvalidInput);
  // A refused registration leaves no entry behind.
  EXPECT_EQ(manager->collectionByName(u"Other"), nullptr);
}

}  // namespace
