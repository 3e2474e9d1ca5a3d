#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <type_traits>
#include <typeinfo>

#include "kit/db/dwg/dwg_head_handle.h"
#include "kit/db/dwg/dwg_record_streams.h"
#include "kit/db/dwg/tests/dwg_test_support.h"

namespace {

QvDwgFileFacts factsOf(int version) { return {version, 0, kQvCodePageAnsi1252}; }

// The handle the record's streams read from a head as the loader reads one (type, data part,
// handle); none where the read fails.
std::optional<std::uint64_t> streamHandle(const QvArray<std::uint8_t>& head, int version, std::uint32_t dataBits) {
  QvDwgRecordStreams streams;
  try {
    QvDwgFileSplitStream& in = streams.open(head, factsOf(version), dataBits);
    in.readObjectType();
    if (version >= kQvDwgVersionCompact) in.beginObject();
    return in.readHandle();
  } catch (const QvError&) {
    return std::nullopt;
  }
}

// A head of 16 bytes: the type in the version's form, the data part's bit size (2000 to 2007),
// the handle code field, zeros after.
QvArray<std::uint8_t> headOf(int version, int type, std::uint32_t end, std::uint8_t code, std::uint64_t handle) {
  QvArray<std::uint8_t> bytes;
  QvDwgStream s;
  s.attachBuffer(&bytes);
  if (version < kQvDwgVersionR2010Early)
    s.writeInt16(std::int16_t(type));
  else if (type < 256)
    s.writeBits(std::uint64_t(type), 10);
  else
    s.writeBits(std::uint64_t(2) << 16 | __builtin_bswap16(std::uint16_t(type)), 18);
  if (version >= kQvDwgVersionCompact && version < kQvDwgVersionR2010Early) s.writeRawLong(std::int32_t(end));
  // The bytes of the handle, highest first (at most eight: a longer count is left unfilled).
  const unsigned count = std::min(code & 0x0Fu, 8u);
  s.writeRawByte(code);
  for (unsigned i = count; i-- > 0;) s.writeRawByte(std::uint8_t(handle >> (8 * i)));
  s.seek(8 * kQvDwgHeadHandleBytes, 0);
  s.finishBuffer();
  bytes.resize(kQvDwgHeadHandleBytes);
  return bytes;
}

TEST(DwgHeadHandle, PlainHeadsGiveTheHandleTheStreamsRead) {
  const struct {
    int version, type;
    std::uint32_t end;  // the bit size field (2000 to 2007), else the data part given
    std::uint8_t code;
    std::uint64_t handle;
    std::optional<std::uint64_t> answer;
  } cases[] = {
      {21, 0x13, 0, 0x01, 0x2F, 0x2F},
      {22, 17, 0x400, 0x02, 0x1234, 0x1234},
      {23, 17, 0x400, 0x02, 0x1234, 0x1234},
      {25, 500, 200, 0x03, 0xABCDEF, 0xABCDEF},
      {27, 0x30, 129, 0x08, 0x0102030405060708, 0x0102030405060708},
      {27, 0x1F3, 129, 0x00, 0, 0},
      {29, 0x30, 1000, 0x01, 0x55, 0x55},
      {29, 0x1234, 129, 0x04, 0x89ABCDEF, 0x89ABCDEF},
      // A data part ending inside the head bounds the read: no answer.
      {23, 17, 128, 0x01, 0x2F, std::nullopt},
      {27, 17, 64, 0x01, 0x2F, std::nullopt},
      {29, 0x30, 128, 0x01, 0x55, std::nullopt},
      // More than eight handle bytes.
      {25, 17, 0x400, 0x09, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const QvArray<std::uint8_t> head = headOf(c.version, c.type, c.end, c.code, c.handle);
    SCOPED_TRACE(qvDwgTestHex(head));
    EXPECT_EQ(qvDwgHeadHandle(head.begin(), c.version, c.end), c.answer) << c.version;
    if (c.answer) {
      EXPECT_EQ(streamHandle(head, c.version, c.end), c.answer);
    }
  }
}

TEST(DwgHeadHandle, EveryAnswerIsWhatTheStreamsRead) {
  std::mt19937 random(20270102);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int version : {21, 22, 25, 27, 29}) {
    for (std::uint32_t dataBits : {64u, 128u, 129u, 4000u}) {
      for (int i = 0; i < 500; ++i) {
        QvArray<std::uint8_t> head;
        for (std::uint32_t k = 0; k < kQvDwgHeadHandleBytes; ++k) head.append(std::uint8_t(byte(random)));
        const std::optional<std::uint64_t> answer = qvDwgHeadHandle(head.begin(), version, dataBits);
        if (answer) {
          EXPECT_EQ(streamHandle(head, version, dataBits), answer) << version << " " << qvDwgTestHex(head);
        }
      }
    }
  }
}

// openAs hands the stream of each version's record form on as that form's own type (the
// type its calls are made of without a virtual call), the stream open answers, bound to the
// record and reading its head as open's does.
TEST(DwgRecordStreams, EachFormIsHandedOnAsItsOwnType) {
  const struct {
    int version;
    const std::type_info& form;
  } cases[] = {
      {kQvDwgVersionR13, typeid(QvDwgFileSplitStream)},      {kQvDwgVersionR2000, typeid(QvDwgFileSplitStream)},
      {kQvDwgVersionR2004, typeid(QvDwgFileSplitStream)},    {kQvDwgVersionR2007, typeid(QvDwgR21FileSplitStream)},
      {kQvDwgVersionR2010, typeid(QvDwgR24FileSplitStream)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const QvArray<std::uint8_t> head = headOf(c.version, 0x30, 1000, 0x02, 0x1234);
    QvDwgRecordStreams streams;
    struct Handed {
      const std::type_info* given;
      const std::type_info* actual;
      const QvDwgFileSplitStream* stream;
      std::uint64_t handle;
    };
    const Handed handed = streams.openAs(head.begin(), head.length(), factsOf(c.version), 1000, [&](auto& in) {
      using Form = std::remove_reference_t<decltype(in)>;
      in.Form::readObjectType();
      if (c.version >= kQvDwgVersionCompact) in.Form::beginObject();
      const QvDwgFileSplitStream& base = in;
      return Handed{&typeid(Form), &typeid(base), &in, in.readHandle()};
    });
    EXPECT_EQ(*handed.given, c.form);
    EXPECT_EQ(*handed.actual, c.form);
    EXPECT_EQ(handed.handle, 0x1234u);
    EXPECT_EQ(handed.stream, &streams.open(head, factsOf(c.version), 1000));
  }
}

}  // namespace
