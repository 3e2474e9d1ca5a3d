// The lofted, extruded, revolved and swept surfaces: every kept value and profile (one kept as
// ACIS data, one as a geometry block) comes back from DWG files of 2007 and 2010, copies and
// DXF; broken DXF matrices and profile blocks are refused (69) where the record would
// otherwise be read wrong (a file holding such a record loads without it), and an extruded
// matrix cut short reads on; moving a surface moves what it keeps; building one from entities
// and a stream keeps copies of them.
#include <cstdio>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/modeler/region.h"
#include "kit/modeler/surface_kinds.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

namespace {

// The body text given to every filled surface and region profile. The build test uses a text that
// differs only in one pointer ($2 for $1), so a body left over from the filling can be told from
// the one just built.
const std::string kKindSat = "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";

// Six bytes counting up from the seed: arcProfile(1) holds 1 to 6, arcProfile(9) holds 9 to 14.
// The seeds used within one surface are far enough apart that swapped profiles would describe
// differently.
QvSurfaceProfile arcProfile(std::uint8_t seed) {
  QvSurfaceProfile profile;
  profile.type = 17;
  for (std::uint8_t i = 0; i < 6; ++i) profile.geometry.append(std::uint8_t(seed + i));
  return profile;
}
// The other form of a profile: a body and no geometry bytes. Each call makes its own body, so two
// surfaces never share one through this helper.
QvSurfaceProfile regionProfile() {
  QvSurfaceProfile profile;
  profile.type = 37;
  profile.body = modelerBody(kKindSat);
  return profile;
}

// Shows both forms in one string, so a profile that comes back in the wrong form does not compare
// equal. arcProfile(1) gives "17[1 2 3 4 5 6 ]"; a profile with neither bytes nor body gives only
// its type and "[]".
std::string text(const QvSurfaceProfile& profile) {
  std::string out = std::to_string(profile.type) + "[";
  for (std::uint8_t byte : profile.geometry) out += std::to_string(byte) + " ";
  if (profile.body) out += modelerWritten(*profile.body, 0);
  return out + "]";
}
// Seventeen significant digits tell any two finite doubles apart, so equal strings mean equal
// values and no tolerance is involved. The longest result, sign and exponent included, stays below
// the 32 characters of the buffer. The trailing space separates neighbouring numbers.
std::string text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g ", value);
  return buffer;
}
// Takes in all entries row by row, so one entry lost or moved by a reader changes the string.
std::string text(const QvGeTransform3d& matrix) {
  std::string out;
  for (const auto& row : matrix.entry)
    for (double value : row) out += text(value);
  return out;
}
std::string vectorText(const QvGeVector3d& v) { return text(v.x) + text(v.y) + text(v.z); }
std::string pointText(const QvGePoint3d& p) { return text(p.x) + text(p.y) + text(p.z); }
// Meant for comparing, not for parsing: the align option and the bank flag have no space after
// them, so after fill() they run as "21" straight into the first matrix entry.
std::string text(const QvSweepOptions& options) {
  const QvSweepOptionsData& d = options.data();
  return text(d.draftAngle) + text(d.twistAngle) + text(d.scaleFactor) + std::to_string(d.alignOption) +
         std::to_string(d.bank) + text(d.sweepEntityTransform);
}
// Several tests repeat these numbers: 0.25 is the value put back under group 42, and the build
// test expects 1.5 and 0.25 in its literal strings. Change them together.
void fill(QvSweepOptions& options) {
  options.data().draftAngle = 0.25;
  options.data().twistAngle = 1.5;
  options.data().scaleFactor = 2;
  options.data().alignOption = 2;
  options.data().bank = true;
  options.data().sweepEntityTransform.makeTranslation({4, 5, 6});
}

// Only x varies, which is enough to tell the matrices of one surface apart, such as the swept
// profile's moved(2) from its path's moved(3).
QvGeTransform3d moved(double x) {
  QvGeTransform3d matrix;
  matrix.makeTranslation({x, 2, 3});
  return matrix;
}

// The steps a test needs to treat the four kinds alike. They are plain function pointers, so the
// lambdas given for them cannot capture. A value that is filled but left out of describe would
// never be checked, so a new field belongs in both.
struct KindCase {
  const char* name;
  QvDbSurfacePtr (*make)();
  void (*fill)(QvDbSurface& surface);
  std::string (*describe)(QvDbSurface& surface);
};

// The cast is unchecked: the caller must name the surface's real class. The result refers into the
// surface, which has to outlive it.
template <class Kind>
auto& kind(QvDbSurface& surface) {
  return *static_cast<Kind&>(surface).kindImpl();
}

// The order is part of the contract, as tests pick kinds by index: 0 lofted, 1 extruded, 2
// revolved, 3 swept. The list is static, so references to its entries stay valid after the call.
const std::vector<KindCase>& kindCases() {
  static const std::vector<KindCase> cases = {
      {"lofted", [] { return QvDbSurfacePtr(QvDbLoftedSurface::newInstance().get()); },
       [](QvDbSurface& surface) {
         QvDbLoftedSurfaceImpl& impl = kind<QvDbLoftedSurface>(surface);
         impl.transform = moved(7);
         impl.solidFlag = true;
         // Geometry, body, geometry: a reader has to switch between the two forms inside one list
         // and keep the order.
         impl.crossSections = {arcProfile(1), regionProfile(), arcProfile(9)};
         impl.guides = {arcProfile(20)};
         impl.path.type = 15;  // a 2D polyline kept without body: group 70 alone before the normal option's
         impl.settings.setNormalOption(3);
         impl.settings.setStartDraftAngle(0.5);
         impl.settings.setEndDraftMagnitude(4);
         impl.settings.setNoTwist(false);
         impl.settings.setSimpleSurfaces(false);
         impl.settings.setRuledSurface(true);
       },
       [](QvDbSurface& surface) {
         QvDbLoftedSurfaceImpl& impl = kind<QvDbLoftedSurface>(surface);
         std::string out = text(impl.transform) + std::to_string(impl.solidFlag) + "|";
         for (const auto& each : impl.crossSections) out += text(each);
         // The bar keeps the lists apart; without it a last cross section read back as the first
         // guide would give the same string.
         out += "|";
         for (const auto& each : impl.guides) out += text(each);
         const QvLoftOptions& o = impl.settings;
         return out + "|" + text(impl.path) + std::to_string(o.normalOption()) + text(o.startDraftAngle()) +
                text(o.endDraftAngle()) + text(o.endDraftMagnitude()) + std::to_string(o.noTwist()) +
                std::to_string(o.simpleSurfaces()) + std::to_string(o.ruledSurface()) +
                std::to_string(o.virtualGuide());
       }},
      {"extruded", [] { return QvDbSurfacePtr(QvDbExtrudedSurface::newInstance().get()); },
       [](QvDbSurface& surface) {
         QvDbExtrudedSurfaceImpl& impl = kind<QvDbExtrudedSurface>(surface);
         impl.profile = arcProfile(3);
         // The short-matrix case looks for this 12.5 to show that reading went on correctly.
         impl.extrusionVector = {0, 0, 12.5};
         impl.transform = moved(-1);
         fill(impl.settings);
       },
       [](QvDbSurface& surface) {
         QvDbExtrudedSurfaceImpl& impl = kind<QvDbExtrudedSurface>(surface);
         return text(impl.profile) + vectorText(impl.extrusionVector) + text(impl.transform) + text(impl.settings);
       }},
      {"revolved", [] { return QvDbSurfacePtr(QvDbRevolvedSurface::newInstance().get()); },
       [](QvDbSurface& surface) {
         QvDbRevolvedSurfaceImpl& impl = kind<QvDbRevolvedSurface>(surface);
         impl.settings.setDraftAngle(0.1);
         impl.settings.setTwistAngle(0.2);
         impl.settings.setCloseToAxis(true);
         // The move test counts on x being 1 here and on the direction along y below.
         impl.axisPoint = {1, 2, 3};
         impl.axisDirection = {0, 1, 0};
         impl.profile = regionProfile();
         impl.revolveAngle = 3;
         impl.startAngle = 0.75;
         impl.transform = moved(5);
         impl.startDraftDistance = 6;
         impl.endDraftDistance = 8;
         impl.solidFlag = true;
       },
       [](QvDbSurface& surface) {
         QvDbRevolvedSurfaceImpl& impl = kind<QvDbRevolvedSurface>(surface);
         return text(impl.settings.draftAngle()) + text(impl.settings.twistAngle()) +
                std::to_string(impl.settings.closeToAxis()) + pointText(impl.axisPoint) + vectorText(impl.axisDirection) +
                text(impl.profile) + text(impl.revolveAngle) + text(impl.startAngle) + text(impl.transform) +
                text(impl.startDraftDistance) + text(impl.endDraftDistance) + std::to_string(impl.solidFlag);
       }},
      {"swept", [] { return QvDbSurfacePtr(QvDbSweptSurface::newInstance().get()); },
       [](QvDbSurface& surface) {
         QvDbSweptSurfaceImpl& impl = kind<QvDbSweptSurface>(surface);
         // The profile is kept as a body and the path as geometry bytes, so both forms pass
         // through one swept record.
         impl.profile = regionProfile();
         impl.path = arcProfile(40);
         fill(impl.settings);
         impl.profileTransform = moved(2);
         impl.pathTransform = moved(3);
       },
       [](QvDbSurface& surface) {
         QvDbSweptSurfaceImpl& impl = kind<QvDbSweptSurface>(surface);
         return text(impl.profile) + text(impl.path) + text(impl.settings) + text(impl.profileTransform) +
                text(impl.pathTransform);
       }},
  };
  return cases;
}

// All surfaces of one test live in the same database. GoogleTest builds a new fixture for each
// test, so nothing carries over from one test to the next.
class SurfaceKindsTest : public StartedDwgModule {
 protected:
  // The surface gets its defaults and joins the database before anything is filled in, so the
  // filled values are not overwritten by the defaults. An unfilled surface is given no body, which
  // lets a test conclude that a body found after reading came from the record.
  QvDbSurfacePtr made(const KindCase& each, bool filled) {
    if (database.isNull()) database = qvCreateDatabase(nullptr, true, 0);
    QvDbSurfacePtr surface = each.make();
    surface->applyDatabaseDefaults(database.get());
    database->addObject(surface.get());
    if (filled) {
      surface->setBody(modelerBody(kKindSat).get());
      each.fill(*surface);
    }
    return surface;
  }
  // Every call fills a new surface, so the returned groups do not reflect changes a test made to a
  // surface of its own.
  std::vector<RecordedItem> dxfOf(const KindCase& each) {
    QvDbSurfacePtr written = made(each, true);
    MarkerDxfFiler filer;
    filer.version = 29;
    // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(written->writeDxfFields(&filer), 0u);
    return filer.items;
  }
  // Reads into an unfilled surface and hands the result code back unchecked, since some callers
  // want a refusal. The surface is passed out even when reading failed.
  QvResultCode readDxf(const KindCase& each, const std::vector<RecordedItem>& items, QvDbSurfacePtr* out = nullptr) {
    MarkerDxfFiler filer;
    filer.items = items;
    QvDbSurfacePtr read = made(each, false);
    const QvResultCode code = read->readDxfFields(&filer);
    if (out != nullptr) *out = read;
    return code;
  }
  QvDbDatabasePtr database;  // made at the first surface, once the module runs
};

TEST_F(SurfaceKindsTest, EveryKeptValueComesBackFromDwgCopiesAndDxf) {
  for (const KindCase& each : kindCases()) {
    SCOPED_TRACE(each.name);
    QvDbSurfacePtr written = made(each, true);
    // Taken before any writing, so a writer that altered the surface it writes would be noticed as
    // well.
    const std::string expected = each.describe(*written);
    // What a new surface keeps is not what the filled one keeps.
    QvDbSurfacePtr fresh = made(each, false);
    // This compares whole descriptions: it proves that something differs from a new surface, not
    // that each value does. Values picked for filling should therefore differ from the defaults
    // one by one.
    EXPECT_NE(each.describe(*fresh), expected);
    // Two file versions and one copy filer, each with a buffer of its own, so no pass can read
    // what an earlier one wrote.
    for (const auto& [kind, version] :
         std::vector<std::pair<int, int>>{{kQvFileFiler, 27}, {kQvFileFiler, 29}, {kQvCopyFiler, 29}}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(version));
      QvArray<std::uint8_t> buffer;
      ModelerBits bits(kind, version);
      bits.attachBuffer(&buffer);
      ASSERT_EQ(written->writeDwgFields(&bits), 0u);
      // The same filer turns from writing to reading here, so this must follow the last write and
      // precede the first read.
      bits.rewindFor(&buffer);
      QvDbSurfacePtr read = made(each, false);
      ASSERT_EQ(read->readDwgFields(&bits), 0u);
      EXPECT_EQ(each.describe(*read), expected);
      // The description leaves out the surface's own body, so its arrival is checked separately.
      ASSERT_NE(read->body(), nullptr);
    }
    QvDbSurfacePtr read;
    ASSERT_EQ(readDxf(each, dxfOf(each), &read), 0u);
    EXPECT_EQ(each.describe(*read), expected);
    // A record read twice keeps one set of profiles.
    MarkerDxfFiler again;
    again.items = dxfOf(each);
    // The surface already holds everything from the first read. If the reader appended without
    // clearing, the lofted one would end with six cross sections in place of three.
    ASSERT_EQ(read->readDxfFields(&again), 0u);
    EXPECT_EQ(each.describe(*read), expected);
  }
}

// Drops the index-th group of code (counted from the kind's marker on).
std::vector<RecordedItem> without(std::vector<RecordedItem> items, const std::u16string& marker, int code, int index) {
  // Groups ahead of the marker can carry the same codes, so they are passed over and do not count.
  std::size_t at = 0;
  while (at < items.size() && !(items[at].code == 100 && items[at].text == QvString(marker.c_str()))) ++at;
  for (; at < items.size(); ++at) {
    // The index goes down only on a matching code, because the first test short-circuits. With
    // index 1, the first match sees 1 and is skipped, and the second sees 0 and is erased.
    if (items[at].code != code || index-- != 0) continue;
    items.erase(items.begin() + std::ptrdiff_t(at));
    return items;
  }
  // Reached when the marker or the group is not there. The failure is recorded because the
  // unchanged list would otherwise make a test check an intact record.
  ADD_FAILURE() << "no group " << code;
  return items;
}

TEST_F(SurfaceKindsTest, BrokenDxfMatricesAndProfileBlocksAreRefused) {
  const std::vector<KindCase>& kinds = kindCases();
  // One group to drop and the result wanted for it. The kind is an index into kindCases(), and the
  // marker must be that kind's own subclass marker.
  struct Broken {
    std::size_t kind;
    std::u16string marker;
    int code;
    // Counted from zero, so 15 under the matrix's code removes its sixteenth and last group.
    int index;
    QvResultCode expected;
  };
  const std::vector<Broken> cases = {
      {0, u"AcDbLoftedSurface", 40, 15, 69},    // 15 matrix groups, then a profile
      {2, u"AcDbRevolvedSurface", 42, 3, 69},   // 15 matrix groups, then 43
      {1, u"AcDbExtrudedSurface", 40, 15, 0},   // the extruded matrix ends early and reading goes on
      {1, u"AcDbExtrudedSurface", 90, 1, 69},   // a profile block without its bit count
      {3, u"AcDbSweptSurface", 90, 1, 69},      // the path's block without it
      {0, u"AcDbLoftedSurface", 90, 3, 69},     // the first cross section's
  };
  for (const Broken& each : cases) {
    SCOPED_TRACE(std::string(kinds[each.kind].name) + " " + std::to_string(each.code) + " " + std::to_string(each.index));
    QvDbSurfacePtr read;
    EXPECT_EQ(readDxf(kinds[each.kind], without(dxfOf(kinds[each.kind]), each.marker, each.code, each.index), &read),
              each.expected);
    // Only the extruded kind has a case that expects 0, which is what makes the casts below valid.
    if (each.expected == 0) {
      // The whole description cannot be compared, as the matrix lost a group. The vector and the
      // sweep options lie outside that matrix and must be complete.
      EXPECT_EQ(kind<QvDbExtrudedSurface>(*read).extrusionVector.z, 12.5);
      EXPECT_EQ(text(kind<QvDbExtrudedSurface>(*read).settings), text(kind<QvDbExtrudedSurface>(*made(kinds[1], true)).settings));
    }
  }
}

// Another writer may give only the sweep options it set, or give them in another order: each
// group is read wherever it stands, the draft angle keeping its default when its group is left
// out.
TEST_F(SurfaceKindsTest, SweepOptionsAreReadWithoutTheirDraftAngleOrWithItLast) {
  // The extruded and the swept surface are the two kinds that keep sweep options.
  for (const std::size_t index : {std::size_t(1), std::size_t(3)}) {
    const KindCase& each = kindCases()[index];
    const std::u16string marker = index == 1 ? u"AcDbExtrudedSurface" : u"AcDbSweptSurface";
    QvDbSurfacePtr filled = made(each, true);
    const std::string expected = each.describe(*filled);
    // Refers into the filled surface, so the change below shows in its next description. The
    // expected text with the angle had to be taken before this.
    auto& settings = index == 1 ? kind<QvDbExtrudedSurface>(*filled).settings : kind<QvDbSweptSurface>(*filled).settings;
    // 0 is the draft angle a new surface starts with, and so what must remain when no group 42 is
    // read.
    settings.data().draftAngle = 0.0;
    const std::string withoutDraft = each.describe(*filled);
    const std::vector<RecordedItem> written = dxfOf(each);
    // The first 42 after the marker is the draft angle in both kinds.
    std::vector<RecordedItem> last = without(written, marker, 42, 0);
    // The same 0.25 that fill() sets, now standing after every other group of the record.
    last.push_back({.code = 42, .real = 0.25});
    // Each record is paired with its own wanted text: without 42 the angle falls back to 0, with
    // 42 at the end the result equals the untouched order.
    for (const auto& [items, wanted] : {std::pair{without(written, marker, 42, 0), withoutDraft}, std::pair{last, expected}}) {
      SCOPED_TRACE(std::string(each.name) + (wanted == expected ? " 42 last" : " no 42"));
      QvDbSurfacePtr read;
      ASSERT_EQ(readDxf(each, items, &read), 0u);
      EXPECT_EQ(each.describe(*read), wanted);
    }
  }
}

// Sweep options written before the surface's own groups, their sweep matrix last and one
// group short: the group that ends the matrix is the surface's profile and is read as such.
TEST_F(SurfaceKindsTest, SweepOptionsFirstWithAShortMatrixLeaveTheSurfaceWhole) {
  const KindCase& each = kindCases()[1];
  const std::vector<RecordedItem> written = dxfOf(each);
  // The position of the surface's marker; everything up to it is copied unchanged into the
  // rearranged record.
  std::size_t marker = 0;
  while (written[marker].code != 100 || written[marker].text != QvString(u"AcDbExtrudedSurface")) ++marker;
  // The sweep options begin at the 42 that directly follows a 40, which is the last group of the
  // surface's own matrix. A 42 after any other code would not be taken for the start.
  std::size_t sweep = marker + 1;
  while (!(written[sweep].code == 42 && written[sweep - 1].code == 40)) ++sweep;
  // The marker, the options but the sweep matrix, fifteen of its sixteen groups, the surface's.
  std::vector<RecordedItem> items(written.begin(), written.begin() + std::ptrdiff_t(marker + 1));
  // The sweep matrix is written under 46. Its groups are set aside here so that they can follow
  // the other options.
  std::vector<RecordedItem> matrix;
  for (std::size_t at = sweep; at < written.size(); ++at)
    (written[at].code == 46 ? matrix : items).push_back(written[at]);
  // Guards the sorting above: a 46 used for anything else would change the count and spoil the
  // record built from it.
  ASSERT_EQ(matrix.size(), 16u);
  // Leaves out the last of the sixteen, so the reader is still expecting a 46 when the next group
  // arrives.
  items.insert(items.end(), matrix.begin(), matrix.end() - 1);
  // Remembers where the surface's own groups start, that is, which group cuts the matrix short.
  const std::size_t own = items.size();
  items.insert(items.end(), written.begin() + std::ptrdiff_t(marker + 1), written.begin() + std::ptrdiff_t(sweep));
  // The group that interrupts the matrix has to be the 90 opening the profile. A reader that
  // consumed it while looking for a matrix entry would lose the profile and misread what follows.
  ASSERT_EQ(items[own].code, 90);

  QvDbSurfacePtr filled = made(each, true);
  // A reference into the filled surface, so the wanted description can be adjusted in place.
  QvGeTransform3d& kept = kind<QvDbExtrudedSurface>(*filled).settings.data().sweepEntityTransform;
  kept.entry[3][3] = QvGeTransform3d().entry[3][3];  // the group left out keeps its value
  QvDbSurfacePtr read;
  ASSERT_EQ(readDxf(each, items, &read), 0u);
  EXPECT_EQ(each.describe(*read), each.describe(*filled));
}

TEST_F(SurfaceKindsTest, MovingASurfaceMovesWhatItKeeps) {
  QvDbSurfacePtr lofted = made(kindCases()[0], true);
  QvDbSurfacePtr revolved = made(kindCases()[2], true);
  const QvGeTransform3d shift = moved(10);
  ASSERT_EQ(lofted->applyTransform(shift), 0u);
  ASSERT_EQ(revolved->applyTransform(shift), 0u);
  // The kept matrix times the move, on the right: both translations add up.
  EXPECT_EQ(kind<QvDbLoftedSurface>(*lofted).transform.translationPart().x, 17);
  // The axis point moves from x 1 to 11, while the direction is a vector and a translation must
  // leave it alone.
  EXPECT_EQ(kind<QvDbRevolvedSurface>(*revolved).axisPoint.x, 11);
  EXPECT_EQ(kind<QvDbRevolvedSurface>(*revolved).axisDirection.y, 1);
  // A matrix the body refuses leaves what the surface keeps as it was.
  QvGeTransform3d squash;
  // Scales the three axes differently, which is the kind of matrix the body does not accept.
  squash.makeScaling(1, 2, 3);
  // Taken after the first move, so the comparison covers the values already shifted.
  const std::string before = kindCases()[2].describe(*revolved);
  EXPECT_NE(revolved->applyTransform(squash), 0u);
  // Holds only if the body is tried before the kept values are touched; the other order would
  // leave the axis scaled around an unchanged body.
  EXPECT_EQ(kindCases()[2].describe(*revolved), before);
}

// A profile entry as the entity it stands for.
std::string entityText(const QvSurfaceProfile& profile) {
  // The smart pointer keeps the entity alive while the raw pointers from the casts below are used.
  const QvDbEntityPtr entity = profile.entity();
  if (entity.isNull()) return "none ";
  if (const auto* arc = dynamic_cast<const QvDbArc*>(entity.get()))
    return "arc " + pointText(arc->center()) + text(arc->radius());
  if (const auto* line = dynamic_cast<const QvDbLine*>(entity.get()))
    return "line " + pointText(line->startPoint()) + pointText(line->endPoint());
  if (dynamic_cast<const QvDbRegion*>(entity.get()) != nullptr) return "region ";
  // An entity of an unexpected class gives a word that no expected string contains, so it fails
  // the comparison.
  return "other ";
}

// Built from entities and a stream, each kind keeps copies of them and its numbers, and the
// copies come back from a DWG file as the entities they were; without a stream nothing is made
// and nothing changes.
TEST_F(SurfaceKindsTest, BuildKeepsWhatTheSurfaceWasMadeFromOnlyWhenTheBodyWasMade) {
  // The entities used as sources. The build cases refer to them directly, so they must live until
  // the loop at the end is done.
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignCenter({1, 2, 3});
  arc->assignRadius(2.5);
  arc->assignEndAngle(1.5);
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint({0, 0, 0});
  line->assignEndPoint({0, 0, 9});
  QvSmartPtr<QvDbRegion> region = QvDbRegion::newInstance();
  region->setBody(modelerBody(kKindSat).get());
  QvLoftOptions loft;
  loft.setNormalOption(2);
  QvSweepOptions sweep;
  fill(sweep);
  QvRevolveOptions revolve;
  revolve.setTwistAngle(0.75);
  // Unlike KindCase this holds std::function, because the build steps capture the entities and
  // options of the test.
  struct BuildCase {
    std::size_t kind;
    std::function<QvResultCode(QvDbSurface&, QvStreamBuf*)> build;
    // Describes profiles as entities and not as bytes, so the same text can be expected from the
    // built surface and from the one read back.
    std::function<std::string(QvDbSurface&)> kept;
    std::string expected;
  };
  const std::vector<BuildCase> cases = {
      {0,
       [&](QvDbSurface& s, QvStreamBuf* stream) {
         // The null entry among the cross sections is skipped: three are passed and two are kept,
         // hence the leading "2" of the expected text.
         return static_cast<QvDbLoftedSurface&>(s).build({arc.get(), nullptr, line.get()}, {region.get()}, line.get(),
                                                         loft, stream);
       },
       [](QvDbSurface& s) {
         const QvDbLoftedSurfaceImpl& impl = kind<QvDbLoftedSurface>(s);
         std::string out = std::to_string(impl.crossSections.size()) + " ";
         for (const auto& each : impl.crossSections) out += entityText(each);
         for (const auto& each : impl.guides) out += entityText(each);
         // The normal option 2 and the solid flag 0 are printed without a space and make the "20"
         // of the expected text. The flag was true and the translation 7 after filling, so the
         // zeros show that building resets both.
         return out + entityText(impl.path) + std::to_string(impl.settings.normalOption()) +
                std::to_string(impl.solidFlag) + " " + text(impl.transform.translationPart().x);
       },
       "2 arc 1 2 3 2.5 line 0 0 0 0 0 9 region line 0 0 0 0 0 9 20 0 "},
      {1,
       [&](QvDbSurface& s, QvStreamBuf* stream) {
         return static_cast<QvDbExtrudedSurface&>(s).build(arc.get(), {0, 0, 5}, sweep, stream);
       },
       [](QvDbSurface& s) {
         const QvDbExtrudedSurfaceImpl& impl = kind<QvDbExtrudedSurface>(s);
         // 1.5 is the twist angle from the sweep options passed in. The final 0 replaces the -1
         // that filling had put into the matrix.
         return entityText(impl.profile) + vectorText(impl.extrusionVector) + text(impl.settings.data().twistAngle) +
                text(impl.transform.translationPart().x);
       },
       "arc 1 2 3 2.5 0 0 5 1.5 0 "},
      {2,
       [&](QvDbSurface& s, QvStreamBuf* stream) {
         return static_cast<QvDbRevolvedSurface&>(s).build(line.get(), {1, 0, 0}, {0, 0, 1}, 2, 0.5, revolve, stream);
       },
       [](QvDbSurface& s) {
         const QvDbRevolvedSurfaceImpl& impl = kind<QvDbRevolvedSurface>(s);
         // After the angles 2, 0.5 and 0.75 come four zeros: both draft distances, the solid flag
         // and the translation. Filling had set them to 6, 8, true and 5, so each zero is the work
         // of the build.
         return entityText(impl.profile) + pointText(impl.axisPoint) + vectorText(impl.axisDirection) +
                text(impl.revolveAngle) + text(impl.startAngle) + text(impl.settings.twistAngle()) +
                text(impl.startDraftDistance) + text(impl.endDraftDistance) + std::to_string(impl.solidFlag) + " " +
                text(impl.transform.translationPart().x);
       },
       "line 0 0 0 0 0 9 1 0 0 0 0 1 2 0.5 0.75 0 0 0 0 "},
      {3,
       [&](QvDbSurface& s, QvStreamBuf* stream) {
         return static_cast<QvDbSweptSurface&>(s).build(region.get(), arc.get(), sweep, stream);
       },
       [](QvDbSurface& s) {
         const QvDbSweptSurfaceImpl& impl = kind<QvDbSweptSurface>(s);
         // 0.25 comes from the sweep options; the two zeros show that the profile and path
         // matrices left by filling, moved(2) and moved(3), are gone.
         return entityText(impl.profile) + entityText(impl.path) + text(impl.settings.data().draftAngle) +
                text(impl.profileTransform.translationPart().x) + text(impl.pathTransform.translationPart().x);
       },
       "region arc 1 2 3 2.5 0.25 0 0 "},
  };
  const std::string sat = "400 0 1 0\nbody $-1 $2 $-1 $-1 #\nEnd-of-ACIS-data\n";
  for (const BuildCase& each : cases) {
    const KindCase& kindCase = kindCases()[each.kind];
    SCOPED_TRACE(kindCase.name);
    // Filled on purpose: the refused build has old values it could damage, and the successful one
    // has old values it must replace.
    QvDbSurfacePtr surface = made(kindCase, true);
    const std::string before = kindCase.describe(*surface);
    EXPECT_EQ(each.build(*surface, nullptr), eQvNotImplementedYet);
    EXPECT_EQ(kindCase.describe(*surface), before);

    ASSERT_EQ(each.build(*surface, modelerStream(sat).get()), 0u);
    EXPECT_EQ(each.kept(*surface), each.expected);
    // The body has to be the one from the stream, with its $2, and no longer the one set while
    // filling.
    EXPECT_EQ(modelerWritten(*surface->body(), 0), sat);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvFileFiler, 29);
    bits.attachBuffer(&buffer);
    ASSERT_EQ(surface->writeDwgFields(&bits), 0u);
    bits.rewindFor(&buffer);
    QvDbSurfacePtr read = made(kindCase, false);
    ASSERT_EQ(read->readDwgFields(&bits), 0u);
    // The entities are now rebuilt from what the file holds, so this checks the stored geometry
    // itself, which the made-up bytes of the other tests cannot do.
    EXPECT_EQ(each.kept(*read), each.expected);
  }
}

}  // namespace

// The extended data of one application as "code:value" items, "" without it.
std::string xdataOf(const QvDbObject& object, const char16_t* app) {
  std::string out;
  // Only 16-bit integers show their value; other items show just their code. An application name
  // followed by the integer 0 gives "1001 1070:0 ", and a null chain gives the empty string.
  for (QvResBufPtr item = object.xData(QvString(app)); item; item = item->next()) {
    out += std::to_string(item->typeCode());
    if (item->typeCode() == kQvXDataInt16) out += ":" + std::to_string(item->getInt16());
    out += " ";
  }
  return out;
}

TEST_F(SurfaceKindsTest, ExtrudedAndSweptSurfacesCarryTheSavedByMarkerInFilesUpTo2004Only) {
  constexpr const char16_t* kApp = u"AcDbSavedByObjectVersion";
  struct SaveCase {
    const char* kind;
    int version;
    const char* written;  // the marker after the before-save step
  };
  // The marker is wanted for versions 23 and 25, but neither for 27 nor for the older 14, and not
  // at all for a lofted surface.
  const std::vector<SaveCase> saves = {
      {"extruded", 23, "1001 1070:0 "}, {"extruded", 25, "1001 1070:0 "}, {"extruded", 27, ""},
      {"extruded", 14, ""},             {"swept", 23, "1001 1070:0 "},    {"swept", 27, ""},
      {"lofted", 23, ""},
  };
  std::vector<KindCase> kinds = kindCases();
  auto kindNamed = [&](const char* name) -> const KindCase& {
    for (const KindCase& each : kinds)
      if (std::string(each.name) == name) return each;
    // A misspelt kind in the tables fails the test through the exception, with the name as its
    // message.
    throw std::runtime_error(name);
  };
  for (const SaveCase& each : saves) {
    SCOPED_TRACE(std::string(each.kind) + " " + std::to_string(each.version));
    QvDbSurfacePtr surface = made(kindNamed(each.kind), true);
    // Runs the before-save step alone, without writing a file, so the extended data can be looked
    // at on the surface itself.
    surface->impl()->prepareForSave(surface.get(), 0, each.version);
    EXPECT_EQ(xdataOf(*surface, kApp), each.written);
  }
  // Read back: from a file up to 2004 the marker goes and other applications' data stays.
  struct LoadCase {
    const char* kind;
    int version;
    const char* kept;
  };
  // The rows from 27 on keep the marker: there it counts as data of the surface and is not taken
  // off.
  for (const LoadCase& each : std::vector<LoadCase>{
           {"extruded", 25, ""}, {"extruded", 23, ""}, {"swept", 18, ""}, {"extruded", 27, "1001 1070:0 "},
           {"swept", 29, "1001 1070:0 "}}) {
    SCOPED_TRACE(std::string(each.kind) + " read from " + std::to_string(each.version));
    QvDbSurfacePtr surface = made(kindNamed(each.kind), true);
    // Both application names are registered before extended data that mentions them is attached.
    database->registerApplication(QvString(kApp));
    database->registerApplication(QvString(u"OTHERAPP"));
    QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
    chain->setString(QvString(u"OTHERAPP"));
    QvResBufPtr value = qvNewResBufInt16(kQvXDataInt16, 7);
    chain->setNext(value.get());
    QvResBufPtr marker = QvResBuf::create(kQvXDataAppName);
    marker->setString(QvString(kApp));
    QvResBufPtr zero = qvNewResBufInt16(kQvXDataInt16, 0);
    marker->setNext(zero.get());
    // Joins the two parts into one chain: OTHERAPP, 7, the marker's name, 0. The marker stands
    // last, so removing it has to end the chain after the 7.
    value->setNext(marker.get());
    surface->setXData(chain.get());
    surface->impl()->convertForVersion(surface.get(), 0, each.version);
    EXPECT_EQ(xdataOf(*surface, kApp), each.kept);
    // The neighbour in the same chain must survive in every row, whether or not the marker was
    // removed.
    EXPECT_EQ(xdataOf(*surface, u"OTHERAPP"), "1001 1070:7 ");
  }
}

// An extruded surface of the kind fixture's body appended to the drawing's model space, closed.
QvDbObjectId appendExtrudedSurface(QvDbDatabase& drawing) {
  QvSmartPtr<QvDbExtrudedSurface> surface = QvDbExtrudedSurface::newInstance();
  surface->applyDatabaseDefaults(&drawing);
  surface->setBody(modelerBody(kKindSat).get());
  // The block table record is held open for writing only during this statement, so callers can
  // open the drawing's objects again right after the call.
  return QvDbBlockTableRecordPtr::cast(drawing.modelSpaceId().safeOpenObject(kQvDbForWrite).get())
      ->appendEntity(surface.get());
}

// The marker an R2000 save puts on is the file's only: a later 2007 save of the same drawing
// writes none, while a marker the surface was given otherwise stays.
TEST_F(SurfaceKindsTest, TheSavedByMarkerOfAnOlderSaveIsNotWrittenByALaterNewerOne) {
  // Looks for the application name directly followed by a 1070 group with value 0, allowing for
  // padding before the codes and either line ending.
  const std::regex marker("AcDbSavedByObjectVersion\r?\n *1070\r?\n *0\r?\n");
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId id = appendExtrudedSurface(*drawing);
  auto saved = [&](int version) {
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    drawing->writeFile(stream.get(), 1, QvDbFileVersion(version), false);
    // The size is known only after writing, and the stream then has to be moved back to its start
    // before its content can be read.
    std::string bytes(std::size_t(stream->length()), '\0');
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  };
  EXPECT_TRUE(std::regex_search(saved(23), marker));
  // Depends on the save before it: the same surface was just saved with the marker, and none of it
  // may show here.
  EXPECT_FALSE(std::regex_search(saved(27), marker));
  // The third save checks that taking the marker off does not stop a later older-version save from
  // putting it on again.
  EXPECT_TRUE(std::regex_search(saved(23), marker));

  // A marker given by hand is the surface's own data.
  {
    // The inner block closes the surface before the drawing is saved again.
    QvDbObjectPtr surface = id.safeOpenObject(kQvDbForWrite);
    drawing->registerApplication(QvString(u"AcDbSavedByObjectVersion"));
    QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
    chain->setString(QvString(u"AcDbSavedByObjectVersion"));
    chain->setNext(qvNewResBufInt16(kQvXDataInt16, 0).get());
    // The flag tells a marker put on by a save from one the surface owns. The saves above worked
    // on this same object, so it is cleared before the new data goes on, and the next save then
    // leaves the marker in place.
    static_cast<QvDbSurfaceImpl*>(surface->impl())->savedByMarked = false;
    surface->setXData(chain.get());
  }
  EXPECT_TRUE(std::regex_search(saved(27), marker));
}

TEST_F(SurfaceKindsTest, AnR2000DxfCopyCarriesTheSavedByMarkerAndReadsBackWithout) {
  const std::regex marker("AcDbSavedByObjectVersion\r?\n *1070\r?\n *0\r?\n");
  for (const auto& [version, carries] : std::vector<std::pair<int, bool>>{{23, true}, {27, false}}) {
    SCOPED_TRACE(version);
    QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
    const QvDbObjectId id = appendExtrudedSurface(*drawing);
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    drawing->writeFile(stream.get(), 1, QvDbFileVersion(version), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    EXPECT_EQ(std::regex_search(std::string(bytes.begin(), bytes.end()), marker), carries);

    QvDbDatabasePtr copy = qvCreateDatabase(nullptr, false, 0);
    // The flat stream is handed the vector's own memory, so the bytes must stay alive and
    // unchanged during the read.
    copy->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
    // Object ids belong to one database; the handle is what the file carries over, so the copy is
    // searched by it.
    const QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
    // Without this check, an object read back as some other class would pass the next line simply
    // by having no extended data.
    ASSERT_NE(dynamic_cast<const QvDbExtrudedSurface*>(read.get()), nullptr);
    EXPECT_EQ(xdataOf(*read, u"AcDbSavedByObjectVersion"), "");
  }
}

// A revolved surface whose profile block or a lofted surface whose path block lost its bit
// count is refused (69), and a DXF file holding such a record loads without it.
TEST_F(SurfaceKindsTest, ABrokenRevolvedProfileOrLoftedPathRefusesTheWholeRecord) {
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignRadius(2);
  const std::string sat = "400 0 1 0\nbody $-1 $2 $-1 $-1 #\nEnd-of-ACIS-data\n";
  auto revolved = [&](QvDbSurface& s) {
    return static_cast<QvDbRevolvedSurface&>(s).build(arc.get(), {}, {0, 0, 1}, 1, 0, QvRevolveOptions(),
                                                      modelerStream(sat).get());
  };
  // No cross sections and no guides, only a path, so the first 90 after the lofted marker belongs
  // to the path's block.
  auto lofted = [&](QvDbSurface& s) {
    return static_cast<QvDbLoftedSurface&>(s).build({}, {}, arc.get(), QvLoftOptions(), modelerStream(sat).get());
  };
  const std::vector<std::pair<std::size_t, std::function<QvResultCode(QvDbSurface&)>>> cases = {{2, revolved},
                                                                                                 {0, lofted}};
  for (const auto& [index, build] : cases) {
    const KindCase& each = kindCases()[index];
    SCOPED_TRACE(each.name);
    QvDbSurfacePtr written = made(each, false);
    ASSERT_EQ(build(*written), 0u);
    MarkerDxfFiler filer;
    filer.version = 29;
    ASSERT_EQ(written->writeDxfFields(&filer), 0u);
    const std::u16string marker = index == 2 ? u"AcDbRevolvedSurface" : u"AcDbLoftedSurface";
    // The block's bit count is the first group 90 after the marker (the revolved profile's type
    // comes before it under 90 as well).
    EXPECT_EQ(readDxf(each, filer.items), 0u);
    // The revolved record has its profile type under the first 90, so index 1 is its bit count.
    // The lofted path's count is already at index 0.
    EXPECT_EQ(readDxf(each, without(filer.items, marker, 90, index == 2 ? 1 : 0)), 69u);
  }

  // In a file: the record is dropped, the drawing loads.
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId id;
  {
    QvSmartPtr<QvDbRevolvedSurface> surface = QvDbRevolvedSurface::newInstance();
    surface->applyDatabaseDefaults(drawing.get());
    ASSERT_EQ(revolved(*surface), 0u);
    id = QvDbBlockTableRecordPtr::cast(drawing->modelSpaceId().safeOpenObject(kQvDbForWrite).get())
             ->appendEntity(surface.get());
  }
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  drawing->writeFile(stream.get(), 1, QvDbFileVersion(27), false);
  std::string text(std::size_t(stream->length()), '\0');
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(text.data(), std::uint32_t(text.size()));
  // The first pass loads the untouched file and shows that the surface is found by its handle; the
  // second differs from it by the one missing group.
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    std::string bytes = text;
    if (broken) {
      const std::size_t at = bytes.find("AcDbRevolvedSurface");
      ASSERT_NE(at, std::string::npos);
      // The profile's type, then its bit count: the count goes.
      const std::regex count("( *90\r?\n *17\r?\n) *90\r?\n *[0-9]+\r?\n");
      // Puts back the type pair and drops the count, and only at the first match, so the rest of
      // the drawing stays as written.
      const std::string tail = std::regex_replace(bytes.substr(at), count, "$1", std::regex_constants::format_first_only);
      // If the pattern found nothing, the file would still be intact and the check below would be
      // testing the wrong thing.
      ASSERT_NE(tail, bytes.substr(at));
      bytes = bytes.substr(0, at) + tail;
    }
    QvDbDatabasePtr copy = qvCreateDatabase(nullptr, false, 0);
    copy->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(),
                   false);
    QvDbObjectPtr read;
    // The read itself has to get through in both passes; only the lookup of the surface may fail,
    // and only for the broken file.
    EXPECT_EQ(copy->idFromHandle(id.handle()).openObjectWithResult(read, kQvDbForRead) == eQvOk, !broken);
  }
}
