// The entity interface: grip and snap operations handed to the class's grip-points extension
// (the moves falling back on moving the whole entity), the transform and sub-entity overrules,
// explodes into a block, the fixed answers of the interface's remaining slots, and the
// properties kept in dictionaries and extended data (named colours, material and plot style by
// name, the material mapper), the database defaults and the proxy graphics recording.
#include <cstring>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/entity_grip_points.h"
#include "kit/db/entities/entity_overrules.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/proxy_graphics_saver.h"
#include "kit/db/entities/sequence_end.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/named_color.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/plot_style_names.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/ge/plane.h"
#include "kit/gs/gs_cache.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"

namespace {

// Answers 100 plus the number of the extension operation asked, noting the entity it was given.
class LoggingGripPE : public QvDbGripPointsPE {
 public:
  // The numbers 1 to 10 given to note() are the same ones the grip test's table pairs with each
  // entity call, so a call routed to the wrong operation shows up as a wrong code. Apart from
  // operation 8, the output arrays are left untouched.
  QvResultCode gripPointsWithData(const QvDbEntity& e, QvArray<QvDbGripData>&, double, std::int32_t,
                                  const QvGeVector3d&, const QvGeTransform3d&, std::int32_t) override {
    return note(1, e);
  }
  QvResultCode gripPoints(const QvDbEntity& e, QvArray<QvGePoint3d>&) override { return note(2, e); }
  QvResultCode gripPointsAndModes(const QvDbEntity& e, QvArray<QvGePoint3d>&, QvArray<std::int32_t>&,
                                  QvArray<std::int32_t>&) override {
    return note(3, e);
  }
  QvResultCode moveGripPointsAt(QvDbEntity& e, const QvArray<std::int32_t>&, const QvGeVector3d&) override {
    return note(4, e);
  }
  QvResultCode stretchPoints(const QvDbEntity& e, QvArray<QvGePoint3d>&) override { return note(5, e); }
  QvResultCode moveStretchPointsAt(QvDbEntity& e, const QvArray<std::int32_t>&, const QvGeVector3d&) override {
    return note(6, e);
  }
  QvResultCode osnapPointsWithIds(const QvDbEntity& e, std::int32_t, std::int32_t, const QvGePoint3d&,
                                  const QvGePoint3d&, const QvGeTransform3d&, QvArray<QvGePoint3d>&,
                                  QvArray<std::int32_t>&) override {
    return note(7, e);
  }
  QvResultCode osnapPoints(const QvDbEntity& e, std::int32_t mode, std::int32_t, const QvGePoint3d& pick,
                           const QvGePoint3d&, const QvGeTransform3d&, QvArray<QvGePoint3d>& points) override {
    // The pick point goes into the caller's array so that a test can see output passing back
    // through the entity; the mode is noted to show that the arguments arrive in their places.
    points.append(pick);
    lastMode = mode;
    return note(8, e);
  }
  QvResultCode osnapPointsInserted(const QvDbEntity& e, std::int32_t, std::int32_t, const QvGePoint3d&,
                                   const QvGePoint3d&, const QvGeTransform3d&, const QvGeTransform3d&,
                                   QvArray<QvGePoint3d>&) override {
    return note(9, e);
  }
  QvResultCode subentityGripPoints(const QvDbEntity& e, const QvDbFullSubentPath&, QvArray<QvDbGripData>&, double,
                                   std::int32_t) override {
    return note(10, e);
  }

  // One pair for each call, in call order. The entity's address is kept only for comparing, so the
  // log does not keep the entity alive.
  std::vector<std::pair<int, const QvDbEntity*>> asked;
  std::int32_t lastMode = 0;

 private:
  // Every operation ends here, so the log and the answer agree: operation 4 is logged as 4 and
  // answers 104.
  QvResultCode note(int operation, const QvDbEntity& entity) {
    asked.emplace_back(operation, &entity);
    return QvResultCode(100 + operation);
  }
};

// Refuses to explode; copies go through as the entity makes them.
class NoExplode : public QvStaticRxObject<QvDbTransformOverrule> {
 public:
  // The piece array is left as it came, so a refused explode has nothing to append to a block.
  QvResultCode explode(const QvDbEntity&, QvArray<QvRxObjectPtr>&) override { return eQvNotApplicable; }
  QvResultCode transformedCopy(const QvDbEntity& entity, const QvGeTransform3d& matrix,
                               QvSmartPtr<QvDbEntity>& copy) override {
    // The count is what tells a copy made through this overrule from one made by the entity
    // directly, since the copy itself comes from the inherited version and looks the same.
    ++copies;
    return QvDbTransformOverrule::transformedCopy(entity, matrix, copy);
  }
  int copies = 0;
};

// Gives every entity the selection markers 7 and 9.
class TwoMarkers : public QvStaticRxObject<QvDbSubentityOverrule> {
 public:
  QvResultCode selectionMarkers(const QvDbEntity&, const QvDbFullSubentPath&, std::vector<std::int32_t>& markers) override {
    // The assignment replaces whatever the caller's vector held, so the result is exactly these
    // two markers.
    markers = {7, 9};
    return eQvOk;
  }
};

// Holds the two overrules as members because they are registered by address and have to outlive
// their registration. A test registers the one it needs and turns overruling on itself; TearDown
// undoes both.
class EntityInterfaceTest : public EntityTest {
 protected:
  void TearDown() override {
    // The overruling switch and the registrations belong to the process, not to the fixture, so a
    // test that left them set would change the tests after it. The removals come before the
    // members are destroyed, and they also run after tests that registered nothing.
    qvRxSetOverruling(false);
    qvRxRemoveOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kTransform, &noExplode_);
    qvRxRemoveOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kSubentity, &markers_);
    EntityTest::TearDown();
  }
  // Entities made this way belong to the fixture's database, unlike those taken straight from
  // newInstance(), which the tests use as entities without one.
  QvSmartPtr<QvDbLine> line(const QvGePoint3d& start, const QvGePoint3d& end) {
    QvSmartPtr<QvDbLine> made = make<QvDbLine>();
    made->assignStartPoint(start);
    made->assignEndPoint(end);
    return made;
  }
  // The record comes back open for write. In a call such as explodeIntoBlock(modelSpace().get(),
  // ...) the temporary pointer holds it until the whole expression has ended, so it stays valid
  // during the explode.
  QvSmartPtr<QvDbBlockTableRecord> modelSpace() {
    return QvSmartPtr<QvDbBlockTableRecord>(database_->modelSpaceId().openObject(kQvDbForWrite));
  }
  QvDbDictionaryPtr dictionary(QvDbObjectId id) { return QvDbDictionaryPtr(id.openObject(kQvDbForRead)); }
  NoExplode noExplode_;
  TwoMarkers markers_;
};

template <class Call>
QvResultCode thrownCode(Call call) {
  // Turns a thrown QvError into its code so that refusals can be compared like returned codes.
  // eQvOk means that nothing was thrown; an exception of another type passes through and fails the
  // test.
  try {
    call();
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

TEST_F(EntityInterfaceTest, GripAndSnapOperationsReachTheirExtensionOperationOrAnswerThree) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
  QvArray<QvGePoint3d> points;
  QvArray<std::int32_t> ids, modes;
  QvArray<QvDbGripData> grips;
  QvArray<std::int32_t> some;
  some.append(0);
  const QvGeTransform3d identity;
  const QvGePoint3d pick(1, 2, 3), last;
  const QvDbFullSubentPath path;
  using Call = std::function<QvResultCode()>;
  // The calls capture by reference and run twice, first without an extension and then with one, on
  // the same arrays. Numbers 4 and 6 are missing because the two moves do not answer
  // eQvNotImplementedYet without an extension; they are asked separately below.
  const std::vector<std::pair<Call, int>> rows = {
      {[&] { return entity->gripPeOperation6b(grips, 1.0, 5, {0, 0, 1}, identity, 0); }, 1},
      {[&] { return entity->gripPeOperation1(points); }, 2},
      {[&] { return entity->gripPeOperation3(points, modes, ids); }, 3},
      {[&] { return entity->gripPeOperation1b(points); }, 5},
      {[&] { return entity->gripPeOperation7(1, 0, pick, last, identity, points, ids); }, 7},
      {[&] { return entity->gripPeOperation6(1, 0, pick, last, identity, points); }, 8},
      {[&] { return entity->gripPeOperation7b(1, 0, pick, last, identity, identity, points); }, 9},
      {[&] { return entity->gripPeOperation4(path, grips, 1.0, 0); }, 10},
  };
  for (const auto& [call, number] : rows) EXPECT_EQ(call(), eQvNotImplementedYet) << number;
  EXPECT_EQ(points.length(), 0u);
  EXPECT_FALSE(qvQueryGripPointsPE(entity.get()));

  // The extension lives on the stack while the class holds its address, so it must be detached
  // before this function is left. The checks in between are EXPECTs, which do not return early;
  // the first ASSERT comes after the detaching.
  QvStaticRxObject<LoggingGripPE> extension;
  // Attached to QvDbEntity although the entity is a QvDbLine: the lookup has to find an extension
  // of a parent class.
  QvDbEntity::staticClass()->attachProtocolExtension(QvDbGripPointsPE::staticClass(), &extension);
  for (const auto& [call, number] : rows) EXPECT_EQ(call(), QvResultCode(100 + number)) << number;
  EXPECT_EQ(entity->gripPeMoveByOffset(some, {1, 0, 0}), 104u);
  // An empty index list is refused with eQvInvalidInput when there is no extension; with one it
  // has to be handed on unjudged.
  EXPECT_EQ(entity->gripPeMoveByOffset2(QvArray<std::int32_t>(), {1, 0, 0}), 106u) << "the extension decides";
  QvDbEntity::staticClass()->detachProtocolExtension(QvDbGripPointsPE::staticClass());
  // Eight table rows plus the two moves. The calls made before the extension was attached left no
  // trace.
  ASSERT_EQ(extension.asked.size(), 10u);
  for (const auto& [number, asked] : extension.asked) EXPECT_EQ(asked, entity.get()) << number;
  EXPECT_EQ(extension.lastMode, 1);
  // Only operation 8 appends, and it ran once with the extension present, so one point equal to
  // the pick is expected.
  ASSERT_EQ(points.length(), 1u) << "the snap query's points come back to the caller";
  EXPECT_EQ(points[0], pick);
  // The logging extension moves nothing, so an unmoved line shows that the fallback move is not
  // applied on top of the extension's answer.
  EXPECT_EQ(entity->startPoint(), QvGePoint3d(0, 0, 0)) << "the extension's moves are its own";
}

TEST_F(EntityInterfaceTest, WithoutAnExtensionAMoveByOffsetMovesTheWholeEntityOrRefusesNoIndices) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
  QvArray<std::int32_t> none, one;
  // Only index 1 is listed, yet both ends are expected to move: the fallback needs some index to
  // be given but does not pick out points by it.
  one.append(1);
  EXPECT_EQ(entity->gripPeMoveByOffset(none, {5, 0, 0}), eQvInvalidInput);
  EXPECT_EQ(entity->gripPeMoveByOffset2(none, {5, 0, 0}), eQvInvalidInput);
  EXPECT_EQ(entity->startPoint(), QvGePoint3d(0, 0, 0));
  EXPECT_EQ(entity->gripPeMoveByOffset(one, {5, 0, 0}), eQvOk);
  EXPECT_EQ(entity->gripPeMoveByOffset2(one, {0, 2, 0}), eQvOk);
  // The two moves add up: (0,0,0) + (5,0,0) + (0,2,0) gives (5,2,0), and the end goes from (1,0,0)
  // to (6,2,0).
  EXPECT_EQ(entity->startPoint(), QvGePoint3d(5, 2, 0));
  EXPECT_EQ(entity->endPoint(), QvGePoint3d(6, 2, 0));
}

TEST_F(EntityInterfaceTest, TheOverruleAndExtensionClassesAreRegisteredWithTheirParents) {
  struct Row {
    QvRxClass* cls;
    const char16_t* name;
    QvRxClass* parent;
  };
  // The six overrule classes hang under QvRxOverrule, the two protocol extensions directly under
  // QvRxObject. Parents are compared by address, so each must be the one registered class object
  // and not merely one of the same name.
  for (const Row& row : {Row{QvDbGripOverrule::staticClass(), u"QvDbGripOverrule", QvRxOverrule::staticClass()},
                         Row{QvDbOsnapOverrule::staticClass(), u"QvDbOsnapOverrule", QvRxOverrule::staticClass()},
                         Row{QvDbSubentityOverrule::staticClass(), u"QvDbSubentityOverrule", QvRxOverrule::staticClass()},
                         Row{QvDbHighlightOverrule::staticClass(), u"QvDbHighlightOverrule", QvRxOverrule::staticClass()},
                         Row{QvDbPropertiesOverrule::staticClass(), u"QvDbPropertiesOverrule", QvRxOverrule::staticClass()},
                         Row{QvDbTransformOverrule::staticClass(), u"QvDbTransformOverrule", QvRxOverrule::staticClass()},
                         Row{QvDbGripPointsPE::staticClass(), u"QvDbGripPointsPE", QvRxObject::staticClass()},
                         Row{QvDbEntityIntersectionPE::staticClass(), u"QvDbEntityIntersectionPE", QvRxObject::staticClass()}}) {
    // Asserted first because the next checks read through the pointer.
    ASSERT_NE(row.cls, nullptr) << entityNarrow(QvString(row.name));
    EXPECT_EQ(entityNarrow(row.cls->className()), entityNarrow(QvString(row.name)));
    EXPECT_EQ(row.cls->parentClass(), row.parent) << entityNarrow(QvString(row.name));
  }
}

TEST_F(EntityInterfaceTest, ExplodesIntoABlockAppendEveryPieceOrNothingWhenTheExplodeFails) {
  // An open outline of three vertices has two straight segments, (0,0)-(4,0) and (4,0)-(4,3),
  // hence two line pieces.
  QvSmartPtr<QvDbPolyline> outline = make<QvDbPolyline>();
  outline->insertVertex(0, {0, 0}, 0, 0, 0, 0);
  outline->insertVertex(1, {4, 0}, 0, 0, 0, 0);
  outline->insertVertex(2, {4, 3}, 0, 0, 0, 0);
  QvArray<QvDbObjectId> ids;
  ASSERT_EQ(outline->explodeIntoBlock(modelSpace().get(), &ids), eQvOk);
  ASSERT_EQ(ids.length(), 2u);
  for (const QvDbObjectId& id : ids) {
    QvSmartPtr<QvDbLine> piece(id.openObject(kQvDbForRead));
    ASSERT_TRUE(piece);
    // The pieces must be owned by the block they were exploded into, not merely be present in the
    // database.
    EXPECT_EQ(piece->ownerId(), database_->modelSpaceId());
  }
  ASSERT_EQ(outline->explodeGeometryIntoBlock(modelSpace().get()), eQvOk) << "ids are optional";

  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 1, 0});
  // Registering alone must change nothing while overruling is off, so the explode is tried before
  // and after the switch with the same overrule in place.
  qvRxAddOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kTransform, &noExplode_);
  // A fresh array for each explode, so that its length counts only that call's pieces.
  ids = QvArray<QvDbObjectId>();
  EXPECT_EQ(entity->explodeIntoBlock(modelSpace().get(), &ids), eQvOk) << "overruling off: the line's own explode";
  EXPECT_EQ(ids.length(), 1u);
  qvRxSetOverruling(true);
  ids = QvArray<QvDbObjectId>();
  EXPECT_EQ(entity->explodeIntoBlock(modelSpace().get(), &ids), eQvNotApplicable);
  // The refusal's code reaches the caller and no id is handed out, which shows that nothing was
  // appended.
  EXPECT_EQ(ids.length(), 0u);
  QvSmartPtr<QvDbEntity> copy;
  // The overrule that refuses explodes still lets copies through. The start (0,0,0) moved by
  // (0,0,2) gives (0,0,2), and the count of 1 shows that the call went by way of the overrule.
  EXPECT_EQ(entity->transformedCopyWithOverrules(QvGeTransform3d::translation({0, 0, 2}), copy), eQvOk);
  EXPECT_EQ(noExplode_.copies, 1);
  ASSERT_TRUE(copy);
  EXPECT_EQ(QvSmartPtr<QvDbLine>::cast(copy.get())->startPoint(), QvGePoint3d(0, 0, 2));
}

TEST_F(EntityInterfaceTest, SelectionMarkersGoThroughTheSubentityOverrulesWhileOverrulingIsOn) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 1, 0});
  qvRxAddOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kSubentity, &markers_);
  std::vector<std::int32_t> markers;
  QvDbFullSubentPath path;
  // With overruling off the line answers for itself: not applicable, and the vector stays empty
  // although the overrule is already registered.
  EXPECT_EQ(entity->selectionMarkersWithOverrules(path, markers), eQvNotApplicable);
  EXPECT_TRUE(markers.empty());
  qvRxSetOverruling(true);
  EXPECT_EQ(entity->selectionMarkersWithOverrules(path, markers), eQvOk);
  EXPECT_EQ(markers, (std::vector<std::int32_t>{7, 9}));
  std::vector<QvDbFullSubentPath> paths;
  // TwoMarkers overrides the markers only, so this query falls through its inherited version to
  // the line's own answer even while overruling is on.
  EXPECT_EQ(entity->subentityPathsWithOverrules(1, 7, {}, {}, paths, {}), eQvNotApplicable)
      << "the overrule passes paths on to the entity";
}

TEST_F(EntityInterfaceTest, TheInterfacesRemainingSlotsGiveTheirFixedAnswers) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 1, 0});
  EXPECT_TRUE(entity->alwaysTrueQuery());
  EXPECT_TRUE(entity->alwaysTrueQuery2());
  EXPECT_FALSE(entity->alwaysFalseQuery());
  for (const QvResultCode code : {entity->notApplicableQuery1(), entity->notApplicableQuery2(),
                                  entity->notApplicableQuery3(), entity->notApplicableQuery4(),
                                  entity->notApplicableQuery5()})
    EXPECT_EQ(code, eQvNotApplicable);
  // Null for every argument: the fixed answer is given without needing any of them.
  EXPECT_EQ(entity->unimplementedOperation5(nullptr, nullptr, nullptr, nullptr, nullptr), eQvNotImplementedYet);
  EXPECT_EQ(entity->unimplementedOperation6(nullptr, nullptr, nullptr, nullptr, nullptr), eQvNotImplementedYet);
  // Starts as a translation so that the identity found afterwards must have been written by the
  // call, which does so even though it answers eQvNotApplicable.
  QvGeTransform3d matrix = QvGeTransform3d::translation({1, 2, 3});
  EXPECT_EQ(entity->compoundTransform(matrix), eQvNotApplicable);
  EXPECT_EQ(matrix, QvGeTransform3d()) << "the identity";
  QvGePlane plane;
  std::int32_t kind = 0;
  // The qualified name calls the base class's own version, bypassing virtual dispatch and with it
  // any override in the line class.
  EXPECT_EQ(static_cast<QvDbEntity&>(*entity).QvDbEntity::planeOf(plane, kind), eQvNotApplicable);

  QvDbEntityImpl& impl = *entity->entityImpl();
  // The resize hands back the writable buffer. A byte written through it must be seen by the later
  // read, which shows that both reach the same storage.
  std::uint8_t* bytes = impl.resizeGraphicsData(3);
  ASSERT_NE(bytes, nullptr);
  bytes[2] = 0x5A;
  const std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
  impl.graphicsData(data, length);
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(data[2], 0x5A);
  // Size zero drops the data and gives a null pointer, and the length read afterwards is 0.
  // Pointers taken before a resize are not used again after it.
  EXPECT_EQ(impl.resizeGraphicsData(0), nullptr);
  impl.graphicsData(data, length);
  EXPECT_EQ(length, 0u);
}

TEST_F(EntityInterfaceTest, MaterialAndPlotStyleByNameComeFromTheirDictionaries) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 1, 0});
  const QvDbObjectId global = database_->globalMaterialId();
  ASSERT_FALSE(global.isNull());
  EXPECT_EQ(entity->assignMaterialByName(u"Global"), eQvOk);
  EXPECT_EQ(entity->materialId(), global);
  // The material kind is only some bits of propertyFlags, which also carries others such as
  // kMapperCached, so it has to be masked out before it is compared.
  EXPECT_EQ(entity->entityImpl()->propertyFlags & QvDbEntityImpl::kMaterialKindMask, QvDbEntityImpl::kMaterialExplicit);
  // An unknown material name is reported by an exception, not by the returned code that a
  // successful call gives.
  EXPECT_EQ(thrownCode([&] { entity->assignMaterialByName(u"Marble"); }), eQvInvalidSymbolTableName);

  const QvDbObjectId normal = qvPlotStyleDefaultId(database_->plotStyleNameDictionaryId());
  ASSERT_FALSE(normal.isNull());
  EXPECT_EQ(entity->plotStyleNameId(), normal) << "an entity without a plot style id reads the default entry";
  QvDbObjectId thin;
  // Lookup by name needs this mode off; with it on, qvPlotStyleIdByName answers
  // eQvPlotStyleColorDependent instead.
  database_->databaseImpl()->header.pstylemode = false;
  // The call fills in the id although it answers eQvKeyNotFound: the name was missing and has just
  // been added. The assignment by name below depends on that entry.
  ASSERT_EQ(qvPlotStyleIdByName(database_.get(), u"Thin", thin), eQvKeyNotFound) << "added all the same";
  EXPECT_EQ(entity->assignPlotStyleNameByText(u"Thin"), eQvOk);
  // Kind 3 is the one that goes with a plot style id, as in the assignPlotStyleNameId(3, ...)
  // calls of the audit tests.
  EXPECT_EQ(entity->plotStyleKind(), 3u);
  EXPECT_EQ(entity->plotStyleNameId(), thin);
  // The code that qvPlotStyleIdByName returns for a missing name comes as an exception when the
  // entity is asked.
  EXPECT_EQ(thrownCode([&] { entity->assignPlotStyleNameByText(u"Bold"); }), eQvKeyNotFound);

  // Made without a database, so there is no dictionary to look a name up in; both assignments must
  // refuse before any search.
  QvSmartPtr<QvDbLine> loose = QvDbLine::newInstance();
  EXPECT_EQ(thrownCode([&] { loose->assignMaterialByName(u"Global"); }), eQvNoDatabase);
  EXPECT_EQ(thrownCode([&] { loose->assignPlotStyleNameByText(u"Normal"); }), eQvNoDatabase);
}

TEST_F(EntityInterfaceTest, DatabaseDefaultsTakeTheCurrentMaterialWithItsKindOrRefuseBeforeAnyChange) {
  const QvDbObjectId global = database_->globalMaterialId();
  ASSERT_FALSE(global.isNull());
  // Each row gives the drawing's current material, the kind bits expected and the id then read. A
  // null current material gives kind 0, which reads as the ByLayer material instead of a null id.
  const struct {
    QvDbObjectId current;
    std::uint8_t kind;
    QvDbObjectId reads;
  } cases[] = {{global, QvDbEntityImpl::kMaterialExplicit, global},
               {QvDbObjectId(), 0, database_->byLayerMaterialId()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
    // Sets by-block bits beforehand, so the defaults have to clear the old kind and not merely add
    // the new one. The second row would not come out as 0 otherwise.
    entity->entityImpl()->propertyFlags |= QvDbEntityImpl::kMaterialByBlock;
    database_->databaseImpl()->header.cmaterial = c.current;
    entity->applyDatabaseDefaults(database_.get());
    EXPECT_EQ(entity->entityImpl()->propertyFlags & QvDbEntityImpl::kMaterialKindMask, c.kind);
    EXPECT_EQ(entity->materialId(), c.reads);
  }

  // A named current colour names its colour object, as an assigned one does.
  QvCmColor named(kQvColorByColor);
  named.setRGB(40, 50, 60);
  named.setNames(u"Dusk", u"Book");
  database_->databaseImpl()->header.cecolor = named;
  // The line is given no colour here: it takes the current one while it is being made, so the
  // header must be set first.
  QvSmartPtr<QvDbLine> coloured = line({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(coloured->entityImpl()->colorObjectId.isNull());
  EXPECT_EQ(entityNarrow(coloured->color().colorName()), "Dusk");
  EXPECT_EQ(coloured->packedColor(), named.trueColorValue());
  // Back to ByLayer, so that the lines made below do not pick up the named colour.
  database_->databaseImpl()->header.cecolor = QvCmColor(kQvColorByLayer);

  QvSmartPtr<QvDbLine> resident = line({0, 0, 0}, {1, 0, 0});
  // A colour the defaults would overwrite; finding index 3 afterwards shows that the database was
  // checked before anything was applied.
  resident->assignColorIndex(3);
  QvDbDatabasePtr other = qvCreateDatabase(nullptr, true, 0);
  EXPECT_EQ(thrownCode([&] { resident->applyDatabaseDefaults(other.get()); }), eQvWrongDatabase);
  EXPECT_EQ(resident->colorIndex(), 3) << "refused before any change";
  QvSmartPtr<QvDbLine> loose = QvDbLine::newInstance();
  // With neither a database of its own nor one passed in, the entity has no source for the
  // defaults.
  EXPECT_EQ(thrownCode([&] { loose->applyDatabaseDefaults(nullptr); }), eQvNoDatabase);
}

// The recording starts with its size and record count: an entity that draws nothing is those
// 8 bytes alone; without the database module there is no recorder.
TEST_F(EntityInterfaceTest, ProxyGraphicsAreRecordedWithTheirSizeAndRecordCountFirst) {
  // Reads four bytes at an offset by copying, since a byte array promises no alignment for a
  // 32-bit read.
  const auto word = [](const QvArray<std::uint8_t>& bytes, int at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.begin() + at, 4);
    return value;
  };
  for (const std::int32_t version : {kQvDwgVersionR14, kR2000}) {
    SCOPED_TRACE(version);
    QvSmartPtr<QvDbSequenceEnd> nothing = make<QvDbSequenceEnd>();
    QvArray<std::uint8_t> bytes;
    nothing->entityImpl()->saveProxyGraphics(*nothing, bytes, version);
    ASSERT_EQ(bytes.length(), 8);
    EXPECT_EQ(word(bytes, 0), 8u);
    EXPECT_EQ(word(bytes, 4), 0u);

    QvSmartPtr<QvDbLine> drawn = line({0, 0, 0}, {4, 0, 0});
    // The array still holds the 8 bytes of the empty recording. Were the new one appended, the
    // first word would read 8 and not the whole length, so the check below also shows that the
    // content is replaced.
    drawn->entityImpl()->saveProxyGraphics(*drawn, bytes, version);
    ASSERT_GT(bytes.length(), 8);
    EXPECT_EQ(word(bytes, 0), std::uint32_t(bytes.length()));
    EXPECT_GE(word(bytes, 4), 1u);
  }
  // qvProxyGraphicsRecorder() returns a reference to one shared hook. It is saved, emptied and put
  // back, or later recordings in the same process would fail. thrownCode catches the expected
  // error and EXPECT does not return, so the restoring line is reached.
  const QvProxyGraphicsRecorder kept = qvProxyGraphicsRecorder();
  qvProxyGraphicsRecorder() = nullptr;
  QvSmartPtr<QvDbLine> drawn = line({0, 0, 0}, {4, 0, 0});
  QvArray<std::uint8_t> bytes;
  EXPECT_EQ(thrownCode([&] { drawn->entityImpl()->saveProxyGraphics(*drawn, bytes, kR2000); }), eQvNotInitializedYet);
  qvProxyGraphicsRecorder() = kept;
}

TEST_F(EntityInterfaceTest, PlotStyleNamesFollowTheDrawingsPlotStyleMode) {
  QvDbDatabase* db = database_.get();
  // In this mode the name follows from the colour index alone and no plot style id is needed.
  db->databaseImpl()->header.pstylemode = true;
  struct Case {
    int index;
    const char* name;
  };
  // Index 0 is ByBlock, 256 is ByLayer, and the out-of-range samples 300 and -1 fall back to
  // ByLayer too; an ordinary index such as 5 is spelled into the name, giving Color_5.
  for (const Case& c : {Case{0, "ByBlock"}, Case{256, "ByLayer"}, Case{300, "ByLayer"}, Case{-1, "ByLayer"},
                        Case{5, "Color_5"}})
    EXPECT_EQ(entityNarrow(qvPlotStyleNameText(db, QvDbObjectId(), c.index)), c.name) << c.index;
  QvDbObjectId id;
  EXPECT_EQ(qvPlotStyleIdByName(db, u"Normal", id), eQvPlotStyleColorDependent);
  EXPECT_EQ(qvPlotStyleIdByName(nullptr, u"Normal", id), eQvNoDatabase);

  db->databaseImpl()->header.pstylemode = false;
  // With the mode off the index 5 no longer matters: a null id reads as the dictionary's default
  // entry.
  EXPECT_EQ(entityNarrow(qvPlotStyleNameText(db, QvDbObjectId(), 5)), "Normal") << "the default entry";
  EXPECT_EQ(qvPlotStyleIdByName(db, u"Heavy", id), eQvKeyNotFound);
  // Kept from the call that reported the name missing. The next call must find this same id and
  // answer eQvOk, where a second addition would give another id.
  const QvDbObjectId heavy = id;
  ASSERT_FALSE(heavy.isNull());
  EXPECT_EQ(qvPlotStyleIdByName(db, u"Heavy", id), eQvOk);
  EXPECT_EQ(id, heavy) << "found the second time, not added again";
  EXPECT_EQ(entityNarrow(qvPlotStyleNameText(db, heavy, 5)), "Heavy");
}

// Colours of one name in two true colours: the first takes the entry under the name, the
// other an anonymous entry, which a later entity of that colour shares.
TEST_F(EntityInterfaceTest, ANameInASecondColourKeepsItsNamesThroughOneAnonymousEntry) {
  // Only the red part varies, so the colours share name and book but differ in their true colour
  // value.
  const auto named = [](std::uint8_t red) {
    QvCmColor color(kQvColorByColor);
    color.setRGB(red, 20, 30);
    color.setNames(u"Slate", u"Book");
    return color;
  };
  QvSmartPtr<QvDbLine> first = line({0, 0, 0}, {1, 0, 0});
  QvSmartPtr<QvDbLine> second = line({0, 0, 0}, {0, 1, 0});
  QvSmartPtr<QvDbLine> third = line({0, 0, 0}, {0, 0, 1});
  // The order decides who gets which entry: red 10 comes first and takes the one under the name,
  // and red 200 then finds that name holding another colour.
  first->assignColor(named(10));
  second->assignColor(named(200));
  third->assignColor(named(200));
  const QvDbObjectId entry = first->entityImpl()->colorObjectId;
  const QvDbObjectId other = second->entityImpl()->colorObjectId;
  ASSERT_FALSE(other.isNull());
  EXPECT_NE(other, entry);
  EXPECT_EQ(third->entityImpl()->colorObjectId, other);
  // Two entries for three entities: one for red 10 and one shared by the two lines of red 200.
  EXPECT_EQ(dictionary(database_->colorDictionaryId())->entryCount(), 2);
  for (const QvDbLine* made : {first.get(), second.get()}) {
    // The second line's colour sits in an anonymous entry, yet its names must read the same as the
    // first's. The text form puts the book before the colour name, joined by a dollar sign.
    EXPECT_EQ(entityNarrow(made->color().namesAsText()), "Book$Slate");
    EXPECT_EQ(made->color().trueColorValue(), made->packedColor());
  }
  EXPECT_EQ(first->color().red(), 10);
  EXPECT_EQ(second->color().red(), 200);
}

TEST_F(EntityInterfaceTest, ATrueColourWithANameKeepsOneColourObjectInTheColourDictionary) {
  QvCmColor named(kQvColorByColor);
  named.setRGB(10, 20, 30);
  named.setNames(u"Slate", u"Book");
  QvSmartPtr<QvDbLine> first = line({0, 0, 0}, {1, 0, 0});
  QvSmartPtr<QvDbLine> second = line({0, 0, 0}, {0, 1, 0});
  first->assignColor(named);
  second->assignColor(named);
  const QvDbObjectId entry = first->entityImpl()->colorObjectId;
  ASSERT_FALSE(entry.isNull());
  EXPECT_EQ(second->entityImpl()->colorObjectId, entry) << "the entry is found again";
  EXPECT_EQ(dictionary(database_->colorDictionaryId())->entryCount(), 1);
  EXPECT_EQ(entityNarrow(first->color().colorName()), "Slate");
  EXPECT_EQ(entityNarrow(first->color().bookName()), "Book");
  EXPECT_EQ(first->packedColor(), named.trueColorValue());

  // The same RGB values without names. The colour object id has to be cleared, or the old name
  // would still be read for the new colour.
  QvCmColor plain(kQvColorByColor);
  plain.setRGB(10, 20, 30);
  first->assignColor(plain);
  EXPECT_TRUE(first->entityImpl()->colorObjectId.isNull()) << "a colour without a name keeps no colour object";
  EXPECT_TRUE(first->color().colorName().isEmpty());

  // A colour object given by id brings its colour; another object is refused.
  first->assignColorIndex(3);
  EXPECT_EQ(first->assignColorObjectId(entry), eQvOk);
  EXPECT_EQ(first->colorIndex(), QvCmColorWord::colorIndexOf(named.trueColorValue()));
  EXPECT_EQ(entityNarrow(first->color().colorName()), "Slate");
  // The id belongs to a line, not to a colour object. The refusal must come before the stored id
  // is replaced.
  EXPECT_EQ(thrownCode([&] { first->assignColorObjectId(second->objectId()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(first->entityImpl()->colorObjectId, entry) << "unchanged by the refusal";
  // A damaged file's reference to an object of another class reads as no colour object.
  second->assignColorIndex(5);
  // Written straight into the field to get past the class check in assignColorObjectId. The
  // readers must then fall back on the entity's own colour word, index 5.
  second->entityImpl()->colorObjectId = first->objectId();
  EXPECT_EQ(second->color().colorIndex(), 5);
  EXPECT_EQ(second->packedColor(), second->entityImpl()->colorWord);
}

TEST_F(EntityInterfaceTest, TheMaterialMapperIsKeptInExtendedDataAndADamagedOneGivesNone) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(entity->materialMapper());
  QvDbMaterialMapper mapper;
  // The two tilings differ, so a reader that swapped them would be caught.
  mapper.projection = 2;
  mapper.uTiling = 3;
  mapper.vTiling = 4;
  mapper.autoTransform = 2;
  mapper.transform = QvGeTransform3d::translation({5, 6, 7}) * QvGeTransform3d::uniformScaling(2.0);
  entity->assignMaterialMapper(&mapper);
  // Clearing the cached bit forces the mapper to be read from the extended data again. Without
  // this the reads could be answered from memory and the stored form would go untested.
  auto readBack = [&] {
    entity->entityImpl()->propertyFlags &= std::uint8_t(~QvDbEntityImpl::kMapperCached);
    return entity->materialMapper();
  };
  std::shared_ptr<const QvDbMaterialMapper> read = readBack();
  ASSERT_TRUE(read) << "read again from the extended data";
  EXPECT_EQ(read->projection, 2);
  EXPECT_EQ(read->uTiling, 3);
  EXPECT_EQ(read->vTiling, 4);
  EXPECT_EQ(read->autoTransform, 2);
  EXPECT_EQ(read->transform, mapper.transform);

  // The first application's chain without its last axis point.
  QvResBufPtr chain = entity->xData(u"ACAD_MATERIAL_MAPPER");
  ASSERT_TRUE(chain);
  // Stops at the last node but one: in a chain A-B-C-D it ends on C, and cutting after C drops D.
  QvResBuf* cut = chain.get();
  while (cut->next() && cut->next()->next()) cut = cut->next().get();
  cut->setNext(nullptr);
  entity->setXData(chain.get());
  EXPECT_FALSE(readBack()) << "a damaged chain gives no mapper";

  // Stores a whole mapper again before removing it, so that the checks below see a removal and not
  // the remains of the damaged chain.
  entity->assignMaterialMapper(&mapper);
  entity->assignMaterialMapper(nullptr);
  EXPECT_FALSE(entity->materialMapper());
  EXPECT_FALSE(entity->xData(u"ACAD_MATERIAL_MAPPER"));
  // The mapper is spread over two application names, and removing it must clear both.
  EXPECT_FALSE(entity->xData(u"ACAD_MATERIAL_MAPPER_2"));
  // With the cached bit cleared as well, the absence comes from the stored data and not from a
  // remembered null.
  EXPECT_FALSE(readBack());
}

TEST_F(EntityInterfaceTest, AnIndexColourOutsideTheIndicesBecomesByLayerOnlyWhenTheAuditFixes) {
  for (const bool fix : {false, true}) {
    EntityAuditLog log(fix);
    // An index method over the low bits of a true colour: index 300.
    QvCmColor color(kQvColorByColor);
    // The low 16 bits hold green and blue: 1 * 256 + 44 = 300. Changing only the method afterwards
    // leaves these bits in place, which makes an index beyond 255.
    color.setRGB(0, 1, 44);
    color.setColorMethod(kQvColorByAci);
    ASSERT_EQ(color.entityColor() & 0xFFFF, 300u);
    // The answer is false whether or not the audit fixes; only the colour's method tells the two
    // cases apart.
    EXPECT_FALSE(qvAuditIndexColor(color, &log, nullptr));
    EXPECT_EQ(color.colorMethod(), fix ? kQvColorByLayer : kQvColorByAci) << fix;
    EXPECT_EQ(log.lines.size(), 1u);
    QvCmColor trueColor(kQvColorByColor);
    trueColor.setRGB(1, 2, 3);
    EXPECT_TRUE(qvAuditIndexColor(trueColor, &log, nullptr));
    QvCmColor index(kQvColorByAci);
    // Index 255 lies just inside the range and has to pass without a report.
    index.setColorIndex(256 - 1);
    EXPECT_TRUE(qvAuditIndexColor(index, &log, nullptr));
    EXPECT_EQ(log.lines.size(), 1u) << "only the bad index is reported";
  }
}

TEST_F(EntityInterfaceTest, AnAuditSendsAPlotStyleOrMaterialOutsideTheirDictionariesToByLayer) {
  for (const bool fix : {false, true}) {
    QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
    // The temporary pointer is gone after this statement; only the id is kept. It names a real
    // object of the database that is in no plot style dictionary.
    const QvDbObjectId stranger = line({0, 0, 0}, {0, 1, 0})->objectId();
    entity->assignPlotStyleNameId(3, stranger);
    // A layer stands in as the material: the setter accepts the id, and only the audit objects to
    // it.
    entity->assignMaterialId(database_->layerZeroId());
    EntityAuditLog log(fix);
    entity->audit(&log);
    ASSERT_EQ(log.lines.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix. The plot style
    // is expected before the material.
    EXPECT_EQ(log.lines[0].rfind("PlotStyleNameId (", 0), 0u) << log.lines[0];
    EXPECT_EQ(log.lines[1].rfind("MaterialId (", 0), 0u) << log.lines[1];
    for (const std::string& line : log.lines) EXPECT_NE(line.find("-> Set to ByLayer"), std::string::npos) << line;
    // Both errors are counted whether or not they are fixed.
    EXPECT_EQ(log.errorsFoundCount(), 2);
    EXPECT_EQ(entity->plotStyleKind(), fix ? 0u : 3u);
    EXPECT_EQ(entity->materialId(), fix ? database_->byLayerMaterialId() : database_->layerZeroId());
  }
  QvSmartPtr<QvDbLine> sound = line({0, 0, 0}, {1, 0, 0});
  // Kind 3 with a null id means the default plot style entry, which the audit must accept.
  sound->assignPlotStyleNameId(3, QvDbObjectId());
  sound->assignMaterialByName(u"Global");
  EntityAuditLog log(true);
  sound->audit(&log);
  EXPECT_TRUE(log.lines.empty()) << "the default entry and a dictionary's material pass";
}

// An entry of the material dictionary that is no material is no material for the entity.
TEST_F(EntityInterfaceTest, AnAuditTakesOnlyAMaterialOfTheMaterialDictionary) {
  QvDbObjectId record;
  {
    // The inner scope lets go of the dictionary, opened for write, before the entity is audited
    // against it.
    const QvDbDictionaryPtr materials(database_->materialDictionaryId(true).safeOpenObject(kQvDbForWrite));
    // An Xrecord placed under a material-like key: being in the right dictionary is not enough,
    // and the entry's class has to be checked as well.
    record = materials->putEntry(u"NotAMaterial", QvDbXrecord::newInstance().get());
  }
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
  entity->assignMaterialId(record);
  EntityAuditLog log(false);
  entity->audit(&log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("MaterialId (", 0), 0u) << log.lines[0];
}

// A layer whose name begins with "*" may be neither left nor taken unless the check is skipped:
// 448 and no change. Another record so named is no layer.
TEST_F(EntityInterfaceTest, AHiddenLayerIsNeitherLeftNorTakenUnlessTheCheckIsSkipped) {
  // Names a new record and adds it to the given table. The callers pass a raw pointer from a
  // temporary smart pointer, which lives until the whole call expression ends and so covers the
  // adding.
  const auto record = [&](QvDbSymbolTableRecord* made, QvDbObjectId table) {
    made->setRecordName(u"*Hidden");
    return QvDbSymbolTablePtr(table.safeOpenObject(kQvDbForWrite))->addRecord(made);
  };
  const QvDbObjectId hidden = record(QvDbLayerTableRecord::newInstance().get(), database_->layerTableId());
  // A text style with the same starred name shows that the name alone does not make a record a
  // hidden layer.
  const QvDbObjectId style = record(QvDbTextStyleTableRecord::newInstance().get(), database_->textStyleTableId());
  const QvDbObjectId zero = database_->layerZeroId();
  struct Case {
    const char* what;
    QvDbObjectId from, to;
    bool skipCheck;
    QvResultCode code;
  };
  const Case cases[] = {
      {"to a hidden layer", zero, hidden, false, eQvHiddenLayerNotAllowed},
      {"from a hidden layer", hidden, zero, false, eQvHiddenLayerNotAllowed},
      {"to a hidden layer, unchecked", zero, hidden, true, eQvOk},
      {"from a hidden layer, unchecked", hidden, zero, true, eQvOk},
      {"to a record named so that is no layer", zero, style, false, eQvOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
    // The starting layer is set with the check skipped, as a hidden one could not be taken
    // otherwise.
    ASSERT_EQ(entity->assignLayerId(c.from, false, true), eQvOk);
    EXPECT_EQ(entity->assignLayerId(c.to, false, c.skipCheck), c.code);
    // A refused change leaves the starting layer in place.
    EXPECT_EQ(entity->layerId(), c.code == eQvOk ? c.to : c.from);
  }
}

// The linetype is checked before the layer; fixing gives ByLayer and layer "0".
TEST_F(EntityInterfaceTest, AnAuditChecksTheLinetypeBeforeTheLayer) {
  for (const bool fix : {false, true}) {
    QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
    const QvDbObjectId stranger = line({0, 0, 0}, {0, 1, 0})->objectId();
    // One line serves as both the wrong layer and the wrong linetype; the setters take the id
    // without checking its class, so the audit meets two faults on one entity.
    ASSERT_EQ(entity->assignLayerId(stranger, false, true), eQvOk);
    ASSERT_EQ(entity->assignLinetypeId(stranger), eQvOk);
    EntityAuditLog log(fix);
    entity->audit(&log);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].rfind("LinetypeId (", 0), 0u) << log.lines[0];
    // The replacement value is named in the report even when nothing is being fixed.
    EXPECT_NE(log.lines[0].find("\"ByLayer\""), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[1].rfind("LayerId (", 0), 0u) << log.lines[1];
    EXPECT_NE(log.lines[1].find("\"0\""), std::string::npos) << log.lines[1];
    EXPECT_EQ(log.errorsFoundCount(), 2);
    EXPECT_EQ(entity->linetypeId(), fix ? database_->byLayerLinetypeId() : stranger);
    EXPECT_EQ(entity->layerId(), fix ? database_->layerZeroId() : stranger);
  }
}

TEST_F(EntityInterfaceTest, HighlightingReachesTheModelThatCachesTheEntityWholeOrByMarkers) {
  QvSmartPtr<QvDbLine> entity = line({0, 0, 0}, {1, 0, 0});
  entity->highlightPath(true);  // no model caches it: nothing happens
  QvGsBaseModelPtr model = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  // Making the node also sets the entity's graphics cache, and that is the link by which
  // highlighting finds the model.
  QvGsNode* node = model->newNode(*entity);
  ASSERT_EQ(entity->graphicsCache(), node);
  entity->highlightPath(true);
  EXPECT_TRUE(node->isHighlighted());
  entity->highlightPath(false);
  EXPECT_FALSE(node->isHighlighted());

  // A line gives no selection markers of its own, so the overrule supplies 7 and 9 for the
  // highlighted branch to carry.
  qvRxAddOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kSubentity, &markers_);
  qvRxSetOverruling(true);
  QvDbFullSubentPath path;
  path.objectIds = {entity->objectId()};
  entity->highlightPath(true, &path);
  // The branches form a tree: the root stands for the entity's owner and its one child for the
  // entity, where the markers sit. The raw pointers are not used after the highlight is taken off,
  // as the branches are gone by then.
  const std::vector<const QvGsHighlightBranch*> roots = model->highlightBranches();
  ASSERT_EQ(roots.size(), 1u) << "one path from the entity's owner";
  ASSERT_EQ(roots[0]->children().size(), 1u);
  EXPECT_EQ(roots[0]->children()[0]->drawableId(), entity->objectId().stub());
  EXPECT_EQ(roots[0]->children()[0]->markers(), (std::vector<std::int32_t>{7, 9}));
  entity->highlightPath(false, &path);
  EXPECT_TRUE(model->highlightBranches().empty());
  // A path that names no object is refused with an exception, unlike a missing path, which
  // highlights the whole entity.
  path.objectIds.clear();
  EXPECT_EQ(thrownCode([&] { entity->highlightPath(true, &path); }), eQvInvalidInput);
}

TEST_F(EntityInterfaceTest, ExchangedIdsTakeTheirNeighbourLinksAlongAndAnObjectThatIsNoEntityIsRefused) {
  QvSmartPtr<QvDbLine> first = line({0, 0, 0}, {1, 0, 0});
  QvSmartPtr<QvDbLine> second = line({0, 0, 0}, {0, 1, 0});
  const QvDbObjectId before = line({0, 0, 0}, {0, 0, 1})->objectId();
  const QvDbObjectId after = line({0, 0, 0}, {1, 1, 1})->objectId();
  // Links are set directly on the first line only, so that after the exchange it is plain which
  // object carries them.
  first->entityImpl()->setNeighbourLinks(before, after);
  first->exchangeIdentityWith(second->objectId(), false, false);
  // The links belong to the place in the sequence that goes with the id: the line that takes over
  // the first one's id takes its neighbours too, and the first gets the second's, which are null.
  EXPECT_TRUE(first->previousEntityId().isNull());
  EXPECT_EQ(second->previousEntityId(), before);
  EXPECT_EQ(second->nextEntityId(), after);
  // The target here is a layer record. The exchange must check its class before touching either
  // side, so the links moved above are still in place.
  EXPECT_EQ(thrownCode([&] { second->exchangeIdentityWith(database_->layerZeroId(), false, false); }),
            eQvNotThatKindOfClass);
  EXPECT_EQ(second->previousEntityId(), before) << "nothing changed";
}

}  // namespace
