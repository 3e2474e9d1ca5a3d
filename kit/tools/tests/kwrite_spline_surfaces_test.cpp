// Bodies on every kind of procedural spline surface saved in 3D solids of an R2000 drawing:
// the save writes each body as SAT 400 (the older names, an exact surface where version 400
// knows no such kind), the toolkit's check passes the copy, its SAT parser reads every body
// with its one face on a spline surface and its renderer draws the face's edges; the copy read
// back holds each surface as the class its 400 name makes. A surface version 400 cannot hold
// leaves its solid without body, with one warning.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/tools/tests/hctsat_bodies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_scratch.h"

namespace {

// The pieces of the surfaces' records.
const std::string net = "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 10 0 0 0 10 0 10 10 0";
// Objects at namespace scope in one file are initialised from top to bottom, so the order of these
// strings matters: net has to stand before full, full before blendTail, and all of them before
// kSubtypes. A piece moved below its first user would still be empty when that user is built.
const std::string full = "full " + net + " 0 0 0 0 0 0 0";  // the approximation, no discontinuities
const std::string line = "straight 0 0 0 1 0 0 I I";
const std::string lineY = "straight 0 0 0 0 1 0 I I";
const std::string circle = "ellipse 0 0 0 0 0 1 1 0 0 1 I I";
const std::string plane = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
const std::string breaks = "0 0 0 0 0 0";
const std::string laws3 = "@8 null_law @8 null_law @8 null_law";
// Serves the rows whose text is of version 21500: the loft and closed loft rows splice it in
// twice, the skin row once. A change here alters three surfaces at the same time.
const std::string section21500 = "1 1 " + line + " null_surface nullbs F 211 0 1 2 3 0 1 F null_curve 0 -1";
// The counterpart for text of version 700, shared by the three rolling-ball and variable blend
// rows, which put their own spine and radius data after it.
const std::string supports700 = "@11 blendsupsur " + plane + " " + line + " nullbs 0 0 0 @11 blendsupcur " + plane +
                                " " + line + " nullbs 1 2 3";
// Starts with its own space and ends with the approximation, so a row appends it directly and adds
// a space only before what follows. The rb_blend_spl_sur row ends with it, while the two variable
// blends go on with one more curve and two keywords.
const std::string blendTail = " F 0 F 1 F 0 F 10 2 0 0 1 " + full;  // legal and spine ranges, values

struct Subtype {
  const char* name;       // the identifier from version 21200
  // Given to the region writer in bodyOn, so that the text around the spliced record is of the
  // same version as the record's data. A row whose data is in another version's layout needs this
  // changed along with it.
  std::int32_t version;   // of the body's text
  std::string data;       // the subtype's identifier and data
  // Compared with the class name after the round trip, so it may differ from the identifier in
  // data: sweep_sur goes in and exactsur is expected back, cyl_spl_sur comes back as sumsur. A
  // null moves the row to the other expectation, no body and one warning.
  const char* written;    // the identifier at 400; null when version 400 cannot hold it
};

// A row added here needs no other change in the test, as the expected counts are taken from the
// table itself. It now has 23 rows, of which only helix_spl_line has a null name at 400.
const Subtype kSubtypes[] = {
    {"exact_spl_sur", 700, "exactsur " + full + " I I I I", "exactsur"},
    {"sum_spl_sur", 700, "sumsur " + line + " " + circle + " 0 0 0 " + full, "sumsur"},
    {"sub_spl_sur", 700, "subsur F 0 F 1 F 0 F 1 spline forward { exactsur " + full + " I I I I } I I I I", "subsur"},
    {"sweep_spl_sur", 700,
     "sweepsur normal " + line + " " + lineY + " angled 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 " + laws3 + " " + full,
     "sweepsur"},
    {"sweep_sur", 21500,
     "sweep_sur 21201 on_xy 3 " + line + " F 0 F 1 not_planar 0 0 0 1 0 0 0 1 0 0 0 1 2 has_z " + lineY +
         " I I 0.5 has_scale no_rail " + line + " F -1 F 1 4 5 1 2 3 4 5 6 not_periodic yes_x_scaling "
         "no_y_scaling " + full + " T",
     "exactsur"},
    {"rot_spl_sur", 700,
     "rotsur " + lineY + " 0 0 0 1 0 0 none F 0 F 10 F 0 F 1 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks, "rotsur"},
    {"cyl_spl_sur", 21500,
     "cyl_spl_sur 21201 " + circle + " 0 0 1 0 0 0 full F 0 F 6 F 0 F 1 PERIODIC OPEN NON_SINGULAR NON_SINGULAR " +
         breaks + " T",
     "sumsur"},
    {"off_spl_sur", 700, "offsur " + plane + " 2.5 forward reversed " + full, "offsur"},
    {"lawsur", 700, "lawsur @8 null_law 0 " + full, "lawsur"},
    {"ortho_spl_sur", 700, "orthosur " + plane + " " + line + " nullbs 0.5 " + full + " T", "orthosur"},
    {"swept_tpr_spl_sur", 700, "swepttapersur " + plane + " " + line + " nullbs 0.5 " + full + " 0 0 1 2 3",
     "swepttapersur"},
    {"ruled_tpr_spl_sur", 700, "ruledtapersur " + plane + " " + line + " nullbs 0.5 " + full + " 0 0 1 2 3 7",
     "ruledtapersur"},
    {"tubesur", 700, "tubesur " + full + " 2 " + line, "tubesur"},
    {"pipe_spl_sur", 700,
     "pipesur 2 " + line + " " + lineY + " F -1 F 1 none F -1 F 1 F 0 F 10 OPEN OPEN NON_SINGULAR NON_SINGULAR " +
         breaks,
     "pipesur"},
    {"net_spl_sur", 700, "netsur 1 0 " + line + " 1 0.5 " + lineY + " 0 1 " + laws3 + " @8 null_law " + full, "netsur"},
    {"loft_spl_sur", 21500,
     "loft_spl_sur 21201 2 0 " + section21500 + " 1 " + section21500 + " 3 F 0 F 1 I I T F F T 4 " + full + " F",
     "exactsur"},
    {"cl_loft_spl_sur", 21500,
     "cl_loft_spl_sur 21201 " + full + " T " + section21500 + " 1 " + section21500 +
         " 0.5 F T 2 T F 1 nubs 1 open 2 0 1 1 1 0 0 0 10 0 0 F 0 F 1",
     "exactsur"},
    {"skin_spl_sur", 21500,
     "skin_spl_sur 20900 TRUE ARC PERPENDICULAR 1 1 2 3 4 5 " + section21500 + " 0 0 1 6 @8 null_law null_pcurve 1 " +
         line + " " + full + " F",
     "skinsur"},
    {"rb_blend_spl_sur", 700,
     "rbblnsur " + supports700 + " " + line + " 2 0 single_radius var_radius uncalibrated 2 2 circular" + blendTail,
     "rbblnsur"},
    {"varblendsplsur", 700,
     "varblendsplsur " + supports700 + " " + line + " 2 0 no_radius" + blendTail + " " + line + " convex rb_envelope",
     "varblendsplsur"},
    {"srf_srf_v_bl_spl_sur", 700,
     "srfsrfblndsur " + supports700 + " " + line + " 2 0 no_radius" + blendTail + " " + line + " concave rb_snapshot",
     "srfsrfblndsur"},
    {"VBL_SURF", 700,
     "vertexblendsur 2 plane cross 0 0 0 non_smooth non_smooth 0 0 0 1 3 4 " + line +
         " deg non_cross 0 0 0 smooth smooth 1 1 0 0 0 1 0 0 0 1 7 0.001",
     "vertexblendsur"},
    {"helix_spl_line", 21500,
     "helix_spl_line 21201 F 0 F 1 F 0 F 1 F 0 F 6 0 0 0 1 0 0 0 1 0 0 0 1 2.5 0 0 1 " + plane + " " + plane +
         " nullbs nullbs 0 0 1",
     nullptr},
};

// The text of a one-face body through the API: the square of side 10 in the xy plane as a
// planar region written at the version, its plane then replaced by the spline surface.
std::string bodyOn(const Subtype& subtype) {
  // The same four points that end the net string, so the straight sides of the face lie on the
  // boundary of the approximation used by the rows that include it.
  const QvGePoint3d corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  std::vector<QvGeLineSeg3d> sides;
  // The remainder closes the loop: for i = 3 the end is corner 0, so the last side runs from (0,
  // 10, 0) back to the origin.
  for (int i = 0; i < 4; ++i) sides.emplace_back(corners[i], corners[(i + 1) % 4]);
  std::vector<const QvGeCurve3d*> square;
  // Pointers into sides are taken only now that the vector is complete, since a later emplace_back
  // could move its elements and leave them dangling. Both vectors have to live until the region is
  // built.
  for (const QvGeLineSeg3d& side : sides) square.push_back(&side);
  ACIS::File region;
  // Failure is told by an empty text here and below, which the caller passes to readModelText
  // under an assertion that prints it.
  if (!region.buildPlanarRegion(square)) return "";
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  region.writeToStream(*stream, kQvAcisSat | std::uint32_t(subtype.version), true);
  std::string text(std::size_t(stream->length()), '\0');
  // Writing leaves the stream at its end, so it goes back to the start before the bytes are
  // fetched. The length was taken first, to size the string.
  stream->rewind();
  stream->getBytes(text.data(), std::uint32_t(text.size()));
  const std::size_t at = text.find("plane-surface ");
  if (at == std::string::npos) return "";
  const std::size_t end = text.find('#', at);
  // The end + 1 takes the old record's closing # along, because the new text brings its own. One
  // record takes the place of one, so the positions by which the other records refer to each other
  // stay as they were.
  text.replace(at, end + 1 - at, "spline-surface $-1 -1 $-1 forward { " + subtype.data + " } I I I I #");
  return text;
}

// The line-strip and segment calls of each solid hctsat --draw makes, by handle.
std::map<std::string, int> solidDrawCalls(const std::string& out) {
  std::map<std::string, int> calls;
  std::istringstream lines(out);
  std::string current;
  for (std::string text; std::getline(lines, text);) {
    // The handle starts after the eight characters of the prefix: in "3DSOLID 2A rest" the next
    // space is at 10, and 10 - 8 gives the two characters "2A". The begin lines that follow count
    // for this handle until another solid's line comes; a solid without such lines gets no entry
    // at all.
    if (text.rfind("3DSOLID ", 0) == 0) current = text.substr(8, text.find(' ', 8) - 8);
    else if (text.rfind("  begin ", 0) == 0) ++calls[current];
  }
  return calls;
}

// Host services keeping every warning.
class SplineSurfaceWarnings : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { lines.push_back(qvText(text)); }
  std::vector<std::u16string> lines;
};

class KwriteSplineSurfacesTest : public KwriteTest {};

TEST_F(KwriteSplineSurfacesTest, EverySubtypeReachesTheR2000CopyAsSat400) {
  QvStaticRxObject<ModelerModule> module;
  module.startModule();
  // Declared before the database, which holds on to its address, so that it is destroyed after it.
  QvStaticRxObject<SplineSurfaceWarnings> host;
  QvDbDatabasePtr database = qvCreateDatabase(&host, true, 0);
  // Keyed by the handle as upper-case hexadecimal text, the form in which the tool's output and
  // the warnings are matched below. The pointers lead into kSubtypes, which outlives the test.
  std::map<std::string, const Subtype*> byHandle;
  {
    // The inner scope ends the write access to model space before the database is saved.
    QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
    for (const Subtype& subtype : kSubtypes) {
      SCOPED_TRACE(subtype.name);
      // The body reads with the surface as its class.
      const std::string text = bodyOn(subtype);
      ACIS::File model;
      ASSERT_TRUE(model.readModelText(text)) << text;
      ASSERT_FALSE(model.keepsUnreadRecords()) << text;
      const ACIS::Spl_sur* surface = nullptr;
      for (std::size_t i = 0; i < model.size() && surface == nullptr; ++i)
        if (auto* spline = dynamic_cast<ACIS::Spline*>(model.entityAt(std::int64_t(i))))
          surface = spline->definition().splineSurface();
      ASSERT_NE(surface, nullptr);
      // Asked for version 21200, the class gives its newer name whatever the text was written as:
      // the row that reads "exactsur" from 700 text has to answer "exact_spl_sur".
      EXPECT_EQ(surface->typeName(21200), subtype.name);

      QvMemoryStreamPtr stream = QvMemoryStream::newStream();
      stream->putBytes(text.data(), std::uint32_t(text.size()));
      stream->rewind();
      std::vector<QvModelerGeometryPtr> bodies;
      ASSERT_EQ(qvModelerGeometryCreator()->createFromStream(bodies, stream.get(), true), eQvOk);
      ASSERT_EQ(bodies.size(), 1u);
      QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
      // Appending comes first because it gives the solid its handle, the key for everything
      // checked later.
      const QvDbObjectId id = space->appendEntity(solid.get());
      ASSERT_EQ(solid->setBody(bodies[0].get()), 0u);
      char handle[24];
      std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(id.handle()));
      byHandle[handle] = &subtype;
    }
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(copy, "kwrite_spline_surfaces.dwg", &out), 0) << out;
  // The same name as given to the check above. Nothing in this test writes the file itself, so the
  // two have to agree for the tools to find the copy.
  const std::string path = testScratchPath("kwrite_spline_surfaces.dwg");

  // The toolkit parses each 400 body: one face on a spline surface, four edges drawn.
  const KittoolRun parsed = kittoolRun("hctsat", path, false);
  const std::map<std::string, int> drawn = solidDrawCalls(kittoolRun("hctsat", "--draw " + path, false).out);
  std::size_t kept = 0;
  for (HctsatBody& body : hctsatBodies(parsed.out)) {
    ASSERT_TRUE(byHandle.count(body.handle)) << body.handle << "\n" << parsed.out;
    const Subtype& subtype = *byHandle.at(body.handle);
    SCOPED_TRACE(subtype.name);
    EXPECT_NE(subtype.written, nullptr);
    EXPECT_EQ(body.result, 4);
    EXPECT_EQ(body.records["face"], 1);
    EXPECT_EQ(body.records["spline"], 1) << parsed.out;
    // The square began on a plane record that bodyOn replaced, so zero shows that the save did not
    // fall back to a plane.
    EXPECT_EQ(body.records["plane"], 0);
    EXPECT_EQ(body.records["edge"], 4);
    EXPECT_GE(drawn.count(body.handle) ? drawn.at(body.handle) : 0, 1);
    ++kept;
  }
  std::size_t written = 0;
  for (const Subtype& subtype : kSubtypes) written += subtype.written != nullptr ? 1 : 0;
  // The loop above checks only the bodies the tool lists and would pass on an empty list. This
  // count, 22 for the present table, catches a solid that lost its body.
  EXPECT_EQ(kept, written) << parsed.out;

  // Read back, each body holds its surface under the 400 name; the others have no body and
  // were named once each.
  QvDbDatabasePtr back = loaderRead(copy, false);
  std::size_t warned = 0;
  for (const auto& [handle, subtype] : byHandle) {
    SCOPED_TRACE(subtype->name);
    // Turns the key back into a number, base 16: "2F" becomes 47.
    QvDb3dSolidPtr read(back->idFromHandle(QvDbHandle(std::stoull(handle, nullptr, 16))).safeOpenObject(kQvDbForRead));
    ASSERT_TRUE(read);
    if (subtype->written == nullptr) {
      EXPECT_EQ(read->body(), nullptr);
      const std::u16string line = qvText(QvString(("3DSOLID " + handle +
                                                   ": its solid model could not be kept in the converted drawing")
                                                      .c_str(),
                                                  kQvCodePageUndefined));
      // Counts the matches instead of stopping at the first, so a warning given twice makes the
      // total too high.
      for (const std::u16string& warning : host.lines) warned += warning == line ? 1 : 0;
      continue;
    }
    ASSERT_NE(read->body(), nullptr);
    QvMemoryStreamPtr text = QvMemoryStream::newStream();
    ASSERT_EQ(read->body()->writeToStream(text.get(), kQvAcisSat | 400, true), eQvOk);
    text->rewind();
    ACIS::File model;
    ASSERT_TRUE(model.readFromStream(text.get(), nullptr, true, false));
    EXPECT_FALSE(model.keepsUnreadRecords());
    // Unlike the search before the save, this goes through all entities, so a second spline
    // surface would have to carry the expected name too.
    for (std::size_t i = 0; i < model.size(); ++i)
      if (auto* spline = dynamic_cast<ACIS::Spline*>(model.entityAt(std::int64_t(i)))) {
        ASSERT_NE(spline->definition().splineSurface(), nullptr);
        EXPECT_EQ(spline->definition().splineSurface()->typeName(400), subtype->written);
      }
  }
  EXPECT_EQ(warned, byHandle.size() - written);
  // With the line before, this rules out other warnings: with 23 solids and 22 written, one line
  // is expected in total and it has to be the one matched.
  EXPECT_EQ(host.lines.size(), byHandle.size() - written);
  module.stopModule();
}

}  // namespace
