// DXF items kept as DWG bits: every value kind comes back as written, texts inline or in a
// string stream of their own, ids through the reference list; pushing back, subclass markers,
// items copied in from a text DXF filer and out again; and hostile item sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dxf/dxf_proxy_filer.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/error.h"

namespace {

// Data and strings captured by a writing filer, then read back.
struct KeptItems {
  explicit KeptItems(bool separateStrings) : separate(separateStrings) {}
  // Writes through a proxy filer over the buffers; ends with the end code unless told not to.
  template <class Write>
  void write(Write items, bool endCode = true) {
    QvDwgStream data, strings;
    data.attachBuffer(&dataBytes);
    strings.attachBuffer(&stringBytes);
    QvStaticRxObject<QvDbProxyDxfFiler> filer(nullptr, 23, data, separate ? strings : data, &references);
    items(filer);
    if (endCode) filer.finishWriting();
    dataBits = data.position();
    data.finishBuffer();
    strings.finishBuffer();
  }
  // Reads through a proxy filer over the buffers.
  template <class Read>
  void read(Read items) {
    QvDwgStream data, strings;
    data.init(&dataBytes);
    strings.init(&stringBytes);
    QvStaticRxObject<QvDbProxyDxfFiler> filer(nullptr, 23, data, separate ? strings : data, &references, dataBits);
    items(filer);
  }
  bool separate;
  QvArray<std::uint8_t> dataBytes, stringBytes;
  std::uint32_t dataBits = 0;
  std::vector<QvDbTypedId> references;
};

// Copying items goes through result buffers, whose class the database module registers.
class DxfProxyFilerTest : public StartedDwgModule {};

TEST_F(DxfProxyFilerTest, EveryValueKindComesBack) {
  const std::uint8_t chunk[] = {1, 2, 3, 250};
  for (const bool separate : {false, true}) {
    SCOPED_TRACE(separate ? "separate strings" : "inline strings");
    KeptItems kept(separate);
    kept.write([&](QvDbDxfFiler& f) {
      f.writeSubclassMarker(u"AcDbThing");
      f.writeString(1, u"text");
      f.writeName(2, u"NAME");
      f.writeBool(290, true);
      f.writeInt8(280, -1);
      f.writeInt16(70, -300);
      f.writeInt32(90, 70000);
      f.writeInt64(160, 1LL << 40);
      f.writeHandle(5, 0x2A);
      f.writeDouble(40, 2.5);
      f.writeAngle(50, 1.25);
      f.writePoint2d(10, QvGePoint2d(1, 2));
      f.writePoint3d(11, QvGePoint3d(3, 4, 5));
      f.writeBinaryChunk(310, chunk, sizeof chunk);
      f.writeObjectId(340, QvDbObjectId());
      f.writeObjectId(360, QvDbObjectId());
    });
    ASSERT_EQ(kept.references.size(), 2u);
    EXPECT_EQ(kept.references[0].referenceType, 1);
    EXPECT_EQ(kept.references[1].referenceType, 3);
    kept.read([&](QvDbDxfFiler& f) {
      EXPECT_TRUE(f.atSubclassMarker(u"AcDbThing"));
      EXPECT_EQ(f.nextGroupCode(), 1);
      EXPECT_EQ(f.readStringValue(), u"text");
      EXPECT_EQ(f.nextGroupCode(), 2);
      EXPECT_EQ(f.readStringValue(), u"NAME");
      EXPECT_EQ(f.nextGroupCode(), 290);
      EXPECT_TRUE(f.readBool());
      EXPECT_EQ(f.nextGroupCode(), 280);
      EXPECT_EQ(f.readInt16(), -1);  // a signed byte comes back sign-extended
      EXPECT_EQ(f.nextGroupCode(), 70);
      EXPECT_EQ(f.readInt16(), -300);
      EXPECT_EQ(f.nextGroupCode(), 90);
      EXPECT_EQ(f.readInt32(), 70000);
      EXPECT_EQ(f.nextGroupCode(), 160);
      EXPECT_EQ(f.readInt64(), 1LL << 40);
      EXPECT_EQ(f.nextGroupCode(), 5);
      EXPECT_EQ(f.readHandle(), QvDbHandle(0x2A));
      EXPECT_EQ(f.nextGroupCode(), 40);
      EXPECT_EQ(f.readDouble(), 2.5);
      EXPECT_EQ(f.nextGroupCode(), 50);
      EXPECT_EQ(f.readAngle(), 1.25);  // radians, no conversion
      EXPECT_EQ(f.nextGroupCode(), 10);
      EXPECT_EQ(f.readPoint2d(), QvGePoint2d(1, 2));
      EXPECT_EQ(f.nextGroupCode(), 11);
      EXPECT_EQ(f.readPoint3d(), QvGePoint3d(3, 4, 5));
      EXPECT_EQ(f.nextGroupCode(), 310);
      QvBinaryData bytes;
      f.readBinaryChunk(bytes);
      EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::vector<std::uint8_t>(chunk, chunk + 4));
      EXPECT_EQ(f.nextGroupCode(), 340);
      f.readObjectId();
      EXPECT_FALSE(f.atObjectEnd());  // the second id is pending
      EXPECT_EQ(f.nextGroupCode(), 360);
      f.readObjectId();
      EXPECT_TRUE(f.atObjectEnd());
    });
  }
}

// Each id goes to the reference list with the kind its code's value kind tells; a reference of
// no kind (320-329, 390-399) counts as a soft pointer, never as a kind the DWG form lacks.
TEST_F(DxfProxyFilerTest, IdsKeepTheKindTheirCodesTell) {
  const struct {
    int code;
    int kind;
  } cases[] = {{320, 0}, {335, 0}, {345, 1}, {355, 2}, {369, 3}, {390, 0}};
  KeptItems kept(false);
  kept.write([&](QvDbDxfFiler& f) {
    for (const auto& c : cases) f.writeObjectId(c.code, QvDbObjectId());
  });
  ASSERT_EQ(kept.references.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(kept.references[i].referenceType, cases[i].kind) << cases[i].code;
}

TEST_F(DxfProxyFilerTest, PushingBackReadsTheSameItemAgain) {
  KeptItems kept(true);
  kept.write([](QvDbDxfFiler& f) {
    f.writeSubclassMarker(u"AcDbOther");
    f.writeString(1, u"again");
    f.writeInt32(90, 7);
  });
  kept.read([](QvDbDxfFiler& f) {
    EXPECT_FALSE(f.atSubclassMarker(u"AcDbThing"));
    EXPECT_EQ(f.nextGroupCode(), 100);  // the marker of another name stays readable
    EXPECT_EQ(f.readStringValue(), u"AcDbOther");
    EXPECT_EQ(f.nextGroupCode(), 1);
    EXPECT_EQ(f.readStringValue(), u"again");
    f.pushBackItem();
    EXPECT_EQ(f.nextGroupCode(), 1);
    EXPECT_EQ(f.readStringValue(), u"again");
    EXPECT_EQ(f.nextGroupCode(), 90);
    EXPECT_EQ(f.readInt32(), 7);
    f.pushBackItem();
    EXPECT_EQ(f.nextGroupCode(), 90);
    EXPECT_EQ(f.readInt32(), 7);
    EXPECT_TRUE(f.atObjectEnd());
  });
}

// Items of a text DXF record captured as bits and copied out again come back as they were.
TEST_F(DxfProxyFilerTest, ItemsCopiedInAndOutOfATextFilerAreKept) {
  const std::string record = dxfItems({{100, "AcDbThing"}, {1, "a text"}, {70, "3"}, {40, "0.5"},
                                       {10, "1.0"}, {20, "2.0"}, {30, "3.0"}, {290, "1"}});
  FilerOver<QvDbAsciiDxfFiler> source(record + dxfItems({{0, "ENDSEC"}}));
  KeptItems kept(false);
  kept.write([&](QvDbDxfFiler& f) {
    while (!source.filer->atObjectEnd()) f.copyItemFrom(source.filer.get());
  });
  FilerOver<QvDbAsciiDxfFiler> target(23);
  kept.read([&](QvDbDxfFiler& f) {
    while (!f.atObjectEnd()) target.filer->copyItemFrom(&f);
  });
  FilerOver<QvDbAsciiDxfFiler> expected(23);
  FilerOver<QvDbAsciiDxfFiler> again(record + dxfItems({{0, "ENDSEC"}}));
  while (!again.filer->atObjectEnd()) expected.filer->copyItemFrom(again.filer.get());
  EXPECT_EQ(target.output(), expected.output());
}

// Reals kept as bits and copied out to text read back as the same doubles, also those needing
// 17 digits, the smallest and large ones, which the filer's own precision would round.
TEST_F(DxfProxyFilerTest, RealsCopiedOutToTextReadBackEqual) {
  const double reals[] = {0.1 + 0.2, 1.0 / 3, 93.63657323506609, -2.5, 123456789.123456789, 2.5e16,
                          -1.2345678901234567e-7, 1e99 / 3, 2.2250738585072014e-308, 7.0, 1.0 / 7};
  for (const double value : reals) {
    SCOPED_TRACE(value);
    KeptItems kept(false);
    kept.write([&](QvDbDxfFiler& f) {
      f.writeDouble(40, value);
      f.writePoint3d(10, QvGePoint3d(value, -value, 1.0));
    });
    FilerOver<QvDbAsciiDxfFiler> target(23);
    kept.read([&](QvDbDxfFiler& f) {
      while (!f.atObjectEnd()) target.filer->copyItemFrom(&f);
    });
    FilerOver<QvDbAsciiDxfFiler> back(target.output() + dxfItems({{0, "ENDSEC"}}));
    ASSERT_EQ(back.filer->nextGroupCode(), 40);
    EXPECT_EQ(back.filer->readDouble(), value) << target.output();
    ASSERT_EQ(back.filer->nextGroupCode(), 10);
    EXPECT_EQ(back.filer->readPoint3d(), QvGePoint3d(value, -value, 1.0)) << target.output();
  }
}

// Hostile sequences: a value without its code, data ending without the end code, more ids than
// the list holds, a chunk longer than the bits left; writing a chunk over 65,535 bytes.
TEST_F(DxfProxyFilerTest, HostileItemSequencesGiveClearErrors) {
  KeptItems plain(false);
  plain.write([](QvDbDxfFiler& f) { f.writeInt16(70, 1); }, false);
  plain.read([](QvDbDxfFiler& f) {
    EXPECT_EQ(errorCodeOf([&] { f.readInt16(); }), int(eQvBadDxfSequence));
    EXPECT_EQ(f.nextGroupCode(), 70);
    f.readInt16();
    EXPECT_EQ(errorCodeOf([&] { f.nextGroupCode(); }), int(eQvBadDxfSequence));
  });

  KeptItems ids(false);
  ids.write([](QvDbDxfFiler& f) {
    f.writeObjectId(330, QvDbObjectId());
    f.writeObjectId(330, QvDbObjectId());
  });
  ids.references.pop_back();
  ids.read([](QvDbDxfFiler& f) {
    f.nextGroupCode();
    f.readObjectId();
    f.nextGroupCode();
    EXPECT_EQ(errorCodeOf([&] { f.readObjectId(); }), int(eQvInvalidIndex));
  });

  KeptItems chunk(false);
  const std::uint8_t bytes[8] = {};
  chunk.write([&](QvDbDxfFiler& f) { f.writeBinaryChunk(310, bytes, sizeof bytes); }, false);
  chunk.dataBits -= 8;  // the last byte is cut off
  chunk.read([](QvDbDxfFiler& f) {
    f.nextGroupCode();
    QvBinaryData out;
    EXPECT_EQ(errorCodeOf([&] { f.readBinaryChunk(out); }), int(eQvObjectImproperlyRead));
  });

  KeptItems big(false);
  const std::vector<std::uint8_t> tooLong(65536);
  big.write([&](QvDbDxfFiler& f) {
    EXPECT_EQ(errorCodeOf([&] { f.writeBinaryChunk(310, tooLong.data(), std::uint32_t(tooLong.size())); }),
              int(eQvInvalidInput));
  });
}

}  // namespace
