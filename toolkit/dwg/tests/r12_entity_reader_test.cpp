// The older layout's entity record decoder on records built byte by byte: common fields
// by flag and version, per-type options, sequences, and records that are damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/dwg/detail/r12_entity_reader.h"
#include "toolkit/core/entity_records.h"

namespace {

// Builds one record: head (type, flags, length, layer, options), then the fields added.
class RecordBuilder {
 public:
  RecordBuilder(uint8_t type, uint8_t flags, uint16_t options, int16_t layer = 0) {
    bytes_ = {type, flags, 0, 0};
    word(layer);
    word(static_cast<int16_t>(options));
  }
  RecordBuilder& byte(uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  RecordBuilder& word(int16_t w) {
    bytes_.push_back(static_cast<uint8_t>(w));
    bytes_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    return *this;
  }
  RecordBuilder& real(double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    bytes_.insert(bytes_.end(), b, b + 8);
    return *this;
  }
  RecordBuilder& point(double x, double y) { return real(x).real(y); }
  RecordBuilder& text(const std::string& t) {
    word(static_cast<int16_t>(t.size()));
    bytes_.insert(bytes_.end(), t.begin(), t.end());
    return *this;
  }
  // The record with its length stored.
  std::vector<uint8_t> done() const {
    std::vector<uint8_t> out = bytes_;
    out[2] = static_cast<uint8_t>(out.size());
    out[3] = static_cast<uint8_t>(out.size() >> 8);
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
};

struct DecodedR12Entity {
  HctR12Decoded result;
  HctR12EntityRefs refs;
  HctEntityHeader header;
  std::unique_ptr<HctEntityData> data = std::make_unique<HctEntityData>();
};

DecodedR12Entity decode(const std::vector<uint8_t>& record, int16_t version, HctR12Sequence* sequence = nullptr) {
  HctR12Sequence local;
  DecodedR12Entity d;
  d.result = hctDecodeR12Entity(record.data(), static_cast<uint32_t>(record.size()), version,
                                sequence != nullptr ? sequence : &local, &d.refs, &d.header, d.data.get());
  return d;
}

TEST(R12EntityReader, CommonFieldsFollowFlagsAndVersion) {
  // ARC with colour, linetype, elevation, thickness.
  struct Case {
    const char* name;
    int16_t version;
    std::vector<uint8_t> record;
    int16_t colour, linetype;
    double elevation, thickness;
  };
  const Case cases[] = {
      {"AC1009 16-bit linetype", 4,
       RecordBuilder(8, 0x0F, 0).byte(3).word(5).real(2.5).real(0.75).point(1, 2).real(3).real(0).real(1).done(),
       3, 5, 2.5, 0.75},
      {"AC1006 one-byte linetype 255 is BYBLOCK", 3,
       RecordBuilder(8, 0x03, 0).byte(0).byte(255).point(1, 2).real(3).real(0).real(1).done(), 0,
       kHctR12LinetypeByBlock, 0.0, 0.0},
      {"no flags: defaults", 2, RecordBuilder(8, 0, 0).point(1, 2).real(3).real(0).real(1).done(), 256,
       kHctR12LinetypeByLayer, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const DecodedR12Entity d = decode(c.record, c.version);
    ASSERT_EQ(d.result, HctR12Decoded::kEntity) << c.name;
    EXPECT_EQ(d.header.type, kHctEntArc) << c.name;
    EXPECT_EQ(d.header.colour, c.colour) << c.name;
    EXPECT_EQ(d.refs.linetype, c.linetype) << c.name;
    EXPECT_EQ(d.refs.elevation, c.elevation) << c.name;
    EXPECT_EQ(d.header.thickness, c.thickness) << c.name;
    EXPECT_EQ(d.data->arc.center.z, c.elevation) << c.name;
    EXPECT_EQ(d.data->arc.radius, 3.0) << c.name;
    EXPECT_EQ(d.refs.trailing, 0u) << c.name;
  }
}

TEST(R12EntityReader, HandleExtraFlagsXdataAndPaperSpace) {
  // Flags: handle (0x20) and extra flags (0x40): extended data and a paper-space word.
  const std::vector<uint8_t> record = RecordBuilder(3, 0x60, 0, 7)
                                          .byte(0x06)
                                          .word(3)
                                          .byte(0)  // three bytes of extended data
                                          .byte(1)
                                          .byte(2)
                                          .byte(2)  // handle: 2 bytes
                                          .byte(0x12)
                                          .byte(0x34)
                                          .word(1)  // paper space
                                          .point(4, 5)
                                          .real(-1.0)  // negative radius
                                          .done();
  const DecodedR12Entity d = decode(record, 4);
  ASSERT_EQ(d.result, HctR12Decoded::kEntity);
  EXPECT_EQ(d.refs.layer, 7);
  ASSERT_NE(d.refs.xdata, nullptr);
  EXPECT_EQ(d.refs.xdataSize, 3);
  EXPECT_EQ(d.refs.xdata[1], 1);
  EXPECT_EQ(d.header.handle.bytes[6], 0x12);
  EXPECT_EQ(d.header.handle.bytes[7], 0x34);
  EXPECT_EQ(d.header.flags & kHctEntFlagPaperSpace, kHctEntFlagPaperSpace);
  EXPECT_EQ(d.data->circle.radius, 0.0);
  // Files before "AC1006" carry no handle: flag 0x20 reads nothing.
  EXPECT_EQ(decode(RecordBuilder(3, 0x20, 0).byte(9).point(0, 0).real(1).done(), 2).header.handle.bytes[7], 0);
}

TEST(R12EntityReader, LinesCarryTheirOwnZInNewerFiles) {
  struct Case {
    const char* name;
    uint8_t type;
    int16_t version;
    std::vector<uint8_t> record;
    double startZ, endZ;
  };
  const Case cases[] = {
      {"AC1009 LINE", 1, 4, RecordBuilder(1, 0, 0).point(1, 2).real(3).point(4, 5).real(6).done(), 3, 6},
      {"AC1009 3DLINE", 21, 4, RecordBuilder(21, 0, 0).point(1, 2).real(3).point(4, 5).real(6).done(), 3, 6},
      {"AC1004 3DLINE, end z only", 21, 2, RecordBuilder(21, 0, 2).point(1, 2).point(4, 5).real(6).done(), 0, 6},
      {"AC1002 3DLINE, nothing read", 21, 0, RecordBuilder(21, 0, 3).done(), 0, 0},
      {"AC1004 LINE at the elevation", 1, 2, RecordBuilder(1, 0x04, 0).real(9).point(1, 2).point(4, 5).done(), 9, 9},
  };
  for (const Case& c : cases) {
    const DecodedR12Entity d = decode(c.record, c.version);
    ASSERT_EQ(d.result, HctR12Decoded::kEntity) << c.name;
    EXPECT_EQ(d.header.type, kHctEntLine) << c.name;
    EXPECT_EQ(d.data->line.start.z, c.startZ) << c.name;
    EXPECT_EQ(d.data->line.end.z, c.endZ) << c.name;
    EXPECT_EQ(d.refs.trailing, 0u) << c.name;
  }
}

TEST(R12EntityReader, InsertAndTextValuesAreMended) {
  // Row count 0 and an x scale of 1e-13, with attributes following.
  const DecodedR12Entity insert =
      decode(RecordBuilder(14, 0x80, 1 | 32).word(2).point(1, 1).real(1e-13).word(0).done(), 4);
  ASSERT_EQ(insert.result, HctR12Decoded::kEntity);
  EXPECT_EQ(insert.refs.block, 2);
  EXPECT_EQ(insert.data->insert.xScale, 1.0);
  EXPECT_EQ(insert.data->insert.rowCount, 1);
  EXPECT_EQ(insert.data->insert.columnCount, 1);
  EXPECT_EQ(insert.data->insert.hasAttributes, 128);
  // Width factor 150, style index 3, vertical alignment (AC1009 only).
  const DecodedR12Entity text =
      decode(RecordBuilder(7, 0, 2 | 8 | 256).point(1, 2).real(0.5).text("HELLO").real(150).byte(3).byte(2).done(), 4);
  ASSERT_EQ(text.result, HctR12Decoded::kEntity);
  EXPECT_STREQ(text.data->text.text, "HELLO");
  EXPECT_EQ(text.data->text.widthFactor, 1.0);
  EXPECT_EQ(text.refs.textStyle, 3);
  EXPECT_EQ(text.data->text.verticalAlignment, 2);
  // Without the style option the first text style is meant.
  EXPECT_EQ(decode(RecordBuilder(7, 0, 0).point(1, 2).real(0.5).text("A").done(), 1).refs.textStyle, 0);
}

TEST(R12EntityReader, SequencesCarryWidthsAndEndRecords) {
  HctR12Sequence sequence;
  // POLYLINE with default widths 0.25 / 0.5, then a vertex with its own start width.
  DecodedR12Entity polyline = decode(RecordBuilder(19, 0x80, 1 | 2 | 4).byte(1).real(0.25).real(0.5).done(), 3, &sequence);
  ASSERT_EQ(polyline.result, HctR12Decoded::kEntity);
  EXPECT_EQ(polyline.data->polyline.flags, 1);
  DecodedR12Entity vertex = decode(RecordBuilder(20, 0, 1 | 4).point(3, 4).real(0.1).real(0.5).done(), 3, &sequence);
  ASSERT_EQ(vertex.result, HctR12Decoded::kEntity);
  EXPECT_EQ(vertex.data->vertex.startWidth, 0.1);
  EXPECT_EQ(vertex.data->vertex.startWidthGiven, 1);
  EXPECT_EQ(vertex.data->vertex.endWidth, 0.5);
  EXPECT_EQ(vertex.data->vertex.endWidthGiven, 0);
  EXPECT_EQ(vertex.data->vertex.bulge, 0.5);
  // The SEQEND of an open sequence carries 4 bytes; a stray one carries none.
  const std::vector<uint8_t> seqEnd = RecordBuilder(17, 0, 0).word(0).word(0).done();
  EXPECT_EQ(decode(seqEnd, 3, &sequence).refs.trailing, 0u);
  EXPECT_EQ(decode(seqEnd, 3, &sequence).refs.trailing, 4u);
  // An AC1009 face record: no position, vertex indexes for options bits 5 to 8.
  const DecodedR12Entity face = decode(RecordBuilder(20, 0, 0x4000 | 0x20 | 0x40 | 0x100).word(1).word(-2).word(4).done(), 4);
  ASSERT_EQ(face.result, HctR12Decoded::kEntity);
  EXPECT_EQ(face.data->vertex.faceIndexCount, 3);
  EXPECT_EQ(face.data->vertex.faceIndices[1], -2);
  EXPECT_EQ(face.data->vertex.faceIndices[2], 0);
  EXPECT_EQ(face.data->vertex.faceIndices[3], 4);
  EXPECT_NE(face.data->vertex.flags & kHctVertexFaceRecord, 0);
}

TEST(R12EntityReader, ErasedUnknownAndDamagedRecords) {
  const DecodedR12Entity erased = decode(RecordBuilder(0x80 | 2, 0, 0).point(1, 2).done(), 2);
  EXPECT_EQ(erased.result, HctR12Decoded::kEntity);
  EXPECT_EQ(erased.refs.erased, 1);
  EXPECT_EQ(erased.header.type, kHctEntPoint);
  for (uint8_t type : {0, 5, 6, 10, 18, 25, 99})
    EXPECT_EQ(decode(RecordBuilder(type, 0, 0).real(1).done(), 4).result, HctR12Decoded::kUnknownType) << int(type);
  // Fields that run past the record, a text longer than its field, a stored length that
  // disagrees with the size, a handle of more than 8 bytes, extended data past the end.
  const std::vector<uint8_t> shortLine = RecordBuilder(1, 0, 0).point(1, 2).done();
  EXPECT_EQ(decode(shortLine, 2).result, HctR12Decoded::kDamaged);
  std::vector<uint8_t> longText = RecordBuilder(7, 0, 0).point(0, 0).real(1).word(3000).done();
  longText.resize(longText.size() + 3000, 'x');
  longText[2] = static_cast<uint8_t>(longText.size());
  longText[3] = static_cast<uint8_t>(longText.size() >> 8);
  EXPECT_EQ(decode(longText, 4).result, HctR12Decoded::kDamaged);
  std::vector<uint8_t> wrongLength = RecordBuilder(2, 0, 0).point(1, 2).done();
  wrongLength[2] = 8;
  EXPECT_EQ(decode(wrongLength, 2).result, HctR12Decoded::kDamaged);
  EXPECT_EQ(decode(RecordBuilder(2, 0x20, 0).byte(9).point(1, 2).real(0).done(), 4).result, HctR12Decoded::kDamaged);
  EXPECT_EQ(decode(RecordBuilder(2, 0x40, 0).byte(2).word(200).point(1, 2).done(), 4).result,
            HctR12Decoded::kDamaged);
}

TEST(R12EntityReader, DimensionAndViewportFields) {
  // AC1009 dimension: block 4, definition point with z, text midpoint, clone point, type,
  // text, point 13 with z, rotation, and the dimension style.
  const DecodedR12Entity dim = decode(RecordBuilder(23, 0, 1 | 2 | 4 | 8 | 256 | 0x8000)
                                 .word(4)
                                 .point(1, 2)
                                 .real(3)
                                 .point(5, 6)
                                 .point(7, 8)
                                 .byte(1)
                                 .text("<>")
                                 .point(9, 10)
                                 .real(11)
                                 .real(0.5)
                                 .word(2)
                                 .done(),
                             4);
  ASSERT_EQ(dim.result, HctR12Decoded::kEntity);
  EXPECT_EQ(dim.refs.block, 4);
  EXPECT_EQ(dim.refs.dimStyle, 2);
  EXPECT_EQ(dim.data->dimension.point10.z, 3.0);
  EXPECT_EQ(dim.data->dimension.textMiddle.x, 5.0);
  EXPECT_EQ(dim.data->dimension.point12Given, 1);
  EXPECT_EQ(dim.data->dimension.point12.y, 8.0);
  EXPECT_STREQ(dim.data->dimension.userText, "<>");
  EXPECT_EQ(dim.data->dimension.point13.z, 11.0);
  EXPECT_EQ(dim.data->dimension.dimensionLineRotation, 0.5);
  EXPECT_EQ(dim.refs.trailing, 0u);
  // A dimension of an AC1002 file is delivered with nothing read.
  EXPECT_EQ(decode(RecordBuilder(23, 0, 0xFFFF).done(), 0).result, HctR12Decoded::kEntity);
  // VIEWPORT: read for AC1009 only; other versions get a new viewport's values.
  const DecodedR12Entity viewport = decode(RecordBuilder(24, 0, 0).real(1).real(2).real(0).real(10).real(5).word(3).done(), 4);
  ASSERT_EQ(viewport.result, HctR12Decoded::kEntity);
  EXPECT_EQ(viewport.data->viewport.width, 10.0);
  EXPECT_EQ(viewport.data->viewport.number, 3);
  const DecodedR12Entity old = decode(RecordBuilder(24, 0, 0).done(), 3);
  EXPECT_EQ(old.data->viewport.on, 1);
  EXPECT_EQ(old.data->viewport.lensLength, 50.0);
}

}  // namespace
