// Surfaces and section planes made through the API re-saved as R2000: the copy lists them
// under their own classes and passes the toolkit's check, and the kit reads them back with
// their bodies, isoline counts and what the kinds keep, and the section with its vertices and its recorded lines.
// Every one of them, a mesh and the section's settings come back equal from DWG and DXF files
// of 2007 and 2010.
#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/module/tests/kwrite_recorded_graphics.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/region.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/rx/file_path.h"
#include "kit/modeler/section.h"
#include "kit/modeler/section_settings.h"
#include "kit/modeler/surface.h"
#include "kit/modeler/surface_kinds.h"
#include "kit/rx/memory_stream.h"

namespace {

// The smallest body text these tests need: record 0 is a body pointing at record 1, a lump, which
// points back at record 0. It has no shell, face or edge, so the tests follow the text through
// files, not its shape.
const std::string kSurfaceSat =
    "400 0 1 0\n16 Kit surface body 12 ACIS 4.00 NT 24 Tue Dec 15 10:00:00 2026\n"
    "1 9.9999999999999995e-07 1e-10\nbody $-1 $1 $-1 $-1 #\nlump $-1 $-1 $-1 $0 #\nEnd-of-ACIS-data\n";

// Makes a body by passing the text through a stream into a QvDummyModelerGeometry. Each call reads
// the text anew into its own object, so two entities given a body this way don't start from one
// object. The returned pointer takes its own reference, which keeps the object alive when keeper
// goes out of scope.
QvModelerGeometryPtr kwriteSurfaceBody() {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  stream->putBytes(kSurfaceSat.data(), std::uint32_t(kSurfaceSat.size()));
  // Writing left the position at the end; without the rewind the read would start past the text.
  stream->rewind();
  QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
  keeper->readFromStream(stream.get(), nullptr, true);
  return QvModelerGeometryPtr(keeper.get());
}

// Copies a kit array into a standard vector, which EXPECT_EQ can compare by value and print byte
// by byte when two differ.
std::vector<std::uint8_t> bytesOf(const QvArray<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The tests below make their own drawings with qvCreateDatabase and never call kwriteBuild, so
// keeperClasses_ stays empty and TearDown has an empty list to remove.
class KwriteSurfaceTest : public KwriteTest {};

// Puts a plain surface and a plane surface into a default drawing, then follows both through a DXF
// file, the toolkit's listing of the R2000 copy and the kit's own read of that copy.
TEST_F(KwriteSurfaceTest, SurfacesReachTheR2000CopyUnderTheirOwnClasses) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    // The inner scope drops the write-open block and the new entities at its brace, so they are
    // closed before the drawing is written below.
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    QvDbSurfacePtr surface = QvDbSurface::newInstance();
    QvDbPlaneSurfacePtr plane = QvDbPlaneSurface::newInstance();
    // Runs on across both surfaces: the plain one gets U 2 and V 3, the plane one U 4 and V 5.
    // With four different values, a swap of U and V or of the two entities shows in the checks.
    int count = 2;
    // The cast gives both list elements one pointer type, which a braced list in a range-for
    // needs.
    for (QvDbSurface* each : {surface.get(), static_cast<QvDbSurface*>(plane.get())}) {
      each->applyDatabaseDefaults(database.get());
      each->setBody(kwriteSurfaceBody().get());
      each->assignIsolineCountU(count++);
      each->assignIsolineCountV(count++);
      model->appendEntity(each);
    }
  }
  // A text DXF file of 2007 reads back the same surfaces.
  {
    std::vector<std::uint8_t> text = kwriteDxfBytes(*database, 27);
    QvDbDatabasePtr fromDxf = loaderRead(text, false);
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*fromDxf);
    // Stops the test here on a short list, since the next line indexes it. Entities come in the
    // order they were appended, so index 1 is the plane surface.
    ASSERT_EQ(entities.size(), 2u);
    const QvDbPlaneSurfacePtr plane = QvDbPlaneSurfacePtr::cast(entities[1].get());
    ASSERT_FALSE(plane.isNull());
    // 4 is the third value of the running count, the plane surface's U.
    EXPECT_EQ(plane->isolineCountU(), 4);
    EXPECT_NE(plane->body(), nullptr);
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_surfaces.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump("'" + kwriteSaved(copy, "kwrite_surfaces_dump.dwg") + "'", &dump), 0) << dump;
  // kwriteRecords matches the start of a line, so the space closing the head keeps out longer
  // record names that merely begin with SURFACE.
  EXPECT_EQ(kwriteRecords(dump, "ENTITY SURFACE ").size(), 1u) << dump;
  EXPECT_EQ(kwriteRecords(dump, "ENTITY PLANESURFACE ").size(), 1u);
  // The copy must also declare the class in its class list, apart from the entity record itself.
  EXPECT_NE(dump.find("CLASS \"PLANESURFACE\""), std::string::npos);
  QvDbDatabasePtr read = loaderRead(copy, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 2u);
  const QvDbSurfacePtr surface = QvDbSurfacePtr::cast(entities[0].get());
  const QvDbPlaneSurfacePtr plane = QvDbPlaneSurfacePtr::cast(entities[1].get());
  ASSERT_TRUE(surface && plane);
  // The cast above would accept a derived kind too, so the exact class is compared: a plane
  // surface in this place would pass the cast and fail here.
  EXPECT_EQ(surface->runtimeClass(), QvDbSurface::staticClass());
  // The first and last values of the running count, 2 and 5, are enough to show that each surface
  // kept its own pair.
  EXPECT_EQ(surface->isolineCountU(), 2);
  EXPECT_EQ(plane->isolineCountV(), 5);
  for (const QvDbSurface* each : {static_cast<const QvDbSurface*>(surface.get()), static_cast<const QvDbSurface*>(plane.get())}) {
    ASSERT_NE(each->body(), nullptr);
    QvMemoryStreamPtr text = QvMemoryStream::newStream();
    // Writes the body out again as text; 0 is success. The assertion stops the test before an
    // empty or partial stream is examined.
    ASSERT_EQ(each->body()->writeToStream(text.get(), 0, true), 0u);
    // The string is sized before reading because getBytes fills memory that is already there. The
    // length is taken first, then the position goes back to the start.
    std::string bytes(std::size_t(text->length()), '\0');
    text->rewind();
    text->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    // Looks for the body record alone and not for the whole text, so the check doesn't depend on
    // how the header lines are written out.
    EXPECT_NE(bytes.find("body $-1 $1 $-1 $-1 #"), std::string::npos) << bytes;
  }
}

// The kinds that keep how they were made, each with a profile of its own (an arc's geometry
// block, a region's body): the copy lists each under its class, and the kit reads back what
// each keeps.
TEST_F(KwriteSurfaceTest, SurfaceKindsReachTheR2000CopyWithWhatTheyKeep) {
  // A profile that keeps only geometry bytes, eight rising values from 0x40 to 0x47. They must
  // come back unchanged, and a lost, shifted or reordered byte would make the comparison fail.
  QvSurfaceProfile arc;
  arc.type = 17;
  for (std::uint8_t i = 0; i < 8; ++i) arc.geometry.append(std::uint8_t(0x40 + i));
  // The other way a profile is kept: a body and no geometry bytes.
  QvSurfaceProfile region;
  region.type = 37;
  region.body = kwriteSurfaceBody();
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    QvDbLoftedSurfacePtr lofted = QvDbLoftedSurface::newInstance();
    // One list holds both sorts of profile, so the reader has to tell them apart entry by entry.
    lofted->kindImpl()->crossSections = {arc, region};
    lofted->kindImpl()->settings.setNormalOption(2);
    QvDbExtrudedSurfacePtr extruded = QvDbExtrudedSurface::newInstance();
    extruded->kindImpl()->profile = arc;
    extruded->kindImpl()->extrusionVector = {0, 0, 4};
    QvDbRevolvedSurfacePtr revolved = QvDbRevolvedSurface::newInstance();
    revolved->kindImpl()->profile = region;
    revolved->kindImpl()->revolveAngle = 1.25;
    QvDbSweptSurfacePtr swept = QvDbSweptSurface::newInstance();
    // Profile and path are of different sorts here, so exchanging the two on the way would leave
    // the profile without its body.
    swept->kindImpl()->profile = region;
    swept->kindImpl()->path = arc;
    // This order fixes the indices used after the read: 0 lofted, 1 extruded, 2 revolved, 3 swept.
    for (QvDbSurface* each : {static_cast<QvDbSurface*>(lofted.get()), static_cast<QvDbSurface*>(extruded.get()),
                              static_cast<QvDbSurface*>(revolved.get()), static_cast<QvDbSurface*>(swept.get())}) {
      each->applyDatabaseDefaults(database.get());
      // The surface's own body is separate from any body in its profiles; both are checked after
      // the read.
      each->setBody(kwriteSurfaceBody().get());
      model->appendEntity(each);
    }
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_surface_kinds.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump("'" + kwriteSaved(copy, "kwrite_surface_kinds_dump.dwg") + "'", &dump), 0) << dump;
  for (const char* name : {"LOFTEDSURFACE", "EXTRUDEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE"}) {
    EXPECT_EQ(kwriteRecords(dump, std::string("ENTITY ") + name + " ").size(), 1u) << name << dump;
    EXPECT_NE(dump.find(std::string("CLASS \"") + name + "\""), std::string::npos) << name;
  }
  QvDbDatabasePtr read = loaderRead(copy, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 4u);
  const QvDbLoftedSurfacePtr lofted = QvDbLoftedSurfacePtr::cast(entities[0].get());
  const QvDbExtrudedSurfacePtr extruded = QvDbExtrudedSurfacePtr::cast(entities[1].get());
  const QvDbRevolvedSurfacePtr revolved = QvDbRevolvedSurfacePtr::cast(entities[2].get());
  const QvDbSweptSurfacePtr swept = QvDbSweptSurfacePtr::cast(entities[3].get());
  // A kind read back as another class gives a null pointer from its cast, and the test stops
  // before using it.
  ASSERT_TRUE(lofted && extruded && revolved && swept);
  // The size is settled before entries 0 and 1 are indexed.
  ASSERT_EQ(lofted->kindImpl()->crossSections.size(), 2u);
  EXPECT_EQ(bytesOf(lofted->kindImpl()->crossSections[0].geometry), bytesOf(arc.geometry));
  // For bodies only their presence is checked; the geometry bytes of the first section are
  // compared in full.
  EXPECT_FALSE(lofted->kindImpl()->crossSections[1].body.isNull());
  EXPECT_EQ(lofted->kindImpl()->settings.normalOption(), 2);
  EXPECT_EQ(bytesOf(extruded->kindImpl()->profile.geometry), bytesOf(arc.geometry));
  // Plain equality works because 4, like 1.25 below, has an exact binary value that a file of
  // doubles keeps.
  EXPECT_EQ(extruded->kindImpl()->extrusionVector.z, 4);
  EXPECT_EQ(revolved->kindImpl()->profile.type, 37);
  EXPECT_FALSE(revolved->kindImpl()->profile.body.isNull());
  EXPECT_EQ(revolved->kindImpl()->revolveAngle, 1.25);
  EXPECT_FALSE(swept->kindImpl()->profile.body.isNull());
  EXPECT_EQ(bytesOf(swept->kindImpl()->path.geometry), bytesOf(arc.geometry));
  // The bodies set with setBody must survive beside the profiles' bodies.
  for (const QvDbEntityPtr& each : entities) EXPECT_NE(QvDbSurfacePtr::cast(each.get())->body(), nullptr);
}

TEST_F(KwriteSurfaceTest, ASectionPlaneReachesTheR2000CopyWithItsLinesRecorded) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    // Leaving this scope closes the section for the first time, which is when it gets its settings
    // object; the id is therefore read only afterwards.
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    QvDbSectionPtr section = QvDbSection::newInstance();
    section->applyDatabaseDefaults(database.get());
    QvDbSectionImpl& impl = *section->sectionImpl();
    // Corners of a 10 by 6 rectangle, taken in order. Its four sides, the closing one included,
    // account for the four polyline calls expected at the end of the test.
    impl.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}};
    impl.state = 2;
    impl.verticalDirection = {0, 0, 1};
    impl.topHeight = 3;
    impl.bottomHeight = 1;
    impl.name = u"Cut A";
    model->appendEntity(section.get());
  }
  // The settings object the section got at its first close, given a type naming the section.
  QvDbObjectId madeId, settingsId;
  {
    // The section is fetched again through the model space, as the pointer that made it is gone.
    // Its id is kept for the settings' source list.
    const std::vector<QvDbEntityPtr> made = kwriteModelEntities(*database);
    ASSERT_EQ(made.size(), 1u);
    madeId = made[0]->objectId();
    settingsId = QvDbSectionPtr::cast(made[0].get())->sectionImpl()->settingsId;
  }
  // Checked before the id is opened below; without a settings object the rest of the test has
  // nothing to fill.
  ASSERT_FALSE(settingsId.isNull());
  {
    QvDbSectionSettingsPtr settings(settingsId.safeOpenObject(kQvDbForWrite));
    // The brackets add the entry for key 1 if it is absent, as they do for geometry kind 2 below.
    // Each key is also stored inside its entry, in sectionType and geometryKind, so the two have
    // to agree.
    QvDbSectionTypeSettings& type = settings->settingsImpl()->typeSettings[1];
    type.sectionType = 1;
    // The settings name the section that owns them, so the file carries a reference in each
    // direction between the two objects.
    type.sourceIds = {madeId};
    type.geometrySettings[2].geometryKind = 2;
    type.geometrySettings[2].hatchPatternName = u"ANSI31";
  }
  // A text DXF file of 2010 reads back the same section and settings.
  {
    // This file is written after the settings object was closed with its changes, so the type
    // entry and the hatch name are part of it.
    std::vector<std::uint8_t> text = kwriteDxfBytes(*database, 29);
    QvDbDatabasePtr fromDxf = loaderRead(text, false);
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*fromDxf);
    ASSERT_EQ(entities.size(), 1u);
    const QvDbSectionPtr section = QvDbSectionPtr::cast(entities[0].get());
    ASSERT_FALSE(section.isNull());
    EXPECT_EQ(section->sectionImpl()->vertices.size(), 4u);
    EXPECT_EQ(section->sectionImpl()->state, 2);
    QvDbSectionSettingsPtr settings(section->sectionImpl()->settingsId.safeOpenObject(kQvDbForRead));
    // The count comes first because at() throws on a missing key. Unlike the brackets, at() can't
    // quietly create the entry being looked for.
    ASSERT_EQ(settings->settingsImpl()->typeSettings.count(1), 1u);
    EXPECT_EQ(settings->settingsImpl()->typeSettings.at(1).geometrySettings.at(2).hatchPatternName,
              QvString(u"ANSI31"));
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_section.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump("'" + kwriteSaved(copy, "kwrite_section_dump.dwg") + "'", &dump), 0) << dump;
  EXPECT_EQ(kwriteRecords(dump, "ENTITY SECTIONOBJECT ").size(), 1u) << dump;
  EXPECT_EQ(kwriteRecords(dump, "OBJECT SECTION_SETTINGS ").size(), 1u);
  QvDbDatabasePtr read = loaderRead(copy, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 1u);
  const QvDbSectionPtr section = QvDbSectionPtr::cast(entities[0].get());
  ASSERT_FALSE(section.isNull());
  EXPECT_EQ(section->sectionImpl()->vertices.size(), 4u);
  EXPECT_EQ(section->sectionImpl()->name, QvString(u"Cut A"));
  QvDbSectionSettingsPtr settings(section->sectionImpl()->settingsId.safeOpenObject(kQvDbForRead));
  ASSERT_EQ(settings->settingsImpl()->typeSettings.count(1), 1u);
  const QvDbSectionTypeSettings& type = settings->settingsImpl()->typeSettings.at(1);
  // The ids belong to the new drawing: the stored reference has to lead to the section as read,
  // not to madeId of the drawing written.
  EXPECT_EQ(type.sourceIds, (std::vector<QvDbObjectId>{section->objectId()}));
  ASSERT_EQ(type.geometrySettings.count(2), 1u);
  EXPECT_EQ(type.geometrySettings.at(2).hatchPatternName, QvString(u"ANSI31"));
  // The owner must be the section itself.
  EXPECT_EQ(settings->ownerId(), section->objectId());
  // The section line, the back line's two segments and the closing one; no band in wireframe.
  EXPECT_EQ(kwriteRecordedCalls(*section, "polyline"), 4);
  // The recorded drawing is made from the section as read back, so this also shows that its
  // outline and state are still usable.
  EXPECT_EQ(kwriteRecordedCalls(*section, "shell"), 0);
}

// An object as the text of the DXF groups it writes, references left out (the filer keeps
// them as the stubs of the database written), reals to the 15 digits a text DXF file keeps
// whole.
std::string kwriteFieldsText(const QvDbObject& object) {
  // Collects the groups in memory as items instead of writing a file.
  MarkerDxfFiler filer;
  // The same version is set whatever file the object came from. Objects read from R2000, 2007 or
  // 2010 files are thus all written by one layout and their texts can be compared.
  filer.version = 29;
  EXPECT_EQ(object.writeDxfFields(&filer), 0u);
  std::string out;
  // Long enough for the widest line: an int takes 11 characters, a long long 20 and four reals 22
  // each, which makes 125 with the spaces. The text and the bytes, which have no such limit, are
  // added to the string instead.
  char buffer[160];
  for (const RecordedItem& item : filer.items) {
    // Both ranges include their ends: 330 and 390 are dropped, 370 is kept. Handles differ from
    // one drawing to the next, so keeping them would make equal objects look different.
    if ((item.code >= 320 && item.code <= 369) || (item.code >= 390 && item.code <= 399)) continue;
    // Every value slot is printed for every item, so no table of which code uses which slot is
    // needed and a value landing in the wrong slot still shows.
    std::snprintf(buffer, sizeof buffer, "%d %lld %.15g %.15g %.15g %.15g ", item.code, static_cast<long long>(item.integer),
                  item.real, item.point.x, item.point.y, item.point.z);
    out += buffer + qvPathToUtf8(item.text) + " ";
    // The comma after each byte keeps neighbours apart: 1 then 23 gives "1,23,", while 12 then 3
    // gives "12,3,".
    for (std::uint8_t byte : item.bytes) out += std::to_string(byte) + ",";
    out += "\n";
  }
  return out;
}

// The model space entities and the section settings of a drawing, as their groups.
std::vector<std::string> kwriteModelerRecords(QvDbDatabase& database) {
  // Records follow the model space order, so two drawings can be compared index by index.
  std::vector<std::string> records;
  for (const QvDbEntityPtr& entity : kwriteModelEntities(database)) {
    // The class name leads the record, so an entity read back as another class differs even if its
    // groups are the same.
    records.push_back(std::string(qvPathToUtf8(entity->runtimeClass()->className())) + "\n" + kwriteFieldsText(*entity));
    // A section adds a second record right behind its own, for the settings object, which is not
    // in the model space and would otherwise go uncompared.
    if (const QvDbSectionPtr section = QvDbSectionPtr::cast(entity.get())) {
      QvDbObjectPtr settings = section->sectionImpl()->settingsId.safeOpenObject(kQvDbForRead);
      records.push_back("settings\n" + kwriteFieldsText(*settings));
    }
  }
  return records;
}

// The modeler running while it lives (declared first, it stops after the drawings are gone), so
// that wire bodies are real bodies that draw their edges.
struct KwriteModelerRunning {
  // The member is built before this body runs and destroyed after the destructor's body, so the
  // module exists at both the start and the stop.
  KwriteModelerRunning() { module.startModule(); }
  ~KwriteModelerRunning() { module.stopModule(); }
  QvStaticRxObject<ModelerModule> module;
};

// Takes the records of the drawing as built, then expects the same records from each file written
// from it: DWG and DXF at 27 and 29, and at last DWG at 23.
TEST_F(KwriteSurfaceTest, ApiFixturesComeBackEqualFromDwgAndDxfFilesOf2007And2010) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    // The arc, the region and the later polyline only feed the build calls. They are not appended
    // to the model space, so they add no records.
    QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
    arc->assignCenter({1, 2, 0});
    arc->assignRadius(3);
    arc->assignEndAngle(2);
    QvSmartPtr<QvDbRegion> region = QvDbRegion::newInstance();
    region->setBody(kwriteSurfaceBody().get());
    // Each build call gets a stream of its own, rewound to the start; one shared stream would be
    // left at its end by the first reader.
    auto stream = [] {
      QvMemoryStreamPtr sat = QvMemoryStream::newStream();
      sat->putBytes(kSurfaceSat.data(), std::uint32_t(kSurfaceSat.size()));
      sat->rewind();
      return sat;
    };
    QvDbSurfacePtr surface = QvDbSurface::newInstance();
    surface->setBody(kwriteSurfaceBody().get());
    surface->assignIsolineCountU(3);
    QvDbPlaneSurfacePtr plane = QvDbPlaneSurface::newInstance();
    plane->setBody(kwriteSurfaceBody().get());
    QvDbLoftedSurfacePtr lofted = QvDbLoftedSurface::newInstance();
    QvLoftOptions loft;
    loft.setNormalOption(1);
    // 0 means success. The lofted surface takes two cross sections of different kinds, so both the
    // arc and the region pass through build.
    ASSERT_EQ(lofted->build({arc.get(), region.get()}, {arc.get()}, nullptr, loft, stream().get()), 0u);
    QvDbExtrudedSurfacePtr extruded = QvDbExtrudedSurface::newInstance();
    ASSERT_EQ(extruded->build(arc.get(), {0, 0, 7}, QvSweepOptions(), stream().get()), 0u);
    QvDbRevolvedSurfacePtr revolved = QvDbRevolvedSurface::newInstance();
    ASSERT_EQ(revolved->build(region.get(), {5, 0, 0}, {0, 1, 0}, 1.5, 0.25, QvRevolveOptions(), stream().get()), 0u);
    QvDbSweptSurfacePtr swept = QvDbSweptSurface::newInstance();
    QvSmartPtr<QvDb3dPolyline> path = QvDb3dPolyline::newInstance();
    // Three corners not on one line, so the path can't be reduced to a single segment.
    for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(0, 0, 5), QvGePoint3d(3, 0, 8)}) {
      QvSmartPtr<QvDb3dPolylineVertex> vertex = QvDb3dPolylineVertex::newInstance();
      vertex->assignPosition(p);
      path->appendVertexEntity(vertex.get());
    }
    ASSERT_EQ(swept->build(region.get(), path.get(), QvSweepOptions(), stream().get()), 0u);
    // Confirms what build made of the polyline before any file is involved: a profile of type 16
    // that holds a body. A later mismatch then points at the writing or reading.
    ASSERT_EQ(swept->kindImpl()->path.type, 16);
    ASSERT_FALSE(swept->kindImpl()->path.body.isNull());
    QvDbSectionPtr section = QvDbSection::newInstance();
    section->sectionImpl()->vertices = {{0, 0, 0}, {8, 0, 0}};
    section->sectionImpl()->verticalDirection = {0, 0, 1};
    section->sectionImpl()->name = u"Cut B";
    QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
    QvDbSubDMeshImpl& impl = *mesh->meshImpl();
    // A tetrahedron: four vertices, four faces and six edges, which the lists below must match.
    impl.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    // Each face is a corner count followed by that many vertex indices: 3, 0, 2, 1 is the triangle
    // 0-2-1. Four faces make 16 numbers. Neighbouring faces run along their shared edge in
    // opposite directions, which keeps the winding consistent.
    impl.faceList = {3, 0, 2, 1, 3, 0, 1, 3, 3, 1, 2, 3, 3, 0, 3, 2};
    // Two vertex indices per edge, so twelve numbers are six edges.
    impl.edges = {0, 1, 1, 2, 2, 0, 0, 3, 1, 3, 2, 3};
    // One crease value per edge, in the order of the edge list; the size has to follow the number
    // of edges.
    impl.creases.assign(6, 0.0);
    // Marks the third edge, 2 to 0, alone, so a crease moved to another edge would show.
    impl.creases[2] = 1.5;
    for (QvDbEntity* each : std::vector<QvDbEntity*>{surface.get(), plane.get(), lofted.get(), extruded.get(),
                                                     revolved.get(), swept.get(), section.get(), mesh.get()}) {
      each->applyDatabaseDefaults(database.get());
      model->appendEntity(each);
    }
  }
  // Taken once the scope above has closed the entities, so the settings object the section gets on
  // closing is already there.
  const std::vector<std::string> expected = kwriteModelerRecords(*database);
  // Eight entities and one settings record for the section.
  ASSERT_EQ(expected.size(), 9u);
  for (const bool dxf : {false, true}) {
    for (const int version : {27, 29}) {
      // Names the file kind and version in the message of any failure inside this pass.
      SCOPED_TRACE(std::string(dxf ? "DXF " : "DWG ") + std::to_string(version));
      std::vector<std::uint8_t> bytes = dxf ? kwriteDxfBytes(*database, version) : kwriteBytes(*database, version);
      QvDbDatabasePtr read = loaderRead(bytes, false);
      const std::vector<std::string> records = kwriteModelerRecords(*read);
      // Equal sizes are required first, because the loop below indexes both lists.
      ASSERT_EQ(records.size(), expected.size());
      for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i], expected[i]) << i;
    }
  }
  // The R2000 copy: the toolkit checks and lists every one, and the kit reads the same back.
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_modeler_fixtures.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump("'" + kwriteSaved(copy, "kwrite_modeler_fixtures_dump.dwg") + "'", &dump), 0) << dump;
  for (const char* name : {"SURFACE", "PLANESURFACE", "LOFTEDSURFACE", "EXTRUDEDSURFACE", "REVOLVEDSURFACE",
                           "SWEPTSURFACE", "SECTIONOBJECT", "MESH"})
    EXPECT_EQ(kwriteRecords(dump, std::string("ENTITY ") + name + " ").size(), 1u) << name;
  EXPECT_EQ(kwriteRecords(dump, "OBJECT SECTION_SETTINGS ").size(), 1u);
  QvDbDatabasePtr read = loaderRead(copy, false);
  const std::vector<std::string> records = kwriteModelerRecords(*read);
  ASSERT_EQ(records.size(), expected.size());
  // The index in the message counts records, not entities: the section is 6, its settings 7 and
  // the mesh 8.
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i], expected[i]) << i;
}

// A swept surface along a 3D polyline keeps the polyline as an ACIS wire; read back from the
// R2000 copy the wire is the polyline again.
TEST_F(KwriteSurfaceTest, AThreeDPolylinePathComesBackFromTheR2000CopyAsThePolyline) {
  // The object needs a name: an unnamed temporary would stop the modeler at the end of this
  // statement.
  const KwriteModelerRunning modeler;
  // The same points build the path and serve as the expected result. They are small whole numbers,
  // fit for a comparison without tolerance.
  const std::vector<QvGePoint3d> corners = {{0, 0, 0}, {0, 0, 5}, {3, 0, 8}};
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    QvSmartPtr<QvDb3dPolyline> path = QvDb3dPolyline::newInstance();
    for (const QvGePoint3d& p : corners) {
      QvSmartPtr<QvDb3dPolylineVertex> vertex = QvDb3dPolylineVertex::newInstance();
      vertex->assignPosition(p);
      path->appendVertexEntity(vertex.get());
    }
    QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
    arc->assignRadius(1);
    // The surface's own body comes from the fixed text; what this test follows is the path.
    QvMemoryStreamPtr sat = QvMemoryStream::newStream();
    sat->putBytes(kSurfaceSat.data(), std::uint32_t(kSurfaceSat.size()));
    sat->rewind();
    QvDbSweptSurfacePtr swept = QvDbSweptSurface::newInstance();
    ASSERT_EQ(swept->build(arc.get(), path.get(), QvSweepOptions(), sat.get()), 0u);
    swept->applyDatabaseDefaults(database.get());
    model->appendEntity(swept.get());
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_swept_polyline.dwg", &out), 0) << out;
  QvDbDatabasePtr read = loaderRead(copy, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 1u);
  const QvDbSweptSurfacePtr swept = QvDbSweptSurfacePtr::cast(entities[0].get());
  ASSERT_FALSE(swept.isNull());
  // The type is checked before the path is turned back into an entity, which separates a wrong
  // kind from a failed conversion.
  EXPECT_EQ(swept->kindImpl()->path.type, 16);
  // Kept in a variable because polyline below is a plain pointer into this object and holds no
  // reference of its own.
  const QvDbEntityPtr path = swept->kindImpl()->path.entity();
  const auto* polyline = dynamic_cast<const QvDb3dPolyline*>(path.get());
  ASSERT_NE(polyline, nullptr);
  std::vector<QvGePoint3d> points;
  for (QvDbObjectIteratorPtr it = polyline->iterateVertices(); !it->done(); it->step()) {
    const QvDbObjectPtr vertex = it->entity(kQvDbForRead);
    points.push_back(QvSmartPtr<QvDb3dPolylineVertex>::cast(vertex.get())->position());
  }
  // Compares number, order and position at once: a reversed wire, a repeated corner or a missing
  // end point would each fail.
  EXPECT_EQ(points, corners);
}

}  // namespace
