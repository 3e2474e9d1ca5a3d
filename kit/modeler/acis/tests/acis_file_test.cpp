// The model file: reading SAT and SAB into records (unknown ones kept whole), numbered
// records, the header and the "asmheader" record across versions, writing back the same
// records in either form, and damaged data refused with the model left empty.
#include "kit/modeler/acis/acis_attrib.h"
#include "kit/modeler/acis/acis_attrib_rows.h"
#include "kit/modeler/acis/acis_generic_attrib.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_record_tokens.h"
#include "kit/modeler/acis/acis_records.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_refinement.h"
#include "kit/modeler/acis/tests/acis_test_support.h"
#include "kit/rx/date_time.h"

namespace {

using namespace ACIS;

std::string toolkitSat(const std::string& name) {
  return fileText(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name);
}

std::string seed(const std::string& name) {
  return fileText(std::string(testSourceDir()) + "/kit/modeler/acis/fuzz/stream_seeds/" + name);
}

const char* const kHeader400 = "400 0 1 0 \n4 seed 12 ACIS 4.00 NT 3 now \n1 9.9999999999999995e-007 1e-010 \n";

TEST(AcisFileTest, ShortStreamsAreEmptyModelsAndLeaveTheWordAlone) {
  File file;
  std::uint32_t word = 77;
  EXPECT_TRUE(readModel(file, "400 0 1 0 \n#ab", &word));
  EXPECT_EQ(file.size(), 0u);
  EXPECT_EQ(word, 77u);
}

TEST(AcisFileTest, ToolkitSolidsReadAndWriteBackTheSameRecords) {
  for (const char* name : {"box_400.sat", "box_600.sat", "cylinder_400.sat", "rotsur_400.sat", "sphere_400.sat"}) {
    File file;
    std::uint32_t word = 0;
    ASSERT_TRUE(readModel(file, toolkitSat(name), &word)) << name;
    EXPECT_EQ(qvAcisFormOf(word), kQvAcisSat) << name;
    const std::string records = satRecords(file);
    File again;
    ASSERT_TRUE(readModel(again, written(file, word))) << name;
    EXPECT_EQ(satRecords(again), records) << name;
    // And through SAB of the same version.
    File binary;
    ASSERT_TRUE(readModel(binary, written(file, kQvAcisSab))) << name;
    EXPECT_EQ(satRecords(binary), records) << name;
    // One body: the model is handed out whole.
    std::vector<std::unique_ptr<File>> models;
    QvMemoryStreamPtr stream = streamOf(toolkitSat(name));
    ASSERT_TRUE(File::createFromStream(stream.get(), nullptr, true, models)) << name;
    ASSERT_EQ(models.size(), 1u) << name;
    EXPECT_EQ(satRecords(*models.front()), records) << name;
  }
}

TEST(AcisFileTest, SeedModelsReadTheSameRecordsFromSatAndSab) {
  for (const char* name : {"plain_106", "attributes_400", "vertedge_21200", "analytic_700", "pcurves_700",
                           "intcurves_700"}) {
    File text, binary;
    std::uint32_t textWord = 0, binaryWord = 0;
    ASSERT_TRUE(readModel(text, seed(std::string(name) + ".sat"), &textWord)) << name;
    ASSERT_TRUE(readModel(binary, seed(std::string(name) + ".sab"), &binaryWord)) << name;
    EXPECT_EQ(binaryWord, kQvAcisSab | qvAcisVersionOf(textWord)) << name;
    // SAB keeps numbers and logicals as tokens, SAT as words: compare them as SAT writes them.
    File binaryAsText;
    ASSERT_TRUE(readModel(binaryAsText, written(binary, kQvAcisSat))) << name;
    EXPECT_EQ(satRecords(binaryAsText), satRecords(text)) << name;
    // SAB written back is the same token sequence (both written with one save date).
    QvDateTime saved;
    saved.setCalendarDate(8, 4, 2005);
    binary.setSaveTime(saved);
    const std::string sab = written(binary, binaryWord);
    File again;
    ASSERT_TRUE(readModel(again, sab)) << name;
    again.setSaveTime(saved);
    EXPECT_EQ(written(again, binaryWord), sab) << name;
  }
}

TEST(AcisFileTest, UnknownRecordsKeepTheirNameAndTailWithPointersRenumbered) {
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader400) +
                                  "mystery $-1 1.5 $1 $42 word #\n"
                                  "Paint-Brand-attrib $-1 $-1 $-1 $0 $0 7 #\n"
                                  "End-of-ACIS-data\n"));
  ASSERT_EQ(file.size(), 3u);  // the asmheader first
  EXPECT_NE(dynamic_cast<Attrib_Unknown_AsmHeader*>(file.entityAt(0)), nullptr);
  EXPECT_NE(dynamic_cast<UnknownEntity*>(file.entityAt(1)), nullptr);
  Attrib* colour = file.entityAt(2)->asAttrib();
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->owner(), file.entityAt(1));
  EXPECT_EQ(colour->unknownPart()->name(), "Paint-Brand");
  // Written at 400 the asmheader stays out; at 21500 it comes first and the pointers move up.
  // A pointer to a record that does not exist reads as none.
  EXPECT_EQ(satRecords(file), "mystery $-1 1.5 $1 $-1 word #\r\nPaint-Brand-attrib $-1 $-1 $-1 $0 $0 7 #\r\n"
                              "End-of-ACIS-data \r\n");
  EXPECT_EQ(satRecords(file, 21500),
            "asmheader $-1 -1 @12 208.0.4.7009 #\r\nmystery $-1 -1 1.5 $2 $-1 word #\r\n"
            "Paint-Brand-attrib $-1 -1 $-1 $-1 $1 $1 7 #\r\nEnd-of-ACIS-data \r\n");
}

// Pcurves own subtypes of kinds no class reads yet: their tokens are kept, pointers among them
// renumbered, and the subtypes written whole among them still take their numbers, so a later
// "ref" finds the subtype it named.
TEST(AcisFileTest, PcurvesKeepSubtypesNoClassReadsWithTheirPointersAndNumbers) {
  const std::string records =
      "pcurve $-1 0 forward { oddpc 2 $2 { nested 1 } } 0.5 0 #\r\n"
      "pcurve $-1 0 reversed { ref 0 } 0 0 #\r\n"
      "point $-1 1 2 3 #\r\n"
      "pcurve $-1 0 forward { other } 0 0 #\r\n"
      "pcurve $-1 0 forward { ref 2 } 0 0 #\r\n"
      "End-of-ACIS-data \r\n";
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader400) + records));
  auto pcurve = [&](std::int64_t index) { return dynamic_cast<PCurve*>(file.entityAt(index)); };
  ASSERT_NE(pcurve(1), nullptr);
  EXPECT_EQ(pcurve(2)->definition().subtype(), pcurve(1)->definition().subtype());
  EXPECT_TRUE(pcurve(2)->definition().isReversed());
  EXPECT_EQ(pcurve(5)->definition().subtype(), pcurve(4)->definition().subtype());
  EXPECT_DOUBLE_EQ(pcurve(1)->definition().uOffset(), 0.5);
  EXPECT_TRUE(file.keepsUnreadRecords());
  EXPECT_EQ(satRecords(file), records);
  EXPECT_EQ(satRecords(file, 21500).substr(0, 100),
            "asmheader $-1 -1 @12 208.0.4.7009 #\r\npcurve $-1 -1 $-1 0 forward { oddpc 2 $3 { nested 1 } } 0.5 0 #");
  File binary;
  ASSERT_TRUE(readModel(binary, written(file, kQvAcisSab | 400)));
  EXPECT_EQ(satRecords(binary), records);
  // A "ref" may name a subtype held inside a record no class reads.
  const std::string inUnknown =
      "mystery $-1 { oddpc 2 { nested 1 } } #\r\npcurve $-1 0 forward { ref 1 } 0 0 #\r\nEnd-of-ACIS-data \r\n";
  File held;
  ASSERT_TRUE(readModel(held, std::string(kHeader400) + inUnknown));
  EXPECT_EQ(satRecords(held), inUnknown);
  // A pcurve cannot be without its subtype: a "ref" to no subtype fails the read.
  File dangling;
  EXPECT_FALSE(readModel(dangling, std::string(kHeader400) + "pcurve $-1 0 forward { ref 3 } 0 0 #\nEnd-of-ACIS-data\n"));
  // Below 105 a pcurve cannot hold its own definition.
  EXPECT_EQ(acisCodeOf([&] { written(file, kQvAcisSat | 104); }), 6);
  // A subtype left open at the record end fails the read.
  File open;
  EXPECT_FALSE(readModel(open, std::string(kHeader400) + "pcurve $-1 0 forward { oddpc 2 #\nEnd-of-ACIS-data\n"));
  // Inline, a pcurve definition is named by its keyword; a null one takes nothing.
  QvMemoryStreamPtr stream = streamOf("NULL_PCURVE straight #");
  const std::unique_ptr<StreamIn> in = newSatReader(*stream, 400);
  EXPECT_EQ(std::string(readPCurveDef(file, *in)->keyword()), "null_pcurve");
  EXPECT_EQ(acisCodeOf([&] { readPCurveDef(file, *in); }), 6);
}

// Refinements change their name and form at 107; vertex templates hold a counted list.
TEST(AcisFileTest, RefinementsAndVertexTemplatesTakeTheFormOfTheirVersion) {
  const auto model = [](std::int32_t version, const std::string& record) {
    const std::string info = version >= 200 ? "@4 seed @12 ACIS 7.00 NT @3 now \n1 1e-06 1e-10 \n" : "";
    return std::to_string(version) + " 0 1 0 \n" + info + record + "\nEnd-of-ACIS-data\n";
  };
  const std::string keywordForm =
      "eye_refinement $-1 -1 @5 grid  1 @3 tri 1 @4 surf 0 @3 adj 0 @4 grad 0 @9 postcheck 0 @4 stol -1 "
      "@4 ntol 15 @4 dsil 0 @8 flatness 0 @7 pixarea 0 @4 hmax 0 @6 gridar 0 @5 mgrid 512 @5 ugrid 0 @5 vgrid 0 "
      "@10 end_fields #";
  struct Row {
    const char* what;
    std::int32_t version;
    std::string record;
    std::uint32_t writtenAt;
    std::string written;  // empty: the read fails
  };
  const Row rows[] = {
      {"the keyword form comes back the same", 700, keywordForm, 700, keywordForm},
      {"keywords in any order and case, the last of two kept, c values dropped", 700,
       "eye_refinement $-1 -1 @4 NTOL 3 @3 cvx 9 @4 ntol 15 @4 Stol -1 @3 tri 1 @3 end #", 700, keywordForm},
      {"below 107 nine values in a fixed order", 700, keywordForm, 106, "refinement $-1 0 0 0 0 -1 15 0 4 0 #"},
      {"old values go to the keyword form with its defaults", 106, "refinement $-1 1 2 0.5 0.25 0.125 3 0.75 5 6 #",
       700,
       "eye_refinement $-1 -1 @5 grid  1 @3 tri 3 @4 surf 0 @3 adj 0 @4 grad 0 @9 postcheck 0 @4 stol 0.125 "
       "@4 ntol 3 @4 dsil 0.25 @8 flatness 0.5 @7 pixarea 0.75 @4 hmax 0 @6 gridar 0 @5 mgrid 512 @5 ugrid 0 "
       "@5 vgrid 0 @10 end_fields #"},
      {"a keyword of two characters", 700, "eye_refinement $-1 -1 @2 gr 1 @10 end_fields #", 700, ""},
      {"a keyword of no field", 700, "eye_refinement $-1 -1 @4 zoom 1 @10 end_fields #", 700, ""},
      {"a vertex template", 700, "vertex_template $-1 -1 3 7 8 9 #", 700, "vertex_template $-1 -1 3 7 8 9 #"},
      {"an empty vertex template", 700, "vertex_template $-1 -1 0 #", 400, "vertex_template $-1 0 #"},
      {"a count the data cannot hold", 700, "vertex_template $-1 -1 99999999 1 #", 700, ""},
  };
  for (const Row& row : rows) {
    File file;
    const bool read = readModel(file, model(row.version, row.record));
    EXPECT_EQ(read, !row.written.empty()) << row.what;
    if (!read || row.written.empty()) continue;
    const std::string records = satRecords(file, row.writtenAt);
    EXPECT_EQ(records.substr(0, records.find("\r\n")), row.written) << row.what;
  }
}

TEST(AcisFileTest, HeaderCountsAndTheRecordCountOfTheText) {
  File file;
  // Record count 2: the third record is not read.
  ASSERT_TRUE(readModel(file, "400 2 1 0 \n4 seed 12 ACIS 4.00 NT 3 now \n1 1e-06 1e-10 \n"
                              "a $-1 #\nb $-1 #\nc $-1 #\nEnd-of-ACIS-data\n"));
  EXPECT_EQ(file.size(), 3u);  // a, b and the asmheader
  EXPECT_EQ(file.header().absoluteTolerance, 1e-6);
  const std::string text = written(file, kQvAcisSat | 700);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "700 2 1 0 ");
  EXPECT_NE(text.find("Quarvelline Alliance ACIS Builder"), std::string::npos);
  EXPECT_NE(text.find("ACIS 7.00 NT"), std::string::npos);
  const std::string newest = written(file, kQvAcisSat | 21500);
  EXPECT_EQ(newest.substr(0, newest.find("\r\n")), "21500 3 1 24 ");
}

TEST(AcisFileTest, NumberedRecordsTakeThePlacesTheirNumbersGive) {
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader400) + "-1 second $-1 $0 #\n-0 first $-1 $1 #\nEnd-of-ACIS-data\n"));
  ASSERT_EQ(file.size(), 3u);
  EXPECT_EQ(satRecords(file), "first $-1 $1 #\r\nsecond $-1 $0 #\r\nEnd-of-ACIS-data \r\n");
  const std::string numbered = written(file, kQvAcisSat | kQvAcisRecordNumbers);
  EXPECT_NE(numbered.find("-0 first $-1 $1 #\r\n-1 second $-1 $0 #"), std::string::npos);
}

TEST(AcisFileTest, DamagedDataFailsAndLeavesTheModelEmpty) {
  struct Row {
    const char* what;
    std::string text;
  };
  const std::string attrib = "attrib $-1 ";
  const Row rows[] = {
      {"a version outside those read", "104 0 1 0 \nx $-1 #\nEnd-of-ACIS-data\n"},
      {"a version between those read", "1200 0 1 0 \nx $-1 #\nEnd-of-ACIS-data\n"},
      {"a record cut short", std::string(kHeader400) + "first $-1 #\nsecond $-1 1 2"},
      {"a pointer that is not one", std::string(kHeader400) + "first 12 #\nEnd-of-ACIS-data\n"},
      {"a record number far past the data", std::string(kHeader400) + "-999999999 first $-1 #\nEnd-of-ACIS-data\n"},
      {"two records under one number", std::string(kHeader400) + "-0 a $-1 #\n-0 b $-1 #\nEnd-of-ACIS-data\n"},
      // An attribute chain that comes back to a record: its walk would never end.
      {"an attribute chain in a loop",
       std::string(kHeader400) + "owner $1 #\nattrib $-1 $2 $-1 $0 #\nattrib $-1 $1 $1 $0 #\nEnd-of-ACIS-data\n"},
      // A count of edges the record cannot hold is refused before it sizes anything.
      {"a vertedge count past the data",
       std::string(kHeader400) + "vertedge-sys-attrib $-1 $-1 $-1 $-1 2000000000 $1 #\nEnd-of-ACIS-data\n"},
      {"a negative vertedge count", std::string(kHeader400) + "vertedge-sys-attrib $-1 $-1 $-1 $-1 -1 #\nEnd-of-ACIS-data\n"},
      {"a SAB record without a type name",
       "ACIS BinaryFile" + le32(106) + le32(0) + le32(1) + le32(0) + std::string("\x0d\x00\x0c", 3) + le32(-1) + "\x11" +
           "\x0e\x03" "End\x0e\x02of\x0e\x04" "ACIS\x0d\x04" "data"},
      // Values that run past a "#" into a record whose type name is a record number's word.
      {"a type name that reads as a record number", "106 2 1 0 \nbody $-1 $1 $-1 -1 $0 #-1 -1 $0 #\nEnd-of-\n"},
      {"a SAB type name starting with a dash", "ACIS BinaryFile" + le32(106) + le32(0) + le32(1) + le32(0) +
                                                   std::string("\x0e\x00\x0d\x01x\x0c", 6) + le32(-1) + "\x11" +
                                                   "\x0e\x03" "End\x0e\x02of\x0e\x04" "ACIS\x0d\x04" "data"},
      {"a SAB stream cut inside a record", "ACIS BinaryFile" + le32(106) + le32(0) + le32(1) + le32(0) +
                                                std::string("\x0d\x04" "face\x0c\x01\x00")},
      {"a tag logical of another kind", std::string(kHeader400) + "tag-sys-attrib $-1 $-1 $-1 $-1 lost 1 #\nEnd-of-ACIS-data\n"},
      // Every walk of the B-rep asks a vertex its position.
      {"a vertex whose point is a record of another kind",
       std::string(kHeader400) + "vertex $-1 $-1 $1 #\nstraight-curve $-1 0 0 0 1 0 0 I I #\nEnd-of-ACIS-data\n"},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, std::string(kHeader400) + "keep $-1 #\nEnd-of-ACIS-data\n"));
    EXPECT_FALSE(readModel(file, row.text)) << row.what;
    EXPECT_EQ(file.size(), 0u) << row.what;
    std::vector<std::unique_ptr<File>> models;
    QvMemoryStreamPtr stream = streamOf(row.text);
    EXPECT_FALSE(File::createFromStream(stream.get(), nullptr, true, models)) << row.what;
    EXPECT_TRUE(models.empty()) << row.what;
  }
}

TEST(AcisFileTest, VertedgeValuesAreWrittenFrom21200AndDefaultToTwo) {
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader400) +
                                  "holder $1 $-1 #\nvertedge-sys-attrib $-1 $-1 $-1 $0 2 $0 $-1 #\nEnd-of-ACIS-data\n"));
  auto* vertedge = dynamic_cast<Attrib_Vertedge*>(file.entityAt(2));
  ASSERT_NE(vertedge, nullptr);
  ASSERT_EQ(vertedge->edgeCount(), 2u);
  EXPECT_EQ(vertedge->edge(0), file.entityAt(1));
  EXPECT_EQ(vertedge->edgeValue(1), 2);
  EXPECT_NE(satRecords(file, 20800).find("vertedge-sys-attrib $-1 -1 $-1 $-1 $1 2 $1 $-1 #"), std::string::npos);
  EXPECT_NE(satRecords(file, 21200).find("vertedge-sys-attrib $-1 -1 $-1 $-1 $1 2 $1 2 $-1 2 #"), std::string::npos);
}

TEST(AcisFileTest, AttributesAttachAtTheChainsEndAndDetachOnlyFromTheirOwner) {
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader400) + "owner $-1 #\nother $-1 #\nEnd-of-ACIS-data\n"));
  Entity* face = file.entityAt(1);
  Entity* edge = file.entityAt(2);
  Attrib* first = file.make<Attrib>();
  Attrib* second = file.make<Attrib>();
  face->attachAttribute(first).attachAttribute(second);
  EXPECT_EQ(face->firstAttribute(), first);
  EXPECT_EQ(first->next(), second);
  EXPECT_EQ(second->previous(), first);
  EXPECT_EQ(acisCodeOf([&] { edge->attachAttribute(second); }), 4);
  EXPECT_EQ(acisCodeOf([&] { edge->detachAttribute(second); }), 6);
  EXPECT_EQ(acisCodeOf([&] { edge->attachAttribute(nullptr); }), 4);
  face->detachAttribute(first);
  EXPECT_EQ(face->firstAttribute(), second);
  EXPECT_EQ(second->previous(), nullptr);
  edge->attachAttribute(first);
  // Written and read again, the chains hold.
  File again;
  ASSERT_TRUE(readModel(again, written(file, kQvAcisSab | 700)));
  EXPECT_EQ(again.entityAt(1)->firstAttribute()->owner(), again.entityAt(1));
  EXPECT_EQ(again.entityAt(2)->firstAttribute()->owner(), again.entityAt(2));
}

// Every attribute row is found under each of its names and the generic attributes under
// theirs; an empty name, part of a name, a longer one or one in capitals is not. A record
// named in capitals reads as the one in lower case.
TEST(AcisFileTest, TypeNamesFindTheirFactoriesOnlyWhole) {
  File file;
  for (const AttribRow& row : kAttribRows) {
    for (const char* name : row.names) {
      if (name == nullptr) continue;
      const EntityFactory* factory = findEntityFactory(name);
      ASSERT_NE(factory, nullptr) << name;
      const auto* made = dynamic_cast<const RowAttrib*>((*factory)(file));
      ASSERT_NE(made, nullptr) << name;
      EXPECT_EQ(&made->row(), &row) << name;
    }
  }
  for (const GenericAttribRow& row : kGenericAttribRows) {
    EXPECT_NE(findEntityFactory(row.typeName), nullptr) << row.typeName;
  }
  for (const char* name : {"", "-", "bod", "bodyy", "ody", "Body", "coedge-", "eye-attrib", "fmesh-eye"}) {
    EXPECT_EQ(findEntityFactory(name), nullptr) << name;
  }
  File lower, upper;
  ASSERT_TRUE(readModel(lower, modelOf(700, "body $-1 -1 $-1 $-1 $-1 $-1 #\n")));
  ASSERT_TRUE(readModel(upper, modelOf(700, "BODY $-1 -1 $-1 $-1 $-1 $-1 #\n")));
  EXPECT_EQ(satRecords(upper), satRecords(lower));
}

// The kind a record tells is the one a cast finds, for every registered type name and for a
// record of no known class.
TEST(AcisFileTest, RecordKindsAreWhatACastToTheirClassFinds) {
  const char* names[] = {"attrib", "asmheader", "body", "lump", "shell", "wire", "face", "loop", "coedge", "edge",
                         "vertex", "tcoedge-coedge", "tedge-edge", "tvertex-vertex", "point", "transform",
                         "straight-curve", "ellipse-curve", "intcurve-curve", "pcurve", "eye_refinement",
                         "refinement", "vertex_template", "plane-surface", "cone-surface", "sphere-surface",
                         "torus-surface", "spline-surface", "tag-sys-attrib", "vertedge-sys-attrib",
                         "rh_material-rh_entity", "render-rbase-attrib", "const_round-ffblend-blend-sys-attrib",
                         "rgb_color-st-attrib", "truecolor-adesk-attrib", "material-adesk-attrib"};
  const auto castKind = [](const Entity& entity) {
    if (dynamic_cast<const UnknownEntity*>(&entity) != nullptr) return Entity::RecordKind::kUnknown;
    if (dynamic_cast<const Attrib_Unknown_AsmHeader*>(&entity) != nullptr) return Entity::RecordKind::kAsmHeader;
    if (dynamic_cast<const Vertex*>(&entity) != nullptr) return Entity::RecordKind::kVertex;
    if (dynamic_cast<const Point*>(&entity) != nullptr) return Entity::RecordKind::kPoint;
    return Entity::RecordKind::kOther;
  };
  File file;
  for (const char* name : names) {
    const EntityFactory* factory = findEntityFactory(name);
    ASSERT_NE(factory, nullptr) << name;
    const Entity* entity = (*factory)(file);
    EXPECT_EQ(entity->recordKind(), castKind(*entity)) << name;
  }
  const Entity* unknown = file.make<UnknownEntity>();
  EXPECT_EQ(unknown->recordKind(), Entity::RecordKind::kUnknown);
  // A vertex, plain or tolerant, on a record that is a point, of no known class or none passes
  // the check; on a record of another class it fails.
  for (bool tolerant : {false, true}) {
    struct Row {
      const char* point;
      int code;
    };
    for (const Row& row : {Row{"point", 0}, Row{"unknown", 0}, Row{"none", 0}, Row{"body", int(ErrorCode::kBadData)}}) {
      File model;
      Entity* point = nullptr;
      if (std::string(row.point) == "point") point = model.make<Point>();
      if (std::string(row.point) == "unknown") point = model.make<UnknownEntity>();
      if (std::string(row.point) == "body") point = model.make<Body>();
      if (tolerant) {
        model.make<Tvertex>(point);
      } else {
        model.make<Vertex>(point);
      }
      EXPECT_EQ(acisCodeOf([&] { checkVertexPoints(model); }), row.code) << row.point << tolerant;
    }
  }
}

TEST(AcisFileTest, SubtypesAreWrittenOnceAndThenByReference) {
  File file;
  SubtypeObject* shared = file.makeSubtype<SubUnknown>("exactsur");
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  const std::unique_ptr<StreamOut> writer = newSatWriter(*out, 400, 1e-7);
  writeSubtype(*shared, *writer);
  writeSubtype(*shared, *writer);
  writer->flush();
  EXPECT_EQ(bytesOf(*out), "{ exactsur } { ref 0 } ");
  file.resetSubtypeNumbers();
  out->rewind();
  const std::unique_ptr<StreamIn> reader = newSatReader(*out, 400);
  SubtypeObject* read = readSubtype(file, *reader);
  EXPECT_EQ(readSubtype(file, *reader), read);
  EXPECT_EQ(read->typeName(400), "exactsur");
  // A reference to a number no subtype has is a null field; a subtype of unknown keyword keeps
  // the data it holds; one that the record ends in fails.
  QvMemoryStreamPtr more = streamOf("{ ref 5 } { oddkind 1 } { open 2 #");
  const std::unique_ptr<StreamIn> next = newSatReader(*more, 400);
  EXPECT_EQ(readSubtype(file, *next), nullptr);
  const SubUnknown* kept = dynamic_cast<SubUnknown*>(readSubtype(file, *next));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->items(), (ValueList{{kTagLiteral, "1"}}));
  EXPECT_EQ(acisCodeOf([&] { readSubtype(file, *next); }), 2);
}

}  // namespace

namespace {

TEST(AcisRecordTokensTest, RecordsCompareByNameAndParsedValues) {
  const auto tokens = [](const std::string& records) {
    QvMemoryStreamPtr stream = streamOf(std::string("400 0 1 0 \n4 seed 1 x 1 y \n1 1e-06 1e-10 \n") + records +
                                        "End-of-ACIS-data\n");
    return ACIS::readTokenModel(*stream);
  };
  const ACIS::TokenModel model = tokens("Face $-1 1.0 forward #\nedge $1 #\n");
  struct Row {
    const char* records;
    std::int64_t difference;
  };
  const Row rows[] = {{"face $-1 1 forward #\nedge $1 #\n", -1},
                      {"face $-1 1.0000001 forward #\nedge $1 #\n", 0},
                      {"face $-1 1.0 reversed #\nedge $1 #\n", 0},
                      {"face $-1 1.0 forward #\nedge $2 #\n", 1},
                      {"face $-1 1.0 forward #\n", 1},
                      {"face $-1 1.0 forward #\nedge $1 #\nedge $1 #\n", 2}};
  for (const Row& row : rows) EXPECT_EQ(ACIS::firstDifference(model, tokens(row.records)), row.difference) << row.records;
}

}  // namespace
