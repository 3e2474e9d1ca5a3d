// The entity decoders on fixtures built with the bit writer: the edge cases of the field
// layouts, the refused counts and the skipped records, one table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/dwg/detail/entity_decoding.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/version_index.h"

namespace {

using bit_test::blobBytes;
using bit_test::MemoryReader;
using bit_test::written;

constexpr double kPi = std::numbers::pi;
// The record's own handle is 0x2A and its written next link is 0x40, not 0x2B, so a check can tell
// a link read from the handle data from one derived as the neighbouring handle.
const HctHandle kSelf = hctHandleFromU32(0x2A);
const HctHandle kLayer = hctHandleFromU32(0x0F);
const HctHandle kNext = hctHandleFromU32(0x40);
const HctHandle kByLayer = hctHandleFromU32(0x14);
const HctHandle kByBlock = hctHandleFromU32(0x15);

// Writes the low count bits of value, highest first: writeBits(2, 2) gives 1, then 0.
void writeBits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) hctWriteBit((value >> i) & 1u);
}
// Sends the double's eight bytes in the host's memory order, with no bit code in front, unlike
// hctWriteBitDouble.
void writeRaw(double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  hctWriteRawBytes(bytes, 8);
}
void write2Raw(double x, double y) {
  writeRaw(x);
  writeRaw(y);
}
// The default code suits references such as layer, style and block; links pass 0x40 and the
// extension dictionary 0x30.
void writeHandle(const HctHandle& h, uint8_t code = 0x50) { hctWriteBitHandle(&h, code); }

// How the common data and handles of a fixture are written.
struct Common {
  // Used twice: as a bit in the common data and to leave both link handles out of the handle data.
  // The two must agree, or the decoder would take the handles that follow for links.
  bool noLinks = false;
  // The value 3 announces a linetype handle, which writeCommonHandles does not write; a fixture
  // that wants one has to add it through its extra handles.
  int linetypeFlags = 0;   // R2000
  // Has no effect before R2000, where the layer handle is written in every case.
  bool handlesLeft = true; // R2000: write the layer (and nothing after it when false)
};

// Writes what follows the object's own header. Type, handle and bit size are not part of the
// bytes; decode() puts them straight into the read state.
void writeCommonData(int16_t version, const Common& c) {
  writeBits(2, 2);     // entity mode: model space
  hctWriteBitLong(0);  // reactors
  // The two layouts differ in order as well as in fields: R2000 starts with the link bit, R14 with
  // the linetype bit. One bit too many or too few shifts every later field of the fixture.
  if (version >= kR2000) {
    hctWriteBit(c.noLinks);
    hctWriteBitShort(256);
    hctWriteBitDouble(1.0);
    writeBits(static_cast<uint32_t>(c.linetypeFlags), 2);
    writeBits(0, 2);  // plot style BYLAYER
    hctWriteBitShort(0);
    hctWriteRawChar(29);  // line weight BYLAYER
  } else {
    hctWriteBit(1);  // BYLAYER linetype
    hctWriteBit(c.noLinks);
    hctWriteBitShort(256);
    hctWriteBitDouble(1.0);
    hctWriteBitShort(0);
  }
}

// Writes the handles that every entity starts its handle data with. Handles of the entity type
// itself, such as a style or a block record, must come after them.
void writeCommonHandles(int16_t version, const Common& c) {
  writeHandle(kHctNullHandle, 0x30);  // extension dictionary
  // Previous is null and next is kNext. With noLinks nothing is written, and the decoder has to
  // derive both neighbours from the entity's own handle.
  auto links = [&] {
    if (c.noLinks) return;
    writeHandle(kHctNullHandle, 0x40);
    writeHandle(kNext, 0x40);
  };
  // The layer comes before the links in R14 and after them in R2000.
  if (version < kR2000) {
    writeHandle(kLayer);
    links();
    return;
  }
  links();
  if (c.handlesLeft) writeHandle(kLayer);
}

// A decoded fixture.
struct Result {
  // The destructor passes this to hctFreeDecodedEntity together with the header and the data, so
  // all three have to stay together until the checks are done.
  HctEntityFileInfo info;
  HctEntityRead st;
  HctEntityHeader h{};
  std::unique_ptr<HctEntityData> d = std::make_unique<HctEntityData>();
  // Starts as a failure, so that a fixture which was never decoded cannot pass for a decoded one.
  HctEntityResult result = HctEntityResult::kDamaged;
  // The body runs before the members are destroyed, so d still holds its record here, and blobs or
  // arrays hung on the record are released after the check has looked at them.
  ~Result() { hctFreeDecodedEntity(info, &h, d.get()); }
};

// Writes common data, body, common handles and extra handles, and decodes the bytes as
// one entity of dwgType.
std::unique_ptr<Result> decode(int16_t version, uint16_t dwgType, const std::function<void()>& body,
                               const std::function<void()>& extraHandles = [] {}, Common c = {},
                               const std::function<void(HctEntityFileInfo&)>& setup = nullptr) {
  // Builds the bytes in two passes, because the decoder needs the bit at which the handle data
  // start: the first pass writes the data alone to measure them, the second writes them again with
  // the handles behind. The body therefore runs twice and must write the same bits each time.
  auto r = std::make_unique<Result>();
  r->info.versionIndex = version;
  r->info.byLayerLinetype = kByLayer;
  r->info.byBlockLinetype = kByBlock;
  // Gives the known classes consecutive numbers from 500. The cases rely on this order: 500 is the
  // OLE frame, 501 the hatch and 502 the lightweight polyline.
  for (int k = 0; k < kHctKnownClassCount; ++k) r->info.classes.numbers[k] = static_cast<uint16_t>(500 + k);
  // Runs after the defaults, so a case can replace any of them.
  if (setup) setup(r->info);
  uint32_t dataBits = 0;
  auto data = [&] {
    writeCommonData(version, c);
    body();
  };
  written(data, &dataBits);
  const std::vector<uint8_t> bytes = written([&] {
    data();
    writeCommonHandles(version, c);
    extraHandles();
  });
  // Nothing below names the reader again: the decoder takes its bits from the source it sets up,
  // so the reader and the bytes have to live until the call returns.
  MemoryReader reader(bytes);
  r->st.chain = HctEntityChain::kModelSpace;
  r->st.handle = kSelf;
  r->st.dwgType = dwgType;
  // Lets the decoder find the handles even when it does not know the type data in front of them.
  r->st.handleStart = dataBits;
  r->result = hctDecodeEntityRecord(r->info, &r->st, &r->h, r->d.get(), nullptr);
  return r;
}

// The centre is (x, 2, 0). R2000 shortens the default thickness and extrusion to one bit each,
// while R14 spells out both values.
void writeCircleBody(int16_t version, double x, double radius) {
  hctWriteBitPoint3d(x, 2.0, 0.0);
  hctWriteBitDouble(radius);
  if (version >= kR2000) {
    hctWriteBit(1);  // thickness 0
    hctWriteBit(1);  // extrusion (0, 0, 1)
  } else {
    hctWriteBitDouble(0.0);
    hctWriteBitPoint3d(0.0, 0.0, 1.0);
  }
}

// An arc is a circle's data followed by the two angles, in radians.
void writeArc(int16_t version, double start, double end) {
  writeCircleBody(version, 1.0, 3.0);
  hctWriteBitDouble(start);
  hctWriteBitDouble(end);
}

// The length moves the text across the limit between the short field and the blob. The fields
// behind the text follow the R2000 layout, so the body does not suit an R14 fixture.
void writeMText(size_t length) {
  hctWriteBitPoint3d(0, 0, 0);
  hctWriteBitPoint3d(0, 0, 1);
  hctWriteBitPoint3d(1, 0, 0);
  for (int i = 0; i < 2; ++i) hctWriteBitDouble(1.0);
  hctWriteBitShort(1);
  hctWriteBitShort(1);
  for (int i = 0; i < 2; ++i) hctWriteBitDouble(0.0);
  hctWriteBitText(std::string(length, 'm').c_str());
  hctWriteBitShort(1);
  hctWriteBitDouble(1.0);
  hctWriteBit(0);
}

void writeBlockName(const char* name) { hctWriteBitText(name); }

// The y scale sits exactly on the 1e-12 limit, so one fixture can show a value below the limit and
// one on it.
void writeInsertScale(double x) {  // R14: three BD
  hctWriteBitPoint3d(0, 0, 0);
  hctWriteBitDouble(x);
  hctWriteBitDouble(1e-12);
  hctWriteBitDouble(2.0);
  hctWriteBitDouble(0.0);               // rotation
  hctWriteBitPoint3d(0, 0, 1);          // extrusion
  hctWriteBit(0);                       // no attributes
}

// A negative start width stands for both widths, and the end width is then left out of the record.
// Writing it anyway would shift the bulge and everything after it.
void writeVertex2d(double startWidth) {
  hctWriteRawChar(0);
  hctWriteBitPoint3d(1, 2, 9);  // z replaced by the polyline's elevation
  hctWriteBitDouble(startWidth);
  if (startWidth >= 0) hctWriteBitDouble(0.5);
  hctWriteBitDouble(0.25);  // bulge
  hctWriteBitDouble(0.0);
}

void write3dFaceNoFlags() {
  hctWriteBit(1);  // no flags
  hctWriteBit(1);  // z is zero
  write2Raw(1, 2);
  // Three corners of three coordinates make nine two-bit codes. Code 0 repeats the previous
  // corner's value, so all four corners end up at (1, 2, 0).
  for (int i = 0; i < 9; ++i) writeBits(0, 2);  // corners 2 to 4 equal to the previous
}

// Point i lies at (i, 10i). With two points the single segment runs from (0, 0) to (1, 10), about
// 84 degrees from the horizontal, which is what the steep-segment cases need.
void writeLeader(int16_t annotation, uint32_t points) {
  hctWriteBit(0);
  hctWriteBitShort(annotation);
  hctWriteBitShort(0);
  hctWriteBitLong(static_cast<int32_t>(points));
  for (uint32_t i = 0; i < points; ++i) hctWriteBitPoint3d(i, i * 10.0, 0);
  for (int i = 0; i < 5; ++i) hctWriteBitPoint3d(0, 0, 1);
  for (int i = 0; i < 2; ++i) hctWriteBitDouble(0);
  hctWriteBit(0);
  hctWriteBit(1);
  hctWriteBitShort(0);
  writeBits(0, 2);
}

// Writes as many knots and control points as the counts say, so a refused count is refused for its
// size and not because the data end early. Control point i is (i, 0, 0), and the bit before the
// knots says that no weights follow.
void writeSplineControl(uint32_t knots, uint32_t controls) {
  hctWriteBitShort(1);  // control data
  hctWriteBitShort(3);
  writeBits(0, 3);
  hctWriteBitDouble(0);
  hctWriteBitDouble(0);
  hctWriteBitLong(static_cast<int32_t>(knots));
  hctWriteBitLong(static_cast<int32_t>(controls));
  hctWriteBit(0);
  for (uint32_t i = 0; i < knots; ++i) hctWriteBitDouble(0.0);
  for (uint32_t i = 0; i < controls; ++i) hctWriteBitPoint3d(i, 0, 0);
}

// The length is stored ahead of the bytes, and byte i holds the low eight bits of i.
void writeOle(int32_t length) {
  hctWriteBitShort(1);
  hctWriteBitShort(0);
  hctWriteBitLong(length);
  for (int32_t i = 0; i < length; ++i) hctWriteRawChar(static_cast<uint8_t>(i));
  hctWriteRawChar(0);
}

// The leader's own handles: a null annotation, then the dimension style, for which the layer's
// handle serves as a recognisable value.
void twoHandles() {
  writeHandle(kHctNullHandle);
  writeHandle(kLayer);
}

// One edge case: a fixture and what must hold after decoding it.
struct Case {
  // Becomes part of the test's name, so it must be unique and hold letters, digits and underscores
  // alone, as GoogleTest requires.
  const char* name;
  // Kept as a function so that the decoding happens inside the running test and not while the
  // static table is being built.
  std::function<std::unique_ptr<Result>()> run;
  std::function<void(const Result&)> check;
};

// Gives 0 when the blob ends before at + 8, so a blob that is too short fails the comparison with
// a non-zero value and is not read past its end.
double blobReal(HctBlob* blob, size_t at) {
  const std::vector<uint8_t> bytes = blobBytes(blob);
  double v = 0;
  if (bytes.size() >= at + 8) std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

const Case kCases[] = {
    {"ArcEndBelowStartGetsAWholeTurn",
     [] { return decode(kR14, 17, [] { writeArc(kR14, 350 * kPi / 180, 10 * kPi / 180); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       // The end of 10 degrees lies below the start of 350, so one turn is added: 10 + 360 = 370.
       EXPECT_NEAR(r.d->arc.endAngle, 370 * kPi / 180, 1e-12);
       EXPECT_EQ(r.h.type, kHctEntArc);
       EXPECT_EQ(r.h.layer, kLayer);
       EXPECT_EQ(r.st.next, kNext);
     }},
    {"ArcWithHugeStartEndsAtOnce",
     [] { return decode(kR2000, 17, [] { writeArc(kR2000, 1e19, 0.0); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       // Near 1e19 neighbouring doubles are 2048 apart, so adding a single turn of about 6.28
       // changes nothing. Adding turns one by one would never get past such a start, and the end
       // has to be reached in one step.
       EXPECT_GE(r.d->arc.endAngle, r.d->arc.startAngle);
     }},
    {"ArcStartBeyondTheLimitKeepsItsEnd",
     [] { return decode(kR14, 17, [] { writeArc(kR14, 1e21, 0.5); }); },
     [](const Result& r) { EXPECT_EQ(r.d->arc.endAngle, 0.5); }},
    {"NegativeRadiusIsStoredAsZero",
     [] { return decode(kR14, 18, [] { writeCircleBody(kR14, 1.0, -4.0); }); },
     [](const Result& r) { EXPECT_EQ(r.d->circle.radius, 0.0); }},
    {"NoLinksBitGivesTheNextHandle",
     [] {
       Common c;
       c.noLinks = true;
       return decode(kR14, 18, [] { writeCircleBody(kR14, 1.0, 1.0); }, [] {}, c);
     },
     [](const Result& r) {
       // The neighbours of 0x2A: 0x2A + 1 is next and 0x2A - 1 is previous. The 0x40 of kNext is
       // not in these bytes.
       EXPECT_EQ(r.st.next, hctHandleFromU32(0x2B));
       EXPECT_EQ(r.st.previous, hctHandleFromU32(0x29));
     }},
    {"R2000LinetypeFlags3WithoutHandleDataIsByLayer",
     [] {
       Common c;
       c.linetypeFlags = 3;
       c.handlesLeft = false;
       return decode(kR2000, 18, [] { writeCircleBody(kR2000, 1.0, 1.0); }, [] {}, c);
     },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       // The flags promise a linetype handle but the handle data have run out. The entity is still
       // decoded, with the drawing's BYLAYER linetype and a null layer.
       EXPECT_EQ(r.h.linetype, kByLayer);
       EXPECT_TRUE(hctHandleIsNull(r.h.layer));
       EXPECT_NE(r.h.flags & kHctEntFlagPlotStyleByLayer, 0);
     }},
    {"Vertex2dNegativeStartWidthSetsBoth",
     [] { return decode(kR14, 10, [] { writeVertex2d(-2.0); }); },
     [](const Result& r) {
       // The stored -2.0 gives 2.0 for both widths; the 0.5 that a non-negative start would bring
       // was not written.
       EXPECT_EQ(r.d->vertex.startWidth, 2.0);
       EXPECT_EQ(r.d->vertex.endWidth, 2.0);
       // The body wrote z = 9. The elevation that replaces it is 0 here, since no polyline was
       // read before this vertex.
       EXPECT_EQ(r.d->vertex.position.z, 0.0);
       EXPECT_EQ(r.d->vertex.startWidthGiven, 1);
     }},
    {"MText255BytesStaysShort",
     [] { return decode(kR2000, 44, [] { writeMText(255); }, [] { writeHandle(kLayer); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       EXPECT_EQ(r.d->mtext.style, kLayer);
       // 255 bytes is the longest text that stays in the record; the next case shows that one byte
       // more moves the whole text to the blob.
       EXPECT_EQ(std::strlen(r.d->mtext.shortText), 255u);
       EXPECT_EQ(r.d->mtext.longText, nullptr);
     }},
    {"MText256BytesGoesToTheBlob",
     [] { return decode(kR2000, 44, [] { writeMText(256); }, [] { writeHandle(kLayer); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       EXPECT_EQ(r.d->mtext.shortText[0], '\0');
       // The blob holds the text's 256 bytes with no terminator counted, and the short text is
       // left empty, so a reader can tell which of the two to use.
       EXPECT_EQ(hctBlobSize(r.d->mtext.longText), 256);
     }},
    {"AnonymousBlockNameKeepsAsteriskAndLetter",
     [] { return decode(kR14, 4, [] { writeBlockName("*D12"); }); },
     [](const Result& r) { EXPECT_STREQ(r.d->block.name, "*D"); }},
    {"ModelSpaceBlockNameBecomesStarM",
     [] { return decode(kR14, 4, [] { writeBlockName("*MODEL_SPACE"); }); },
     [](const Result& r) { EXPECT_STREQ(r.d->block.name, "*M"); }},
    {"PaperSpaceBlockNameStaysWhole",
     [] { return decode(kR14, 4, [] { writeBlockName("*Paper_Space12"); }); },
     [](const Result& r) { EXPECT_STREQ(r.d->block.name, "*Paper_Space12"); }},
    {"InsertScaleBelow1e12BecomesOne",
     [] { return decode(kR14, 7, [] { writeInsertScale(1e-13); }, [] { writeHandle(kLayer); }); },
     [](const Result& r) {
       // 1e-13 is below the limit and becomes 1, while y at exactly 1e-12 is kept: the limit
       // itself still counts as a usable scale.
       EXPECT_EQ(r.d->insert.xScale, 1.0);
       EXPECT_EQ(r.d->insert.yScale, 1e-12);
       EXPECT_EQ(r.d->insert.zScale, 2.0);
       // The body writes no row count; a single insert reads as one row.
       EXPECT_EQ(r.d->insert.rowCount, 1);
       EXPECT_EQ(r.d->insert.block, kLayer);
     }},
    {"R2000FaceWithNoFlagsHasNoInvisibleEdges",
     [] { return decode(kR2000, 28, [] { write3dFaceNoFlags(); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       EXPECT_EQ(r.d->face3d.invisibleEdges, 0);
       // The fourth corner's y was never written as a number; it is the first corner's 2 handed on
       // through corners two and three.
       EXPECT_EQ(r.d->face3d.corners[3].y, 2.0);
     }},
    {"LeaderAnnotation2HasNoSteepSegment",
     [] { return decode(kR2000, 45, [] { writeLeader(2, 2); }, twoHandles); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       // The points are the same as in the annotation 0 case below, so the annotation type alone
       // accounts for the different answer.
       EXPECT_EQ(r.d->leader.steepLastSegment, 0);
       EXPECT_EQ(r.d->leader.pointCount, 2);
     }},
    {"LeaderAnnotation0MarksASteepSegment",
     [] { return decode(kR2000, 45, [] { writeLeader(0, 2); }, twoHandles); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       EXPECT_EQ(r.d->leader.steepLastSegment, 1);
       EXPECT_EQ(r.d->leader.dimStyle, kLayer);
       EXPECT_EQ(r.d->leader.byBlockColour, 255);
     }},
    {"SplineWithTwoPointsIsPlanarAndLinear",
     [] { return decode(kR2000, 36, [] { writeSplineControl(2, 2); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       // Bits 8 (planar) and 16 (linear) together make 0x18. Both control points lie on the x
       // axis.
       EXPECT_EQ(r.d->spline.flags & 0x18, 0x18);
       // The blob holds two knots of 8 bytes and then the points of 24 bytes each, so the second
       // point starts at 16 + 24 = 40.
       EXPECT_EQ(blobReal(r.d->spline.data, 16 + 24), 1.0);  // x of the second point
     }},
    {"SplineKnotCountAbove16BitsSkipsTheEntity",
     [] { return decode(kR2000, 36, [] { writeSplineControl(70000, 0); }); },
     [](const Result& r) {
       // 70,000 is above 65,535, the largest count 16 bits can hold. The result differs from
       // kDamaged, and no blob is left behind.
       EXPECT_EQ(r.result, HctEntityResult::kCountTooLarge);
       EXPECT_EQ(r.d->spline.data, nullptr);
     }},
    {"OleFrameShorterThan74BytesHasNoCorners",
     [] { return decode(kR2000, 500, [] { writeOle(10); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDecoded);
       EXPECT_EQ(r.d->ole2Frame.dataLength, 10);
       EXPECT_EQ(hctBlobSize(r.d->ole2Frame.data), 10);
       // The corners are taken from the frame's own data, which need at least 74 bytes. With 10
       // the entity is still decoded and the corners stay at zero.
       EXPECT_EQ(r.d->ole2Frame.firstCorner.x, 0.0);
     }},
    {"UnknownTypeIsSkippedWithItsLinks",
     [] { return decode(kR2000, 42, [] { hctWriteBitLong(77); }); },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kUnknownType);
       // The links come from handleStart, not from the end of the type data, so a walk over a
       // chain can pass an entity it cannot decode.
       EXPECT_EQ(r.st.next, kNext);
     }},
    {"VertexCountBeyondTheDataIsRefused",
     [] {
       return decode(kR2000, 502, [] {
         hctWriteBitShort(0);
         // Claims a million vertices with none behind it. The count has to be held against the
         // data that are left before it is used, and a refusal leaves the vertex pointer null.
         hctWriteBitLong(1000000);
       });
     },
     [](const Result& r) {
       EXPECT_EQ(r.result, HctEntityResult::kDamaged);
       EXPECT_EQ(r.d->lwPolyline.vertices, nullptr);
     }},
    {"R2000DataRunningIntoTheHandlesIsDamage",
     [] {
       // A circle's body of one bit: the centre and radius would have to be read from the handle
       // bits, and running past handleStart counts as damage.
       return decode(kR2000, 18, [] { hctWriteBit(0); }, [] {}, Common{},
                     [](HctEntityFileInfo&) {});
     },
     [](const Result& r) { EXPECT_EQ(r.result, HctEntityResult::kDamaged); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EntityEdgeCase : public testing::TestWithParam<Case> {};

TEST_P(EntityEdgeCase, Holds) {
  const std::unique_ptr<Result> r = GetParam().run();
  GetParam().check(*r);
}

// The generator puts each case's own name in place of an index, so a single case can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, EntityEdgeCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntityEndAngle, ClosedFormMatchesTheTurnCount) {
  EXPECT_EQ(hctNormaliseEndAngle(1.0, 2.0), 2.0);
  // One turn gives 0.5 + 6.28 = 6.78, still below 7, so two are needed: ceil(6.5 / 6.28) = 2, and
  // the end becomes about 13.07.
  EXPECT_NEAR(hctNormaliseEndAngle(7.0, 0.5), 0.5 + 2 * kPi * 2, 1e-12);
  EXPECT_GE(hctNormaliseEndAngle(1e19, -1e19), 1e19);
  // NaN compares false with everything; it has to come back as NaN and must not turn into a
  // number.
  EXPECT_TRUE(std::isnan(hctNormaliseEndAngle(1.0, std::nan(""))));
}

// Every class number a class list can give may be marked an entity class, up to 65,535; an
// entity of such a class is decoded as a proxy, one of a class the list does not mark is no
// entity.
TEST(EntityProxy, EveryEntityClassTheListMarksIsDecodedAsAProxy) {
  HctEntityFileInfo info;
  for (const uint16_t number : {600, 2000, 40000, 65535}) {
    HctClassRecord record{};
    record.classNumber = number;
    record.itemClassId = kHctClassItemEntity;
    hctNoteEntityClass(&info, record);
  }
  for (const uint16_t number : {600, 2000, 40000, 65535}) EXPECT_EQ(hctIsEntityType(info, number), 2) << number;
  // These lie right beside marked numbers, so a mark that spilled over to a neighbour would show
  // here.
  for (const uint16_t number : {601, 2001, 65534}) EXPECT_EQ(hctIsEntityType(info, number), 0) << number;
}

TEST(EntityProxy, R2000ProxyOfAHatchInDwgFormIsDecodedAsHatch) {
  // 498 with class number 501 (HATCH in the fixture's class table), data format 0.
  const auto r = decode(kR2000, 498, [] {
    hctWriteBitLong(501);
    hctWriteBitLong(0);
    // This bit says that the data are in DWG form, so the hatch's fields follow as they would in a
    // plain hatch record.
    hctWriteBit(0);
    hctWriteBitDouble(0.0);           // elevation
    hctWriteBitPoint3d(0, 0, 1);      // extrusion
    hctWriteBitText("SOLID");
    hctWriteBit(1);                   // solid fill
    hctWriteBit(0);
    hctWriteBitLong(0);               // paths
    hctWriteBitShort(0);
    hctWriteBitShort(1);
    hctWriteBitLong(0);               // seeds
  });
  EXPECT_EQ(r->result, HctEntityResult::kDecoded);
  // The type is the class number named inside the proxy, not the 498 the record is stored under.
  EXPECT_EQ(r->h.type, 501);
  EXPECT_STREQ(r->d->hatch.patternName, "SOLID");
  EXPECT_EQ(r->d->hatch.solidFill, 1);
}

TEST(EntityProxy, AdpartTextLinesLoseOneWordAfterTheirMarker) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  const std::string text =
      "plane-surface $-1 a b c\ncone-curve $1 x y\nintcurve point $2 p q r s t u\nno marker\n";
  HctStream* out = hctStreamOpenWrite(blob);
  hctStreamWrite(out, text.data(), text.size());
  hctStreamClose(out);
  // Takes the address of the pointer and may put another blob there, so the text is read and
  // released through blob as it stands after the call.
  hctStripAdpartText(&blob);
  const std::vector<uint8_t> bytes = blobBytes(blob);
  // The first two lines lose the word right after the marker (a and x). The "intcurve point" line
  // loses the fourth one instead: p q r s t u becomes p q r t u. A line without a marker stays as
  // it is, and the line ends are dropped from all of them.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "plane-surface $-1 b c" "cone-curve $1 y" "intcurve point $2 p q r t u" "no marker");
  hctBlobFree(blob);
}

TEST(EntityProxy, AdpartDataGiveTheirSolidModelTextUntransformed) {
  // Bit 0 (data follow), a flag bit and a one-byte version, two more bits, then one block:
  // BL 3 and the stored bytes of "ab " (each byte from 33 to 126 stored as 159 minus it).
  const auto r = decode(
      kR2000, 600,
      [] {
        hctWriteBit(0);
        hctWriteBit(0);
        hctWriteRawChar(1);
        hctWriteBit(0);
        hctWriteBit(0);
        hctWriteBitLong(3);
        for (int b : {159 - 'a', 159 - 'b', int{' '}}) hctWriteRawChar(static_cast<uint8_t>(b));
        // A block length of 0 ends the text. The stored bytes before it were 62, 61 and 32; the
        // space lies below 33 and is stored as itself.
        hctWriteBitLong(0);
      },
      [] {}, Common{}, [](HctEntityFileInfo& info) { info.adpartClass = 600; });
  // The setup names 600 as the Adpart class; that is what makes the decoder look for solid model
  // text in a proxy of this number.
  ASSERT_EQ(r->result, HctEntityResult::kDecoded);
  ASSERT_NE(r->d->proxy.solidModelText, nullptr);
  const std::vector<uint8_t> text = bit_test::blobBytes(r->d->proxy.solidModelText);
  EXPECT_EQ(std::string(text.begin(), text.end()), "ab ");
}

// The SAT text of a solid is decoded in pieces: blocks shorter than a piece, of its size, a
// byte either side and of several pieces, of seeded random bytes (every value met), each
// decode as byte-wise: 33..126 as 159 minus themselves, a TAB as a space, the rest kept.
TEST(EntitySolid, SatTextBlocksDecodeEveryByteWhateverTheirLength) {
  // The standard fixes this generator's output for a given seed, so every run and platform tests
  // the same bytes.
  std::mt19937 random(80);
  std::vector<std::vector<uint8_t>> blocks;
  // The piece size is 512, hence 511, 512 and 513. 1024 is two full pieces, and 1300 is two pieces
  // and 276 bytes more.
  for (const size_t length : {1, 2, 511, 512, 513, 1024, 1300}) {
    std::vector<uint8_t>& block = blocks.emplace_back(length);
    for (uint8_t& byte : block) byte = static_cast<uint8_t>(random());
  }
  // Holds each byte value once, so the TAB and both ends of the 33 to 126 range are met whatever
  // the random blocks contain.
  std::vector<uint8_t>& every = blocks.emplace_back(256);
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> expected;
  for (const std::vector<uint8_t>& block : blocks) {
    for (const uint8_t byte : block) {
      // The rule maps the range onto itself: 33 becomes 126 and 126 becomes 33.
      expected.push_back(byte >= 33 && byte <= 126 ? static_cast<uint8_t>(159 - byte)
                         : byte == '\t'             ? static_cast<uint8_t>(' ')
                                                    : byte);
    }
  }
  const auto r = decode(kR2000, 38, [&] {
    // In compact bit coding the short 64 takes ten bits and the double 0.0 two: the same twelve
    // bits of lead that the Adpart fixture writes piece by piece. The first bit is 0, so data
    // follow.
    hctWriteBitShort(64);
    hctWriteBitDouble(0.0);
    for (const std::vector<uint8_t>& block : blocks) {
      // Each block has its own length in front, but the decoded text is one run: no separator may
      // appear where two blocks meet.
      hctWriteBitLong(static_cast<int32_t>(block.size()));
      for (const uint8_t byte : block) hctWriteRawChar(byte);
    }
    hctWriteBitLong(0);
  });
  ASSERT_EQ(r->result, HctEntityResult::kDecoded);
  ASSERT_NE(r->d->solidModel.satText, nullptr);
  EXPECT_EQ(blobBytes(r->d->solidModel.satText), expected);
}

// The texts of the text kinds, each at its field's size and past it, in R2000 records: a text
// past its field keeps the field's first bytes and is counted as a drawn text cut, one at the
// field's size is kept whole and not counted; the fields after a cut text still read right.
class EntityTextCut : public StartedToolkitTest {};

// An R2000 TEXT, ATTRIB or ATTDEF body: data flags with only the horizontal alignment (5)
// present, insertion, height, the text, then the attribute's texts (tag, field length 9,
// flags 8, the definition's prompt).
void writeTextBody(uint32_t text, uint32_t tag = 0, uint32_t prompt = 0, bool attribute = false, bool definition = false) {
  // A set bit means that a field is left out. 0xBF has every bit but 0x40 set, and 0x40 stands for
  // the horizontal alignment.
  hctWriteRawChar(0xBF);
  write2Raw(1.0, 2.0);
  hctWriteBit(1);  // extrusion (0, 0, 1)
  hctWriteBit(1);  // thickness 0
  writeRaw(2.5);   // height
  hctWriteBitText(std::string(text, 't').c_str());
  // Comes straight after the text, so a cut text whose remaining bytes were not skipped would
  // spoil this value first.
  hctWriteBitShort(5);
  if (!attribute) return;
  hctWriteBitText(std::string(tag, 'g').c_str());
  // 9 and 8 are recognisable values behind the tag; they read right only if the whole tag was
  // consumed.
  hctWriteBitShort(9);
  hctWriteRawChar(8);
  if (definition) hctWriteBitText(std::string(prompt, 'p').c_str());
}

TEST_F(EntityTextCut, TextsPastTheirFieldsKeepTheFieldAndAreCounted) {
  struct Case {
    const char* name;
    uint16_t dwgType;  // 1 TEXT, 2 ATTRIB, 3 ATTDEF
    uint32_t text, tag, prompt;  // lengths written
    // The lengths that fit differ by kind: 2047 for a TEXT, 2048 and 512 for an ATTRIB's value and
    // tag, 1023 for each text of an ATTDEF.
    size_t keptText, keptTag, keptPrompt;
    // Counts texts, not bytes: a value of 3000 and a tag of 600 are two cuts.
    uint32_t cuts;
  } const cases[] = {
      {"TEXT at its field", 1, 2047, 0, 0, 2047, 0, 0, 0},
      {"TEXT past its field", 1, 3000, 0, 0, 2047, 0, 0, 1},
      {"TEXT one past its field", 1, 2048, 0, 0, 2047, 0, 0, 1},
      {"ATTRIB value and tag at their fields", 2, 2048, 512, 0, 2048, 512, 0, 0},
      {"ATTRIB value past its field", 2, 3000, 3, 0, 2048, 3, 0, 1},
      {"ATTRIB value and tag past their fields", 2, 3000, 600, 0, 2048, 512, 0, 2},
      {"ATTDEF texts at their fields", 3, 1023, 1023, 1023, 1023, 1023, 1023, 0},
      {"ATTDEF texts past their fields", 3, 3000, 1024, 2000, 1023, 1023, 1023, 3},
  };
  const HctHandle style = hctHandleFromU32(0x11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counters add up over decodes, so each case has to start from zero.
    hctResetLoadTextCuts();
    const bool attribute = c.dwgType != 1;
    const auto r = decode(kR2000, c.dwgType, [&] { writeTextBody(c.text, c.tag, c.prompt, attribute, c.dwgType == 3); },
                          [&] { writeHandle(style); });
    ASSERT_EQ(r->result, HctEntityResult::kDecoded);
    std::string text, tag, prompt;
    // Stays null for a TEXT, which keeps its alignment and style in its own record.
    const HctAttributeBase* base = nullptr;  // an attribute's fields past its texts
    if (c.dwgType == 1) {
      text = r->d->text.text;
    } else if (c.dwgType == 2) {
      text = r->d->attrib.value;
      tag = r->d->attrib.tag;
      base = &r->d->attrib.base;
    } else {
      text = r->d->attdef.defaultValue;
      tag = r->d->attdef.tag;
      prompt = r->d->attdef.prompt;
      base = &r->d->attdef.base;
    }
    // Each text has its own letter, so the comparison also shows when a value landed in the wrong
    // field.
    EXPECT_EQ(text, std::string(c.keptText, 't'));
    EXPECT_EQ(tag, std::string(c.keptTag, 'g'));
    EXPECT_EQ(prompt, std::string(c.keptPrompt, 'p'));
    if (base != nullptr) {
      EXPECT_EQ(base->fieldLength, 9);
      EXPECT_EQ(base->attributeFlags, 8);
    }
    EXPECT_EQ(base != nullptr ? base->horizontalAlignment : r->d->text.horizontalAlignment, 5);
    EXPECT_EQ(hctHandleCompare(base != nullptr ? base->style : r->d->text.style, style), 0);
    EXPECT_EQ(hctLoadTextCuts().drawn, c.cuts);
    EXPECT_EQ(hctLoadTextCuts().other, 0u);
  }
}

// A block's name past its field is kept cut and counted as a name, not as a drawn text.
TEST_F(EntityTextCut, ABlockNamePastItsFieldIsCountedAsAName) {
  hctResetLoadTextCuts();
  const std::string name(600, 'b');
  const auto r = decode(kR2000, 4, [&] { writeBlockName(name.c_str()); });
  ASSERT_EQ(r->result, HctEntityResult::kDecoded);
  // The name field keeps 511 of the 600 bytes.
  EXPECT_EQ(std::string(r->d->block.name), name.substr(0, 511));
  EXPECT_EQ(hctLoadTextCuts().drawn, 0u);
  EXPECT_EQ(hctLoadTextCuts().other, 1u);
}

// A pattern's name past its field counts in each hatch that holds it: two hatches of one
// pattern are two texts cut, as a DXF file's are.
TEST_F(EntityTextCut, APatternNamePastItsFieldCountsInEachHatch) {
  // Reset once, ahead of the loop, so that the two hatches add up.
  hctResetLoadTextCuts();
  const std::string pattern(600, 'P');
  for (int hatch = 0; hatch < 2; ++hatch) {
    const auto r = decode(kR2000, 498, [&] {
      hctWriteBitLong(501);
      hctWriteBitLong(0);
      hctWriteBit(0);
      hctWriteBitDouble(0.0);
      hctWriteBitPoint3d(0, 0, 1);
      hctWriteBitText(pattern.c_str());
      hctWriteBit(1);
      hctWriteBit(0);
      hctWriteBitLong(0);
      hctWriteBitShort(0);
      hctWriteBitShort(1);
      hctWriteBitLong(0);
    });
    ASSERT_EQ(r->result, HctEntityResult::kDecoded);
    EXPECT_EQ(std::string(r->d->hatch.patternName), pattern.substr(0, 511));
  }
  // One cut for each hatch: a repeated name is not recognised as already counted, and like a
  // block's name it goes to the other counter and not to the drawn one.
  EXPECT_EQ(hctLoadTextCuts().other, 2u);
  EXPECT_EQ(hctLoadTextCuts().drawn, 0u);
}

}  // namespace
