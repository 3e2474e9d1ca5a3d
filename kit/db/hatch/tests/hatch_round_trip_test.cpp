// The gradient's round-trip chunks: their layout for a short and a long name, the gradient
// restored from them (and the xrecord taken out), and chunks whose lengths disagree with their
// bytes ignored with one warning, the hatch keeping its solid colour.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_round_trip.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/xrecord.h"

namespace {

// Copying the bytes puts no demand on the alignment of at. The caller keeps at + 4 within the
// chunk, as nothing is checked here; the same holds for setInt32At.
std::int32_t int32At(const QvBinaryData& chunk, std::uint32_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, chunk.begin() + at, sizeof value);
  return value;
}

void setInt32At(QvBinaryData& chunk, std::uint32_t at, std::int32_t value) {
  std::memcpy(chunk.mutableData() + at, &value, sizeof value);
}

// The tail may hold zero bytes, so it is built from an explicit count, which must not exceed the
// chunk's length.
std::string tailOf(const QvBinaryData& chunk, std::uint32_t count) {
  return std::string(reinterpret_cast<const char*>(chunk.end() - count), count);
}

// The xrecord's items for chunks: markers "Gradient1" and "Gradient4" before the first and
// second chunk.
QvResBufPtr itemsOf(const QvArray<QvBinaryData>& chunks) {
  // The list hangs from head, which stays null when there are no chunks; last only points at the
  // current end, so that each item is linked behind the one before.
  QvResBufPtr head;
  QvResBuf* last = nullptr;
  const auto append = [&](QvResBufPtr item) {
    last = last == nullptr ? (head = item).get() : last->setNext(item.get());
  };
  for (std::uint32_t i = 0; i < chunks.length(); ++i) {
    QvResBufPtr marker = QvResBuf::create(102);
    marker->setString(QvString(i == 0 ? u"Gradient1" : u"Gradient4"));
    append(marker);
    QvResBufPtr chunk = QvResBuf::create(1004);
    chunk->setBinaryChunk(chunks[i]);
    append(chunk);
  }
  return head;
}

}  // namespace

class HatchRoundTripTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    services_ = QvRxObjectImpl<RecordingServices>::createObject();
    database_ = qvCreateDatabase(services_.get(), false, 0);
  }
  void TearDown() override {
    database_.release();
    services_.release();
    StartedDwgModule::TearDown();
  }

  // A gradient hatch of name with colours (index 1, then true colours) and values 0, 1, ...
  static QvSmartPtr<QvDbHatch> gradientHatch(const char16_t* name, int colorCount = 2) {
    QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
    QvArray<QvCmColor> colors;
    QvArray<double> values;
    for (int i = 0; i < colorCount; ++i) {
      QvCmColor color;
      // Mixing an indexed colour with true colours makes the round trip prove both kinds.
      if (i == 0)
        color.setColorIndex(1);
      else
        color.setRGB(std::uint8_t(10 * i), 20, 30);
      colors.append(color);
      values.append(double(i));
    }
    hatch->assignGradient(name, colors, values);
    // Angle, shift and tint all differ, so two fields swapped in writing or reading would show up.
    hatch->assignPatternAngle(0.75);
    hatch->assignGradientShift(0.25);
    hatch->assignGradientTint(0.5);
    hatch->assignGradientOneColor(false);
    return hatch;
  }

  // A solid hatch of colour 5 in the database whose round-trip xrecord holds items.
  QvSmartPtr<QvDbHatch> hatchWithItems(const QvResBuf* items) {
    QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
    // Starting as a solid fill of colour 5 means that a gradient seen later can only come from the
    // xrecord, and that an ignored one leaves something to recognise.
    hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    hatch->assignColorIndex(5);
    database_->addObject(hatch.get());
    QvDbXrecordPtr xrecord(hatch->openOrCreateXrecord(u"ACAD_XREC_ROUNDTRIP", -1));
    // Callers pass a temporary list that lives just until the call of hatchWithItems ends, so
    // items must not be used after that.
    xrecord->assignData(items);
    return hatch;
  }

  QvSmartPtr<RecordingServices> services_;
  QvDbDatabasePtr database_;
};

// A short name fits in one chunk of n + 117 bytes; a long one moves the name part into a
// second chunk; more than two colours are counted but two records written.
TEST_F(HatchRoundTripTest, ChunksHoldTheNameAloneOrInASecondChunk) {
  struct Case {
    const char16_t* name;
    int colors;
    std::vector<std::uint32_t> sizes;
    // The first two integers of each chunk: a length, then the form, which is 2 for a chunk
    // holding everything, 3 for the first of two and 4 for the second. With form 3 the length is
    // not the chunk's size: 88 is stated for 112 bytes.
    std::vector<std::pair<std::int32_t, std::int32_t>> heads;
    // The name with its terminating zero, hence the explicit counts below: 7 for the six letters
    // of LINEAR.
    std::string nameTail;
  };
  // The single form has 112 bytes before the name's length, 4 for that length, then the name and
  // its zero: LINEAR gives 112 + 4 + 7 = 123. HEMISPHERICAL's second chunk is 8 bytes of head, 4
  // of length and 14 of name, 26 in all. CYLINDER has three colours and still takes 8 + 117 = 125,
  // so the third adds no bytes.
  const Case cases[] = {
      {u"LINEAR", 2, {123}, {{123, 2}}, std::string("LINEAR", 7)},
      {u"HEMISPHERICAL", 2, {112, 26}, {{88, 3}, {26, 4}}, std::string("HEMISPHERICAL", 14)},
      {u"CYLINDER", 3, {125}, {{125, 2}}, std::string("CYLINDER", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qvText(c.name).size());
    QvSmartPtr<QvDbHatch> hatch = gradientHatch(c.name, c.colors);
    const QvArray<QvBinaryData> chunks = qvGradientRoundTripChunks(*hatch->hatchImpl(), kQvCodePageAnsi1252);
    ASSERT_EQ(chunks.length(), c.sizes.size());
    for (std::uint32_t i = 0; i < chunks.length(); ++i) {
      EXPECT_EQ(chunks[i].length(), c.sizes[i]);
      EXPECT_EQ(int32At(chunks[i], 0), c.heads[i].first);
      EXPECT_EQ(int32At(chunks[i], 4), c.heads[i].second);
    }
    EXPECT_EQ(int32At(chunks[0], 44), c.colors) << "the colour count";
    const QvBinaryData& last = chunks[chunks.length() - 1];
    // The name's length stands right before the name and counts the zero: for LINEAR it is at 123
    // - 7 - 4 = 112 and holds 7.
    EXPECT_EQ(int32At(last, last.length() - std::uint32_t(c.nameTail.size()) - 4), std::int32_t(c.nameTail.size()));
    EXPECT_EQ(tailOf(last, std::uint32_t(c.nameTail.size())), c.nameTail);

    QvSmartPtr<QvDbHatch> back = hatchWithItems(itemsOf(chunks).get());
    back->hatchImpl()->restoreRoundTripData(back.get());
    EXPECT_TRUE(back->isGradient());
    EXPECT_EQ(qvText(back->gradientName()), qvText(c.name));
    EXPECT_DOUBLE_EQ(back->patternAngle(), 0.75);
    EXPECT_DOUBLE_EQ(back->gradientShift(), 0.25);
    EXPECT_DOUBLE_EQ(back->gradientTint(), 0.5);
    EXPECT_FALSE(back->gradientOneColor());
    // Two come back even for CYLINDER, whose count says 3, since only two records were written.
    ASSERT_EQ(back->gradientColors().length(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(back->gradientColors()[i].entityColor(), hatch->gradientColors()[i].entityColor());
      EXPECT_DOUBLE_EQ(back->gradientValues()[i], double(i));
    }
    EXPECT_TRUE(back->extensionDictionary().isNull()) << "the xrecord and the emptied dictionary are gone";
  }
  EXPECT_TRUE(services_->warnings.empty());
}

// Chunks damaged one way each: the hatch stays a solid fill of its colour, the xrecord stays,
// and one warning names the bad items.
TEST_F(HatchRoundTripTest, ChunksWhoseLengthsDisagreeAreIgnoredWithAWarning) {
  using Damage = std::function<void(QvArray<QvBinaryData>&)>;
  // Each damage starts from LINEAR's single chunk of 123 bytes: the stated length is at 0, the
  // form at 4 and the name's length at 112. Where the chunk's size changes, the stated length is
  // changed with it, so that the refusal has to come from the inner check the case is about.
  const std::pair<const char*, Damage> cases[] = {
      {"length one short", [](QvArray<QvBinaryData>& c) { setInt32At(c.at(0), 0, 122); }},
      {"unknown form", [](QvArray<QvBinaryData>& c) { setInt32At(c.at(0), 4, 5); }},
      {"name length past the end", [](QvArray<QvBinaryData>& c) { setInt32At(c.at(0), 112, 100); }},
      {"name length short of the end",
       [](QvArray<QvBinaryData>& c) {
         c.at(0).append(0);
         // 124 now agrees with the size, but the name still ends at 112 + 4 + 7 = 123, leaving one
         // byte over.
         setInt32At(c.at(0), 0, 124);
       }},
      {"cut in the colour records",
       [](QvArray<QvBinaryData>& c) {
         c.at(0).resize(60);
         // The lengths agree at 60 while the count at 44 still promises two colours.
         setInt32At(c.at(0), 0, 60);
       }},
      {"colour name past the end",
       [](QvArray<QvBinaryData>& c) {
         setInt32At(c.at(0), 68, 1);
         setInt32At(c.at(0), 72, 1000);
       }},
      {"negative colour name length",
       [](QvArray<QvBinaryData>& c) {
         setInt32At(c.at(0), 68, 1);
         // A check for running past the end alone would let -4 through, so the sign needs its own
         // case.
         setInt32At(c.at(0), 72, -4);
       }},
      {"split form without its second chunk", [](QvArray<QvBinaryData>& c) { setInt32At(c.at(0), 4, 3); }},
  };
  const QvSmartPtr<QvDbHatch> source = gradientHatch(u"LINEAR");
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    // The services are shared by all cases, so earlier warnings must go before exactly one is
    // expected.
    services_->warnings.clear();
    // Chunks are made afresh for each case, so that no damage carries over to the next.
    QvArray<QvBinaryData> chunks = qvGradientRoundTripChunks(*source->hatchImpl(), kQvCodePageAnsi1252);
    damage(chunks);
    QvSmartPtr<QvDbHatch> hatch = hatchWithItems(itemsOf(chunks).get());
    hatch->hatchImpl()->restoreRoundTripData(hatch.get());
    EXPECT_FALSE(hatch->isGradient());
    EXPECT_TRUE(hatch->isSolidFill());
    EXPECT_EQ(hatch->colorIndex(), 5);
    EXPECT_FALSE(hatch->xrecordInExtensionDictionary(u"ACAD_XREC_ROUNDTRIP", false).isNull());
    ASSERT_EQ(services_->warnings.size(), 1u);
    EXPECT_NE(services_->warnings[0].find(u"Invalid ResBuf"), std::u16string::npos);
  }
  // The long form's second chunk with a length that disagrees.
  services_->warnings.clear();
  QvArray<QvBinaryData> split = qvGradientRoundTripChunks(*gradientHatch(u"HEMISPHERICAL")->hatchImpl(), kQvCodePageAnsi1252);
  // The second chunk has 26 bytes and now claims 30. The first is intact, so this proves that
  // nothing of it is applied to the hatch when the second is refused.
  setInt32At(split.at(1), 0, 30);
  QvSmartPtr<QvDbHatch> hatch = hatchWithItems(itemsOf(split).get());
  hatch->hatchImpl()->restoreRoundTripData(hatch.get());
  EXPECT_FALSE(hatch->isGradient());
  EXPECT_EQ(services_->warnings.size(), 1u);
}
