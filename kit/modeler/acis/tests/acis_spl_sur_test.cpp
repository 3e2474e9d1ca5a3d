// Spline surfaces and their subtypes: the common part at every level and version, every member
// (exact, sum, sub-range, sweeps, rotation, offset, law, tapers, tube and pipe, helix line, net,
// lofts, skin, edge and vertex blends) read as its class and written back, the forms older
// versions get, the kit surfaces they give, and damaged, nested or looping data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numbers>

#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

// From version 700 the head carries a long and a second pointer after the first pointer; below 700
// the sense follows the first pointer at once. A head of the wrong form would shift every field
// after it by two words, so record() takes it from here both for the versions read and for the
// versions expected.
std::string surfaceHead(std::int32_t version) {
  return version >= 700 ? "spline-surface $-1 -1 $-1 " : "spline-surface $-1 ";
}

// A flat bilinear net over 0..1 in u and v: (0, 0, 0) (10, 0, 0) (0, 10, 0) (10, 10, 0).
constexpr const char* kNet = "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 10 0 0 0 10 0 10 10 0";
// No discontinuities in u nor v.
constexpr const char* kNoBreaks = "0 0 0 0 0 0";
// A point, a direction and then the two ends of the range: "I" is an end without bound, "F" a
// bounded one followed by its value. Where a test needs a finite line it spells "F 0 F 5" in place
// of "I I".
constexpr const char* kLineX = "straight 0 0 0 1 0 0 I I";

// The pieces the records of the tests are made of.
const std::string net = kNet;
// The pieces are std::string objects because the tables join them with +, which two plain literals
// cannot do. Later pieces are built from earlier ones, so their order matters: objects at
// namespace scope in one file are initialised from top to bottom, and a piece moved above its
// parts would be joined from strings not yet built.
const std::string breaks = kNoBreaks;
const std::string line = kLineX;
const std::string lineY = "straight 0 0 0 0 1 0 I I";
// A string is written after its length: null_law has 8 characters, hence the 8 here and the @8 of
// the form from version 700. A different law needs its length changed with it, or the reader would
// cut the string in the wrong place.
const std::string nullLaws = "8 null_law 8 null_law 8 null_law";
const std::string countedNullLaws = "@8 null_law @8 null_law @8 null_law";  // from version 700
// Origin, normal along z, the u direction along x, the sense of v, and then the four ends of the u
// and v ranges, left unbounded here.
const std::string plane = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
// Centre, normal, major axis and the ratio of the axes: a major axis of length 1 and a ratio of 1
// make a circle of radius 1, and the two ends without bound leave it whole.
const std::string circle = "ellipse 0 0 0 0 0 1 1 0 0 1 I I";
const std::string countedNullLaws4 = countedNullLaws + " @8 null_law";
// Section records of nets and lofts: of 21200 and 21500, the latter with counted lists.
const std::string section21200 = "1 " + line + " 211 0 1 2 3 0 1 0 null_curve 0";
// The mostly empty section: the flags are F and the surface and curve slots hold null_surface,
// nullbs and null_curve. listSection21500 is its counterpart with those slots filled, and the rows
// of 21500 mix the two so that both branches of the optional parts are read.
const std::string section21500 = "1 1 " + line + " null_surface nullbs F 211 0 1 2 3 0 1 F null_curve 0 -1";
// Degree 1, two knots of multiplicity 1, two points. The number of points is not stored but
// follows from the knots: the sum of the multiplicities, less the degree, plus one, here 2 - 1 + 1
// = 2. The same count in u and in v gives kNet its 2 x 2 points.
const std::string bs3Line = "nubs 1 open 2 0 1 1 1 0 0 0 10 0 0";
// Blend supports: a surface and a curve, below 700 and from 21500 (two more curves and a long).
const std::string supports400 = "11 blendsupsur " + plane + " " + line + " nullbs 0 0 0 11 blendsupcur " + plane + " " +
                                line + " nullbs 1 2 3";
// The counts before the names are their lengths again: blend_support_surface has 21 characters and
// blend_support_curve 19, where the short names of supports400 have 11 each. The data shared by
// both forms is the same, which lets a row read from this one be expected as supports400 at
// version 400.
const std::string supports21500 = "@21 blend_support_surface " + plane + " " + line + " nullbs 0 0 0 nullbs 4 nullbs " +
                                  "@19 blend_support_curve " + plane + " " + line + " nullbs 1 2 3 nullbs 0 nullbs";
// Two radii and a rounded chamfer of a third.
const std::string radii = "two_radii two_ends calibrated 1 2 3 4 fixed_width uncalibrated 1 2 5 rounded_chamfer radius "
                          "elliptical 1 2 3 4 5 6 right";
// Shared by the round trip and by the table of older versions, so a changed value here must be
// followed in the expected text there. The range F 0 F 5 differs on purpose from the 0..1 knots of
// the net: the output at version 400 then shows which numbers came from the range and which from
// the approximation.
const std::string rbBlend21500 = "rb_blend_spl_sur 20900 " + supports21500 + " " + line + " -2 0 " + radii +
                                 " F 0 F 1 F 0 F 5 2 0 0 1 full " + std::string(kNet) + " 0 " + kNoBreaks + " T 1 2 3";
// Two curves in the counted list instead of one, T flags with the data they announce, and a bs3
// curve in the last list. A reader that took a T part for absent would lose its place in the words
// that follow.
const std::string listSection21500 = "1 2 " + lineY + " " + plane + " nullbs T 212 1 0 5 6 0 1 T " + plane +
                                     " nullbs " + line + " 1 " + bs3Line + " 7";

// Drops the header and whatever stands before the first spline record, then compares by words, so
// blanks and line ends do not count. The rest runs to the end of the text, which is why expected
// texts carry End-of-ACIS-data. Text without a spline record makes find() return npos and substr()
// throw std::out_of_range, so the test fails instead of comparing nothing.
std::string surfaceRecords(const std::string& records) { return words(records.substr(records.find("spline-surface"))); }

// Wraps the data of a subtype into a whole record of its version. The four range ends after the
// closing brace exist from version 106, so a row written at 105 or below is expected to stop at
// the brace. The ranges are unbounded here; a test that needs others builds its record by hand.
std::string record(std::int32_t version, const std::string& subtype, const char* sense = "forward") {
  return surfaceHead(version) + sense + " { " + subtype + " }" + (version >= 106 ? " I I I I" : "") + " #";
}

// Finds the first spline surface in the order of the entities. The reference points into the
// file's own entity, so the File must outlive it. It throws when there is none, because ASSERT
// macros can only be used in functions that return void.
const SplineDef& splineOf(File& file) {
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (auto* surface = dynamic_cast<Spline*>(file.entityAt(std::int64_t(i)))) return surface->definition();
  }
  throw std::runtime_error("no spline surface");
}

// Each row goes through three checks: the text is read as the expected class, written as text it
// gives the same words, and written as SAB and read again it still gives the same text. The last
// one covers the binary reader and writer without a second table of bytes.
TEST(AcisSplSurTest, EveryMemberReadsAsItsClassAndWritesBackItsOwnVersion) {
  struct Row {
    const char* what;
    std::int32_t version;
    std::string subtype;
    // Rows read under a short name still state the long one: exactsur is expected as
    // exact_spl_sur, and tapersur of version 200 as ortho_spl_sur. Some classes, such as tubesur
    // and lawsur, go by one name in both forms.
    const char* name;  // the identifier from 21200
  };
  // Below version 500 the net follows the name directly; from 500 a level word comes first. "full"
  // is followed by the net, "summary" by the knots alone and "none" by bare ranges. In the summary
  // row "2 0 1 3 0 0.5 1 0.01" is two u knots, 0 and 1, three v knots, 0, 0.5 and 1, and then the
  // number that stands after the net at level "full".
  const Row rows[] = {
      {"an exact surface of 400 has no level", 400, "exactsur " + net + " 0 " + breaks + " F 0 F 1 I I", "exact_spl_sur"},
      {"one of 200 has no discontinuities nor ranges", 200, "exactsur " + net + " 0", "exact_spl_sur"},
      {"one of 21500 has its version, flag and extension", 21500,
       "exact_spl_sur 21200 full " + net + " 0.001 " + breaks + " T I I I I EXTENDED_G1", "exact_spl_sur"},
      {"a summary", 500,
       "exactsur summary 2 0 1 3 0 0.5 1 0.01 CLOSED OPEN SINGULAR_LOW NON_SINGULAR " + breaks + " I I I I",
       "exact_spl_sur"},
      {"bare ranges", 700, "exactsur none F 0 F 1 I I PERIODIC OPEN NON_SINGULAR SINGULAR_BOTH " + breaks + " I I I I",
       "exact_spl_sur"},
      {"a historical level keeps its word and the bare layout", 700,
       "exactsur historical F 0 F 1 F 2 F 3 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks + " I I I I", "exact_spl_sur"},
      {"a sum of 400 has its ranges where the common part came later", 400,
       "sumsur " + line + " " + lineY + " 0 0 0 F 0 F 10 F 0 F 5 " + breaks, "sum_spl_sur"},
      {"a sum of 21500 has the common part and its flag", 21500,
       "sum_spl_sur 20900 " + line + " ellipse 0 0 0 0 0 1 1 0 0 1 I I 1 2 3 full " + net + " 0 " + breaks + " T",
       "sum_spl_sur"},
      {"a sub-range of a plane", 700, "subsur F 0 F 1 I I plane 0 0 0 0 0 1 1 0 0 forward_v I I I I", "sub_spl_sur"},
      {"a sub-range of a spline", 700,
       "subsur F 0 F 1 F 0 F 1 spline forward { exactsur full " + net + " 0 " + breaks + " I I I I } I I I I",
       "sub_spl_sur"},
      {"a sweep of 400 holds its start and end", 400,
       "sweepsur normal " + line + " " + lineY + " angled 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 0 1 " + nullLaws +
           " " + net + " 0 " + breaks,
       "sweep_spl_sur"},
      {"a sweep of 21500 has its second direction and flag", 21500,
       "sweep_spl_sur 21201 normal " + line + " " + lineY + " angled 0 0 1 1 0 0 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 " +
           countedNullLaws + " full " + net + " 0 " + breaks + " F",
       "sweep_spl_sur"},
      {"a sweep surface of 21500", 21500,
       "sweep_sur 21201 on_xy 3 " + line + " F 0 F 1 not_planar 0 0 0 1 0 0 0 1 0 0 0 1 2 has_z " + lineY +
           " I I 0.5 has_scale no_rail " + line + " F -1 F 1 4 5 1 2 3 4 5 6 not_periodic yes_x_scaling no_y_scaling "
           "full " + net + " 0 " + breaks + " T",
       "sweep_sur"},
      {"a planar sweep surface of 21200 has its plane and no frame", 21200,
       "sweep_sur 21201 not_on 0 " + line + " I I is_planar 1 2 3 0 0 1 0 no_z " + lineY +
           " I I 0 no_scale has_rail " + line + " I I 0 0 0 0 0 0 0 0 no_x_scaling yes_y_scaling full " + net + " 0 " +
           breaks,
       "sweep_sur"},
      {"a rotation of 400 has its ranges", 400, "rotsur " + line + " 0 0 0 0 0 1 F 0 F 1 I I " + breaks, "rot_spl_sur"},
      {"a rotation of 21500 has the common part and its flag", 21500,
       "rot_spl_sur 20900 " + line + " 0 0 0 0 0 1 none F 0 F 1 I I OPEN PERIODIC NON_SINGULAR NON_SINGULAR " + breaks +
           " F",
       "rot_spl_sur"},
      {"a cylinder has no approximation whatever its level", 21500,
       "cyl_spl_sur 21201 " + circle + " 0 0 1 0 0 0 full F 0 F 6 F 0 F 1 PERIODIC OPEN NON_SINGULAR NON_SINGULAR " +
           breaks + " T",
       "cyl_spl_sur"},
      {"an offset of 400 has its ranges as four doubles", 400, "offsur " + plane + " 2.5 0 1 0 1 forward reversed",
       "off_spl_sur"},
      {"one of 201 has one reversal", 201, "offsur " + plane + " 2.5 0 1 0 1 forward", "off_spl_sur"},
      {"one of 21500 has its flag and the common part", 21500,
       "off_spl_sur 20900 " + plane + " 2.5 reversed forward T full " + net + " 0 " + breaks + " F", "off_spl_sur"},
      {"a law surface of 400 has its ranges as four doubles", 400, "lawsur 0 1 0 2 8 null_law 0 " + net + " 0 " + breaks,
       "lawsur"},
      {"and from 500 the common part alone, sub-laws after the law", 700,
       "lawsur @8 null_law 1 @8 null_law full " + net + " 0 " + breaks, "lawsur"},
      {"an orthogonal taper of 400", 400, "orthosur " + plane + " " + line + " F 0 F 1 I I 1 " + breaks + " T",
       "ortho_spl_sur"},
      {"a taper of 200 has its vector and values in the base part", 200,
       "tapersur " + plane + " " + line + " 0 0 1 -1 0 I I I I 0", "ortho_spl_sur"},
      {"a ruled taper of 600 ends with a long", 600,
       "ruledtapersur " + plane + " " + line + " nullbs 0.5 full " + net + " 0 " + breaks + " 0 0 1 2 3 7",
       "ruled_tpr_spl_sur"},
      {"a swept taper of 500 does not", 500,
       "swepttapersur " + plane + " " + line + " nullbs 0.5 full " + net + " 0 " + breaks + " 0 0 1 2 3",
       "swept_tpr_spl_sur"},
      {"a tube holds the common part before its radius and spine", 400, "tubesur " + net + " 0 " + breaks + " 2 " + line,
       "tubesur"},
      {"a tube of 21500 has no flag", 21500, "tubesur 20900 full " + net + " 0 " + breaks + " -2 " + line, "tubesur"},
      {"a pipe of 400 has no approximation", 400, "pipesur 2 " + line + " " + lineY + " F -1 F 1 " + breaks,
       "pipe_spl_sur"},
      {"a pipe of 21500 has the common part after its fields", 21500,
       "pipe_spl_sur 20900 2 " + line + " " + lineY + " I I none F 0 F 1 F 0 F 2 OPEN OPEN NON_SINGULAR NON_SINGULAR " +
           breaks + " T",
       "pipe_spl_sur"},
      {"a line along a helix", 21500,
       "helix_spl_line 21201 F 0 F 1 F 0 F 1 F 0 F 6 0 0 0 1 0 0 0 1 0 0 0 1 2.5 0 0 1 " + plane + " " + plane +
           " nullbs nullbs 0 0 1",
       "helix_spl_line"},
      {"a net of 700: bare section curves, the crossings and the laws", 700,
       "netsur 2 0 " + line + " 1 " + lineY + " 1 0.5 " + line + " 0 0 1 1 " + countedNullLaws4 + " full " + net + " 0 " +
           breaks,
       "net_spl_sur"},
      {"a net of 600 has no laws", 600,
       "netsur 1 0 " + line + " 1 0.5 " + lineY + " 0 1 full " + net + " 0 " + breaks, "net_spl_sur"},
      {"a v curve of 20800 holds its own surface", 20800,
       "netsur 1 0 " + line + " " + plane + " 1 0.5 " + lineY + " 0 1 " + countedNullLaws4 + " full " + net + " 0 " +
           breaks,
       "net_spl_sur"},
      {"a net of 21500: whole sections, extra parameters and twists", 21500,
       "net_spl_sur 20900 1 0 " + section21500 + " 2 0.5 " + listSection21500 + " 0.25 " + section21500 +
           " 0 1 2 3 -1 -1 1 0 0 0 1 1 1 " + countedNullLaws4 + " full " + net + " 0 " + breaks + " T",
       "net_spl_sur"},
      {"a loft: each section after its parameter", 21500,
       "loft_spl_sur 21201 2 0 " + section21500 + " 1 " + listSection21500 + " 3 F 0 F 1 I I T F F T 4 full " + net +
           " 0 " + breaks + " F",
       "loft_spl_sur"},
      {"a closed loft of 21500 with a guide", 21500,
       "cl_loft_spl_sur 21201 full " + net + " 0 " + breaks + " T " + section21500 + " 1 " + section21500 +
           " 0.5 F T 2 T F 1 " + bs3Line + " F 0 F 1",
       "cl_loft_spl_sur"},
      {"a closed loft of 21200 with an end vector", 21200,
       "cl_loft_spl_sur 21201 full " + net + " 0 " + breaks + " " + section21200 + " 1 " + section21200 +
           " 0.5 F T 0 0 0 1 I I",
       "cl_loft_spl_sur"},
      {"a skin of 400: switches, a section with its surface and law, no path curve", 400,
       "skinsur FALSE ISO SKIN 1 1 2 3 4 5 " + line + " 0 0 1 " + plane + " 6 8 null_law 0 " + net + " 0 " + breaks,
       "skin_spl_sur"},
      {"a skin of 21500: whole sections, a parameter-space curve and a path", 21500,
       "skin_spl_sur 20900 TRUE ARC PERPENDICULAR 1 1 2 3 4 5 " + section21500 + " 0 0 1 6 @8 null_law null_pcurve 1 " +
           line + " full " + net + " 0 " + breaks + " F",
       "skin_spl_sur"},
      {"a rolling-ball blend of 400 has its ranges and closures", 400,
       "rbblnsur " + supports400 + " " + line + " 2 0 single_radius var_radius uncalibrated 2 2 circular F 0 F 1 F 0 "
       "F 1 F 0 F 5 0 0 F 0 F 5 3 0 0 4",
       "rb_blend_spl_sur"},
      {"one of 21500 the common part, its flag and three longs", 21500, rbBlend21500, "rb_blend_spl_sur"},
      {"a variable blend of 300 has no envelope", 300,
       "varblendsplsur " + supports400 + " " + line + " 2 0 no_radius F 0 F 1 F 0 F 1 F 0 F 5 0 0 F 0 F 5 0 0 0 0 " +
           line + " concave",
       "varblendsplsur"},
      {"one of 21200 a range and two curves", 21200,
       "varblendsplsur 20900 " + supports21500 + " " + line + " 2 0 single_radius functional calibrated 0 1 nullbs "
       "thumbweights 0.5 0.25 F 0 F 1 I I 0 0 0 0 none F 0 F 1 F 0 F 2 OPEN OPEN NON_SINGULAR NON_SINGULAR " +
           breaks + " 0 0 0 " + line + " convex rb_snapshot F 0 F 1 nullbs nullbs",
       "varblendsplsur"},
      {"a surface-to-surface variable blend", 21500,
       "srf_srf_v_bl_spl_sur 20900 " + supports21500 + " " + line + " 2 0 no_radius F 0 F 1 I I 0 0 0 0 full " + net +
           " 0 " + breaks + " F 0 0 0 " + line + " convex rb_envelope I I nullbs nullbs",
       "srf_srf_v_bl_spl_sur"},
      {"a vertex blend of 400 with a boundary of each kind", 400,
       "vertexblendsur 4 circle non_cross 0 0 1 smooth non_smooth 0.5 " + line + " given_twist 1 0 0 0 1 0 1 2 forward "
       "plane cross 0 0 0 non_smooth non_smooth 0 0 0 1 3 4 " + line + " deg non_cross 0 0 0 smooth smooth 1 1 0 0 0 1 "
       "0 0 0 1 pcurve non_cross 0 0 0 smooth smooth 2 " + plane + " nullbs reversed 7 5 0.001",
       "VBL_SURF"},
      {"circles of a torus and a pipe", 21500,
       "VBL_SURF 20900 2 circle cross 0 0 0 smooth smooth 0 " + line + " torus 1 2 3 0 0 forward circle cross 0 0 0 "
       "smooth smooth 0 " + line + " pipe nullbs reversed 0.5 0 0 reversed 0 0.01",
       "VBL_SURF"},
  };
  for (const Row& row : rows) {
    // A fresh model for each row, so that the records and the subtype numbering of one row cannot
    // reach the next.
    File file;
    const std::string text = record(row.version, row.subtype);
    ASSERT_TRUE(readModel(file, modelOf(row.version, text + "\n"))) << row.what;
    // Without this check the comparison of words below would prove little: a record the classes
    // cannot read is kept whole and is written back with the same words too, as the test of
    // damaged surfaces shows.
    EXPECT_FALSE(file.keepsUnreadRecords()) << row.what;
    // Null when the data was not read as a class, so it is asserted before typeName() is called on
    // it. The pointer belongs to the spline's definition inside the file.
    const Spl_sur* surface = splineOf(file).splineSurface();
    ASSERT_NE(surface, nullptr) << row.what;
    // Asked at 21200 whatever version the row has, which gives one identifier per class to compare
    // with, independent of the name the record was read under.
    EXPECT_EQ(surface->typeName(21200), row.name) << row.what;
    EXPECT_EQ(surfaceRecords(satRecords(file)), words(text + "\nEnd-of-ACIS-data")) << row.what;
    File binary;
    // The binary model is compared with the text of the first model and not with the row, so a
    // difference here comes from the SAB side alone; the text side has already been checked above.
    ASSERT_TRUE(readModel(binary, written(file, kQvAcisSab))) << row.what;
    EXPECT_EQ(satRecords(binary), satRecords(file)) << row.what;
  }
}

// Reads a row in one version and writes it in another. A surface whose class the target has no
// record for becomes an exact surface made from its approximation, and one that has neither an
// older form nor an approximation to use makes the writer throw.
TEST(AcisSplSurTest, OlderVersionsGetTheFormTheyRead) {
  struct Row {
    const char* what;
    std::int32_t version;
    std::string subtype;
    std::int32_t target;
    std::string written;  // empty: code 6
  };
  // Used for three targets to follow one surface downwards. At 500 it loses its version, its
  // second direction 1 0 0 and its flag, and its laws lose the @. At 400 the level word goes and a
  // start and end are needed again: they come out as 0 1, the u range of the net. At 300 nothing
  // of the sweep remains but the net and its ranges.
  const std::string sweep21500 = "sweep_spl_sur 21201 normal " + line + " " + lineY +
                                 " angled 0 0 1 1 0 0 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 " + countedNullLaws + " full " + net +
                                 " 0 " + breaks + " F";
  // The source values differ from each other so that the expected text shows where a number was
  // taken. The offset's own ranges are unbounded and its base runs over 0..2 and 0..3, so at 400
  // it must say 0 2 0 3. The blend at 400 gets F 0 F 1 twice, for u and v, from the knots of its
  // net, while its own F 0 F 5 is still written after the closures.
  const Row rows[] = {
      {"a sweep at 500 drops its start and end", 21500, sweep21500, 500,
       "sweepsur normal " + line + " " + lineY + " angled 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 " + nullLaws +
           " full " + net + " 0 " + breaks},
      {"at 400 it writes them from its approximation", 21500, sweep21500, 400,
       "sweepsur normal " + line + " " + lineY + " angled 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 0 1 " + nullLaws +
           " " + net + " 0 " + breaks},
      {"at 300 it is an exact surface with its knot ranges", 21500, sweep21500, 300,
       "exactsur " + net + " 0 " + breaks + " F 0 F 1 F 0 F 1"},
      {"a sweep of 201 gains its default laws", 201,
       "sweepsur angled " + line + " " + lineY + " normal 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 0 1 " + net + " 0", 400,
       "sweepsur angled " + line + " " + lineY + " normal 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 0 1 "
       "10 VEC(0,0,0) 0 1 0 0 10 VEC(1,1,1) 0 " + net + " 0 " + breaks},
      {"and below 400 it is an exact surface", 201,
       "sweepsur angled " + line + " " + lineY + " normal 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 0 1 " + net + " 0", 202,
       "exactsur " + net + " 0 F 0 F 1 F 0 F 1"},
      {"a sweep surface before 21200 is an exact surface", 21500,
       "sweep_sur 21201 on_xy 3 " + line + " F 0 F 1 not_planar 0 0 0 1 0 0 0 1 0 0 0 1 2 has_z " + lineY +
           " I I 0.5 has_scale no_rail " + line + " F -1 F 1 4 5 1 2 3 4 5 6 not_periodic yes_x_scaling no_y_scaling "
           "full " + net + " 0 " + breaks + " T",
       20800, "exactsur full " + net + " 0 " + breaks + " F 0 F 1 F 0 F 1"},
      {"an exact surface of 21500 at 700 loses its version, flag and extension", 21500,
       "exact_spl_sur 21200 full " + net + " 0.001 " + breaks + " T F 0 F 1 I I EXTENDED_G1", 700,
       "exactsur full " + net + " 0.001 " + breaks + " F 0 F 1 I I"},
      {"a sum at 400 keeps its ranges alone", 700,
       "sumsur " + line + " " + lineY + " 0 0 0 none F 0 F 10 F 0 F 5 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks,
       400, "sumsur " + line + " " + lineY + " 0 0 0 F 0 F 10 F 0 F 5 " + breaks},
      {"bare ranges cannot be written before 500", 700,
       "exactsur none F 0 F 1 I I OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks + " I I I I", 400, ""},
      {"nor a sweep without a surface made", 500,
       "sweepsur normal " + line + " " + lineY + " angled 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 " + nullLaws +
           " summary 2 0 1 2 0 1 0 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks,
       300, ""},
      {"a cylinder before 20800 is the sum of its profile and line", 21500,
       "cyl_spl_sur 21201 ellipse 0 0 0 0 0 1 1 0 0 1 I I 0 0 1 0 0 0 none I I I I OPEN OPEN NON_SINGULAR NON_SINGULAR " +
           breaks + " T",
       700,
       "sumsur ellipse 0 0 0 0 0 1 1 0 0 1 I I straight 0 0 0 0 0 1 I I 0 0 0 none I I I I OPEN OPEN NON_SINGULAR "
       "NON_SINGULAR " + breaks},
      {"a rotation before 500 has its ranges alone", 21500,
       "rot_spl_sur 20900 " + line + " 0 0 0 0 0 1 none F 0 F 1 I I OPEN PERIODIC NON_SINGULAR NON_SINGULAR " + breaks +
           " F",
       400, "rotsur " + line + " 0 0 0 0 0 1 F 0 F 1 I I " + breaks},
      {"a law surface below 400 is an exact surface", 400, "lawsur 0 1 0 2 8 null_law 0 " + net + " 0 " + breaks, 300,
       "exactsur " + net + " 0 " + breaks + " F 0 F 1 F 0 F 1"},
      {"an offset before 500 takes its ranges from its base", 700,
       "offsur plane 0 0 0 0 0 1 1 0 0 forward_v F 0 F 2 F 0 F 3 2.5 reversed forward none I I I I OPEN OPEN "
       "NON_SINGULAR NON_SINGULAR " + breaks,
       400,
       "offsur plane 0 0 0 0 0 1 1 0 0 forward_v F 0 F 2 F 0 F 3 2.5 0 2 0 3 reversed forward"},
      {"a swept taper before 201 needs a surface it cannot make", 500,
       "swepttapersur plane 0 0 0 0 0 1 1 0 0 forward_v I I I I " + line + " nullbs 0.5 full " + net + " 0 " + breaks +
           " 0 0 1 2 3",
       200, ""},
      {"a loft before 21200 is an exact surface", 21500,
       "loft_spl_sur 21201 1 0 " + section21500 + " 3 F 0 F 1 I I T F F T 4 full " + net + " 0 " + breaks + " F", 20800,
       "exactsur full " + net + " 0 " + breaks + " F 0 F 1 F 0 F 1"},
      {"so is a closed loft", 21200,
       "cl_loft_spl_sur 21201 full " + net + " 0 " + breaks + " " + section21200 + " 0 F T 0 0 0 1 I I", 700,
       "exactsur full " + net + " 0 " + breaks + " F 0 F 1 F 0 F 1"},
      {"a line along a helix has no older form", 21500,
       "helix_spl_line 21201 F 0 F 1 F 0 F 1 F 0 F 6 0 0 0 1 0 0 0 1 0 0 0 1 2.5 0 0 1 " + plane + " " + plane +
           " nullbs nullbs 0 0 1",
       20800, ""},
      {"a pipe before 500 keeps its own fields alone", 21500,
       "pipe_spl_sur 20900 2 " + line + " " + lineY + " I I none F 0 F 1 F 0 F 2 OPEN OPEN NON_SINGULAR NON_SINGULAR " +
           breaks + " T",
       400, "pipesur 2 " + line + " " + lineY + " I I " + breaks},
      {"a tube without an approximation cannot be written before 500", 700,
       "tubesur none F 0 F 1 F 0 F 2 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks + " 2 " + line, 400, ""},
      {"a net before 21200 keeps its section curves and crossings", 21500,
       "net_spl_sur 20900 1 0 " + section21500 + " 1 0.5 " + listSection21500 + " 0 1 -1 -1 1 0 0 0 " +
           countedNullLaws4 + " full " + net + " 0 " + breaks + " T",
       700, "netsur 1 0 " + line + " 1 0.5 " + lineY + " 0 1 " + countedNullLaws4 + " full " + net + " 0 " + breaks},
      {"a blend at 400 writes its ranges from its approximation and no common part", 21500, rbBlend21500, 400,
       "rbblnsur " + supports400 + " " + line + " -2 0 " + radii + " F 0 F 1 F 0 F 1 F 0 F 1 0 0 F 0 F 5 2 0 0 1"},
      {"an unbounded spine range becomes the spine's own, and the v range too", 500,
       "rbblnsur " + supports400 + " straight 0 0 0 1 0 0 F 0 F 7 2 0 no_radius F 0 F 1 I I 0 0 0 0 none I I I I OPEN "
       "OPEN NON_SINGULAR NON_SINGULAR " + breaks,
       400,
       "rbblnsur " + supports400 + " straight 0 0 0 1 0 0 F 0 F 7 2 0 no_radius F 0 F 1 F 0 F 1 F 0 F 7 0 0 F 0 F 7 0 0 "
       "0 0"},
      {"a rounded chamfer and one radius read by their other names are written by their first", 500,
       "rbblnsur " + supports400 + " " + line + " 2 0 one_radius var_radius uncalibrated 2 2 rnd_chamfer no_radius "
       "F 0 F 1 F 0 F 5 0 0 0 0 full " + net + " 0 " + breaks,
       500,
       "rbblnsur " + supports400 + " " + line + " 2 0 single_radius var_radius uncalibrated 2 2 rounded_chamfer no_radius "
       "F 0 F 1 F 0 F 5 0 0 0 0 full " + net + " 0 " + breaks},
      {"a circle of 106 keeps its point", 106, "vertexblendsur 1 2 0 0 0 1 0 0 0.5 straight 0 0 0 1 0 0 I I 1 1 2 3 4 5 6 7 0.001",
       106, "vertexblendsur 1 2 0 0 0 1 0 0 0.5 straight 0 0 0 1 0 0 I I 1 1 2 3 4 5 6 7 0.001"},
      {"a circle at 105: the value alone, then the old kind", 400,
       "vertexblendsur 1 circle non_cross 0 0 1 smooth non_smooth 0.5 " + line + " cylinder 1 2 forward 5 0.001", 105,
       "vertexblendsur 1 2 0.5 straight 0 0 0 1 0 0 0 1 2 forward 5 0.001"},
      {"a vertex blend below 200 writes its boundaries' digits", 400,
       "vertexblendsur 1 deg non_cross 0 0 0 smooth smooth 1 1 0 0 0 1 0 0 0 1 5 0.001", 106,
       "vertexblendsur 1 3 non_cross 0 0 0 smooth smooth 1 1 0 0 0 1 0 0 0 1 5 0.001"},
      {"a skin of 500 gains its parameter-space curve at 600", 500,
       "skinsur TRUE ISO SKIN 1 1 2 3 4 5 " + line + " 0 0 1 " + plane + " 6 8 null_law 0 full " + net + " 0 " + breaks,
       600,
       "skinsur TRUE ISO SKIN 1 1 2 3 4 5 " + line + " 0 0 1 " + plane + " 6 8 null_law null_pcurve 0 full " + net +
           " 0 " + breaks},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(row.version, record(row.version, row.subtype) + "\n"))) << row.what;
    ASSERT_FALSE(file.keepsUnreadRecords()) << row.what;
    // The failure comes from the writing, since the row has already been read as a class above.
    // The loop then goes on to the next row, as there is no text to compare.
    if (row.written.empty()) {
      EXPECT_EQ(acisCodeOf([&] { satRecords(file, std::uint32_t(row.target)); }), 6) << row.what;
      continue;
    }
    // The expected record is built for the target and not for the version read, so its head and
    // the ranges after the brace are those of the target: at 105 neither the long of version 700
    // nor the four range ends of 106 are there.
    EXPECT_EQ(surfaceRecords(satRecords(file, std::uint32_t(row.target))),
              words(record(row.target, row.written) + "\nEnd-of-ACIS-data"))
        << row.what;
    // What the older version holds reads back as a class.
    File again;
    // Equal words show that the writer gives the form expected in the table; reading them again
    // shows that the reader of the older version takes that form as a class as well. An error
    // shared by the table and the writer would be seen here.
    ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | std::uint32_t(row.target)))) << row.what;
    EXPECT_FALSE(again.keepsUnreadRecords()) << row.what;
  }
}

// The kit surface of a spline record: the approximation, a sum built from its curves, the
// surface under a sub-range, none where nothing can be made.
// An intersection curve of 1100 points along x (0) or y (1), degree 1, at version 400.
std::string longCurve(int along) {
  // Degree 1 with 1100 knots of multiplicity 1 gives 1100 - 1 + 1 = 1100 points, one at each knot,
  // with point i at distance i along the axis. A sum of two such curves would need 1100 x 1100 =
  // 1210000 points, though the record itself stays small; the last row of the table expects no
  // surface from it.
  constexpr int kPoints = 1100;
  std::string text = "intcurve forward { exactcur nubs 1 open " + std::to_string(kPoints);
  for (int i = 0; i < kPoints; ++i) text += " " + std::to_string(i) + " 1";
  for (int i = 0; i < kPoints; ++i) text += along == 0 ? " " + std::to_string(i) + " 0 0" : " 0 " + std::to_string(i) + " 0";
  return text + " 0 null_surface null_surface nullbs nullbs I I 0 0 0 I I } I I";
}

// Compares one point per row, chosen so that a wrong parameter, a swapped direction or a missing
// shift moves it. Rows that can make no surface must give null, not an exception and not an empty
// surface.
TEST(AcisSplSurTest, SplinesGiveTheKitSurfaceTheirSubtypeMakes) {
  // Quadratics over 0..2, along x from (0, 0, 0) to (10, 0, 0) and along y from (0, 0, 5) to
  // (0, 10, 5); from version 500 with their level.
  const auto quadratic = [](const char* level, const char* points) {
    // The level is an argument because curves of 400 have none and those of 500 need "full "
    // before their knots. Two knots of multiplicity 2 at degree 2 give 2 + 2 - 2 + 1 = 3 points.
    // The points are evenly spaced, so the curve moves at constant speed: at parameter t it is 5t
    // from its start.
    return std::string("intcurve forward { exactcur ") + level + "nubs 2 open 2 0 2 2 2 " + points +
           " 0 null_surface null_surface nullbs nullbs I I 0 0 0 I I } I I";
  };
  const std::string curveY = quadratic("", "0 0 5 0 5 5 0 10 5");
  const std::string curveX500 = quadratic("full ", "0 0 0 5 0 0 10 0 0");
  const std::string curveY500 = quadratic("full ", "0 0 5 0 5 5 0 10 5");
  struct Row {
    const char* what;
    std::int32_t version;
    std::string subtype;
    const char* sense;
    QvGePoint2d at;
    // A single NaN in x marks a row without a surface; the loop tests x alone, so the value has to
    // stand there.
    QvGePoint3d expected;  // NaN: no kit surface
  };
  const double none = std::nan("");
  // In the translation row the line at 3 gives (3, 0, 0) and the curve at 1 gives (0, 5, 5); the
  // sum less the stored point (0, 0, 1) is (3, 5, 4). In the summary row v runs over 4..6, so v =
  // 5 reads the curve at 5 - 4 = 1, while u = 1 gives x = 5 and not 10: the parameters are
  // shifted, not stretched. The offset of 400 does stretch: (3, 7) is the middle of 2..4 and 6..8,
  // so it gives the middle of the net, (5, 5), at height -1.
  const Row rows[] = {
      {"an exact surface is its approximation", 700, "exactsur full " + net + " 0 " + breaks + " I I I I", "forward",
       {0.25, 0.5}, {2.5, 5, 0}},
      {"a reversed one too", 700, "exactsur full " + net + " 0 " + breaks + " I I I I", "reversed", {1, 1}, {10, 10, 0}},
      {"bare ranges make none", 700,
       "exactsur none F 0 F 1 I I OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks + " I I I I", "forward", {0, 0},
       {none, none, none}},
      {"a line and a curve make a translation", 400,
       "sumsur " + line + " " + curveY + " 0 0 1 F 0 F 3 I I " + breaks, "forward", {3, 1}, {3, 5, 4}},
      {"two lines make none", 400, "sumsur " + line + " straight 0 0 0 0 1 0 I I 0 0 0 F 0 F 1 F 0 F 1 " + breaks,
       "forward", {0, 0}, {none, none, none}},
      {"a sub-range gives the spline under it", 700,
       "subsur F 0 F 1 F 0 F 1 spline forward { exactsur full " + net + " 0 " + breaks + " I I I I } I I I I",
       "forward", {0.5, 0.5}, {5, 5, 0}},
      {"a summary moves the sum onto its ranges", 500,
       "sumsur " + curveX500 + " " + curveY500 + " 0 0 0 summary 2 0 1 2 4 6 0 OPEN OPEN NON_SINGULAR NON_SINGULAR " +
           breaks,
       "forward", {1, 5}, {5, 5, 5}},
      {"a rotation of a line about a parallel axis is a cylinder", 400,
       "rotsur straight 5 0 0 0 0 1 I I 0 0 0 0 0 1 F 0 F 2 I I " + breaks, "forward", {1, std::numbers::pi},
       {-5, 0, 1}},
      {"a cylinder is its profile along its line", 21500,
       "cyl_spl_sur 21201 ellipse 0 0 0 0 0 1 1 0 0 1 I I 0 0 1 0 0 0 none F 0 F 6.2831853071795862 F 0 F 3 PERIODIC "
       "OPEN NON_SINGULAR NON_SINGULAR " + breaks + " T",
       "forward", {0, 3}, {1, 0, 3}},
      {"a taper makes none", 500,
       "swepttapersur plane 0 0 0 0 0 1 1 0 0 forward_v I I I I " + line + " nullbs 0.5 full " + net + " 0 " + breaks +
           " 0 0 1 2 3",
       "forward", {0, 0}, {none, none, none}},
      {"an offset moves its base's net along the net's normals", 700,
       "offsur spline forward { exactsur full " + net + " 0 " + breaks + " I I I I } I I I I 2.5 forward reversed none "
       "F 0 F 1 F 0 F 1 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks,
       "forward", {0.25, 0.5}, {2.5, 5, 2.5}},
      {"an offset of 400 lies over its ranges", 400,
       "offsur spline forward { exactsur " + net + " 0 " + breaks + " F 0 F 1 I I } I I I I -1 2 4 6 8 forward reversed",
       "forward", {3, 7}, {5, 5, -1}},
      {"an offset of a plane has no net to move", 700,
       "offsur " + plane + " 2.5 forward reversed none F 0 F 1 F 0 F 1 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks,
       "forward", {0, 0}, {none, none, none}},
      {"two long curves make no net of their product", 400,
       "sumsur " + longCurve(0) + " " + longCurve(1) + " 0 0 0 I I I I " + breaks, "forward", {0, 0},
       {none, none, none}},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(row.version, record(row.version, row.subtype, row.sense) + "\n"))) << row.what;
    ASSERT_FALSE(file.keepsUnreadRecords()) << row.what;
    // The caller owns the surface it gets, unlike bsplineSurface() in the tests below, whose
    // pointer is only borrowed from the subtype.
    const std::unique_ptr<QvGeSurface> kit = splineOf(file).createKitSurface();
    if (std::isnan(row.expected.x)) {
      EXPECT_EQ(kit, nullptr) << row.what;
      continue;
    }
    ASSERT_NE(kit, nullptr) << row.what;
    EXPECT_LT(kit->evaluatePoint(row.at).distance(row.expected), 1e-9) << row.what;
    // The sense of the record only sets the flag for the normal. The reversed row still has its
    // point (10, 10, 0) at (1, 1), so the parameters are not turned round.
    EXPECT_EQ(kit->isNormalReversed(), std::string(row.sense) == "reversed") << row.what;
  }
}

// Points of a surface over a 7 x 7 grid of its parameters, with their unit normals.
template <typename Check>
void forEachSample(const QvGeSurface& surface, Check check) {
  // The grid is laid over the surface's own envelope, ends included, since i / 6 runs from 0 to 1.
  // The envelope must be bounded, or the parameters would not be finite numbers. The check is
  // called 7 x 7 = 49 times, a count the pipe test relies on.
  QvGeInterval u, v;
  surface.getEnvelope(u, v);
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      const QvGePoint2d at(u.lowerBound() + u.length() * i / 6, v.lowerBound() + v.length() * j / 6);
      QvArray<QvGeVector3d> derivatives;
      QvGeVector3d normal;
      // Derivatives of first order are enough for the normal; the array is there because the call
      // fills it, and its contents are not used.
      const QvGePoint3d point = surface.evaluateWithNormal(at, 1, derivatives, normal);
      check(point, normal);
    }
}

// What builders set: a rotation's profile, axis and angles; a sum's curves, once; a new empty
// approximation at the level "full", only into a place given.
TEST(AcisSplSurTest, BuildersSetSurfacesTheirParts) {
  // Builds subtypes without any record, so what reading would have filled in has to come from the
  // setters: ranges, level and, on request, the kit surface.
  File file;
  auto* rotation = file.makeSubtype<Rot_spl_sur>();
  auto profile = std::make_unique<StraightDef>(file, QvGePoint3d(5, 0, 0), QvGeVector3d(0, 0, 1));
  // The profile is a line without bounds until it is given a range. Its direction has length 1, so
  // the range 0..2 is also the height in z, and it becomes the u range of the rotation. The range
  // must be set before the move below, after which profile is null.
  profile->setRange(QvGeInterval(0, 2, 1e-12));
  rotation->setGeometry(std::move(profile), QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1),
                        QvGeInterval(0, std::numbers::pi, 1e-12));
  EXPECT_EQ(rotation->uRange().upperBound(), 2.0);
  EXPECT_EQ(rotation->vRange().upperBound(), std::numbers::pi);
  // No approximation is stored, yet bsplineSurface() gives a surface: it is made from the profile,
  // axis and angles. At u = 1 the profile is at (5, 0, 1), and a quarter turn about z takes it to
  // (0, 5, 1).
  EXPECT_EQ(rotation->approxLevel(), Enum::kApproxNone);
  const QvGeNurbSurface* half = rotation->bsplineSurface();
  ASSERT_NE(half, nullptr);
  EXPECT_LT(half->evaluatePoint(QvGePoint2d(1, std::numbers::pi / 2)).distance(QvGePoint3d(0, 5, 1)), 1e-9);

  auto* sum = file.makeSubtype<Sum_spl_sur>();
  sum->setCurves(std::make_unique<StraightDef>(file, QvGePoint3d(), QvGeVector3d(1, 0, 0)),
                 std::make_unique<StraightDef>(file, QvGePoint3d(), QvGeVector3d(0, 1, 0)), QvGePoint3d());
  // ADD_FAILURE() stands after the call and is reached only if nothing was thrown; without it a
  // call that returned quietly would pass. The curves are null in the second call, so the refusal
  // must come from the sum already having its own.
  try {
    sum->setCurves(nullptr, nullptr, QvGePoint3d());
    ADD_FAILURE() << "curves set twice";
  } catch (const ABException& error) {
    EXPECT_EQ(error.code(), ErrorCode::kBadToken);
  }

  try {
    rotation->newApproximation(nullptr);
    ADD_FAILURE() << "no place";
  } catch (const ABException& error) {
    EXPECT_EQ(error.code(), ErrorCode::kBadData);
  }
  // The pointer handed back is the very object the rotation reports as its approximation, so the
  // test does not delete it. The level has moved from kApproxNone to kApproxFull, although the new
  // approximation is still empty.
  BS3_Surface* place = nullptr;
  rotation->newApproximation(&place);
  EXPECT_EQ(place, rotation->approximation());
  EXPECT_EQ(rotation->approxLevel(), Enum::kApproxFull);
}

// The revolve builders' surfaces from a coedge: a circle edge of a cylinder revolved about a
// parallel axis, a whole turn periodic and half a turn open, the axis point moved level with
// the coedge's start; a NURBS edge of a region shares its curve's subtype over the edge's
// parameters; what is no intersection curve, no angle or no axis is refused.
TEST(AcisSplSurTest, RevolveBuildersMakeRotationSurfacesOfCoedges) {
  // Takes the coedge that the first face's first loop starts with, without checking for null, so
  // the model must already have a face. It is used for the region only; the cylinder needs the
  // search below.
  const auto firstCoedge = [](File& file) { return dynamic_cast<Face*>(file.indexedEntity(1, 1))->firstLoop()->startCoedge(); };
  File cylinder;
  ASSERT_TRUE(cylinder.buildFrustum(4, 2, 2, 2));
  Coedge* circle = nullptr;
  // Faces are asked for by number from 1 until one has a loop that starts on a circle or an
  // ellipse. When the faces run out the cast gives null and the assertion ends the test, so the
  // loop cannot run on for ever.
  for (std::int32_t face = 1; circle == nullptr; ++face) {
    auto* found = dynamic_cast<Face*>(cylinder.indexedEntity(1, face));
    ASSERT_NE(found, nullptr);
    Coedge* coedge = found->firstLoop()->startCoedge();
    const std::unique_ptr<QvGeCurve3d> curve = coedge->orientedCurve();
    if (curve != nullptr && (curve->kind() == kCircArc3d || curve->kind() == kEllipArc3d)) circle = coedge;
  }
  const QvGePoint3d start = circle->startVertex()->position();
  for (const double angle : {2 * std::numbers::pi, std::numbers::pi}) {
    // The axis point lies far below the circle and the direction has length 3, so the builder has
    // to cope with an axis that is neither level with the edge nor of unit length. The vertical
    // axis passes 10 from the centre of a circle of radius 2.
    Rot_spl_sur* surface = Rot_spl_sur::revolveEllipseEdge(*circle, QvGePoint3d(10, 0, -50), QvGeVector3d(0, 0, 3), angle);
    EXPECT_EQ(surface->closure(0).value(), 1) << angle;  // the circle closes
    // The bound 4 only tells the two angles apart: 2 pi is about 6.28 and must give 2, periodic,
    // while pi is about 3.14 and must give 0, open.
    EXPECT_EQ(surface->closure(1).value(), angle > 4 ? 2 : 0) << angle;
    EXPECT_EQ(surface->vRange().upperBound(), angle);
    const QvGeNurbSurface* kit = surface->bsplineSurface();
    ASSERT_NE(kit, nullptr) << angle;
    // Every point at its profile point's distance from the axis x = 10, y = 0, at its height.
    forEachSample(*kit, [&](const QvGePoint3d& point, const QvGeVector3d&) {
      // A level circle turned about a vertical axis stays in its plane, so the surface is a flat
      // ring at the height of the edge, and its distance from the axis stays within 10 - 2 = 8 and
      // 10 + 2 = 12. The axis being moved level with the edge must not change that height.
      EXPECT_NEAR(point.z, start.z, 1e-9);
      EXPECT_LE(std::hypot(point.x - 10, point.y), 12 + 1e-9);
      EXPECT_GE(std::hypot(point.x - 10, point.y), 8 - 1e-9);
    });
  }

  // A region under a quadratic arc from (0, 0, 0) to (10, 0, 0), closed by the line back.
  const double knots[] = {0, 0, 0, 1, 1, 1};
  // Three points at degree 2 need 3 + 2 + 1 = 6 knots, the number given above. The middle of the
  // arch is (0 + 2 * 5 + 10) / 4 = 5 in x and 2 * 5 / 4 = 2.5 in y, the point that the checks
  // below turn about the axis.
  QvGePoint3dArray points;
  for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(5, 5, 0), QvGePoint3d(10, 0, 0)}) points.append(point);
  const QvGeNurbCurve3d arch(2, QvGeKnotVector(6, knots), points, QvGeDoubleArray());
  const QvGeLineSeg3d back(QvGePoint3d(10, 0, 0), QvGePoint3d(0, 0, 0));
  // The chain runs head to tail: the arch ends at (10, 0, 0), where the line back starts. It holds
  // plain pointers, so both curves must live until the region is built.
  const QvGeCurve3d* chain[] = {&arch, &back};
  File region;
  ASSERT_TRUE(region.buildPlanarRegion(chain));
  Coedge* onArch = firstCoedge(region);
  // The axis is the x axis itself, through (3, 0, 0), so both ends of the arch lie on it and do
  // not move. An angle of 1 is less than a turn, and the arch is open, hence the closures of 0 in
  // both directions.
  Rot_spl_sur* swept = Rot_spl_sur::revolveIntcurveEdge(onArch, QvGePoint3d(3, 0, 0), QvGeVector3d(1, 0, 0), 1.0);
  EXPECT_EQ(swept->closure(0).value(), 0);
  EXPECT_EQ(swept->closure(1).value(), 0);
  EXPECT_NEAR(swept->uRange().lowerBound(), 0.0, 1e-9);
  EXPECT_NEAR(swept->uRange().upperBound(), 1.0, 1e-9);
  const QvGeNurbSurface* kit = swept->bsplineSurface();
  ASSERT_NE(kit, nullptr);
  // At angle 0 the arch itself; at angle 1 its point turned about the x axis.
  EXPECT_LT(kit->evaluatePoint(QvGePoint2d(0.5, 0)).distance(QvGePoint3d(5, 2.5, 0)), 1e-9);
  EXPECT_LT(kit->evaluatePoint(QvGePoint2d(0.5, 1)).distance(QvGePoint3d(5, 2.5 * std::cos(1.0), 2.5 * std::sin(1.0))),
            1e-9);

  // True for the code kBadToken only: a call that succeeds gives false, and so does an error of
  // another code, so a refusal for the wrong reason fails the test as well.
  const auto refused = [&](Coedge* coedge, const QvGeVector3d& axis, double angle) {
    try {
      Rot_spl_sur::revolveIntcurveEdge(coedge, QvGePoint3d(), axis, angle);
    } catch (const ABException& error) {
      return error.code() == ErrorCode::kBadToken;
    }
    return false;
  };
  EXPECT_TRUE(refused(nullptr, QvGeVector3d(1, 0, 0), 1.0));
  EXPECT_TRUE(refused(onArch, QvGeVector3d(1, 0, 0), 0.0));
  EXPECT_TRUE(refused(onArch, QvGeVector3d(0, 0, 0), 1.0));
  // The loop goes from the arch to the line back, so next() is the straight edge: its curve is no
  // intersection curve, though its axis and angle are good.
  EXPECT_TRUE(refused(onArch->next(), QvGeVector3d(1, 0, 0), 1.0));  // the straight edge
}

// Offsetting a control net: each point along the normal of its neighbours' edges, a repeated
// neighbour passed over for the next distinct one; a net without normals stays as it was.
TEST(AcisSplSurTest, ControlNetsOffsetAlongTheirNormals) {
  // Builds a net of degree 1 in both directions from points listed with v running fastest. The
  // knots are 0, 0, 1, ..., n - 1, n - 1: for three rows in u, k = 0..4 gives 0, 0, 1, 2, 2. The
  // empty array of weights makes the surface non-rational.
  const auto netOf = [](std::vector<QvGePoint3d> rows, int nU, int nV) {
    QvArray<QvGePoint3d> points;
    for (const QvGePoint3d& point : rows) points.append(point);
    std::vector<double> u(std::size_t(nU + 2), 0.0), v(std::size_t(nV + 2), 0.0);
    for (int k = 0; k < nU + 2; ++k) u[std::size_t(k)] = std::clamp(k - 1, 0, nU - 1);
    for (int k = 0; k < nV + 2; ++k) v[std::size_t(k)] = std::clamp(k - 1, 0, nV - 1);
    QvGeNurbSurface surface;
    surface.setDefinition(1, 1, 0, 0, nU, nV, points, QvArray<double>(), QvGeKnotVector(nU + 2, u.data()),
                          QvGeKnotVector(nV + 2, v.data()));
    return surface;
  };
  // Three rows in u, the middle one a repeat of the first: every point still rises by 2.
  QvGeNurbSurface repeated = netOf({{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, 3, 2);
  // The edge from the first row to its repeat has no length and gives no direction. Going on to
  // the third row gives an edge along x, which with the edge along y makes the normal z, so all
  // six points must rise by the distance 2.
  ASSERT_TRUE(offsetControlNet(repeated, 2.0));
  QvArray<QvGePoint3d> moved;
  repeated.controlPoints(moved);
  for (std::uint32_t i = 0; i < moved.length(); ++i) EXPECT_NEAR(moved[i].z, 2.0, 1e-12) << i;

  // Here the two points of each row coincide, so there is no edge in v at all and no further
  // neighbour to go to. The refusal must leave the net untouched, which the point read back
  // afterwards shows.
  QvGeNurbSurface flat = netOf({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 2, 2);
  EXPECT_FALSE(offsetControlNet(flat, 2.0));
  flat.controlPoints(moved);
  EXPECT_EQ(moved[1], QvGePoint3d(0, 0, 0));
}

// A pipe without a stored approximation skins its circles along its spine: on a straight
// spine a cylinder, on a circular one a torus, either exact; a negative radius turns the
// normals inwards; angle 0 lies towards the zero curve.
TEST(AcisSplSurTest, PipesSkinTheirCirclesAlongTheSpine) {
  // The second line lies 1 beside the spine in x and is the zero curve: the direction from the
  // spine to it is angle 0.
  const std::string axis = "straight 0 0 0 0 0 1 F 0 F 5", besideAxis = "straight 1 0 0 0 0 1 F 0 F 5";
  struct Row {
    const char* what;
    std::string subtype;
    double ring;  // the spine's radius in the xy plane; 0 for the z axis
    double radius;
    QvGePoint3d first;  // the point at the first parameters
  } rows[] = {
      {"a straight spine", "pipesur 2 " + axis + " " + besideAxis + " I I " + breaks, 0, 2, {-2, 0, 0}},
      {"a negative radius", "pipesur -2 " + axis + " " + besideAxis + " I I " + breaks, 0, -2, {-2, 0, 0}},
      {"a quarter of the angles", "pipesur 2 " + axis + " " + besideAxis + " F 0 F 1.5707963267948966 " + breaks, 0, 2,
       {2, 0, 0}},
      {"a quarter circle", "pipesur 2 ellipse 0 0 0 0 0 1 10 0 0 1 F 0 F 1.5707963267948966 "
                           "ellipse 0 0 0 0 0 1 12 0 0 1 F 0 F 1.5707963267948966 I I " + breaks,
       10, 2, {8, 0, 0}},
      {"a half circle in two pieces", "pipesur 1.5 ellipse 0 0 0 0 0 1 10 0 0 1 F 0 F 3.1415926535897931 "
                                      "ellipse 0 0 0 0 0 1 12 0 0 1 F 0 F 3.1415926535897931 F 0 F 3.1415926535897931 " +
                                          breaks,
       10, 1.5, {11.5, 0, 0}},
  };
  // Angles without bounds start at -pi, opposite the zero curve, which puts the first point at
  // (-2, 0, 0); with angles from 0 the same pipe starts at (2, 0, 0). On the ring of radius 10 the
  // zero curve has radius 12, so -pi lies inwards at 10 - 2 = 8, and angle 0 with radius 1.5 at
  // 11.5.
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(400, record(400, row.subtype) + "\n"))) << row.what;
    ASSERT_FALSE(file.keepsUnreadRecords()) << row.what;
    const std::unique_ptr<QvGeSurface> kit = splineOf(file).createKitSurface();
    ASSERT_NE(kit, nullptr) << row.what;
    int samples = 0;
    forEachSample(*kit, [&](const QvGePoint3d& point, const QvGeVector3d& normal) {
      const double across = std::hypot(point.x, point.y);
      // The nearest point of the spine is found without the pipe's own data: straight across to
      // the z axis, or the point's x and y scaled to the radius of the ring. The division needs
      // across to be non-zero, which holds since the pipe's radius is far smaller than the ring's.
      const QvGePoint3d nearest = row.ring == 0 ? QvGePoint3d(0, 0, point.z)
                                                : QvGePoint3d(point.x * row.ring / across, point.y * row.ring / across, 0);
      const QvGeVector3d outward = point - nearest;
      EXPECT_NEAR(outward.length(), std::fabs(row.radius), 1e-9) << row.what;
      // The dot product of two unit vectors is 1 only when they agree and -1 when they are
      // opposite, so this checks the direction of the normal and its sign together.
      EXPECT_NEAR(normal.dot(outward.unitCopy()), row.radius > 0 ? 1.0 : -1.0, 1e-9) << row.what;
      ++samples;
    });
    // The checks stand in a callback, which would pass unseen if it were not called; 7 x 7 samples
    // show that the whole grid was visited.
    EXPECT_EQ(samples, 49) << row.what;
    QvGeInterval u, v;
    kit->getEnvelope(u, v);
    EXPECT_LT(kit->evaluatePoint(QvGePoint2d(u.lowerBound(), v.lowerBound())).distance(row.first), 1e-9) << row.what;
  }

  // A zero curve through the spine gives no angle 0: no surface.
  File through;
  // Spine and zero curve are the same line, so the vector between them has no length and no
  // direction. The record still reads as a class; only the kit surface is missing.
  ASSERT_TRUE(readModel(through, modelOf(400, record(400, "pipesur 2 " + axis + " " + axis + " I I " + breaks) + "\n")));
  EXPECT_EQ(splineOf(through).createKitSurface(), nullptr);
}

// A rolling-ball blend without a stored approximation rolls its ball along the spine between
// its supports' contact points: between two planes at right angles a quarter of a cylinder in
// one piece per arc; between parallel planes, along a quarter circle, half tubes in two pieces.
TEST(AcisSplSurTest, RollingBallsSkinTheirArcsBetweenTheSupports) {
  // All supports are surfaces that differ in their plane: the floor z = 0, the wall x = 0 and the
  // roof z = 4. A ball of radius 2 with its centre on x = z = 2 touches floor and wall, and one
  // with its centre at z = 2 touches floor and roof.
  const auto support = [](const std::string& plane) { return "11 blendsupsur " + plane + " " + line + " nullbs 0 0 0"; };
  const std::string floor = support("plane 0 0 0 0 0 1 1 0 0 forward_v I I I I");
  const std::string wall = support("plane 0 0 0 1 0 0 0 1 0 forward_v I I I I");
  const std::string roof = support("plane 0 0 4 0 0 1 1 0 0 forward_v I I I I");
  const std::string quarter = "F 0 F 1.5707963267948966";
  struct Row {
    const char* what;
    std::string subtype;
    bool ring;  // the spine: a circle of radius 10 about the z axis at z = 2, else the line x = z = 2
    int segments;
  } rows[] = {
      {"a corner", "rbblnsur " + floor + " " + wall + " straight 2 0 2 0 1 0 F 0 F 5 2 0 no_radius F 0 F 1 F 0 F 1 "
                   "F 0 F 5 0 0 F 0 F 5 0 0 0 0",
       false, 1},
      {"between parallel planes", "rbblnsur " + floor + " " + roof + " ellipse 0 0 2 0 0 1 10 0 0 1 I I -2 0 no_radius "
                                  "F 0 F 1 F 0 F 1 " + quarter + " 0 0 " + quarter + " 0 0 0 0",
       true, 2},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(400, record(400, row.subtype) + "\n"))) << row.what;
    ASSERT_FALSE(file.keepsUnreadRecords()) << row.what;
    const std::unique_ptr<QvGeSurface> kit = splineOf(file).createKitSurface();
    ASSERT_NE(kit, nullptr) << row.what;
    // The contacts (2, y, 0) and (0, y, 2) are a quarter turn apart as seen from the centre, which
    // one rational piece can hold. Floor and roof are touched at opposite points, half a turn
    // apart, which takes two pieces.
    EXPECT_EQ(dynamic_cast<const Rb_Blend_spl_sur&>(*splineOf(file).splineSurface()).segmentCount(), row.segments)
        << row.what;
    forEachSample(*kit, [&](const QvGePoint3d& point, const QvGeVector3d&) {
      // Reduces both cases to the plane across the spine: the distance from the spine sideways,
      // and z - 2 upwards. On the ball their hypotenuse is the radius 2 whichever sign the record
      // gives it.
      const double across = row.ring ? std::hypot(point.x, point.y) - 10 : point.x - 2;
      EXPECT_NEAR(std::hypot(across, point.z - 2), 2.0, 1e-9) << row.what;
      // The ball's arc lies between its contact points.
      EXPECT_LT(point.z, 4 + 1e-9) << row.what;
      EXPECT_GT(point.z, -1e-9) << row.what;
      // The distance alone would also accept the far side of the ball. In the corner the arc from
      // (2, y, 0) to (0, y, 2) keeps both x and z at 2 or below; the longer way round would pass
      // 2.
      if (!row.ring) EXPECT_LT(std::max(point.x, point.z), 2 + 1e-9) << row.what;
    });
  }

  // A ball of no radius, and a pipe of no radius, collapse onto their spines: every point of
  // the surface on the spine line (x = z = 2, and the z axis), none lost to a bad number.
  struct Degenerate {
    std::string subtype;
    QvGePoint3d onSpine;
    QvGeVector3d along;
  } degenerates[] = {
      {"rbblnsur " + floor + " " + wall + " straight 2 0 2 0 1 0 F 0 F 5 0 0 no_radius F 0 F 1 F 0 F 1 F 0 F 5 0 0 F 0 "
       "F 5 0 0 0 0",
       {2, 0, 2}, {0, 1, 0}},
      {"pipesur 0 straight 0 0 0 0 0 1 F 0 F 5 straight 1 0 0 0 0 1 F 0 F 5 I I " + breaks, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Degenerate& degenerate : degenerates) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(400, record(400, degenerate.subtype) + "\n"))) << degenerate.subtype;
    const std::unique_ptr<QvGeSurface> kit = splineOf(file).createKitSurface();
    ASSERT_NE(kit, nullptr) << degenerate.subtype;
    forEachSample(*kit, [&](const QvGePoint3d& point, const QvGeVector3d&) {
      const QvGeVector3d off = point - degenerate.onSpine;
      // Taking away the part along the spine leaves the distance from it, which needs along to be
      // of length 1. A coordinate that is not a number fails here too, because a comparison with
      // NaN is false.
      EXPECT_LT((off - degenerate.along * off.dot(degenerate.along)).length(), 1e-9) << degenerate.subtype;
    });
  }

  // A support that touches nothing gives no arc: no surface.
  File untouched;
  // The second support is a blendsupzro on the same wall plane as in the corner above, with the
  // same spine and radius, so the kind of support is the one thing that can make the result
  // differ.
  ASSERT_TRUE(readModel(untouched, modelOf(400, record(400, "rbblnsur " + floor + " 11 blendsupzro " +
                                                               "plane 0 0 0 1 0 0 0 1 0 forward_v I I I I " + line +
                                                               " nullbs 0 0 0 straight 2 0 2 0 1 0 F 0 F 5 2 0 "
                                                               "no_radius F 0 F 1 F 0 F 1 F 0 F 5 0 0 F 0 F 5 0 0 0 0") +
                                                "\n")));
  EXPECT_EQ(splineOf(untouched).createKitSurface(), nullptr);
}

// Skinning along a spine given directly: a cubic of two pieces has its circles exactly at the
// piece ends; a straight polygon cuts its rows square; coincident polygon points make nothing.
TEST(AcisSplSurTest, SkinningFollowsTheSpinesPiecesAndRefusesCoincidentPoints) {
  File file;
  ASSERT_TRUE(readModel(file, modelOf(400, record(400, "pipesur 2 straight 0 0 0 0 0 1 F 0 F 5 "
                                                       "straight 1 0 0 0 0 1 F 0 F 5 I I " + breaks) + "\n")));
  // The pipe serves for its radius and its zero curve; the spine is passed to skinAlongSpine() by
  // the test and takes the place of the pipe's own. The reference stays good as long as file
  // lives.
  const Spl_sur& pipe = *splineOf(file).splineSurface();
  const auto cubic = [](std::vector<QvGePoint3d> points, std::vector<double> knots) {
    QvGePoint3dArray controlPoints;
    for (const QvGePoint3d& point : points) controlPoints.append(point);
    return QvGeNurbCurve3d(3, QvGeKnotVector(int(knots.size()), knots.data()), controlPoints, QvGeDoubleArray());
  };
  // Five points at degree 3 need 5 + 3 + 1 = 9 knots, with a single inner knot at 1 that joins two
  // cubic pieces over 0..1 and 1..2.
  const QvGeNurbCurve3d bent = cubic({{0, 0, 0}, {0, 0, 3}, {3, 0, 6}, {6, 0, 6}, {9, 0, 9}}, {0, 0, 0, 0, 1, 2, 2, 2, 2});
  const QvGeNurbCurve3d bezier = toBezierSpine(bent);
  // The inner knot is raised from multiplicity 1 to 3, so 9 knots become 11 and the 5 points
  // become 7, three for each piece and one more. The shape must not change, which the next line
  // checks inside the pieces as well as at their ends.
  EXPECT_EQ(bezier.knotCount(), 11);
  for (double t : {0.0, 0.5, 1.0, 1.7, 2.0}) EXPECT_LT(bezier.evaluatePoint(t).distance(bent.evaluatePoint(t)), 1e-12);
  QvGeNurbSurface surface;
  ASSERT_TRUE(skinAlongSpine(pipe, bent, surface));
  EXPECT_EQ(surface.vControlPointCount(), 7);
  // Only the ends of the two pieces are sampled, since between them the circles are not claimed to
  // be exact. The u parameter runs 0..1 over the angles -pi..pi, so angle 0 is u = 0.5, and angles
  // of -3 to 3 stay just inside.
  for (double t : {0.0, 1.0, 2.0})
    for (double angle = -3.0; angle <= 3.0; angle += 1.0)
      EXPECT_NEAR(surface.evaluatePoint(QvGePoint2d((angle + std::numbers::pi) / (2 * std::numbers::pi), t))
                      .distance(bent.evaluatePoint(t)),
                  2.0, 1e-9)
          << t;

  const QvGeNurbCurve3d straight = cubic({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}}, {0, 0, 0, 0, 1, 1, 1, 1});
  ASSERT_TRUE(skinAlongSpine(pipe, straight, surface));
  forEachSample(surface, [](const QvGePoint3d& point, const QvGeVector3d&) {
    EXPECT_NEAR(std::hypot(point.x, point.y), 2.0, 1e-9);
  });

  // The two middle points coincide, so the polygon has an edge without length and therefore
  // without direction to set a circle square to. The surface left from the call before is not
  // looked at again.
  const QvGeNurbCurve3d doubled = cubic({{0, 0, 0}, {0, 0, 3}, {0, 0, 3}, {0, 0, 6}}, {0, 0, 0, 0, 1, 1, 1, 1});
  EXPECT_FALSE(skinAlongSpine(pipe, doubled, surface));
}

// A spline made from a kit surface, with no record behind it, has to be written in the layout
// without a level, the one with a level and the one with a version and flags. Reading it and
// writing it again must give the same words, so nothing is added or lost on the second pass.
TEST(AcisSplSurTest, AnApiSurfaceWritesAsExactInEveryVersion) {
  QvGeNurbSurface net;
  const double knots[] = {0, 0, 1, 1};
  QvArray<QvGePoint3d> points;
  // The kit takes its points with v running fastest, while the records list u fastest: kNet has
  // (10, 0, 0) second where this net has (0, 10, 0). The last point is raised to z = 1 so that no
  // two corners look alike and the net is not flat.
  for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(0, 10, 0), QvGePoint3d(10, 0, 0),
                                   QvGePoint3d(10, 10, 1)}) {
    points.append(point);
  }
  net.setDefinition(1, 1, 0, 0, 2, 2, points, QvArray<double>(), QvGeKnotVector(4, knots), QvGeKnotVector(4, knots));
  for (const std::int32_t version : {400, 700, 21500}) {
    File file;
    file.make<Spline>(net);
    const std::string text = written(file, kQvAcisSat | std::uint32_t(version));
    File again;
    ASSERT_TRUE(readModel(again, text)) << version;
    EXPECT_FALSE(again.keepsUnreadRecords()) << version;
    EXPECT_EQ(surfaceRecords(satRecords(again)), surfaceRecords(text)) << version;
    const std::unique_ptr<QvGeSurface> kit = splineOf(again).createKitSurface();
    ASSERT_NE(kit, nullptr) << version;
    EXPECT_LT(kit->evaluatePoint(QvGePoint2d(1, 1)).distance(QvGePoint3d(10, 10, 1)), 1e-12) << version;
    // The corner at (1, 1) is the same when u and v are exchanged; this one is not, and would come
    // out as (10, 0, 0) if the writer or the reader mixed up the two orders.
    EXPECT_LT(kit->evaluatePoint(QvGePoint2d(0, 1)).distance(QvGePoint3d(0, 10, 0)), 1e-12) << version;
  }
}

// Damage: a sweep without the ends of its sweep fails the whole model; data that does not fit
// a class (nested without end, looping, counts the record cannot hold) is kept whole.
TEST(AcisSplSurTest, DamagedSurfacesFailOrAreKeptWhole) {
  // At 500 the record of a sweep does not hold the start and end of the sweep, so they are taken
  // from the first range of its common part. With "none F 0 I" that range has no upper end and the
  // model is refused; with "none F 2 F 7" the sweep runs from 2 to 7.
  const std::string sweepHead = "sweepsur normal " + line + " " + line + " angled 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 1 " + nullLaws;
  File unbounded;
  EXPECT_FALSE(readModel(unbounded, modelOf(500, record(500, sweepHead + " none F 0 I I I OPEN OPEN NON_SINGULAR "
                                                                         "NON_SINGULAR " + breaks) + "\n")));
  File bounded;
  ASSERT_TRUE(readModel(bounded, modelOf(500, record(500, sweepHead + " none F 2 F 7 I I OPEN OPEN NON_SINGULAR "
                                                                      "NON_SINGULAR " + breaks) + "\n")));
  // The cast of a reference throws std::bad_cast if the surface is of another class, so the two
  // values below are read from a sweep or not at all.
  const auto& sweep = dynamic_cast<const Sweep_spl_sur&>(*splineOf(bounded).splineSurface());
  EXPECT_EQ(sweep.sweepStart(), 2.0);
  EXPECT_EQ(sweep.sweepEnd(), 7.0);

  // The lambda calls itself, which needs a name with a complete type: std::function gives one
  // where auto would not compile. nested(1) is one sub-range of a plane inside a spline, and each
  // further step wraps another pair of braces around it.
  const std::function<std::string(int)> nested = [&](int depth) -> std::string {
    if (depth == 0) return "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
    return "spline forward { subsur I I I I " + nested(depth - 1) + " } I I I I";
  };
  struct Row {
    const char* what;
    std::string subtype;
    // Looks at the outermost subtype alone, because that is what splineOf() returns. For the two
    // nested rows it says nothing about how the levels further inside were read.
    bool asClass;
  };
  // Huge counts such as 99999999 stand in records of a few hundred bytes, so a reader that
  // reserved memory by the count before comparing it with the data would fail here. "ref 0" names
  // the first subtype of the file, which is the sub-range being read itself, and following it
  // would not end.
  const Row rows[] = {
      {"sub-ranges nested a few times", "subsur I I I I " + nested(8), true},
      {"sub-ranges nested without end", "subsur I I I I " + nested(200), true},
      {"a sub-range of itself", "subsur I I I I spline forward { ref 0 } I I I I", false},
      {"an unknown inline curve", "sumsur circle 0 0 0 " + line + " 0 0 0 I I I I " + breaks, false},
      {"more discontinuities than the record holds", "exactsur full " + net + " 0 99999999 0 0 0 0 0 I I I I", false},
      {"a net larger than the record", "exactsur full nubs 1 1 open open none none 99999 99999 0 1 1 1 0 I I I I",
       false},
      {"a level of no name", "exactsur nearly " + net + " 0 " + breaks + " I I I I", false},
      {"a closed loft whose end is of no kind", "cl_loft_spl_sur full " + net + " 0 " + breaks + " " + line + " 0 F T 2 I I",
       false},
      {"a blend on a support of no kind", "rbblnsur @7 nothing " + plane + " " + line + " nullbs 0 0 0", false},
      {"a blend of a radius of no kind", "rbblnsur " + supports400 + " " + line + " 2 0 single_radius wobbly 1 2 3",
       false},
      {"a vertex blend of a boundary of no kind", "vertexblendsur 1 ellipse 0 0 0 5 0.001", false},
      {"a net of more sections than the record holds", "netsur 99999999 0 " + line + " 0 full " + net + " 0 " + breaks,
       false},
  };
  for (const Row& row : rows) {
    File file;
    const std::string text = record(700, row.subtype);
    // Data that does not fit a class must not cost the rest of the model, so reading succeeds for
    // all rows here, in contrast to the sweep without an end above. Both kinds then have to write
    // their own words back.
    ASSERT_TRUE(readModel(file, modelOf(700, text + "\n"))) << row.what;
    EXPECT_EQ(splineOf(file).splineSurface() != nullptr, row.asClass) << row.what;
    EXPECT_EQ(surfaceRecords(satRecords(file)), words(text + "\nEnd-of-ACIS-data")) << row.what;
  }
}

// A member whose data its class cannot read keeps its bytes: written in the version read they
// go back unchanged, so that writing, reading and writing again gives the same model. Words
// alone would drop a counted string of control bytes, and the data left would then read as a
// law surface of another law.
TEST(AcisSplSurTest, DataAClassCannotReadGoesBackAsItsBytes) {
  // Made by count and fill character, since a literal of NUL bytes would end at its first one. The
  // 8 in the data counts these bytes as the string, which leaves null_law behind as a word the
  // class does not expect there.
  const std::string nul(8, '\0');
  const std::string data = "lawsur 0 1 0 2 8 " + nul + " null_law 0 " + net + " 0 0 0 0 0 0 ";
  // The record is spelled out instead of built by record(), because the check below looks for the
  // exact bytes between the braces, blanks included.
  const std::string text = modelOf(400, "spline-surface $-1 forward { " + data + "} I I I I #\n");
  File file;
  ASSERT_TRUE(readModel(file, text));
  EXPECT_EQ(splineOf(file).splineSurface(), nullptr);
  const std::string first = satRecords(file);
  // A search for the bytes and not a comparison of words, which could not tell a lost run of NUL
  // bytes from a blank.
  EXPECT_NE(first.find("{ " + data + "} "), std::string::npos) << first;
  File again;
  // No version is named, so the text goes out in the version read, where the kept bytes still
  // hold. The second model must then give the same text as the first, NUL bytes included.
  ASSERT_TRUE(readModel(again, written(file, kQvAcisSat)));
  EXPECT_EQ(satRecords(again), first);
  // Another version gets the words: the bytes belong to the version read.
  EXPECT_EQ(satRecords(file, 700).find(nul), std::string::npos);
}

}  // namespace

namespace {

// The fuzz seeds of spline surfaces read as classes and write back word for word.
TEST(AcisSplSurTest, TheSplineSeedsReadAsClassesAndWriteBack) {
  // Both texts are cut at their first spline record, so the records before it are not compared;
  // from there to the end, records that are no splines count as well. keepsUnreadRecords() must be
  // false for the reason given in the first test: kept records would match without having been
  // understood.
  for (const char* name : {"splines_400", "splines_700", "splines_21500", "sections_blends_400", "sections_blends_21500"}) {
    const std::string text = fileText(std::string(testSourceDir()) + "/kit/modeler/acis/fuzz/stream_seeds/" + name + ".sat");
    File file;
    ASSERT_TRUE(readModel(file, text)) << name;
    EXPECT_FALSE(file.keepsUnreadRecords()) << name;
    EXPECT_EQ(surfaceRecords(satRecords(file)), surfaceRecords(text)) << name;
  }
}

}  // namespace
