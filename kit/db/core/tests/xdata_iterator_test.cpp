#include "kit/db/core/xdata/xdata_iterator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <tuple>

#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Bytes = QvXDataIterator::Bytes;

class XDataIterator : public KitWithFilingClasses {};

// The value bytes one item takes (the code byte left out).
Bytes xdataIterValueBytes(const Bytes& item) { return Bytes(item.begin() + 1, item.end()); }

TEST_F(XDataIterator, ItemsTakeTheBytesOfTheirForm) {
  struct Case {
    const char* what;
    QvXDataForm form;
    int code;
    QvString text;
    std::size_t valueBytes;
  };
  const Case cases[] = {
      {"narrow text", QvXDataForm::kNarrow, 1000, u"abc", 6},
      {"wide text", QvXDataForm::kWide, 1000, u"abc", 8},
      {"R12 text", QvXDataForm::kR12, 1000, u"abc", 4},
      {"closing brace", QvXDataForm::kWide, 1002, u"}", 1},
      {"empty narrow text", QvXDataForm::kNarrow, 1000, u"", 3},
      {"empty wide text", QvXDataForm::kWide, 1000, u"", 2},
      {"empty R12 text", QvXDataForm::kR12, 1000, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes;
    QvXDataIterator it(bytes, c.form);
    it.setString(c.code, c.text);
    EXPECT_EQ(bytes.size() - 1, c.valueBytes);
    EXPECT_EQ(it.valueSize(), c.valueBytes);
    EXPECT_EQ(qvText(it.getString()), qvText(c.text));
  }
}

TEST_F(XDataIterator, ExactBytesOfTextsBracesAndHandles) {
  Bytes bytes;
  QvXDataIterator it(bytes, QvXDataForm::kNarrow);
  it.setString(1000, u"abc");
  const Bytes narrow = xdataIterValueBytes(bytes);
  EXPECT_EQ(Bytes(narrow.begin(), narrow.begin() + 2), (Bytes{3, 0}));
  EXPECT_EQ(Bytes(narrow.begin() + 3, narrow.end()), (Bytes{'a', 'b', 'c'}));

  Bytes wide;
  QvXDataIterator(wide, QvXDataForm::kWide).setString(1000, u"abc");
  EXPECT_EQ(xdataIterValueBytes(wide), (Bytes{3, 0, 'a', 0, 'b', 0, 'c', 0}));

  Bytes r12;
  QvXDataIterator(r12, QvXDataForm::kR12).setString(1000, u"abc");
  EXPECT_EQ(r12, (Bytes{0, 3, 'a', 'b', 'c'}));  // 5 bytes with the code

  Bytes brace;
  QvXDataIterator braceIt(brace, QvXDataForm::kNarrow);
  braceIt.setString(1002, u"}");
  EXPECT_EQ(brace, (Bytes{2, 1}));
  braceIt.setString(1002, u"x");
  EXPECT_EQ(brace, (Bytes{2, 0}));
  EXPECT_EQ(qvText(braceIt.getString()), u"{");

  Bytes handle;
  QvXDataIterator handleIt(handle, QvXDataForm::kWide);
  handleIt.setHandle(1005, 0x1A2B);
  EXPECT_EQ(handle, (Bytes{5, 0, 0, 0, 0, 0, 0, 0x1A, 0x2B}));
  EXPECT_EQ(handleIt.getHandle(), 0x1A2Bu);
}

TEST_F(XDataIterator, RealsThatAreNoNumbersReadAsZero) {
  const double reals[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::denorm_min()};
  for (double real : reals) {
    Bytes bytes;
    QvXDataIterator it(bytes, QvXDataForm::kNarrow);
    it.setDouble(1040, real);
    EXPECT_EQ(it.getDouble(), 0.0);
    it.setPoint3d(1010, QvGePoint3d(1.5, real, -2.0));
    EXPECT_EQ(it.getPoint3d().y, 0.0);
    EXPECT_EQ(it.getPoint3d().x, 1.5);
  }
}

// Rewriting an item in the middle keeps the items after it intact.
TEST_F(XDataIterator, RewritingAnItemKeepsTheFollowingItems) {
  Bytes bytes;
  QvXDataIterator writer(bytes, QvXDataForm::kWide);
  writer.setString(1000, u"short");
  writer.skip();
  writer.setInt32(1071, 123456);
  writer.restart();
  writer.setString(1000, u"a much longer text");
  writer.skip();
  EXPECT_EQ(writer.getInt32(), 123456);
  writer.restart();
  writer.setString(1000, u"");
  writer.skip();
  EXPECT_EQ(writer.groupCode(), 1071);
  EXPECT_EQ(writer.getInt32(), 123456);
  EXPECT_FALSE(writer.next());
}

TEST_F(XDataIterator, LengthsRunningPastTheBytesLeftGive83) {
  struct Case {
    const char* what;
    QvXDataForm form;
    Bytes bytes;
  };
  const Case cases[] = {
      {"narrow text longer than the data", QvXDataForm::kNarrow, {0, 0x10, 0, 30, 'a'}},
      {"narrow text of negative length", QvXDataForm::kNarrow, {0, 0xFF, 0xFF, 30}},
      {"wide text longer than the data", QvXDataForm::kWide, {0, 2, 0, 'a', 0}},
      {"text without its length", QvXDataForm::kWide, {0, 2}},
      {"wide text one byte short", QvXDataForm::kWide, {0, 2, 0, 'a', 0, 'b'}},
      {"wide text of negative count", QvXDataForm::kWide, {0, 0xFF, 0xFF, 'a', 0}},
      {"R12 text longer than the data", QvXDataForm::kR12, {0, 9, 'a'}},
      {"binary chunk longer than the data", QvXDataForm::kNarrow, {4, 200, 1, 2}},
      {"truncated real", QvXDataForm::kNarrow, {40, 0, 0, 0}},
      {"truncated handle", QvXDataForm::kWide, {5, 0, 0x1A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.bytes;
    QvXDataIterator it(bytes, c.form);
    EXPECT_EQ(qvCodeThrownBy([&] { it.valueSize(); }), 83u);
    EXPECT_EQ(qvCodeThrownBy([&] { it.currentItemAsResBuf(nullptr); }), 83u);
  }
}

// An item that ends at the last byte of the data reads whole; cut anywhere after its code it
// gives 83. Each cut is an array of its exact size, so that a read past it is seen.
TEST_F(XDataIterator, AnItemEndingAtTheLastByteReadsWholeAndACutOneGives83) {
  struct Case {
    const char* what;
    QvXDataForm form;
    Bytes item;
    std::uint32_t valueSize;
  };
  const Bytes real{40, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  const Bytes handle{5, 1, 2, 3, 4, 5, 6, 7, 8};
  const Case cases[] = {
      {"narrow text", QvXDataForm::kNarrow, {0, 2, 0, 30, 'a', 'b'}, 5},
      {"empty narrow text", QvXDataForm::kNarrow, {0, 0, 0, 30}, 3},
      {"wide text", QvXDataForm::kWide, {0, 2, 0, 'a', 0, 'b', 0}, 6},
      {"R12 text", QvXDataForm::kR12, {0, 2, 'a', 'b'}, 3},
      {"R12 application name", QvXDataForm::kR12, {1, 5, 0}, 2},
      {"brace", QvXDataForm::kNarrow, {2, 1}, 1},
      {"binary chunk", QvXDataForm::kWide, {4, 2, 7, 8}, 3},
      {"R12 layer", QvXDataForm::kR12, {3, 1, 0}, 2},
      {"layer", QvXDataForm::kNarrow, {3, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"16-bit integer", QvXDataForm::kNarrow, {70, 1, 0}, 2},
      {"real", QvXDataForm::kNarrow, real, 8},
      {"handle", QvXDataForm::kWide, handle, 8},
  };
  for (const Case& c : cases) {
    for (std::size_t length = 1; length <= c.item.size(); ++length) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << length << " bytes");
      Bytes bytes(c.item.begin(), c.item.begin() + std::ptrdiff_t(length));
      bytes.shrink_to_fit();
      QvXDataIterator it(bytes, c.form);
      if (length == c.item.size()) {
        EXPECT_EQ(it.valueSize(), c.valueSize);
        it.skip();
        EXPECT_TRUE(it.atEnd());
      } else {
        EXPECT_EQ(qvCodeThrownBy([&] { it.valueSize(); }), 83u);
      }
    }
  }
}

// textIs answers as a comparison with getString's text would, unit for unit, in every form:
// narrow plain ASCII and wide texts compared in place, others (a code page's bytes, an escape,
// R12 texts, braces) through getString; each item also cut short gives 83 as getString does.
TEST_F(XDataIterator, ATextIsComparedAsGetStringReadsIt) {
  struct Case {
    const char* what;
    QvXDataForm form;
    Bytes item;
    std::u16string_view text;
    bool same;
  };
  const Bytes narrow{0, 6, 0, 30, 'R', 'T', 'L', 'w', 'P', 's'};
  const Bytes wide{0, 3, 0, 'a', 0, 0x2D, 0x4E, 'c', 0};
  const Case cases[] = {
      {"narrow, the same", QvXDataForm::kNarrow, narrow, u"RTLwPs", true},
      {"narrow, one short", QvXDataForm::kNarrow, narrow, u"RTLwP", false},
      {"narrow, one more", QvXDataForm::kNarrow, narrow, u"RTLwPsX", false},
      {"narrow, other case", QvXDataForm::kNarrow, narrow, u"rtlwps", false},
      {"narrow, last unit differs", QvXDataForm::kNarrow, narrow, u"RTLwPt", false},
      {"narrow empty", QvXDataForm::kNarrow, {0, 0, 0, 30}, u"", true},
      {"narrow empty, a text asked", QvXDataForm::kNarrow, {0, 0, 0, 30}, u"a", false},
      {"narrow escape", QvXDataForm::kNarrow, {0, 7, 0, 30, '\\', 'U', '+', '0', '0', 'E', '4'}, u"\u00e4", true},
      {"narrow escape, its bytes", QvXDataForm::kNarrow, {0, 7, 0, 30, '\\', 'U', '+', '0', '0', 'E', '4'},
       u"\\U+00E4", false},
      {"wide, the same", QvXDataForm::kWide, wide, u"a\u4e2dc", true},
      {"wide, low byte alike", QvXDataForm::kWide, wide, u"a\u002dc", false},
      {"wide, one short", QvXDataForm::kWide, wide, u"a\u4e2d", false},
      {"wide empty", QvXDataForm::kWide, {0, 0, 0}, u"", true},
      {"R12 text", QvXDataForm::kR12, {0, 3, 'a', 'b', 'c'}, u"abc", true},
      {"R12 text, other", QvXDataForm::kR12, {0, 3, 'a', 'b', 'c'}, u"abd", false},
      {"opening brace", QvXDataForm::kWide, {2, 0}, u"{", true},
      {"closing brace", QvXDataForm::kNarrow, {2, 1}, u"{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.item;
    bytes.shrink_to_fit();
    const QvXDataIterator it(bytes, c.form);
    EXPECT_EQ(it.textIs(c.text), c.same);
    const QvString read = it.getString();
    EXPECT_EQ(std::u16string_view(read.c_str(), std::size_t(read.length())) == c.text, c.same);
    for (std::size_t length = 1; length < c.item.size(); ++length) {
      SCOPED_TRACE(testing::Message() << length << " bytes");
      Bytes cut(c.item.begin(), c.item.begin() + std::ptrdiff_t(length));
      cut.shrink_to_fit();
      const QvXDataIterator short_(cut, c.form);
      EXPECT_EQ(qvCodeThrownBy([&] { short_.textIs(c.text); }), 83u);
    }
  }
}

TEST_F(XDataIterator, ALimitEndsTheRangeForLengthChecks) {
  Bytes bytes;
  QvXDataIterator writer(bytes, QvXDataForm::kNarrow);
  writer.setInt16(1070, 7);
  writer.skip();
  writer.setDouble(1040, 8.0);
  // The array holds 8 bytes past the first code, but its range ends after 3 bytes.
  bytes[0] = 40;
  QvXDataIterator ranged(bytes, QvXDataForm::kNarrow, 0, 3);
  EXPECT_EQ(qvCodeThrownBy([&] { ranged.valueSize(); }), 83u);

  // A wide text whose range ends inside its characters, on an odd byte.
  Bytes wide;
  QvXDataIterator wideWriter(wide, QvXDataForm::kWide);
  wideWriter.setString(1000, u"abc");
  QvXDataIterator cut(wide, QvXDataForm::kWide, 0, 6);
  EXPECT_EQ(qvCodeThrownBy([&] { cut.getString(); }), 83u);
  EXPECT_EQ(qvCodeThrownBy([&] { cut.currentItemAsResBuf(nullptr); }), 83u);
}

TEST_F(XDataIterator, BadCodesAndEmptyArrays) {
  Bytes bytes{6, 0};  // 1006 has no value kind
  QvXDataIterator it(bytes, QvXDataForm::kNarrow);
  EXPECT_EQ(qvCodeThrownBy([&] { it.valueSize(); }), 67u);
  Bytes empty;
  QvXDataIterator none(empty, QvXDataForm::kNarrow);
  EXPECT_TRUE(none.atEnd());
  EXPECT_EQ(qvCodeThrownBy([&] { none.groupCode(); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { none.getInt16(); }), 28u);
}

// An item of code with a value of its kind, some reading otherwise than stored (a real that is
// no number, -0.0, a flag byte of 2), a text text; false for a code of no value kind.
bool xdataIterPutSample(QvXDataIterator& it, int code, const QvString& text = QvString(u"\u00e4 b\u4e2d")) {
  const double noNumber = std::numeric_limits<double>::quiet_NaN();
  switch (qvDxfValueKind(code)) {
    case kQvDxfNoValue:
      return false;
    case kQvDxfName:
    case kQvDxfText:
      it.setString(code, text);
      break;
    case kQvDxfBool:
      it.setInt8(code, 2);
      break;
    case kQvDxfInt8:
      it.setInt8(code, -5);
      break;
    case kQvDxfInt16:
      it.setInt16(code, -300);
      break;
    case kQvDxfInt32:
      it.setInt32(code, 70000);
      break;
    case kQvDxfInt64:
      it.setInt64(code, -(std::int64_t(1) << 40));
      break;
    case kQvDxfReal:
    case kQvDxfAngle:
      it.setDouble(code, code % 2 != 0 ? noNumber : -0.0);
      break;
    case kQvDxfPoint:
      it.setPoint3d(code, QvGePoint3d(1.5, noNumber, -0.0));
      break;
    case kQvDxfBinaryChunk: {
      QvBinaryData chunk;
      chunk.append(0);
      chunk.append(0xFE);
      it.setBinaryChunk(code, chunk);
      break;
    }
    default:  // layers, handle texts and references
      it.setHandle(code, 0xFEDCBA9876543210ull);
  }
  it.skip();
  return true;
}

// A reader new to the bytes finds every item's size as its writer laid it down: each code
// byte's sample in the narrow and the wide form read back to its last byte (the bytes exact,
// so that a size one too long reads past them), each code byte of no value kind 67, and the
// R12 form's own sizes (a layer's and an application's index, a counted text and chunk).
TEST_F(XDataIterator, AFreshReaderFindsTheSizeEachItemWasWrittenWith) {
  for (const QvXDataForm form : {QvXDataForm::kNarrow, QvXDataForm::kWide}) {
    for (int code = 1000; code < 1256; ++code) {
      SCOPED_TRACE(testing::Message() << "form " << int(form) << ", code " << code);
      Bytes bytes;
      QvXDataIterator writer(bytes, form);
      if (!xdataIterPutSample(writer, code)) {
        bytes.assign(40, 0);
        bytes[0] = std::uint8_t(code - 1000);
        EXPECT_EQ(qvCodeThrownBy([&] { QvXDataIterator(bytes, form).valueSize(); }), 67u);
        continue;
      }
      bytes.shrink_to_fit();
      QvXDataIterator reader(bytes, form);
      EXPECT_EQ(reader.valueSize(), bytes.size() - 1);
      reader.skip();
      EXPECT_TRUE(reader.atEnd());
    }
  }
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint32_t valueSize;
  };
  const Case r12Cases[] = {
      {"layer index", {3, 5, 0}, 2},
      {"application index", {1, 1, 0}, 2},
      {"counted text", {0, 2, 'a', 'b'}, 3},
      {"counted chunk", {4, 3, 1, 2, 3}, 4},
      {"real", {40, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 8},
      {"16-bit value", {70, 7, 0}, 2},
  };
  for (const Case& c : r12Cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.bytes;
    bytes.shrink_to_fit();
    EXPECT_EQ(QvXDataIterator(bytes, QvXDataForm::kR12).valueSize(), c.valueSize);
  }
}

// An item copied into the other form is what the buffer route (currentItemAsResBuf, then
// setItemFromResBuf) makes of it: the same bytes, positions after and code thrown, for every
// code with a value, both ways, layers travelling as handle texts; texts of plain ASCII, empty,
// and with a unit every code page does not keep as its byte (a backslash, 0, 127 on).
TEST_F(XDataIterator, CopiedItemsHoldWhatTheBufferRouteStores) {
  const QvString texts[] = {QvString(u"\u00e4 b\u4e2d"), QvString(u"Plain text 0-9 ~"), QvString(),
                            QvString(u"a\\b"), QvString(u"a\0b", 3), QvString(u"ab\x7f"), QvString(u"ab\x80")};
  for (const QvXDataForm from : {QvXDataForm::kNarrow, QvXDataForm::kWide}) {
    const QvXDataForm to = from == QvXDataForm::kNarrow ? QvXDataForm::kWide : QvXDataForm::kNarrow;
    for (const QvString& text : texts) {
      for (int code = 1000; code < 1256; ++code) {
        Bytes source;
        QvXDataIterator writer(source, from);
        if (!xdataIterPutSample(writer, code, text)) continue;
        const auto copied = [&](bool direct) {
          Bytes target;
          QvXDataIterator in(source, from, 0, 0, true), out(target, to, 0, 0, true);
          const QvResultCode thrown = qvCodeThrownBy([&] {
            if (direct)
              in.copyCurrentItemTo(out, nullptr);
            else
              out.setItemFromResBuf(*in.currentItemAsResBuf(nullptr), nullptr);
          });
          return std::make_tuple(thrown, target, in.position(), out.position());
        };
        const auto direct = copied(true);
        EXPECT_EQ(direct, copied(false)) << "code " << code << ", text " << &text - texts;
        if (code == 1000 || code == 1005 || code == 1010 || code == 1040 || code == 1071) {
          EXPECT_EQ(std::get<0>(direct), 0u) << "code " << code;
        }
      }
    }
  }
}

// source's items up to limit (0: its end) copied into the other form after target's items, at
// once or item by item: the code thrown, target's bytes and both iterators' positions after.
auto copiedIntoTheOtherForm(Bytes& source, QvXDataForm from, std::uint32_t limit, bool handles, Bytes target,
                            bool atOnce) {
  const QvXDataForm to = from == QvXDataForm::kNarrow ? QvXDataForm::kWide : QvXDataForm::kNarrow;
  QvXDataIterator in(source, from, 0, limit, handles), out(target, to, std::uint32_t(target.size()), 0, handles);
  const QvResultCode thrown = qvCodeThrownBy([&] {
    if (atOnce)
      in.copyItemsTo(out, nullptr);
    else
      while (!in.atDataEnd()) in.copyCurrentItemTo(out, nullptr);
  });
  return std::make_tuple(thrown, target, in.position(), out.position());
}

// The items of a range copied at once are those copied one by one: the same bytes, positions
// and code thrown, both ways between the forms, layers travelling as handle texts or not. The
// items are every code's samples (some reading otherwise than stored), runs of values both
// forms store alike, plain and other texts, and a range ending inside its last item.
TEST_F(XDataIterator, ItemsCopiedAtOnceAreThoseCopiedOneByOne) {
  const QvString texts[] = {QvString(u"Plain text 0-9 ~ and more than sixteen units"), QvString(),
                            QvString(u"a\\b"), QvString(u"ab\x80"), QvString(u"\u00e4 b\u4e2d")};
  const auto putAlike = [](QvXDataIterator& it) {
    it.setInt16(1070, 7), it.skip();
    it.setDouble(1040, 2.5), it.skip();
    it.setPoint3d(1010, QvGePoint3d(1, 2, 3)), it.skip();
    it.setInt32(1071, -9), it.skip();
    it.setHandle(1005, 0x1F), it.skip();
    it.setHandle(1003, 0x2A), it.skip();
    it.setString(1002, u"{"), it.skip();
  };
  for (const QvXDataForm from : {QvXDataForm::kNarrow, QvXDataForm::kWide}) {
    for (const bool handles : {true, false}) {
      for (const QvString& text : texts) {
        Bytes source;
        QvXDataIterator writer(source, from);
        putAlike(writer);
        writer.setString(1000, text), writer.skip();
        putAlike(writer);
        for (int code = 1000; code < 1072; ++code) xdataIterPutSample(writer, code, text);
        source.insert(source.end(), {2, 2});  // a control item whose byte 2 reads as "}"
        QvXDataIterator tail(source, from, std::uint32_t(source.size()));
        tail.setString(1000, text), tail.skip();
        putAlike(tail);
        for (const std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(5)}) {
          SCOPED_TRACE(testing::Message() << "text " << &text - texts << ", handles " << handles << ", cut " << cut);
          const auto limit = std::uint32_t(source.size() - cut);
          const Bytes before{0x46, 7, 0};  // an item already there
          const auto atOnce = copiedIntoTheOtherForm(source, from, limit, handles, before, true);
          EXPECT_EQ(atOnce, copiedIntoTheOtherForm(source, from, limit, handles, before, false));
          if (handles) {
            EXPECT_EQ(std::get<0>(atOnce) == 0, cut == 0);
          }
        }
      }
    }
  }
}

// A chunk's code as the last byte of the bytes, its length past them: the copy at once reads no
// byte past them (the room holds exactly the bytes) and fails as the copy item by item does.
TEST_F(XDataIterator, ItemsCopiedAtOnceStopAtAChunkCutAfterItsCode) {
  for (const QvXDataForm from : {QvXDataForm::kNarrow, QvXDataForm::kWide}) {
    Bytes source;
    QvXDataIterator writer(source, from);
    writer.setInt16(1070, 7), writer.skip();
    source.push_back(std::uint8_t(1004 - 1000));
    source.shrink_to_fit();
    const auto atOnce = copiedIntoTheOtherForm(source, from, 0, false, Bytes(), true);
    EXPECT_NE(std::get<0>(atOnce), 0);
    EXPECT_EQ(atOnce, copiedIntoTheOtherForm(source, from, 0, false, Bytes(), false));
  }
}

TEST_F(XDataIterator, R12FormIndexesTheFileLists) {
  QvDwgR12XDataContext context;
  context.appNames = {u"FIRST", u"SECOND"};
  context.appUsed = {false, false};
  Bytes bytes;
  QvXDataIterator it(bytes, QvXDataForm::kR12);
  it.setR12Context(&context);
  it.setString(1001, u"SECOND");
  EXPECT_EQ(bytes, (Bytes{1, 1, 0}));
  EXPECT_EQ(qvText(it.getString()), u"SECOND");
  EXPECT_TRUE(context.appUsed[1]);
  it.setString(1001, u"second");  // case matters: not found stores 0
  EXPECT_EQ(bytes, (Bytes{1, 0, 0}));
  bytes = {1, 5, 0};
  EXPECT_EQ(qvCodeThrownBy([&] { it.getString(); }), 28u);
  bytes = {3, 5, 0};  // a layer index past the list is the null layer
  EXPECT_EQ(it.getHandle(), 0u);
}

}  // namespace
