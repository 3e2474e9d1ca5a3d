// The section plane: its record through DWG files and copies and through DXF groups, its
// transform, its drawing by state (band, section line, back line, volume edges with their
// markers), and its listing with the section manager at its first close.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/objects/section_manager.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/modeler/section.h"
#include "kit/modeler/section_settings.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

// Holds one fresh drawing per test, and the tests work on sections living in it. They fill a
// section's implementation object directly, then push the section through a filer, a draw or a
// close, and compare either the implementation fields or the recorded calls. The base fixture has
// to be up for as long as the drawing exists, which fixes the order in the two methods below.
class SectionTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
  }
  void TearDown() override {
    // Drops the drawing while the database module is still running; the base class stops the
    // module next.
    database_ = nullptr;
    StartedDwgModule::TearDown();
  }
  // A section in the drawing (not yet closed), of the given vertices.
  QvDbSectionPtr section(std::vector<QvGePoint3d> vertices, std::int32_t lineCount = 2, std::int32_t state = 1) {
    // The defaults and the adding to the drawing come first, and the fields are set afterwards, so
    // the values given here win over any default. The line count is stored as passed and not
    // limited to the number of vertices, which lets a test ask for 5 line vertices out of 3. The
    // section comes back still open, so a test about closing has to close it itself.
    QvDbSectionPtr made = QvDbSection::newInstance();
    made->applyDatabaseDefaults(database_.get());
    database_->addObject(made.get());
    QvDbSectionImpl& impl = *made->sectionImpl();
    impl.vertices = std::move(vertices);
    impl.sectionLineVertexCount = lineCount;
    impl.state = state;
    impl.verticalDirection = {0, 0, 1};
    // The heights are measured from the vertices along the vertical direction, up for the top and
    // down for the bottom: a vertex at z = 0 gives a band from z = 5 to z = -2, the numbers
    // expected in the drawing tests.
    impl.topHeight = 5;
    impl.bottomHeight = 2;
    return made;
  }
  QvDbDatabasePtr database_;
};

// Compares what should survive a round trip. The settings id and the cached visual style are left
// out.
void expectSameSection(const QvDbSectionImpl& read, const QvDbSectionImpl& written) {
  EXPECT_EQ(read.state, written.state);
  EXPECT_EQ(read.flagBit0, written.flagBit0);
  EXPECT_EQ(read.flagBit2, written.flagBit2);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.verticalDirection, written.verticalDirection);
  EXPECT_EQ(read.topHeight, written.topHeight);
  EXPECT_EQ(read.bottomHeight, written.bottomHeight);
  EXPECT_EQ(read.indicatorTransparency, written.indicatorTransparency);
  EXPECT_EQ(read.indicatorColor.entityColor(), written.indicatorColor.entityColor());
  EXPECT_EQ(read.vertices, written.vertices);
  // The effective count is compared, not the stored sectionLineVertexCount. A section storing 5
  // over 3 vertices has an effective count of 3, so it still matches a copy that read back 3.
  EXPECT_EQ(read.sectionLineCount(), written.sectionLineCount());
}

TEST_F(SectionTest, RecordComesBackThroughFilesCopiesAndDxf) {
  // A new section; one whose count is above its vertices; a section line and a back line.
  std::vector<QvDbSectionPtr> written = {QvDbSection::newInstance(), section({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 5),
                                         section({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 2, 4)};
  // This one was not made by section(), so it needs its defaults and its place in the drawing
  // here. Its vertices are left as a new section has them.
  written[0]->applyDatabaseDefaults(database_.get());
  database_->addObject(written[0].get());
  written[2]->sectionImpl()->name = u"Cut";
  written[2]->sectionImpl()->flagBit0 = true;
  written[2]->sectionImpl()->indicatorColor.setRGB(1, 2, 3);
  for (const QvDbSectionPtr& one : written) {
    for (const auto& [kind, version] :
         std::vector<std::pair<int, int>>{{kQvFileFiler, 23}, {kQvFileFiler, 29}, {kQvCopyFiler, 27}}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(version));
      QvArray<std::uint8_t> buffer;
      ModelerBits bits(kind, version);
      bits.attachBuffer(&buffer);
      ASSERT_EQ(one->writeDwgFields(&bits), 0u);
      // Writing has to be finished before the same buffer can be read: rewindFor closes the
      // written bits and starts the stream again at the beginning.
      bits.rewindFor(&buffer);
      QvDbSectionPtr read = QvDbSection::newInstance();
      database_->addObject(read.get());
      ASSERT_EQ(read->readDwgFields(&bits), 0u);
      expectSameSection(*read->sectionImpl(), *one->sectionImpl());
    }
    MarkerDxfFiler filer;
    ASSERT_EQ(one->writeDxfFields(&filer), 0u);
    QvDbSectionPtr read = QvDbSection::newInstance();
    database_->addObject(read.get());
    // The filer that recorded the groups is read directly, with no rewind call between writing and
    // reading.
    ASSERT_EQ(read->readDxfFields(&filer), 0u);
    expectSameSection(*read->sectionImpl(), *one->sectionImpl());
  }
  // A count above the vertices writes the vertices there are; two and two points as 11 and 12.
  EXPECT_EQ(written[1]->sectionImpl()->sectionLineCount(), 3u);
  MarkerDxfFiler filer;
  ASSERT_EQ(written[2]->writeDxfFields(&filer), 0u);
  std::vector<int> points;
  // Reduces the record to its point layout. Group 91 is kept with its value, shifted by 1000 so
  // that it cannot be mistaken for a group code; of the others just the code is kept.
  for (const RecordedItem& item : filer.items)
    if (item.code == 11 || item.code == 12 || item.code == 92 || item.code == 93 || item.code == 91)
      points.push_back(item.code == 91 ? 1000 + int(item.integer) : item.code);
  // 1005 is 1000 plus flags of 5, that is bit 0 (1), set above, and bit 2 (4), which this test
  // never sets and so comes with a new section. With 4 vertices and a line count of 2, group 92
  // leads the first two points as 11 and group 93 the remaining two as 12.
  EXPECT_EQ(points, (std::vector<int>{1005, 92, 11, 11, 93, 12, 12}));
}

TEST_F(SectionTest, DxfFlagsAndAMissingMarker) {
  auto item = [](int code, std::int64_t value) {
    RecordedItem one;
    one.code = code;
    one.integer = value;
    return one;
  };
  QvDbSectionPtr read = section({{0, 0, 0}, {1, 0, 0}});
  MarkerDxfFiler filer;
  RecordedItem marker;
  marker.code = 100;
  marker.text = u"AcDbSection";
  // Only the flags and the line vertex count follow the marker; no point group comes after the
  // count of 3.
  filer.items = {marker, item(91, 7), item(92, 3)};
  // Makes sure there are vertices to lose, so that the empty list checked after reading shows they
  // were replaced.
  ASSERT_EQ(read->sectionImpl()->vertices.size(), 2u);
  // Reading the groups straight after the marker: flags 7 keep bits 0 and 2, a count of 3 with
  // no points keeps the count and no vertices.
  MarkerDxfFiler entity;
  // The section's own output supplies the groups that stand before its marker. Joined with the
  // short tail above, they form a record that can be read from its start.
  ASSERT_EQ(read->writeDxfFields(&entity), 0u);
  std::vector<RecordedItem> head;
  for (const RecordedItem& each : entity.items) {
    if (each.code == 100 && each.text == QvString(u"AcDbSection")) break;
    head.push_back(each);
  }
  MarkerDxfFiler both;
  both.items = head;
  both.items.insert(both.items.end(), filer.items.begin(), filer.items.end());
  ASSERT_EQ(read->readDxfFields(&both), 0u);
  // Flags of 7 are 1 + 2 + 4; bits 0 and 2 have fields to land in.
  EXPECT_TRUE(read->sectionImpl()->flagBit0 && read->sectionImpl()->flagBit2);
  EXPECT_TRUE(read->sectionImpl()->vertices.empty());
  // The stored count is taken as read even though no vertex backs it, so code that walks the
  // vertices must go by sectionLineCount() or the vector's size.
  EXPECT_EQ(read->sectionImpl()->sectionLineVertexCount, 3);
  // Without the marker nothing changes.
  QvDbSectionPtr kept = section({{0, 0, 0}, {1, 0, 0}});
  MarkerDxfFiler bare;
  bare.items = head;
  // A record that ends before the section's marker is not an error: the result is 0 and the two
  // vertices stay.
  ASSERT_EQ(kept->readDxfFields(&bare), 0u);
  EXPECT_EQ(kept->sectionImpl()->vertices.size(), 2u);
}

TEST_F(SectionTest, TransformMovesVerticesAndTurnsTheDirectionUnlessDegenerate) {
  QvDbSectionPtr one = section({{1, 0, 0}, {2, 0, 0}});
  // Scaling x by 0 cannot be inverted. The call still reports success but leaves the section
  // alone: the first vertex stays at x = 1 instead of collapsing to 0.
  EXPECT_EQ(one->applyTransform(QvGeTransform3d::scaling(0.0, 1.0, 1.0, QvGePoint3d())), 0u);
  EXPECT_EQ(one->sectionImpl()->vertices[0], QvGePoint3d(1, 0, 0));
  EXPECT_EQ(one->applyTransform(QvGeTransform3d::scaling(2.0, 2.0, 2.0, QvGePoint3d())), 0u);
  EXPECT_EQ(one->sectionImpl()->vertices[1], QvGePoint3d(4, 0, 0));
  // The direction is scaled along with the vertices and not normalized, so its length becomes 2.
  // The heights keep their numbers, as the next check shows.
  EXPECT_EQ(one->sectionImpl()->verticalDirection, QvGeVector3d(0, 0, 2));
  EXPECT_EQ(one->sectionImpl()->topHeight, 5.0);
}

// A draw for one regeneration kind keeping each call with the marker it was drawn under.
class SectionDraw : public RecordingDraw {
 public:
  explicit SectionDraw(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t regenerationKind() const override { return kind_; }
  void setSelectionMarker(std::int32_t marker) override { marker_ = marker; }
  // Notes the call even when the style is null, so a test can tell "set to nothing" from "never
  // set".
  void setVisualStyle(QvDbStub* style) override {
    style_ = style;
    calls.push_back("style");
  }
  QvDbStub* style() const { return style_; }
  // Keeps the first and last point, and the normal if there is one: "2 0,0,0>10,0,0 n0,-10,0" is
  // marker 2, a line from the origin to x = 10, and its normal. Points between the ends are not
  // recorded, and count must be at least 1.
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal, std::int32_t) override {
    calls.push_back(std::to_string(marker_) + " " + text(points[0]) + ">" + text(points[count - 1]) +
                    (normal ? " n" + text(*normal) : ""));
  }
  // Lists the points in the order given; the face list and the attributes are ignored.
  void drawShell(std::int32_t count, const QvGePoint3d* points, std::int32_t, const std::int32_t*,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    std::string line = std::to_string(marker_) + " shell";
    for (std::int32_t i = 0; i < count; ++i) line += " " + text(points[i]);
    calls.push_back(line);
  }
  std::vector<std::string> calls;

 private:
  std::uint32_t kind_;
  std::int32_t marker_ = 0;
  QvDbStub* style_ = nullptr;
};

TEST_F(SectionTest, TheBandTakesTheSectionsVisualStyleKeptOnceFound) {
  QvDbSectionPtr plane = section({{0, 0, 0}, {10, 0, 0}});
  // The drawing has its visual style dictionary; the section's entry is not there yet.
  QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr styles;
  if (named->hasName(u"ACAD_VISUALSTYLE")) {
    styles = QvDbDictionaryPtr(named->lookupId(u"ACAD_VISUALSTYLE").safeOpenObject(kQvDbForWrite));
  } else {
    styles = QvDbDictionary::newInstance();
    named->putEntry(u"ACAD_VISUALSTYLE", styles.get());
  }
  named.release();
  SectionDraw before(7);
  plane->drawWorld(&before);
  // The style is set before the band is drawn, and it is set even though the lookup found nothing.
  EXPECT_EQ(before.calls.front(), "style");
  EXPECT_EQ(before.style(), nullptr);
  EXPECT_TRUE(plane->sectionImpl()->cachedVisualStyleId.isNull());  // not found, not kept
  // The entry "AcSection" and the handle in upper-case hexadecimal, found whatever its case.
  char hex[17];
  // The key is built in lower case with upper-case digits, while the section looks for its own
  // spelling, so a hit proves that the dictionary ignores case.
  std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(plane->objectId().handle()));
  QvString key = u"acsection";
  key.appendNarrowText(hex);
  QvDbDictionaryPtr style = QvDbDictionary::newInstance();
  const QvDbObjectId styleId = styles->putEntry(key, style.get());
  // Lets go of the dictionary, open for write until here, before the draw looks the entry up in
  // it.
  styles.release();
  SectionDraw after(7);
  // The same section is drawn again on purpose: had the failed lookup been remembered, the entry
  // added since would not be found.
  plane->drawWorld(&after);
  EXPECT_EQ(after.style(), styleId.stub());
  EXPECT_EQ(plane->sectionImpl()->cachedVisualStyleId, styleId);
  // Without the dictionary the lookup makes it in the named objects dictionary only when asked
  // to (a draw below kind 5 asks; the band of a standard draw shows only in a shaded view).
  for (const bool create : {false, true}) {
    named = QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    if (named->hasName(u"ACAD_VISUALSTYLE")) {
      // The dictionary is opened through its name before the name is removed, since the name no
      // longer leads to it afterwards.
      QvDbObjectPtr gone = named->lookupId(u"ACAD_VISUALSTYLE").safeOpenObject(kQvDbForWrite);
      named->removeByName(u"ACAD_VISUALSTYLE");
      gone->erase();
    }
    named.release();
    // A new section is needed because the one above already holds a cached style id.
    const QvDbSectionPtr fresh = section({{0, 0, 0}, {10, 0, 0}});
    // The id is null in both rounds, since a dictionary just made has no entry for this section.
    // The rounds differ in whether the dictionary exists afterwards, which is checked next.
    EXPECT_TRUE(fresh->sectionImpl()->sectionVisualStyleId(database_.get(), fresh->objectId().handle(), create).isNull());
    named = QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    EXPECT_EQ(named->hasName(u"ACAD_VISUALSTYLE"), create) << create;
    named.release();
  }
  // No band, no style.
  SectionDraw recorded(6);
  section({{0, 0, 0}, {10, 0, 0}})->drawWorld(&recorded);
  EXPECT_EQ(std::count(recorded.calls.begin(), recorded.calls.end(), "style"), 0);
}

TEST_F(SectionTest, DrawingByStateAndKind) {
  {
    SCOPED_TRACE("one segment, extents");
    SectionDraw draw(7);
    section({{0, 0, 0}, {10, 0, 0}})->drawWorld(&draw);
    // The band is one quad under marker 1, running along the top at z = 5 and back along the
    // bottom at z = -2. The line follows under marker 2. Its normal is the first segment crossed
    // with the vertical direction, not normalized: (10,0,0) x (0,0,1) = (0,-10,0).
    EXPECT_EQ(draw.calls, (std::vector<std::string>{"style", "1 shell 0,0,5 10,0,5 10,0,-2 0,0,-2", "2 0,0,0>10,0,0 n0,-10,0"}));
  }
  {
    SCOPED_TRACE("recorded for proxy graphics in a drawing viewed in wireframe");
    SectionDraw draw(6);
    section({{0, 0, 0}, {10, 0, 0}})->drawWorld(&draw);
    // Kind 6 gets the section line alone, with neither band nor style.
    EXPECT_EQ(draw.calls, (std::vector<std::string>{"2 0,0,0>10,0,0 n0,-10,0"}));
  }
  const std::vector<QvGePoint3d> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  {
    SCOPED_TRACE("state 2: the back line and the closing segment");
    SectionDraw draw(6);
    section(square, 2, 2)->drawWorld(&draw);
    // With a line count of 2, vertices 0 and 1 form the section line under marker 2. The segment
    // from vertex 1 to 2 has marker 3, and the rest of the loop, including the way back to vertex
    // 0, shares marker 4. All four carry the normal of the first segment, (4,0,0) x (0,0,1) =
    // (0,-4,0).
    EXPECT_EQ(draw.calls, (std::vector<std::string>{"2 0,0,0>4,0,0 n0,-4,0", "3 4,0,0>4,4,0 n0,-4,0",
                                                    "4 4,4,0>0,4,0 n0,-4,0", "4 0,4,0>0,0,0 n0,-4,0"}));
  }
  {
    SCOPED_TRACE("state 4: the top and bottom outlines and two vertical edges");
    SectionDraw draw(6);
    section(square, 2, 4)->drawWorld(&draw);
    // The 4 lines of state 2 come first, then 4 top and 4 bottom edges, then the 2 vertical edges.
    ASSERT_EQ(draw.calls.size(), 4u + 8u + 2u);
    EXPECT_EQ(draw.calls[4], "5 0,0,5>4,0,5 n0,-4,0");
    // Each outline edge has a marker of its own, carrying on after the 4 used by the plan lines:
    // the top starts at 5 and the last bottom edge, closing the loop, is 12.
    EXPECT_EQ(draw.calls[11], "12 0,4,-2>0,0,-2 n0,-4,0");
    // The vertical edges stand at the back line's vertices, the last vertex (0,4) before (4,4).
    EXPECT_EQ(draw.calls[12], "13 0,4,5>0,4,-2 n0,-4,0");
    EXPECT_EQ(draw.calls[13], "14 4,4,5>4,4,-2 n0,-4,0");
  }
  {
    SCOPED_TRACE("a first segment along the vertical direction, and states beyond the vertices");
    SectionDraw along(7);
    section({{0, 0, 0}, {0, 0, 3}})->drawWorld(&along);
    // A segment parallel to the vertical direction has a zero cross product. The line is still
    // drawn, with a zero normal.
    EXPECT_EQ(along.calls.back(), "2 0,0,0>0,0,3 n0,0,0");
    SectionDraw none(6), single(6);
    section({}, 2, 4)->drawWorld(&none);
    EXPECT_TRUE(none.calls.empty());
    section({{1, 1, 1}}, 2, 4)->drawWorld(&single);
    EXPECT_EQ(single.calls.size(), 3u);  // the closing segment and the two one-point outlines
  }
}

TEST_F(SectionTest, ANewSectionListsItselfWithTheSectionManagerAtItsFirstClose) {
  QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(named->lookupId(u"ACAD_SECTION_MANAGER").isNull());
  // Gives the dictionary back before the first close, which has to add the manager's entry to it.
  named = nullptr;
  QvDbSectionPtr first = section({{0, 0, 0}, {1, 0, 0}});
  const QvDbObjectId firstId = first->objectId();
  first->closeObject();
  first = nullptr;
  named = QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  const QvDbObjectId managerId = named->lookupId(u"ACAD_SECTION_MANAGER");
  named = nullptr;
  ASSERT_FALSE(managerId.isNull());
  {
    // A new manager collects the sections itself.
    QvDbSectionManagerPtr manager(managerId.safeOpenObject(kQvDbForWrite));
    EXPECT_TRUE(manager->sectionManagerImpl()->requiresFullUpdate);
    EXPECT_TRUE(manager->sectionManagerImpl()->sectionIds.empty());
    // Cleared by hand so that the next section is listed singly; while the flag was set, the first
    // section was not put in the list.
    manager->sectionManagerImpl()->requiresFullUpdate = false;
  }
  QvDbSectionPtr second = section({{0, 0, 0}, {1, 0, 0}});
  const QvDbObjectId secondId = second->objectId();
  second->closeObject();
  second = nullptr;
  // Opens and closes the second section once more, to show that a later close does not list it
  // again.
  QvDbSectionPtr again(secondId.safeOpenObject(kQvDbForWrite));
  again->closeObject();
  again = nullptr;
  QvDbSectionManagerPtr manager(managerId.safeOpenObject(kQvDbForRead));
  // The second section stands here once. The first is absent because the full update that would
  // have collected it was switched off above.
  EXPECT_EQ(manager->sectionManagerImpl()->sectionIds, (std::vector<QvDbObjectId>{secondId}));
  EXPECT_NE(firstId, secondId);
  // Each got a settings object of its own, owned by it.
  QvDbSectionPtr read(firstId.safeOpenObject(kQvDbForRead));
  const QvDbObjectId settings = read->sectionImpl()->settingsId;
  ASSERT_FALSE(settings.isNull());
  QvDbSectionSettingsPtr opened(settings.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(opened->ownerId(), firstId);
  EXPECT_EQ(opened->settingsImpl()->currentSectionType, 2);
}

// Settings of two section types, one with two geometry records, a source id that is erased.
QvDbSectionSettingsPtr filledSettings(QvDbDatabase& database, QvDbObjectId live, QvDbObjectId erased) {
  QvDbSectionSettingsPtr settings = QvDbSectionSettings::newInstance();
  database.addObject(settings.get());
  QvDbSectionSettingsImpl& impl = *settings->settingsImpl();
  impl.currentSectionType = 4;
  QvDbSectionTypeSettings& first = impl.typeSettings[1];
  first.sectionType = 1;
  first.generationOptions = 3;
  first.sourceIds = {live, erased};
  first.destinationFileName = u"out.dwg";
  QvDbSectionGeometrySettings& hatch = first.geometrySettings[2];
  hatch.geometryKind = 2;
  hatch.hatchPatternName = u"ANSI31";
  hatch.flagBit0 = hatch.flagBit1 = true;
  hatch.color.setRGB(10, 20, 30);
  hatch.lineweight = 25;
  hatch.hatchScale = 2.5;
  first.geometrySettings[8].geometryKind = 8;
  impl.typeSettings[4].sectionType = 4;
  return settings;
}

// trueColor is false for a format that does not bring the exact color back, and sources is the
// number of source ids expected to survive.
void expectSameSettings(const QvDbSectionSettingsImpl& read, const QvDbSectionSettingsImpl& written, bool trueColor,
                        std::size_t sources) {
  EXPECT_EQ(read.currentSectionType, written.currentSectionType);
  ASSERT_EQ(read.typeSettings.size(), written.typeSettings.size());
  const QvDbSectionTypeSettings& a = read.typeSettings.at(1);
  const QvDbSectionTypeSettings& b = written.typeSettings.at(1);
  EXPECT_EQ(a.generationOptions, b.generationOptions);
  EXPECT_EQ(a.sourceIds.size(), sources);
  EXPECT_EQ(a.sourceIds.front(), b.sourceIds.front());
  EXPECT_EQ(a.destinationFileName, b.destinationFileName);
  ASSERT_EQ(a.geometrySettings.size(), 2u);
  const QvDbSectionGeometrySettings& g = a.geometrySettings.at(2);
  EXPECT_EQ(g.hatchPatternName, QvString(u"ANSI31"));
  // Bits 0 and 1 were set by filledSettings. Bit 2 off and bit 3 on were never touched there, so
  // they are a new record's defaults, which have to survive as well.
  EXPECT_TRUE(g.flagBit0 && g.flagBit1 && !g.flagBit2 && g.flagBit3);
  EXPECT_EQ(g.lineweight, 25);
  EXPECT_EQ(g.hatchScale, 2.5);
  if (trueColor) EXPECT_EQ(g.color.entityColor(), b.geometrySettings.at(2).color.entityColor());
  // Type 4 was filled with no options, so this is the default value, carried through the record.
  EXPECT_EQ(read.typeSettings.at(4).generationOptions, 0x11);
}

TEST_F(SectionTest, SettingsComeBackThroughFilesCopiesAndDxf) {
  QvDbSectionPtr live = section({{0, 0, 0}, {1, 0, 0}});
  QvDbSectionPtr gone = section({{0, 0, 0}, {1, 0, 0}});
  // Erased before the settings are written, so its id still exists but leads to an erased object.
  gone->erase(true);
  const QvDbSectionSettingsPtr written = filledSettings(*database_, live->objectId(), gone->objectId());
  // (A file's id lists stand in its handle stream: the R2000 copy of the file tests show them.)
  for (const int version : {23, 29}) {
    SCOPED_TRACE(version);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvCopyFiler, version);
    bits.attachBuffer(&buffer);
    ASSERT_EQ(written->writeDwgFields(&bits), 0u);
    bits.rewindFor(&buffer);
    QvDbSectionSettingsPtr read = QvDbSectionSettings::newInstance();
    database_->addObject(read.get());
    ASSERT_EQ(read->readDwgFields(&bits), 0u);
    // A copy keeps every entry, the erased one too.
    expectSameSettings(*read->settingsImpl(), *written->settingsImpl(), version > 23, 2);
  }
  MarkerDxfFiler filer;
  ASSERT_EQ(written->writeDxfFields(&filer), 0u);
  QvDbSectionSettingsPtr read = QvDbSectionSettings::newInstance();
  database_->addObject(read.get());
  ASSERT_EQ(read->readDxfFields(&filer), 0u);
  // DXF also brings both source ids back, the erased one included, and the exact color.
  expectSameSettings(*read->settingsImpl(), *written->settingsImpl(), true, 2);
  // An entry not led by its name group ends the reading with 69, what came before kept.
  for (const char* leader : {"SectionTypeSettings", "SectionGeometrySettings"}) {
    SCOPED_TRACE(leader);
    MarkerDxfFiler broken;
    // Starts from the intact groups each time, so just one entry is damaged per round.
    broken.items = filer.items;
    std::size_t at = 0;
    while (at < broken.items.size() && broken.items[at].text != QvString(leader)) ++at;
    if (std::string(leader) == "SectionGeometrySettings") {
      // The second geometry record.
      ++at;
      while (at < broken.items.size() && broken.items[at].text != QvString(leader)) ++at;
    }
    ASSERT_LT(at, broken.items.size());
    // The text still names the leader but the group code no longer fits, so the reader must check
    // the code too.
    broken.items[at].code = 4;
    QvDbSectionSettingsPtr damaged = QvDbSectionSettings::newInstance();
    database_->addObject(damaged.get());
    EXPECT_EQ(damaged->readDxfFields(&broken), 69u);
  }
}

}  // namespace
