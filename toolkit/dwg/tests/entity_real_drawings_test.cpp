// The entity decoders on real R13 to R2000 drawings: every entity of the object map is
// decoded cleanly, the per-space counts and key geometry of r2000-sample.dwg agree with
// ezdxf's reading of the same drawing saved as DXF, and the chain walk of model space
// visits the same entities as the map.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/entity_test_support.h"
#include "toolkit/dwg/tests/file_test_support.h"

namespace {

using entity_test::Decoded;
using entity_test::OpenedDwg;
using file_test::drawing;

// Name of a decoded entity type for the counts ("LINE", "HATCH", class DXF names).
std::string typeName(const HctEntityFileInfo& info, uint16_t type) {
  if (type <= kHctLastFixedEntityType) return hctEntityDxfName(type);
  for (int k = 0; k < kHctKnownClassCount; ++k)
    if (info.classes.numbers[k] == type) return hctKnownClassNames[k];
  return "PROXY";
}

// Where an entity lies: "MODEL", "PAPER" or the owner's handle.
std::string spaceOf(const HctEntityRead& read) {
  if (read.entityMode == 2) return "MODEL";
  if (read.entityMode == 1) return "PAPER";
  return "BLOCK:" + std::to_string(hctHandleToU64(read.owner));
}

// Decodes every map entry that is an entity; counts by space and type.
struct MapDecode {
  uint32_t entities = 0;
  uint32_t failures = 0;
  std::map<std::string, std::map<std::string, int>> counts;  // space -> type -> count
  std::map<uint64_t, std::string> typeOf;                    // handle -> type name
};

MapDecode decodeMap(OpenedDwg& f) {
  MapDecode out;
  for (const HctHandle& handle : f.handles()) {
    Decoded e;
    e.read.chain = HctEntityChain::kFromMode;
    if (hctDecodeEntityAt(&f.dwg, f.info, handle, &e.read, &e.header, e.data.get(), nullptr,
                          &e.result) != 1)
      continue;
    ++out.entities;
    if (e.result != HctEntityResult::kDecoded) {
      ++out.failures;
      ADD_FAILURE() << "handle " << std::hex << hctHandleToU64(handle) << std::dec << " type "
                    << e.read.dwgType << " result " << int(e.result);
      continue;
    }
    const std::string name = typeName(f.info, e.header.type);
    ++out.counts[spaceOf(e.read)][name];
    out.typeOf[hctHandleToU64(handle)] = name;
    hctFreeDecodedEntity(f.info, &e.header, e.data.get());
  }
  return out;
}

struct DrawingCase {
  const char* name;
  int16_t version;
};

void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class EntityDrawing : public testing::TestWithParam<DrawingCase> {};

TEST_P(EntityDrawing, EveryEntityOfTheMapDecodes) {
  OpenedDwg f(drawing(std::string("dwg/") + GetParam().name), GetParam().version);
  ASSERT_TRUE(f.ok);
  const MapDecode m = decodeMap(f);
  EXPECT_GT(m.entities, 10u);
  EXPECT_EQ(m.failures, 0u);
}

INSTANTIATE_TEST_SUITE_P(Drawings, EntityDrawing,
                         testing::Values(DrawingCase{"r2000-sample.dwg", 7},
                                         DrawingCase{"r2000-entities-2d.dwg", 7},
                                         DrawingCase{"r14-sample.dwg", 6},
                                         DrawingCase{"r13-example.dwg", 5}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == '-' || c == '.') c = '_';
                           return n;
                         });

// Per-type counts of sample_AC1015_ascii.dxf (the same drawing as r2000-sample.dwg) as
// ezdxf 1.x reads them: `doc.modelspace()`, the active layout, and every block other than
// the layouts' blocks. Legitimate differences: the four entity classes without a decoder
// here (ACAD_TABLE 2, MESH 2, MULTILEADER 15, PDFUNDERLAY 1) are proxies; DWG keeps a
// BLOCK and an ENDBLK entity for each space; ATTRIB, VERTEX and SEQEND are sub-entities
// ezdxf does not list; the viewports of the two inactive layouts lie in their blocks.
const std::map<std::string, int> kEzdxfModel = {
    {"3DFACE", 1}, {"3DSOLID", 2}, {"ARC", 1}, {"CIRCLE", 8}, {"DIMENSION", 11},
    {"ELLIPSE", 1}, {"HATCH", 8}, {"IMAGE", 1}, {"INSERT", 6}, {"LEADER", 1}, {"LINE", 26},
    {"LWPOLYLINE", 21}, {"MLINE", 3}, {"MTEXT", 5}, {"POINT", 6}, {"POLYLINE", 2},
    {"PROXY", 2 + 2 + 15 + 1}, {"RAY", 1}, {"REGION", 1}, {"SHAPE", 1}, {"SOLID", 1},
    {"SPLINE", 2}, {"TEXT", 29}, {"TOLERANCE", 3}, {"WIPEOUT", 1}, {"XLINE", 1}};
const std::map<std::string, int> kEzdxfPaper = {{"VIEWPORT", 2}};
const std::map<std::string, int> kEzdxfBlocks = {
    {"ARC", 2}, {"ATTDEF", 5}, {"CIRCLE", 5}, {"INSERT", 8}, {"LINE", 72}, {"LWPOLYLINE", 2},
    {"MTEXT", 31}, {"POINT", 34}, {"SOLID", 13}, {"VIEWPORT", 2 + 2}};

// Counts without the entities ezdxf does not list at the top level of a layout or block.
std::map<std::string, int> listed(const std::map<std::string, int>& counts) {
  std::map<std::string, int> out;
  for (const auto& [type, count] : counts)
    if (type != "BLOCK" && type != "ENDBLK" && type != "ATTRIB" && type != "VERTEX" &&
        type != "SEQEND")
      out[type] += count;
  return out;
}

TEST(EntitySample, CountsPerSpaceMatchEzdxf) {
  OpenedDwg f(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(f.ok);
  MapDecode m = decodeMap(f);
  EXPECT_EQ(listed(m.counts["MODEL"]), kEzdxfModel);
  EXPECT_EQ(listed(m.counts["PAPER"]), kEzdxfPaper);
  std::map<std::string, int> blocks;
  for (const auto& [space, types] : m.counts)
    if (space != "MODEL" && space != "PAPER")
      for (const auto& [type, count] : listed(types)) blocks[type] += count;
  EXPECT_EQ(blocks, kEzdxfBlocks);
}

TEST(EntitySample, KeyGeometryMatchesEzdxf) {
  OpenedDwg f(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(f.ok);
  struct Expected {
    uint32_t handle;
    uint16_t type;
    double values[6];  // LINE start, end; CIRCLE centre, radius
  };
  // From ezdxf: e.dxf.start / e.dxf.end, e.dxf.center / e.dxf.radius.
  const Expected cases[] = {
      {0x2C7, kHctEntLine, {3.592533998909388, 1.477241896180196, 0, 6.863547033979557, 1.477241896180196, 0}},
      {0x2CF, kHctEntLine, {3.592533998909388, 2.297710047080933, 0, 6.863547033979557, 2.297710047080933, 0}},
      {0x31F, kHctEntCircle, {46.87247836145255, 6.672963963946202, 0, 3.682480951587929}},
      {0x51D, kHctEntCircle, {569.6764940374901, 25.73998274658328, 0, 11.39940164575765}},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.handle);
    Decoded e;
    ASSERT_EQ(hctDecodeEntityAt(&f.dwg, f.info, hctHandleFromU32(c.handle), &e.read, &e.header,
                                e.data.get(), nullptr, &e.result),
              1);
    ASSERT_EQ(e.result, HctEntityResult::kDecoded);
    ASSERT_EQ(e.header.type, c.type);
    const double* got = c.type == kHctEntLine ? &e.data->line.start.x : &e.data->circle.center.x;
    const int n = c.type == kHctEntLine ? 6 : 4;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], c.values[i], 1e-9) << i;
    EXPECT_EQ(e.header.flags & kHctEntFlagPaperSpace, 0);
    hctFreeDecodedEntity(f.info, &e.header, e.data.get());
  }
}

// An R2000 LWPOLYLINE (fixed type 77, a class number here) and an ARC whose end angle
// lies below its start, against ezdxf (vertices; centre, radius, angles in degrees).
TEST(EntitySample, LwPolylineAndArcMatchEzdxf) {
  OpenedDwg f(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(f.ok);
  Decoded poly;
  ASSERT_EQ(hctDecodeEntityAt(&f.dwg, f.info, hctHandleFromU32(0x2E2), &poly.read, &poly.header,
                              poly.data.get(), nullptr, &poly.result),
            1);
  ASSERT_EQ(poly.result, HctEntityResult::kDecoded);
  EXPECT_EQ(poly.header.type, f.info.classes.numbers[kHctClassLwPolyline]);
  EXPECT_EQ(poly.data->lwPolyline.vertexCount, 5);
  const int stride = 16 + ((poly.data->lwPolyline.flags & kHctLwBulges) ? 8 : 0) +
                     ((poly.data->lwPolyline.flags & kHctLwWidths) ? 16 : 0);
  std::vector<uint8_t> bytes = bit_test::blobBytes(poly.data->lwPolyline.vertices);
  ASSERT_EQ(bytes.size(), 5u * stride);
  double v[4];
  std::memcpy(v, bytes.data(), 16);
  std::memcpy(v + 2, bytes.data() + stride, 16);
  EXPECT_NEAR(v[0], 12.14051619543163, 1e-9);
  EXPECT_NEAR(v[1], 1.379831194356633, 1e-9);
  EXPECT_NEAR(v[2], 10.94637760855856, 1e-9);
  EXPECT_NEAR(v[3], 4.053467110627593, 1e-9);
  hctFreeDecodedEntity(f.info, &poly.header, poly.data.get());

  Decoded arc;
  ASSERT_EQ(hctDecodeEntityAt(&f.dwg, f.info, hctHandleFromU32(0x320), &arc.read, &arc.header,
                              arc.data.get(), nullptr, &arc.result),
            1);
  ASSERT_EQ(arc.header.type, kHctEntArc);
  const double degree = 3.14159265358979323846 / 180;
  EXPECT_NEAR(arc.data->arc.center.x, 56.35179242595231, 1e-9);
  EXPECT_NEAR(arc.data->arc.radius, 3.044494390598888, 1e-9);
  EXPECT_NEAR(arc.data->arc.startAngle, 341.0435453511963 * degree, 1e-9);
  EXPECT_NEAR(arc.data->arc.endAngle, (161.0435453511958 + 360) * degree, 1e-9);
  hctFreeDecodedEntity(f.info, &arc.header, arc.data.get());
}

// The model-space chain walked from its first entity visits exactly the entities the map
// places in model space, each once, with the vertices and SEQEND of its polylines.
TEST(EntitySample, ModelSpaceChainWalkVisitsTheMapEntities) {
  OpenedDwg f(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(f.ok);
  // The first model-space entity is the one without a previous link.
  HctHandle first{};
  std::set<uint64_t> model;
  int sequences = 0;  // POLYLINEs and INSERTs with attributes
  for (const HctHandle& handle : f.handles()) {
    Decoded e;
    if (hctDecodeEntityAt(&f.dwg, f.info, handle, &e.read, &e.header, e.data.get(), nullptr,
                          &e.result) != 1)
      continue;
    const bool top = e.header.type != kHctEntBlock && e.header.type != kHctEntEndBlk;
    if (e.read.entityMode == 2 && top) {
      model.insert(hctHandleToU64(handle));
      if (hctHandleIsNull(e.read.previous)) first = handle;
      if (e.header.type == kHctEntPolyline ||
          (e.header.type == kHctEntInsert && e.data->insert.hasAttributes != 0))
        ++sequences;
    }
    hctFreeDecodedEntity(f.info, &e.header, e.data.get());
  }
  ASSERT_FALSE(hctHandleIsNull(first));

  struct Seen {
    std::multiset<uint64_t> top;
    int vertices = 0, attribs = 0, seqends = 0;
  } seen;
  HctEntityWalk walk;
  const uint32_t count = hctWalkEntityChain(
      &f.dwg, f.info, HctEntityChain::kModelSpace, first, kHctNullHandle,
      [](void* user, const HctEntityRead& read, HctEntityHeader* h, HctEntityData*) {
        auto* s = static_cast<Seen*>(user);
        if (h->type == kHctEntVertex) ++s->vertices;
        else if (h->type == kHctEntSeqEnd) ++s->seqends;
        else if (h->type == kHctEntAttrib) ++s->attribs;
        else s->top.insert(hctHandleToU64(read.handle));
        return 1;
      },
      &seen, &walk);
  EXPECT_EQ(std::set<uint64_t>(seen.top.begin(), seen.top.end()), model);
  EXPECT_EQ(seen.top.size(), model.size());  // nothing visited twice
  EXPECT_EQ(seen.seqends, sequences);
  EXPECT_GT(sequences, 2);
  EXPECT_GT(seen.vertices, 2);
  EXPECT_GT(seen.attribs, 0);
  EXPECT_EQ(walk.skipped, 0u);
  EXPECT_EQ(count, seen.top.size() + seen.vertices + seen.attribs + seen.seqends);
}

}  // namespace
