#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kit/db/core/ids/stub.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/db/dwg/dwg_text_trailer.h"
#include "kit/db/dwg/tests/dwg_test_support.h"

namespace {

const QvDwgFileFacts kR2000{23, 0, kQvCodePageAnsi1252};
const QvDwgFileFacts kR2007{27, 0, kQvCodePageAnsi1252};
const QvDwgFileFacts kR2010{29, 0, kQvCodePageAnsi1252};

// A small object record: type 17, its own handle, a text, a real and the given references.
struct Record {
  QvArray<std::uint8_t> data, handles, texts;
};

void writeFields(QvDwgFileSplitStream& s, int references) {
  s.writeHandle(0x2F);
  s.writeString(QvString(u"Layer 1"));
  s.writeDouble(2.5);
  for (int i = 0; i < references; ++i)
    s.writeReferenceHandle(QvDbReferenceType(i % 4), 0x100 + std::uint64_t(i));
}

void readFields(QvDwgFileSplitStream& s, int references) {
  EXPECT_EQ(s.readHandle(), 0x2Fu);
  s.setCurrentHandle(0x2F);
  EXPECT_EQ(qvDwgTestText(s.readString()), "Layer 1");
  EXPECT_EQ(s.readDouble(), 2.5);
  for (int i = 0; i < references; ++i) {
    QvDbReferenceType kind = kQvSoftPointerRef;
    EXPECT_EQ(s.readReferenceHandle(&kind), 0x100 + std::uint64_t(i));
    EXPECT_EQ(kind, QvDbReferenceType(i % 4));
  }
}

TEST(DwgSplitStream, R2000RecordsKeepDataAndHandlesApart) {
  for (int references : {0, 5}) {
    SCOPED_TRACE(references);
    Record r;
    QvDwgFileSplitStream w;
    w.attachBuffersFor(&r.data, &r.handles, kR2000);
    w.writeObjectType(17);
    w.reserveSizeField();
    writeFields(w, references);
    const std::uint32_t dataBits = w.position();
    w.finishBuffer();
    EXPECT_EQ(w.dataSize(), dataBits);
    // Without references the record is its data part alone.
    const std::uint32_t handleBytes = references == 0 ? 0 : 5 * 3;
    EXPECT_EQ(r.data.length(), (dataBits + 8 * handleBytes + 7) / 8);

    QvDwgFileSplitStream s;
    s.initFor(&r.data, kR2000);
    EXPECT_EQ(s.dwgVersion(), 23);
    EXPECT_EQ(s.filerKind(), kQvFileFiler);
    EXPECT_EQ(s.readObjectType(), 17);
    s.beginObject();
    EXPECT_EQ(s.endMark(), dataBits);
    readFields(s, references);
    EXPECT_TRUE(s.atEnd());
    const QvDwgStreamPositions p = s.positions();
    EXPECT_EQ(p.handles, dataBits + 8 * handleBytes);
    EXPECT_EQ(p.text, -1);
  }
}

TEST(DwgSplitStream, HandleCodesResolveAgainstTheCurrentObject) {
  const struct {
    std::vector<std::uint8_t> field;
    std::uint64_t current;
    std::uint64_t handle;
    QvDbReferenceType kind;
  } cases[] = {
      {{0x21, 0x05}, 0x2F, 0x05, kQvSoftOwnerRef},
      {{0x31, 0x05}, 0x2F, 0x05, kQvHardOwnerRef},
      {{0x41, 0x05}, 0x2F, 0x05, kQvSoftPointerRef},
      {{0x51, 0x05}, 0x2F, 0x05, kQvHardPointerRef},
      {{0x60}, 0x2F, 0x30, kQvSoftPointerRef},
      {{0x80}, 0x2F, 0x2E, kQvSoftPointerRef},
      {{0xA1, 0x10}, 0x2F, 0x3F, kQvSoftPointerRef},
      {{0xC1, 0x03}, 0x2F, 0x2C, kQvSoftPointerRef},
      {{0x60}, 0, 1, kQvSoftPointerRef},  // no current object: relative to 0
      {{0x80}, 0, ~std::uint64_t(0), kQvSoftPointerRef},
  };
  for (const auto& c : cases) {
    QvArray<std::uint8_t> bytes = qvDwgTestBits("", c.field);
    QvDwgFileSplitStream s;
    s.initFor(&bytes, kR2000);
    s.setCurrentHandle(c.current);
    QvDbReferenceType kind = kQvHardOwnerRef;
    EXPECT_EQ(s.readReferenceHandle(&kind), c.handle) << qvDwgTestHex(bytes);
    EXPECT_EQ(kind, c.kind);
  }
  for (std::uint8_t bad : {0x00, 0x10, 0x70, 0x90, 0xB0, 0xD0, 0xE0, 0xF0}) {
    QvArray<std::uint8_t> bytes = qvDwgTestBits("", {bad});
    QvDwgFileSplitStream s;
    s.initFor(&bytes, kR2000);
    EXPECT_EQ(qvDwgTestCode([&] { s.readReferenceHandle(); }), 169u) << int(bad);
  }
}

TEST(DwgSplitStream, WritersPickCodesByKind) {
  // Stubs stand for objects; one without an object counts as erased.
  QvDbStub owned(nullptr, 0x12), pointed(nullptr, 0x1234);
  Record r;
  QvDwgFileSplitStream w;
  w.attachBufferFor(&r.data, kR2000);  // handles inline
  w.writeReferenceHandle(kQvSoftOwnerRef, 0x12);
  w.writeHardOwner(QvDbObjectId());
  w.writeHardOwner(QvDbObjectId(&owned));      // erased: handle 0
  w.writeHardPointer(QvDbObjectId(&pointed));  // pointers keep the handle
  w.writeSoftPointer(QvDbObjectId());
  w.writeRelativeReference(0x2F, 0x1000);
  w.finishBuffer();
  EXPECT_EQ(qvDwgTestHex(r.data), "21 12 30 30 52 12 34 40 A2 0F D1");

  // Extended data keep their handles in the data part while the split is off: the byte written
  // after the split is on again follows the first handle, and the second handle the data part.
  Record s;
  QvDwgFileSplitStream split;
  split.attachBuffersFor(&s.data, &s.handles, kR2000);
  split.setSplit(false);
  split.writeReferenceHandle(kQvSoftPointerRef, 7);
  split.setSplit(true);
  split.writeReferenceHandle(kQvSoftPointerRef, 8);
  split.writeUInt8(0xAA);
  split.finishBuffer();
  EXPECT_EQ(qvDwgTestHex(s.data), "41 07 AA 41 08");
}

TEST(DwgSplitStream, DamagedSizesLeaveTheMarksOrFail) {
  // A data size beyond the record leaves the data part its full length.
  QvArray<std::uint8_t> bytes = qvDwgTestBits("", {0xFF, 0xFF, 0, 0, 0x41, 0x05});
  QvDwgFileSplitStream s;
  s.initFor(&bytes, kR2000);
  s.beginObject();
  EXPECT_EQ(s.endMark(), 48u);
  EXPECT_EQ(qvDwgTestCode([&] { s.readReferenceHandle(); }), 83u);

  // A 2007 text count running before the data part's fields fails before any mark moves.
  for (std::uint16_t count : {std::uint16_t(40), std::uint16_t(0x8000 | 3)}) {
    QvArray<std::uint8_t> data;
    QvDwgStream w;
    w.attachBuffer(&data);
    w.writeRawLong(32 + 24 + 17 + (count & 0x8000 ? 16 : 0));
    w.writeBits(0, 24);
    if (count & 0x8000) w.writeRawShort(0x7FFF);
    w.writeRawShort(std::int16_t(count));
    w.writeBoolean(true);
    w.finishBuffer();
    QvDwgR21FileSplitStream r;
    r.initFor(&data, kR2007);
    EXPECT_EQ(qvDwgTestCode([&] { r.beginObject(); }), 83u);
    EXPECT_EQ(r.endMark(), data.length() * 8);
  }
}

// The 2007 trailer: one 0 bit without texts; the text bits, their count and a 1 bit with them.
TEST(DwgSplitStream, TextTrailerSizesTheTextStream) {
  const struct {
    std::uint32_t textBits;
    const char* trailer;  // the raw shorts and the flag after the text bits, as hex of shorts
    std::uint32_t trailerBits;
  } cases[] = {{0, "", 1}, {100, "0064", 17}, {40000, "0001 9C40", 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.textBits);
    QvDwgBitArray data;
    data.bytes = qvDwgTestBits("101", {});
    data.bitCount = 3;
    QvDwgBitArray text;
    text.bytes.resize((c.textBits + 7) / 8, 0xA5);
    if (c.textBits % 8) text.bytes.at(c.textBits / 8) &= 0xF0;
    text.bitCount = c.textBits;
    const QvDwgBitArray joined = qvAppendStringStreamCopy(data, text);
    EXPECT_EQ(joined.bitCount, 3 + c.textBits + c.trailerBits);

    QvDwgStream in;
    in.attachBits(&joined);
    in.seek(3 + c.textBits, 0);
    std::string shorts;
    for (std::uint32_t k = 1; k < c.trailerBits; k += 16) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%s%04X", shorts.empty() ? "" : " ",
                    unsigned(std::uint16_t(in.readRawShort())));
      shorts += hex;
    }
    EXPECT_EQ(shorts, c.trailer);
    EXPECT_EQ(in.readBoolean(), c.textBits != 0);

    QvDwgBitArray back = joined, textBack;
    qvSplitStringStream(back, textBack);
    EXPECT_EQ(back.bitCount, 3u);
    EXPECT_EQ(qvDwgTestHex(back.bytes), "A0");
    EXPECT_EQ(textBack.bitCount, c.textBits);
    EXPECT_EQ(qvDwgTestHex(textBack.bytes), qvDwgTestHex(text.bytes));
  }
}

TEST(DwgSplitStream, R2007AndR2010RecordsCarryTheirTexts) {
  for (bool r2010 : {false, true}) {
    for (int references : {0, 3}) {
      SCOPED_TRACE(std::to_string(r2010) + " " + std::to_string(references));
      Record r;
      QvDwgR21FileSplitStream r21;
      QvDwgR24FileSplitStream r24;
      QvDwgR21FileSplitStream& w = r2010 ? r24 : r21;
      const QvDwgFileFacts& facts = r2010 ? kR2010 : kR2007;
      w.attachBuffersFor(&r.data, &r.handles, &r.texts, facts);
      w.writeObjectType(r2010 ? 1000 : 17);
      if (!r2010) w.reserveSizeField();
      writeFields(w, references);
      w.writeString(QvString(u"\u00e9"));
      w.writeBoolean(true);
      w.finishBuffer();

      QvDwgR21FileSplitStream s21;
      QvDwgR24FileSplitStream s24;
      QvDwgR21FileSplitStream& s = r2010 ? s24 : s21;
      s.initFor(&r.data, facts);
      if (r2010) s24.setDataSizeBits(w.dataSize());
      if (r2010) s.beginObject();  // before anything is read
      EXPECT_EQ(s.readObjectType(), r2010 ? 1000 : 17);
      if (!r2010) s.beginObject();  // where the data size stands
      readFields(s, references);
      EXPECT_EQ(std::u16string(s.readString().c_str()), u"\u00e9");
      EXPECT_TRUE(s.readBoolean());
      EXPECT_TRUE(s.atEnd());
      EXPECT_EQ(qvDwgTestCode([&] { s.readBoolean(); }), 83u);
    }
  }
}

// One stream of each kind writes records one after the other, bound afresh to recycled
// arrays for each, as a record writer does: every record is what a fresh stream writes into
// fresh arrays (records with and without references and texts, a long one that grows the
// arrays, one whose size field is written last).
TEST(DwgSplitStream, AStreamWritingRecordAfterRecordWritesEachAsAFreshOne) {
  const std::function<void(QvDwgFileSplitStream&, const QvDwgFileFacts&)> records[] = {
      [](QvDwgFileSplitStream& s, const QvDwgFileFacts& f) {
        s.writeObjectType(17);
        if (f.version < 29) s.reserveSizeField();
        writeFields(s, 5);
      },
      [](QvDwgFileSplitStream& s, const QvDwgFileFacts&) {
        s.writeObjectType(18);
        writeFields(s, 0);
      },
      [](QvDwgFileSplitStream& s, const QvDwgFileFacts& f) {
        s.writeObjectType(500);
        if (f.version < 29) s.reserveSizeField();
        for (int i = 0; i < 700; ++i) s.writeDouble(i * 0.75);
        writeFields(s, 9);
      },
      [](QvDwgFileSplitStream& s, const QvDwgFileFacts& f) {
        s.writeObjectType(17);
        if (f.version < 29) s.reserveSizeField();
        s.setCurrentHandle(0x40);
        s.writeRelativeReference(0x40, 0x41);
        s.writeBoolean(true);
      },
  };
  const auto write = [](QvDwgFileSplitStream& s, Record& r, const QvDwgFileFacts& f) {
    if (f.version >= 27) {
      static_cast<QvDwgR21FileSplitStream&>(s).attachBuffersFor(&r.data, &r.handles, &r.texts, f);
    } else {
      s.attachBuffersFor(&r.data, &r.handles, f);
    }
  };
  for (const QvDwgFileFacts* facts : {&kR2000, &kR2007, &kR2010}) {
    QvDwgFileSplitStream plain;
    QvDwgR21FileSplitStream wide;
    QvDwgR24FileSplitStream framed;
    QvDwgFileSplitStream& kept = facts->version >= 29 ? framed : facts->version >= 27 ? wide : plain;
    Record recycled;
    for (int round = 0; round < 2; ++round) {
      for (std::size_t k = 0; k < std::size(records); ++k) {
        SCOPED_TRACE("version " + std::to_string(facts->version) + ", record " + std::to_string(k));
        for (QvArray<std::uint8_t>* bytes : {&recycled.data, &recycled.handles, &recycled.texts})
          QvDwgStream::recycleBuffer(*bytes);
        write(kept, recycled, *facts);
        records[k](kept, *facts);
        kept.finishBuffer();

        Record fresh;
        QvDwgFileSplitStream plainOnce;
        QvDwgR21FileSplitStream wideOnce;
        QvDwgR24FileSplitStream framedOnce;
        QvDwgFileSplitStream& once = facts->version >= 29 ? framedOnce : facts->version >= 27 ? wideOnce : plainOnce;
        write(once, fresh, *facts);
        records[k](once, *facts);
        once.finishBuffer();
        EXPECT_EQ(qvDwgTestHex(recycled.data), qvDwgTestHex(fresh.data));
        EXPECT_EQ(kept.dataSize(), once.dataSize());
      }
    }
  }
}

// One R2000 stream writes records one after the other into two arrays it keeps bound from one
// record to the next: each record is what a fresh stream writes into fresh arrays, after any
// record before it (one with a size field and references, a long one that grows the arrays,
// one that rewrites its data and handles after seeking back, one that lowers its end mark, an
// empty one, one of single bits), and the record's bytes are the data array's first ones.
TEST(DwgSplitStream, AStreamKeepingItsArraysWritesEachRecordAsAFreshOne) {
  const std::function<void(QvDwgFileSplitStream&)> records[] = {
      [](QvDwgFileSplitStream& s) {
        s.writeObjectType(17);
        s.reserveSizeField();
        writeFields(s, 5);
      },
      [](QvDwgFileSplitStream& s) {
        s.writeObjectType(500);
        s.reserveSizeField();
        for (int i = 0; i < 700; ++i) s.writeDouble(i * 0.75);
        writeFields(s, 9);
      },
      [](QvDwgFileSplitStream& s) {
        s.writeObjectType(18);
        writeFields(s, 3);
        const QvDwgStreamPositions back = s.positions();
        writeFields(s, 4);
        s.setPositions(back);
        s.writeBoolean(true);
      },
      [](QvDwgFileSplitStream& s) {
        s.writeObjectType(19);
        writeFields(s, 2);
        s.setEndMark(s.endMark() - 40);
        s.seek(0, 2);
        s.writeBits(3, 2);
      },
      [](QvDwgFileSplitStream&) {},
      // Bits written one by one keep the rest of the byte they are written into, which the
      // value after them takes as it stands.
      [](QvDwgFileSplitStream& s) {
        for (const int run : {130, 160}) {
          for (int i = 0; i < run; ++i) s.writeBoolean(i % 3 == 0);
          s.writeBits(5, 3);
        }
      },
  };
  QvDwgFileSplitStream kept;
  Record recycled;
  const auto writeAndCompare = [&](std::size_t k) {
    kept.beginRecord(&recycled.data, &recycled.handles, kR2000);
    records[k](kept);
    const std::span<const std::uint8_t> bytes = kept.finishRecord();
    Record fresh;
    QvDwgFileSplitStream once;
    once.attachBuffersFor(&fresh.data, &fresh.handles, kR2000);
    records[k](once);
    once.finishBuffer();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
              std::vector<std::uint8_t>(fresh.data.begin(), fresh.data.end()));
    EXPECT_EQ(bytes.data(), recycled.data.begin());
    EXPECT_EQ(kept.dataSize(), once.dataSize());
  };
  for (std::size_t before = 0; before < std::size(records); ++before) {
    for (std::size_t now = 0; now < std::size(records); ++now) {
      SCOPED_TRACE("record " + std::to_string(now) + " after record " + std::to_string(before));
      writeAndCompare(before);
      writeAndCompare(now);
    }
  }
}

// A reading stream bound again to a record reads it as a stream made for it does, whatever
// its earlier use left: the split turned off, a current handle, a data size, positions moved.
// The record's references are read before any current handle is set, so the relative code
// counts from 0 as on a new stream.
TEST(DwgSplitStream, AStreamBoundAgainReadsAsANewOne) {
  const auto transcript = [](QvDwgFileSplitStream& s, const Record& r, const QvDwgFileFacts& f,
                             std::uint32_t dataBits) {
    std::string out;
    s.initFor(&r.data, f);
    out += "size " + std::to_string(s.dataSize());
    const QvResultCode code = qvDwgTestCode([&] {
      if (f.version >= 29) static_cast<QvDwgR24FileSplitStream&>(s).setDataSizeBits(dataBits);
      if (f.version >= 29) s.beginObject();
      out += " type " + std::to_string(s.readObjectType());
      if (f.version < 29) s.beginObject();
      out += " end " + std::to_string(s.endMark()) + " size " + std::to_string(s.dataSize());
      out += " handle " + std::to_string(s.readHandle());
      out += " " + qvDwgTestText(s.readString());
      for (int i = 0; i < 2; ++i) out += " ref " + std::to_string(s.readReferenceHandle());
      const QvDwgStreamPositions p = s.positions();
      out += " at " + std::to_string(p.data) + " " + std::to_string(p.text) + " " + std::to_string(p.handles);
    });
    return out + " code " + std::to_string(code);
  };
  for (const QvDwgFileFacts* facts : {&kR2000, &kR2007, &kR2010}) {
    SCOPED_TRACE(facts->version);
    Record r;
    QvDwgFileSplitStream plainWriter;
    QvDwgR21FileSplitStream wideWriter;
    QvDwgR24FileSplitStream framedWriter;
    if (facts->version >= 27) {
      QvDwgR21FileSplitStream& w = facts->version >= 29 ? framedWriter : wideWriter;
      w.attachBuffersFor(&r.data, &r.handles, &r.texts, *facts);
    } else {
      plainWriter.attachBuffersFor(&r.data, &r.handles, *facts);
    }
    QvDwgFileSplitStream& w = facts->version >= 29 ? framedWriter : facts->version >= 27 ? wideWriter : plainWriter;
    w.writeObjectType(17);
    if (facts->version < 29) w.reserveSizeField();
    w.writeHandle(0x2F);
    w.writeString(QvString(u"Layer 1"));
    w.writeRelativeReference(0x2F, 0x30);
    w.writeReferenceHandle(kQvHardPointerRef, 0x105);
    w.finishBuffer();

    QvDwgFileSplitStream plain, plainUsed;
    QvDwgR21FileSplitStream wide, wideUsed;
    QvDwgR24FileSplitStream framed, framedUsed;
    QvDwgFileSplitStream& fresh = facts->version >= 29 ? framed : facts->version >= 27 ? wide : plain;
    QvDwgFileSplitStream& used = facts->version >= 29 ? framedUsed : facts->version >= 27 ? wideUsed : plainUsed;
    const std::string expected = transcript(fresh, r, *facts, w.dataSize());
    EXPECT_NE(expected.find(" ref 1 ref 261 "), std::string::npos) << expected;

    used.initFor(&r.data, *facts);
    if (facts->version >= 29) framedUsed.setDataSizeBits(w.dataSize() - 8);
    used.setCurrentHandle(0x2F);
    qvDwgTestCode([&] {
      used.beginObject();
      used.readReferenceHandle();
    });
    used.setSplit(false);
    used.seek(5, 0);
    EXPECT_EQ(transcript(used, r, *facts, w.dataSize()), expected);
  }
}

TEST(DwgSplitStream, R2010ObjectTypesHaveTheirOwnCoding) {
  const struct {
    int type;
    const char* hex;
  } cases[] = {{17, "04 40"}, {500, "41 00"}, {751, "7F C0"}, {1000, "BA 00 C0"}};
  for (const auto& c : cases) {
    QvArray<std::uint8_t> bytes;
    QvDwgR24FileSplitStream w;
    w.attachBufferFor(&bytes, kR2010);
    w.writeObjectType(c.type);
    w.finishBuffer();
    EXPECT_EQ(qvDwgTestHex(bytes), c.hex) << c.type;
    QvDwgR24FileSplitStream r;
    r.initFor(&bytes, kR2010);
    EXPECT_EQ(r.readObjectType(), c.type);
  }
}

}  // namespace
