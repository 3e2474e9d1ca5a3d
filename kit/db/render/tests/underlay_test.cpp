// Underlays: definitions and references through DWG and DXF (flags that come back whatever
// they are, boundaries appended group by group, damaged counts refused), the placement and its
// decomposition, transforms that keep it or are refused, the frame rule, posting definitions
// into their dictionary, R12 saves, the three lines a missing document is drawn as, and the
// object-snap query handed to the document's item.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/render/underlay.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/clip_boundary.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace underlay_tests {

QvArray<QvGePoint2d> pointsOf(std::initializer_list<QvGePoint2d> points) {
  QvArray<QvGePoint2d> array;
  for (const QvGePoint2d& point : points) array.append(point);
  return array;
}

// Copies the kit's array into a standard vector, so that gtest compares it point by point with a
// braced list and a mismatch in length also fails.
std::vector<QvGePoint2d> stored(const QvArray<QvGePoint2d>& points) { return {points.begin(), points.end()}; }

// Sets the code and the text alone. The integer and the point keep the defaults of RecordedItem,
// so an item made here stands for a text group.
RecordedItem textItem(int code, const char16_t* text) {
  RecordedItem made;
  made.code = code;
  made.text = text;
  return made;
}
RecordedItem intItem(int code, std::int64_t value) {
  RecordedItem made;
  made.code = code;
  made.integer = value;
  return made;
}
// The third coordinate is fixed at 0, which is enough for clip vertices because they are kept as
// 2d points.
RecordedItem pointItem(int code, double x, double y) {
  RecordedItem made;
  made.code = code;
  made.point = QvGePoint3d(x, y, 0);
  return made;
}

// The recording draw at a regeneration kind, texts drawn to their end.
class KindedDraw : public RecordingDraw {
 public:
  // The kind is fixed for the life of the draw, so a test that needs another regeneration makes
  // another KindedDraw.
  explicit KindedDraw(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t regenerationKind() const override { return kind_; }
  // Of the whole matrix only the y translation is logged, cut to an integer. A placement moved by
  // (0, 7, 0) therefore reads "push 7", and a change in rotation, scale, x or z would not show in
  // the log.
  void pushModelTransform(const QvGeTransform3d& m) override { log("push " + std::to_string(int(m(1, 3)))); }
  // A negative count means the characters run to their terminating zero; otherwise exactly count
  // characters are taken. The height is cut to its first three characters and not rounded, so 0.2
  // and 0.25 both log as "h0.2", while y keeps four decimals, enough to tell thirds apart.
  void drawTextStyled(const QvGePoint3d& p, const QvGeVector3d&, const QvGeVector3d&, const char16_t* characters,
                      std::int32_t count, bool, const QvGiTextStyle& style) override {
    const std::u16string whole = count < 0 ? std::u16string(characters) : std::u16string(characters, std::size_t(count));
    char y[16];
    std::snprintf(y, sizeof y, "%.4f", p.y);
    log(std::string("text y") + y + " h" + std::to_string(style.textSize()).substr(0, 3) + " '" + narrow(whole) + "'");
  }

 private:
  std::uint32_t kind_;
};

class UnderlayTest : public ObjectTest {
 protected:
  QvDbPdfReferencePtr reference() { return make<QvDbPdfReference>(); }
  // The definition is added to the test's database and not just created, because a reference
  // points at it through its object id.
  QvDbPdfDefinitionPtr definition(const char16_t* file, const char16_t* item) {
    QvDbPdfDefinitionPtr made = add<QvDbPdfDefinition>();
    made->setSourceFileName(file);
    made->setItemName(item);
    return made;
  }
};

TEST_F(UnderlayTest, ADxfReferenceStartsFromTheDefaultsAndWritesOnlyWhatDiffers) {
  QvDbPdfDefinitionPtr def = definition(u"a.pdf", u"1");
  // The record carries the subclass marker and a null definition and nothing else, so the values
  // checked below are those a reference has when their groups are absent.
  QvDbPdfReferencePtr read = dxfObject<QvDbPdfReference>({textItem(100, u"AcDbUnderlayReference"), intItem(340, 0)});
  // 11 is 8 + 2 + 1: clipped, shown and the item's flag 3 set, with flag 2 (bit 4) clear.
  EXPECT_EQ(read->flags(), 11);
  EXPECT_EQ(read->contrast(), 75);
  EXPECT_EQ(read->fade(), 25);
  EXPECT_EQ(read->normal(), QvGeVector3d(0, 0, 1));
  EXPECT_EQ(read->scaleFactors(), QvGeVector3d(1, 1, 1));
  EXPECT_EQ(read->rotation(), 0.0);

  read->setDefinitionId(def->objectId());
  // With the other values still at their defaults only the definition (340) and the position (10)
  // are written, so these two groups come out even when they hold nothing special.
  EXPECT_EQ(ownCodes(dxfItems(*read)), (std::vector<int>{340, 10}));
  // The recording keeps an id as the address of its stub in an integer, so the expected value goes
  // through the same casts.
  EXPECT_EQ(itemOf(dxfItems(*read), 340)->integer, std::int64_t(reinterpret_cast<std::uintptr_t>(def->objectId().stub())));
}

TEST_F(UnderlayTest, EveryFlagsValueComesBackThroughDxfAndDwg) {
  // The values run from no bit to all four bits, with 11 being the default. 0 and 3 matter most in
  // DXF: they differ from the default by cleared bits, which would return if the group were
  // dropped or merged into 11.
  for (const int flags : {0, 1, 3, 11, 15}) {
    QvDbPdfReferencePtr made = reference();
    made->setFlags(std::uint8_t(flags));
    // The four queries read bits 1, 2, 4 and 8 in that order. For 11 the expected row is true,
    // true, false, true.
    EXPECT_EQ((std::vector<bool>{made->isClipped(), made->isShown(), made->itemDrawFlag2(), made->itemDrawFlag3()}),
              (std::vector<bool>{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0}))
        << flags;
    EXPECT_EQ(dxfObject<QvDbPdfReference>(dxfItems(*made))->flags(), flags) << flags;
    EXPECT_EQ(dwgRecordCopy(*made)->flags(), flags) << flags;
  }
}

TEST_F(UnderlayTest, ClipPointsAreAddedGroupByGroupAndCountedInDwg) {
  // Each group 11 appends one vertex to the boundary. No group with a count goes before them, so
  // three groups give a triangle of three points in the order they were read.
  QvDbPdfReferencePtr read = dxfObject<QvDbPdfReference>({textItem(100, u"AcDbUnderlayReference"), pointItem(11, 0, 0),
                                                          pointItem(11, 4, 0), pointItem(11, 4, 3)});
  const std::vector<QvGePoint2d> three = {{0, 0}, {4, 0}, {4, 3}};
  EXPECT_EQ(stored(read->clipBoundary()), three);
  const std::vector<RecordedItem> items = dxfItems(*read);
  // The boundary is written the same way it is read, as one group 11 per vertex after the
  // position, and no count group appears in between.
  EXPECT_EQ(ownCodes(items), (std::vector<int>{340, 10, 11, 11, 11}));
  EXPECT_EQ(stored(dwgRecordCopy(*read)->clipBoundary()), three);
  EXPECT_EQ(stored(dxfObject<QvDbPdfReference>(items)->clipBoundary()), three);
}

TEST_F(UnderlayTest, ADwgClipCountBeyondTheRecordIsRefused) {
  // One count is far larger than any record could hold and the other is negative. Both have to be
  // refused before they are used as a size to allocate or to loop over.
  for (const std::int32_t count : {1000000000, -1}) {
    QvDbPdfReferencePtr made = reference();
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    // The qualified call writes the entity's part alone and bypasses the underlay's own writer.
    // The fields after it are written by hand, so that the count can be made wrong while
    // everything before it stays readable.
    made->QvDbEntity::writeDwgFields(&filer);
    filer.writeVector3d(QvGeVector3d(0, 0, 1));
    filer.writePoint3d(QvGePoint3d());
    // The rotation and the three scale factors. As all four are 1.0, their order among themselves
    // does not matter here.
    for (int i = 0; i < 4; ++i) filer.writeDouble(1.0);
    filer.writeHardOwner(QvDbObjectId());
    // One byte each for flags, contrast and fade, the last values before the clip count. If the
    // reader gains or loses a field, this sequence has to follow, or the count is read from the
    // wrong place.
    for (int i = 0; i < 3; ++i) filer.writeUInt8(3);
    // No vertices are written after the count, so the record ends here and any count above zero
    // reaches beyond it.
    filer.writeInt32(count);
    // Writing left the filer at the end of the record; the reader has to start again from the
    // first field.
    filer.seek(0, 0);
    QvDbPdfReferencePtr read = reference();
    EXPECT_EQ(qvCodeThrownBy([&] { read->readDwgFields(&filer); }), eQvObjectImproperlyRead) << count;
  }
}

TEST_F(UnderlayTest, ThePlacementDecomposesIntoTheValuesItWasMadeOf) {
  // The rows go from the identity through unequal scales and a raised position to a tilted normal.
  // The position is given in the plane's own axes, as the product below shows.
  const struct {
    QvGeVector3d normal;
    QvGePoint3d position;
    double rotation;
    QvGeVector3d scale;
  } cases[] = {
      {{0, 0, 1}, {5, 6, 0}, 0.0, {1, 1, 1}},
      {{0, 0, 1}, {-2, 3, 1}, 5.5, {2, 0.5, 3}},
      {QvGeVector3d(1, 2, 3).normalizeInPlace(), {1, 1, 1}, 1.25, {4, 4, 4}},
  };
  for (const auto& c : cases) {
    QvDbPdfReferencePtr made = reference();
    // The product acts from right to left: scale, turn about z, move within the plane, then carry
    // the plane to the world. Because the move comes before planeToWorld, the position (1, 1, 1)
    // of the tilted row is in plane coordinates and not a world point.
    const QvGeTransform3d placement = QvGeTransform3d::planeToWorld(c.normal) *
                                      QvGeTransform3d::translation(c.position.asVector()) *
                                      QvGeTransform3d::rotation(c.rotation, qvGeZAxis3d) *
                                      QvGeTransform3d::scaling(c.scale.x, c.scale.y, c.scale.z);
    made->setTransform(placement);
    EXPECT_EQ(made->normal(), c.normal) << c.rotation;
    expectNear(made->position(), c.position);
    // The second row turns by 5.5, which is more than pi. An angle answered between -pi and pi
    // would come back as about -0.783 and fail, so the rotation has to be given in the range from
    // 0 to 2 pi.
    EXPECT_NEAR(made->rotation(), c.rotation, 1e-9);
    // The scale vectors are added to the origin because the comparison is made on points.
    expectNear(QvGePoint3d() + made->scaleFactors(), QvGePoint3d() + c.scale);
    EXPECT_TRUE(made->transform().equalsWithin(placement));
  }
  QvDbPdfReferencePtr made = reference();
  QvGeTransform3d sheared;
  // With this entry the y axis becomes (0.5, 1, 0), whose product with the x axis is 0.5 and not
  // 0. No normal, rotation and scales can express such a matrix, so setTransform raises an error.
  sheared(0, 1) = 0.5;
  EXPECT_EQ(qvCodeThrownBy([&] { made->setTransform(sheared); }), eQvInvalidInput);
}

TEST_F(UnderlayTest, TransformsMoveThePlacementOrAreRefusedWhenNotScaledOrthogonal) {
  QvDbPdfReferencePtr made = reference();
  made->setTransform(QvGeTransform3d::translation(QvGeVector3d(10, 0, 0)));
  // A quarter turn about the world origin, not about the reference: (10, 0, 0) goes to (0, 10, 0)
  // and the reference's own rotation grows by the same angle.
  EXPECT_EQ(made->applyTransform(QvGeTransform3d::rotation(kPi / 2, qvGeZAxis3d)), 0u);
  expectNear(made->position(), QvGePoint3d(0, 10, 0));
  EXPECT_NEAR(made->rotation(), kPi / 2, 1e-12);

  made->setTransform(QvGeTransform3d::rotation(kPi / 4, qvGeZAxis3d));
  // Stretching x by 2 spoils axes that lie at 45 degrees: (0.707, 0.707) and (-0.707, 0.707)
  // become (1.414, 0.707) and (-1.414, 0.707), whose product is -1.5. On axes along x and y the
  // same scaling would be harmless.
  EXPECT_EQ(made->applyTransform(QvGeTransform3d::scaling(2, 1, 1)), 136u);
  // A refused transform comes back as a code, not as a raised error, and must leave the placement
  // exactly as it was.
  EXPECT_NEAR(made->rotation(), kPi / 4, 1e-12);
  EXPECT_EQ(made->scaleFactors(), QvGeVector3d(1, 1, 1));
}

TEST_F(UnderlayTest, TheFrameFollowsFrameOrTheKindsOwnSetting) {
  // FRAME at 3 hands the choice to PDFFRAME; at 0, 1 or 2 it decides alone. The deciding value
  // hides the frame at 0, shows and plots it at 1, and shows it without plotting at 2. The row {1,
  // 0} proves that PDFFRAME is ignored: the frame is visible and plotted although PDFFRAME is 0.
  const struct {
    std::int16_t frame, pdfFrame;
    bool visible, plotted;
  } cases[] = {{3, 2, true, false}, {3, 1, true, true}, {3, 0, false, false},
               {1, 0, true, true},  {2, 1, true, false}, {0, 1, false, false}};
  // One reference serves all the rows, so the answers must be taken from the database at the time
  // of the query and not kept in the reference.
  QvDbPdfReferencePtr made = reference();
  for (const auto& c : cases) {
    database_->assignFRAME(c.frame);
    database_->assignPDFFRAME(c.pdfFrame);
    EXPECT_EQ(made->isFrameVisible(), c.visible) << c.frame << " " << c.pdfFrame;
    EXPECT_EQ(made->isFramePlotted(), c.plotted) << c.frame << " " << c.pdfFrame;
  }
  // Without a database there is no FRAME value to go by, so the query raises an error where it
  // might have answered false.
  QvDbPdfReferencePtr loose = QvDbPdfReference::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { loose->isFrameVisible(); }), eQvNoDatabase);
}

// Object snaps follow the host's setting of the reference's own kind.
TEST_F(UnderlayTest, ObjectSnapsFollowTheHostsSettingOfTheKind) {
  // The host is declared before the drawing that uses it, so it is destroyed after it.
  QvStaticRxObject<QvDbHostAppServices> host;
  QvDbDatabasePtr drawing = qvCreateDatabase(&host, true, 0);
  const QvDbUnderlayReferencePtr kinds[] = {QvDbUnderlayReferencePtr(QvDbDwfReference::newInstance().get()),
                                            QvDbUnderlayReferencePtr(QvDbDgnReference::newInstance().get()),
                                            QvDbUnderlayReferencePtr(QvDbPdfReference::newInstance().get())};
  // The references join this drawing and not the fixture's, since the setting is found through the
  // database an object belongs to.
  for (const QvDbUnderlayReferencePtr& kind : kinds) drawing->addObject(kind.get());
  for (const bool first : {false, true}) {
    host.writeDWFOSNAP(first);
    // DGN gets the opposite of the other two, so a DGN reference that read another kind's setting
    // would give the wrong answer in both rounds.
    host.writeDGNOSNAP(!first);
    host.writePDFOSNAP(first);
    EXPECT_EQ((std::vector<bool>{kinds[0]->allowsObjectSnap(), kinds[1]->allowsObjectSnap(), kinds[2]->allowsObjectSnap()}),
              (std::vector<bool>{first, !first, first}));
  }
  // The query is made through the base class to show that it is overridden and not merely hidden.
  // The last round ran with first at true and left DGNOSNAP at false, hence the expected answer.
  const QvDbEntity& asEntity = *kinds[1];
  EXPECT_EQ(asEntity.allowsObjectSnap(), false) << "the entity's own query";
  // The light belongs to no database, so the general answer for entities, unlike that of the
  // references, does not need one.
  EXPECT_TRUE(QvDbLight::newInstance()->allowsObjectSnap()) << "other entities allow snaps";
  QvDbPdfReferencePtr loose = QvDbPdfReference::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { loose->allowsObjectSnap(); }), eQvNoDatabase);
}

// The kinds' fixed answers: no reference supports the six-argument operation, and only a
// PDF reference's traits add bit 8 to the entity's flags.
TEST_F(UnderlayTest, OnlyAPdfReferencesTraitsAddBitEight) {
  const QvDbUnderlayReferencePtr kinds[] = {QvDbUnderlayReferencePtr(QvDbDwfReference::newInstance().get()),
                                            QvDbUnderlayReferencePtr(QvDbDgnReference::newInstance().get()),
                                            QvDbUnderlayReferencePtr(QvDbPdfReference::newInstance().get())};
  std::vector<std::uint32_t> traits;
  for (const QvDbUnderlayReferencePtr& kind : kinds) {
    EXPECT_EQ(kind->unsupportedOperation(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), eQvNotApplicable);
    // Null traits are enough here because the returned flags are what is compared, not anything
    // set on the traits.
    traits.push_back(kind->setDrawTraits(nullptr));
  }
  EXPECT_EQ(traits, (std::vector<std::uint32_t>{kQvGiDrawEntity, kQvGiDrawEntity, kQvGiDrawEntity | 0x100u}));
}

TEST_F(UnderlayTest, DefinitionsKeepTheirNamesAndArePostedIntoTheirKindsDictionary) {
  QvDbPdfDefinitionPtr made = QvDbPdfDefinition::newInstance();
  made->setSourceFileName(u"..\\sheet.pdf");
  // The empty name is refused before anything is changed, so the definition is still free to be
  // posted under a proper name on the next line.
  EXPECT_EQ(qvCodeThrownBy([&] { made->postToDatabase(database_.get(), u""); }), eQvInvalidInput);
  const QvDbObjectId id = made->postToDatabase(database_.get(), u"first");
  QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  // The first posting made this dictionary. Its name is put together from "ACAD_", the record name
  // "PDFDEFINITION" and "S".
  const QvDbObjectId dictionaryId = named->lookupId(u"ACAD_PDFDEFINITIONS");
  ASSERT_FALSE(dictionaryId.isNull());
  // A definition that already lives in a database gives back its id and the new name is dropped.
  // The entry count of 2 further down confirms it: "first" and "second", but no "again".
  EXPECT_EQ(made->postToDatabase(database_.get(), u"again"), id);
  QvDbPdfDefinitionPtr second = QvDbPdfDefinition::newInstance();
  second->postToDatabase(database_.get(), u"second");
  // The second posting finds the dictionary and puts its entry there; making a new one would lose
  // the first entry.
  EXPECT_EQ(named->lookupId(u"ACAD_PDFDEFINITIONS"), dictionaryId);
  QvDbDictionaryPtr pdfs(dictionaryId.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(pdfs->entryCount(), 2);
  EXPECT_EQ(qvUnderlayDictionaryName(QvDbDwfDefinition::staticClass()), QvString(u"ACAD_DWFDEFINITIONS"));

  const std::vector<RecordedItem> items = dxfItems(*made);
  // The item name was not set, yet group 2 is written with empty text. Unlike the reference, the
  // definition does not leave out values at their default.
  EXPECT_EQ(ownCodes(items), (std::vector<int>{1, 2}));
  EXPECT_EQ(itemOf(items, 2)->text, QvString(u""));
  EXPECT_EQ(dwgRecordCopy(*made)->sourceFileName(), QvString(u"..\\sheet.pdf"));
  // The same groups without the subclass marker in front are not taken as the definition's fields,
  // so the file name stays empty.
  QvDbPdfDefinitionPtr unmarked = dxfObject<QvDbPdfDefinition>({textItem(1, u"x.pdf"), textItem(2, u"3")});
  EXPECT_TRUE(unmarked->sourceFileName().isEmpty());
  EXPECT_FALSE(made->isLoaded());
}

TEST_F(UnderlayTest, AShownReferenceMarksItsMissingDocumentWithThreeLinesOnScreenOnly) {
  // No host is attached in this test, so the document cannot be loaded and the reference falls
  // back to its message lines.
  QvDbPdfDefinitionPtr def = definition(u"..\\plan.pdf", u"2");
  QvDbPdfReferencePtr made = reference();
  made->setDefinitionId(def->objectId());
  made->setTransform(QvGeTransform3d::translation(QvGeVector3d(0, 7, 0)));
  KindedDraw standard(kQvGiRegenStandard);
  EXPECT_TRUE(made->drawWorld(&standard));
  // The texts are placed in the reference's own coordinates, at 0, 1/3 and 2/3 in y, and the
  // pushed transform carries them to y 7. The push and the pop have to stay paired, or whatever is
  // drawn next would be moved too.
  EXPECT_EQ(standard.lines, (std::vector<std::string>{"push 7", "text y0.0000 h0.2 'Sheet: 2'",
                                                      "text y0.3333 h0.2 'File: ..\\plan.pdf'",
                                                      "text y0.6667 h0.2 'Missing or invalid reference'", "pop"}));
  KindedDraw explode(kQvGiRegenExplode);
  // Exploding adds no message texts, but the answer is still true, which leaves nothing for the
  // viewports to do.
  EXPECT_TRUE(made->drawWorld(&explode));
  EXPECT_TRUE(explode.lines.empty());
  // This leaves the clipped bit alone and so clears the shown bit. A hidden reference draws
  // nothing, not even the message, and answers false.
  made->setFlags(kQvUnderlayClipped);
  KindedDraw hidden(kQvGiRegenStandard);
  EXPECT_FALSE(made->drawWorld(&hidden));
  EXPECT_TRUE(hidden.lines.empty());
}

TEST_F(UnderlayTest, SavingAsR12ErasesReferences) {
  for (const int version : {kR12Dxf, kR14}) {
    QvDbPdfReferencePtr made = reference();
    // The id is taken before the call because it can still be asked about the object after the
    // object has been erased.
    const QvDbObjectId id = made->objectId();
    // The preparation step is called directly with each version, so no file is written. The R14
    // round shows that the erasure depends on the version.
    made->referenceImpl()->prepareForSave(made.get(), 0, version);
    EXPECT_EQ(id.isErased(), version == kR12Dxf) << version;
  }
}

// A host for the tests: its file holds one item, "2", which logs what it is asked.
class LoggingItem : public QvDbUnderlayItem {
 public:
  // The item keeps a reference to the caller's vector, not a copy, so the vector has to outlive
  // the item. It also lets the const methods below add lines.
  explicit LoggingItem(std::vector<std::string>& lines) : lines_(lines) {}
  void extents(QvGePoint2d& minimum, QvGePoint2d& maximum) const override {
    minimum = QvGePoint2d(-1, -2);
    maximum = QvGePoint2d(3, 4);
  }
  void drawWorld(QvGiWorldDraw*, const QvUnderlayDrawParams& p) const override {
    // The two flags are printed as digits next to each other. With the default 11, flag 2 is clear
    // and flag 3 is set, which reads "flags01".
    lines_.push_back("item world c" + std::to_string(p.contrast) + " f" + std::to_string(p.fade) + " flags" +
                     std::to_string(p.flag2) + std::to_string(p.flag3) + " layers" + std::to_string(p.layers.length()));
  }
  void drawViewport(QvGiViewportDraw*, const QvUnderlayDrawParams&) const override {}
  // Logs what it is asked and answers one point: pick carried by placement, then insertion.
  QvResultCode snapPoints(const QvGeTransform3d& placement, std::int32_t mode, std::int32_t marker,
                          const QvGePoint3d& pick, const QvGePoint3d& last, const QvGeTransform3d& insertion,
                          const QvGeTransform3d& view, QvArray<QvGePoint3d>& points,
                          QvArray<std::int32_t>& ids) const override {
    const auto coords = [](const QvGePoint3d& p) {
      return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," + std::to_string(int(p.z));
    };
    // The lengths are logged before the answer is appended, so "points1" counts what the caller
    // passed in. The placement and the view are logged as the images of the origin, which shows
    // their translation alone.
    lines_.push_back("snap mode" + std::to_string(mode) + " marker" + std::to_string(marker) + " pick" +
                     coords(pick) + " last" + coords(last) + " placed" + coords(qvTransformTimesPoint3d(placement, QvGePoint3d())) +
                     " insertion" + (insertion == QvGeTransform3d() ? "1" : "0") + " view" +
                     coords(qvTransformTimesPoint3d(view, QvGePoint3d())) + " points" + std::to_string(points.length()) + " ids" +
                     std::to_string(ids.length()));
    // The pick goes through the placement first and the insertion second. With no insertion and a
    // move of 7 in y, (1, 2, 0) gives (1, 9, 0).
    points.append(qvTransformTimesPoint3d(insertion * placement, pick));
    return snapAnswer;
  }
  std::int32_t layerCount() const override { return std::int32_t(layers.size()); }
  QvResultCode layerAt(std::int32_t index, QvUnderlayLayerRecord& record) const override {
    if (index < 0 || std::size_t(index) >= layers.size()) return eQvInvalidIndex;
    record.name = QvString(layers[std::size_t(index)]);
    // The state is neither off (0) nor on (1), so a reference that passed the item's value through
    // without deciding for itself would be noticed.
    record.state = 7;
    return eQvOk;
  }
  std::vector<const char16_t*> layers;
  QvResultCode snapAnswer = eQvOk;

 private:
  std::vector<std::string>& lines_;
};

class OneItemFile : public QvDbUnderlayFile {
 public:
  explicit OneItemFile(QvDbUnderlayItemPtr item) : item_(std::move(item)) {}
  // An unknown name gives a null item and not an error; the definition's load turns that into
  // eQvKeyNotFound.
  QvDbUnderlayItemPtr item(const QvString& name) const override {
    return name == QvString(u"2") ? item_ : QvDbUnderlayItemPtr();
  }

 private:
  QvDbUnderlayItemPtr item_;
};

class TestHost : public QvDbUnderlayHostPE {
 public:
  QvResultCode openFile(const QvString&, const QvString&, QvDbUnderlayFilePtr& file) const override {
    // Counted before the refusal is looked at, so failed openings are in the number too.
    ++opened;
    if (refuse != eQvOk) return refuse;
    // The file is made anew at each opening, but the item in it is the host's one item. A test can
    // therefore change the item through the host after it has been loaded.
    file = QvRxObjectImpl<OneItemFile, QvDbUnderlayFile>::createObject(item);
    return eQvOk;
  }
  QvDbUnderlayItemPtr item;
  QvResultCode refuse = eQvOk;
  mutable int opened = 0;
};

// The logging host attached to the PDF definitions' class while it lives, its item logging
// into itemLines.
struct AttachedHost {
  // The item is in place before the class learns of the host, so a load can find both. From then
  // on the PDF definitions, including those made earlier, find this host.
  AttachedHost() {
    host.item = QvRxObjectImpl<LoggingItem, QvDbUnderlayItem>::createObject(itemLines);
    QvDbPdfDefinition::staticClass()->attachProtocolExtension(QvDbUnderlayHostPE::staticClass(), &host);
  }
  // The class outlives the test and holds a pointer to the host, so the extension must be removed
  // before the host is gone; otherwise later tests would find it too.
  ~AttachedHost() { QvDbPdfDefinition::staticClass()->detachProtocolExtension(QvDbUnderlayHostPE::staticClass()); }
  // A copy would detach the extension a second time, and its item would still log into the first
  // object's lines.
  AttachedHost(const AttachedHost&) = delete;
  AttachedHost& operator=(const AttachedHost&) = delete;
  LoggingItem& item() { return static_cast<LoggingItem&>(*host.item); }

  // Declared before the host, so that it is destroyed after it: the host's item refers to this
  // vector.
  std::vector<std::string> itemLines;
  QvStaticRxObject<TestHost> host;
};

// The world draw logging the corners of the clip it is given.
class ClipDraw : public KindedDraw {
 public:
  ClipDraw() : KindedDraw(kQvGiRegenStandard) {}
  void pushClipBoundary(const QvGiClipBoundary& b) override {
    std::string line = "clip";
    // The corners are cut to integers and logged in the order received, which lets a test see
    // whether they were sorted on the way.
    for (const QvGePoint2d& p : b.points) line += " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    log(line);
  }
};

// Without a host a definition answers 302 and stays unloaded; with one attached to its class it
// opens the file and takes its item (26 when the file lacks it, the host's code when the file
// does not open), and a shown reference hands its drawing to the item under its transform and
// its clip, the two corners put in order, and leaves the viewports to follow.
TEST_F(UnderlayTest, ALoadedDefinitionHandsTheDrawingToItsItem) {
  QvDbPdfDefinitionPtr def = definition(u"plan.pdf", u"2");
  EXPECT_EQ(def->load(QvString()), eQvBadProtocolExtension);
  EXPECT_FALSE(def->isLoaded());

  AttachedHost attached;
  TestHost& host = attached.host;
  std::vector<std::string>& itemLines = attached.itemLines;

  host.refuse = eQvFileNotFound;
  // The host's code is handed on unchanged. This is the first of the three openings counted below.
  EXPECT_EQ(def->load(QvString()), eQvFileNotFound);
  host.refuse = eQvOk;
  def->setItemName(u"9");
  // The file opens this time, the second opening, but holds no item "9", so the definition stays
  // unloaded.
  EXPECT_EQ(def->load(QvString()), eQvKeyNotFound);
  EXPECT_FALSE(def->isLoaded());
  def->setItemName(u"2");

  QvDbPdfReferencePtr made = reference();
  made->setDefinitionId(def->objectId());
  made->setTransform(QvGeTransform3d::translation(QvGeVector3d(0, 7, 0)));
  QvArray<QvGePoint2d> corners;
  // The upper corner is given first on purpose; the clip logged below must start with the lower
  // one, 1,2.
  corners.append(QvGePoint2d(5, 6));
  corners.append(QvGePoint2d(1, 2));
  made->setClipBoundary(corners);
  ClipDraw world;
  // The reference loads its definition by itself when it is drawn; nobody calls load after the
  // item name is put right.
  EXPECT_FALSE(made->drawWorld(&world)) << "the viewports follow";
  EXPECT_TRUE(def->isLoaded());
  // One refused opening, one without the item and one made by the drawing.
  EXPECT_EQ(host.opened, 3);
  EXPECT_EQ(world.lines, (std::vector<std::string>{"push 7", "clip 1,2 5,6", "unclip", "pop"}));
  EXPECT_EQ(itemLines, (std::vector<std::string>{"item world c75 f25 flags01 layers0"}));
  made->drawWorld(&world);
  EXPECT_EQ(host.opened, 3) << "a loaded definition keeps its item";
}

// The document's layers come with the reference's overrides: a layer its override data names
// (letter case counting; items of other kinds name nothing) is off, every other on. Without a
// loaded document there are no layers and a layer asked for gives the load's code.
TEST_F(UnderlayTest, LayersNamedInTheReferencesOverrideDataAreOff) {
  QvDbPdfDefinitionPtr def = definition(u"plan.pdf", u"2");
  QvDbPdfReferencePtr made = reference();
  made->setDefinitionId(def->objectId());
  QvUnderlayLayerRecord record;
  EXPECT_EQ(made->layerCount(), 0);
  EXPECT_EQ(made->layerAt(0, record), eQvBadProtocolExtension);

  // The load that failed above does not settle the matter: with the host attached, the next
  // question about layers loads the document.
  AttachedHost attached;
  // The names are paired with the override data below. "Doors" matches, "Text" differs from "text"
  // in its case, and "5" has the same digits as an integer item, which does not count as a name.
  attached.item().layers = {u"Walls", u"Doors", u"Text", u"5"};

  // The application name has to be registered in the database before extended data can be attached
  // under it.
  ASSERT_TRUE(database_->registerApplication(QvString(u"AdeskUnderlayLayerOverrideData")));
  // The chain starts with the application name in group 1001, and the items after it belong to
  // that application.
  QvResBufPtr chain = QvResBuf::create(1001);
  chain->setString(QvString(u"AdeskUnderlayLayerOverrideData"));
  QvResBuf* at = chain.get();
  for (const auto& [code, text] : std::vector<std::pair<int, const char16_t*>>{{1000, u"Doors"}, {1070, nullptr}, {1000, u"text"}}) {
    QvResBufPtr next = QvResBuf::create(code);
    if (text != nullptr) next->setString(QvString(text));
    else next->setInt16(5);
    // The link just added becomes the end of the chain, so the items keep the order of the list.
    at = at->setNext(next.get());
  }
  made->setXData(chain.get());

  ASSERT_EQ(made->layerCount(), 4);
  std::vector<std::u16string> states;
  for (std::int32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(made->layerAt(i, record), eQvOk);
    // Any state but 0 or 1 prints as a question mark, which is how the item's own 7 would show up.
    states.push_back(qvText(record.name) + (record.state == 0 ? u" off" : record.state == 1 ? u" on" : u" ?"));
  }
  EXPECT_EQ(states, (std::vector<std::u16string>{u"Walls on", u"Doors off", u"Text on", u"5 on"}));
  EXPECT_EQ(made->layerAt(4, record), eQvInvalidIndex) << "the item's own code";
}

// The object-snap query goes to the document's item with the reference's transform, the
// query's mode, marker, pick and last point, no insertion, the view, the caller's points and
// no geometry ids, and answers the item's code; without an item (no host, a missing item, no
// definition) it answers 57 and adds no point.
TEST_F(UnderlayTest, TheObjectSnapQueryAsksTheDocumentsItem) {
  QvDbPdfDefinitionPtr def = definition(u"plan.pdf", u"2");
  QvDbPdfReferencePtr made = reference();
  const QvGeTransform3d view = QvGeTransform3d::translation(QvGeVector3d(0, 0, 9));
  QvArray<QvGePoint3d> points;
  // The reference has no definition yet, and the query reports this by its code instead of raising
  // an error.
  EXPECT_EQ(made->gripPeOperation6(1, 0, QvGePoint3d(), QvGePoint3d(), view, points), eQvFileNotFound)
      << "no definition";
  made->setDefinitionId(def->objectId());
  made->setTransform(QvGeTransform3d::translation(QvGeVector3d(0, 7, 0)));
  EXPECT_EQ(made->gripPeOperation6(1, 0, QvGePoint3d(), QvGePoint3d(), view, points), eQvFileNotFound)
      << "no host";

  AttachedHost attached;
  TestHost& host = attached.host;
  std::vector<std::string>& itemLines = attached.itemLines;
  def->setItemName(u"9");
  EXPECT_EQ(made->gripPeOperation6(1, 0, QvGePoint3d(), QvGePoint3d(), view, points), eQvFileNotFound)
      << "the file lacks the item";
  // The three failed queries added nothing to the caller's array.
  EXPECT_EQ(points.length(), 0u);
  def->setItemName(u"2");

  // A point of the caller's is put in first, to show that the query adds to the array and does not
  // replace it.
  points.append(QvGePoint3d(8, 8, 8));
  EXPECT_EQ(made->gripPeOperation6(2, 5, QvGePoint3d(1, 2, 0), QvGePoint3d(3, 4, 0), view, points), eQvOk);
  ASSERT_EQ(points.length(), 2u);
  EXPECT_EQ(points[1], QvGePoint3d(1, 9, 0));
  EXPECT_TRUE(def->isLoaded());
  EXPECT_EQ(itemLines, (std::vector<std::string>{"snap mode2 marker5 pick1,2,0 last3,4,0 placed0,7,0 insertion1 "
                                                 "view0,0,9 points1 ids0"}));
  attached.item().snapAnswer = eQvNotApplicable;
  // The item is asked again without being reopened, so the new answer set on it takes effect at
  // once.
  EXPECT_EQ(made->gripPeOperation6(2, 5, QvGePoint3d(), QvGePoint3d(), view, points), eQvNotApplicable)
      << "the item's code";
  // The first opening found no item "9" and the second found "2". The query without a host opened
  // nothing, and the last one used the item already held.
  EXPECT_EQ(host.opened, 2) << "a loaded definition keeps its item";
}

}  // namespace underlay_tests
