#include "kit/rx/wide_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/rx/ansi_string.h"
#include "kit/rx/code_page.h"
#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/formatter.h"
#include "kit/rx/memory.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(WideString, CopiesShareOneRecordUntilAWrite) {
  QvString original(u"drawing");
  QvString copy = original;
  EXPECT_EQ(original.sharedCount(), 2);
  EXPECT_EQ(original.c_str(), copy.c_str());
  copy.appendChar(u's');
  EXPECT_EQ(original.sharedCount(), 1);
  EXPECT_EQ(copy.sharedCount(), 1);
  EXPECT_EQ(original, u"drawing");
  EXPECT_EQ(copy, u"drawings");

  QvString third = original;
  third.setCharAt(0, u'D');
  EXPECT_EQ(original, u"drawing");
  EXPECT_EQ(third, u"Drawing");
  QvString whole = original.substring(0, original.length());
  EXPECT_EQ(whole.c_str(), original.c_str());
}

// Copies taken and dropped on several threads at once leave the count exact: the record is
// freed by its last holder only, its text kept until then (wide and narrow records alike).
TEST(WideString, CopiesDroppedOnSeveralThreadsLeaveTheLastHolderItsRecord) {
  const QvString wide(u"shared text");
  const QvAnsiString narrow("shared bytes");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        QvString w = wide;
        QvAnsiString n = narrow;
        QvString second = w;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wide.sharedCount(), 1);
  EXPECT_EQ(narrow.sharedCount(), 1);
  EXPECT_EQ(wide, u"shared text");
  EXPECT_STREQ(narrow.c_str(), "shared bytes");
}

TEST(WideString, TheSharedEmptyRecordIsNeverCountedNorFreed) {
  const QvString a;
  const std::int64_t before = qvMemAllocationCount();
  {
    QvString b = a, c(u""), d(u'x', 0), e(static_cast<const char16_t*>(nullptr));
    c = b;
    EXPECT_EQ(b.sharedCount(), -1);
    EXPECT_EQ(e.c_str(), a.c_str());
  }
  EXPECT_EQ(qvMemAllocationCount(), before);
  EXPECT_EQ(a.sharedCount(), -1);
  EXPECT_EQ(qvConcat(a, qvEmptyString).c_str(), a.c_str());
}

constinit const QvProgramText programText = QV_PROGRAM_TEXT("AcDbLine");

// A string shares a text of the program that outlives it; one made from a temporary text
// would point at a record gone at the statement's end, so it does not compile.
static_assert(std::is_constructible_v<QvString, const QvProgramText&>);
static_assert(!std::is_constructible_v<QvString, QvProgramText>);
static_assert(!std::is_constructible_v<QvString, const QvProgramText&&>);

// Strings of a text of the program behave as strings of the same text made at run time, for
// every reading and every kind of write, and nothing of the program's record is ever written:
// it lies in read-only memory (a write would fault) and keeps its bytes and its count.
TEST(WideString, AProgramTextBehavesAsAStringMadeAtRunTimeAndIsNeverWritten) {
  ASSERT_TRUE(qvInReadOnlyMapping(&programText));
  unsigned char before[sizeof programText];
  std::memcpy(before, &programText, sizeof before);

  using Step = void (*)(QvString&);
  const std::vector<std::pair<const char*, Step>> steps = {
      {"copy", [](QvString& s) { const QvString copy = s; s = copy; }},
      {"assign", [](QvString& s) { QvString other(u"x"); other = s; s = other; }},
      {"move", [](QvString& s) { QvString moved = std::move(s); s = std::move(moved); }},
      {"concat", [](QvString& s) { s = qvConcat(s, u"!"); }},
      {"concatBefore", [](QvString& s) { s = qvConcat(u"<", s); }},
      {"append", [](QvString& s) { s.append(s); }},
      {"appendChar", [](QvString& s) { s.appendChar(u's'); }},
      {"insertChar", [](QvString& s) { s.insertChar(2, u'-'); }},
      {"setCharAt", [](QvString& s) { s.setCharAt(0, u'X'); }},
      {"makeUpper", [](QvString& s) { s.makeUpper(); }},
      {"makeLower", [](QvString& s) { s.makeLower(); }},
      {"deleteChars", [](QvString& s) { s.deleteChars(0, 4); }},
      {"replaceChar", [](QvString& s) { s.replaceChar(u'L', u'P'); }},
      {"replaceText", [](QvString& s) { s.replaceText(u"Db", u"Database"); }},
      {"removeChar", [](QvString& s) { s.removeChar(u'c'); }},
      {"trimRightChar", [](QvString& s) { s.trimRightChar(u'e'); }},
      {"trimLeftChar", [](QvString& s) { s.trimLeftChar(u'A'); }},
      {"getBuffer", [](QvString& s) { s.getBuffer(s.length())[0] = u'x'; s.releaseBuffer(); }},
      {"releaseBuffer", [](QvString& s) { s.releaseBuffer(2); }},
      {"resizeBuffer", [](QvString& s) { s.resizeBuffer(3); }},
      {"assignWide", [](QvString& s) { s.assignWide(u"other"); }},
      {"format", [](QvString& s) { s.format(u"%ls=%d", s.c_str(), 7); }},
      {"makeEmpty", [](QvString& s) { s.makeEmpty(); }},
      {"substring", [](QvString& s) { s = s.substring(0, s.length()).substring(2, 3); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    QvString made(u"AcDbLine");
    QvString shared(programText);
    step(made);
    step(shared);
    EXPECT_EQ(qvText(shared), qvText(made));
    EXPECT_EQ(shared.length(), made.length());
    EXPECT_EQ(shared == made, true);
    EXPECT_EQ(shared.compare(made.c_str()), 0);
    EXPECT_STREQ(shared.narrowText(), made.narrowText());
    EXPECT_EQ(shared.narrowLength(), made.narrowLength());
    EXPECT_EQ(QvKeyLessNoCase::hash(qvKeyUnits(shared)), QvKeyLessNoCase::hash(qvKeyUnits(made)));
    EXPECT_EQ(std::memcmp(before, &programText, sizeof before), 0);
  }

  const std::int64_t allocations = qvMemAllocationCount();
  {
    const QvString shared(programText);
    QvString copy = shared;
    copy = QvString(programText);
    EXPECT_EQ(shared.c_str(), copy.c_str());
    EXPECT_EQ(shared.sharedCount(), -1);
    EXPECT_EQ(shared, u"AcDbLine");
    EXPECT_STREQ(shared.narrowText(), "AcDbLine");
    EXPECT_EQ(shared.narrowLength(), 8);
    EXPECT_EQ(shared.lengthKeepingForm(), 8);
    EXPECT_EQ(shared.compareNarrow("AcDbLine"), 0);
    char room[16];
    EXPECT_EQ(shared.narrowView(kQvCodePageAnsi1252, room, int(sizeof room)), "AcDbLine");
  }
  EXPECT_EQ(qvMemAllocationCount(), allocations);
  EXPECT_EQ(std::string(QvString(programText).narrowForm(kQvCodePageAnsi1252).c_str()), "AcDbLine");
  EXPECT_EQ(std::memcmp(before, &programText, sizeof before), 0);
}

TEST(WideString, NarrowTextWidensOnceAndKeepsItsNarrowFormUntilTheWideTextChanges) {
  const QvString name("caf\\U+00E9!", kQvCodePageAnsi1252);
  const QvString copy = name;
  EXPECT_EQ(name.length(), 5);  // the escape counts as one character
  EXPECT_EQ(qvText(copy), u"caf\u00e9!");
  const std::int64_t before = qvMemAllocationCount();
  const char* narrow = copy.narrowText();
  EXPECT_STREQ(narrow, "caf\\U+00E9!");
  EXPECT_EQ(name.narrowText(), narrow);  // the copies share the record and its narrow form
  EXPECT_EQ(name.length(), 5);
  EXPECT_EQ(qvMemAllocationCount(), before);  // nothing converted again

  QvString changed = name;
  changed.appendWide(u"?");
  EXPECT_STREQ(changed.narrowText(), "caf\xe9!?");  // made anew from the changed text
  EXPECT_STREQ(name.narrowText(), "caf\\U+00E9!");

  const QvString wide(u"\u4e2d-x");
  EXPECT_STREQ(wide.narrowText(), "\\U+4E2D-x");
  EXPECT_EQ(wide.narrowLength(), 9);
  EXPECT_EQ(wide.compareNarrow("\\U+4E2D-x"), 0);
  EXPECT_EQ(QvString("", 0u).narrowText(), std::string());
}

// A narrow text widens as the code page conversion reads its bytes, on the ASCII route and off
// it, into its record's room or a buffer of its own, made from the bytes alike with plain ASCII
// made wide at once: fixed cases at the routes' edges, seeded random texts, then the widened
// text edited.
TEST(WideString, NarrowTextWidensAsTheCodePageConversionReadsIt) {
  std::vector<std::string> texts = {"",          "LAYER_0",  "tail\\",        "\\U+12",     "\\U+00E9x", "\\M+182A0",
                                    "caf\xe9",   "\x7f\x01", std::string("a\0b", 3), "\\u+0000"};
  std::mt19937 random(31122026);
  const char alphabet[] = "aZ09 \\U+eM\x7f\x80\xe9";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int k = int(random() % 20); k > 0; --k) text += alphabet[random() % (sizeof alphabet - 1)];
    texts.push_back(text);
  }
  // About the most bytes whose record has room for the wide text.
  for (const std::size_t size : {4095u, 4096u, 4097u}) {
    texts.push_back(std::string(size, 'r'));
    texts.push_back("\\U+00E9" + std::string(size - 7, '\xe9'));
  }
  for (const std::string& bytes : texts) {
    SCOPED_TRACE(bytes.substr(0, 40));
    const QvString text(bytes.data(), int(bytes.size()), kQvCodePageAnsi1252);
    const std::u16string expected = qvMultiByteToWideText(kQvCodePageAnsi1252, bytes.data(), int(bytes.size()));
    EXPECT_EQ(QvString(bytes.data(), int(bytes.size()), kQvCodePageAnsi1252).lengthKeepingForm(), int(expected.size()));
    EXPECT_EQ(text.length(), int(expected.size()));
    EXPECT_EQ(text.lengthKeepingForm(), int(expected.size()));
    EXPECT_EQ(qvText(text), expected);
    EXPECT_EQ(text.c_str()[text.length()], u'\0');
    EXPECT_EQ(qvText(QvString::fromBytes(bytes.data(), int(bytes.size()), kQvCodePageAnsi1252)), expected);
    if (qvPlainAsciiBytes(bytes.data(), bytes.size())) {
      // Plain bytes made wide at once give the same text, and narrow back to themselves.
      const QvString plain = QvString::fromPlainAscii(bytes.data(), int(bytes.size()));
      EXPECT_EQ(qvText(plain), expected);
      EXPECT_EQ(plain.c_str()[plain.length()], u'\0');
      const QvAnsiString again = plain.narrowForm(kQvCodePageAnsi1252);
      EXPECT_EQ(std::string(again.c_str(), std::size_t(again.length())), bytes);
    }
    // The widened text takes edits in place and by a new record; a copy keeps the old text.
    QvString edited = text;
    edited.appendChar(u'+');
    EXPECT_EQ(qvText(edited), expected + u"+");
    QvString own(bytes.data(), int(bytes.size()), kQvCodePageAnsi1252);
    if (!expected.empty()) {
      own.setCharAt(0, u'#');
      EXPECT_EQ(qvText(own), u"#" + expected.substr(1));
    }
    own.getBuffer(own.length())[0] = u'\0';
    own.releaseBuffer();
    EXPECT_EQ(own.length(), 0);
    EXPECT_EQ(qvText(text), expected);
  }
  // A count below 0 (a stored size short of its text's header) reads no byte.
  EXPECT_TRUE(QvString::fromBytes("abc", -2, kQvCodePageAnsi1252).isEmpty());
}

// A wide text narrows as the code page conversion writes it, on the plain route (short texts
// of units 1 to 127 but the backslash) and off it: its edges (lengths about its room, a zero,
// a backslash, units 127 and 128), then seeded random texts.
TEST(WideString, WideTextNarrowsAsTheCodePageConversionWritesIt) {
  std::vector<std::u16string> texts = {u"",  u"LAYER_0", std::u16string(255, u'x'), std::u16string(256, u'y'),
                                       std::u16string(257, u'z'), std::u16string(u"a\0b", 3), u"\\U+0041",
                                       u"tail\\", u"\x7f\x01", u"caf\u00e9", u"\u4e2d"};
  std::mt19937 random(1012027);
  const char16_t alphabet[] = u"aZ09 \\U+\x7f\x80\u00e9\u4e2d\x01";
  for (int round = 0; round < 200; ++round) {
    std::u16string text(std::size_t(random() % 300), u'q');
    for (char16_t& unit : text)
      if (random() % 8 == 0) unit = alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)];
    texts.push_back(text);
  }
  for (const std::u16string& units : texts) {
    SCOPED_TRACE(units.size());
    const QvString text(units.data(), int(units.size()));
    const std::string expected = qvWideToMultiByteText(kQvCodePageAnsi1252, units.data(), int(units.size()));
    const QvAnsiString narrow = text.narrowForm(kQvCodePageAnsi1252);
    EXPECT_EQ(std::string(narrow.c_str(), std::size_t(narrow.length())), expected);
    // The view narrows on the caller's room what narrowForm narrows on the stack.
    char room[300];
    const std::string_view view = text.narrowView(kQvCodePageAnsi1252, room, int(sizeof room));
    const bool plain = std::all_of(units.begin(), units.end(), [](char16_t u) { return u >= 1 && u <= 127 && u != u'\\'; });
    EXPECT_EQ(view.data() != nullptr, units.size() <= 256 && plain);
    if (view.data() != nullptr) {
      EXPECT_EQ(view, expected);
    }
  }
}

// The narrow view needs no new buffer: it shows the kept narrow form when that serves the code
// page, a plain text narrowed into the caller's room (no larger than the room), and nothing
// when neither serves.
TEST(WideString, NarrowViewShowsTheKeptFormOrThePlainTextWithoutAllocating) {
  const QvString kept("caf\xe9", kQvCodePageAnsi1252);
  const QvString unknown("caf\xe9", 0u);
  const QvString plain(u"LAYER_0");
  const QvString accented(u"caf\u00e9");
  char room[8];
  const std::int64_t before = qvMemAllocationCount();
  EXPECT_EQ(kept.narrowView(kQvCodePageAnsi1252, room, 8).data(), kept.narrowText());
  EXPECT_EQ(unknown.narrowView(kQvCodePageAnsi1252, room, 8), "caf\xe9");  // word 0 serves every page
  EXPECT_EQ(plain.narrowView(kQvCodePageAnsi1252, room, 8).data(), room);
  EXPECT_EQ(plain.narrowView(kQvCodePageAnsi1252, room, 8), "LAYER_0");
  EXPECT_EQ(plain.narrowView(kQvCodePageAnsi1252, room, 6).data(), nullptr);  // longer than the room
  EXPECT_EQ(accented.narrowView(kQvCodePageAnsi1252, room, 8).data(), nullptr);
  EXPECT_EQ(qvEmptyString.narrowView(kQvCodePageAnsi1252, room, 8), "");
  EXPECT_EQ(qvMemAllocationCount(), before);
  // A kept form of another code page does not serve: the text is narrowed anew.
  const QvCodePageId other = kQvCodePageAnsi1252 - 1;
  EXPECT_EQ(kept.narrowView(other, room, 8).data(), nullptr);
}

TEST(WideString, SearchesAndParts) {
  const QvString text(u"abcabc");
  EXPECT_EQ(text.findChar(u'c'), 2);
  EXPECT_EQ(text.findCharFrom(u'a', 1), 3);
  EXPECT_EQ(text.findCharFrom(u'a', 6), -1);
  EXPECT_EQ(text.findLastChar(u'b'), 4);
  EXPECT_EQ(text.findTextFrom(u"bc", 2), 4);
  EXPECT_EQ(text.findTextFrom(u"bc", 6), -1);
  EXPECT_EQ(text.findTextFrom(u"", 6), 6);
  EXPECT_EQ(text.findTextFrom(u"a", 7), -1);
  EXPECT_EQ(text.findOneOf(u"xc"), 2);
  EXPECT_EQ(qvCodeThrownBy([&] { text.findCharFrom(u'a', -1); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { text.findTextFrom(u"a", -5); }), 28u);

  struct Part {
    const char16_t* text;
    int start, count;
    const char16_t* expected;
  };
  const Part parts[] = {
      {u"abcd", 5, 3, u""},    {u"abcdef", 5, 3, u"f"},       {u"abcdef", -2, 2, u"ab"},
      {u"abcdef", 2, -1, u""}, {u"abcdef", 1, 100, u"bcdef"},
  };
  for (const Part& p : parts) EXPECT_EQ(QvString(p.text).substring(p.start, p.count), p.expected);
  EXPECT_EQ(text.substringFrom(4), u"bc");
  EXPECT_EQ(text.leftChars(-1), u"");
  EXPECT_EQ(text.rightChars(2), u"bc");
  EXPECT_EQ(text.rightChars(99).c_str(), text.c_str());
  EXPECT_EQ(QvString(u"name.dwg").leadingCharsNotIn(u"./"), u"name");
}

TEST(WideString, EditsReturnTheirCountsAndClampTheirPositions) {
  QvString text(u"abab");
  EXPECT_EQ(text.replaceText(u"ab", u"a"), 2);
  EXPECT_EQ(text, u"aa");
  QvString again(u"x--y--");
  EXPECT_EQ(again.replaceText(u"--", nullptr), 2);
  EXPECT_EQ(again, u"xy");
  EXPECT_EQ(again.replaceText(u"", u"z"), 0);
  EXPECT_EQ(again.replaceChar(u'x', u'x'), 0);
  EXPECT_EQ(again.insertChar(-4, u'<'), 3);
  EXPECT_EQ(again.insertText(99, u">>"), 5);
  EXPECT_EQ(again, u"<xy>>");
  EXPECT_EQ(again.removeChar(u'>'), 2);
  EXPECT_EQ(again.deleteChars(-1, 1), 2);
  EXPECT_EQ(again.deleteChars(1, 50), 1);
  EXPECT_EQ(again, u"x");
  EXPECT_EQ(qvCodeThrownBy([&] { again.setCharAt(1, u'y'); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { again.setCharAt(-1, u'y'); }), 28u);
  EXPECT_EQ(again, u"x");

  QvString self(u"ab");
  self.append(self);
  self.insertText(1, self.c_str() + 2);
  EXPECT_EQ(self, u"aabbab");
}

// A wide literal's text of the program is one record for every use of the literal, in
// read-only memory, reading as the literal in both forms; another literal has its own.
TEST(WideString, AWideLiteralsProgramTextIsOneReadOnlyRecordOfItsUnitsAndBytes) {
  const QvProgramText& line = qvProgramTextOf<u"AcDbLine">;
  EXPECT_EQ(&line, &qvProgramTextOf<u"AcDbLine">);
  EXPECT_NE(&line, &qvProgramTextOf<u"AcDbLines">);
  const std::int64_t allocations = qvMemAllocationCount();
  const QvString shared(line);
  EXPECT_TRUE(qvSharesReadOnlyProgramText(shared));
  EXPECT_EQ(qvText(shared), u"AcDbLine");
  EXPECT_STREQ(shared.narrowText(), "AcDbLine");
  EXPECT_EQ(qvText(QvString(qvProgramTextOf<u"\"AutoCAD\"">)), u"\"AutoCAD\"");
  EXPECT_STREQ(QvString(qvProgramTextOf<u"\"AutoCAD\"">).narrowText(), "\"AutoCAD\"");
  EXPECT_EQ(qvMemAllocationCount(), allocations);
}

// The whole text against a view, each unit by its simple upper-case mapping: a prefix or a
// longer text differs, and a view may be cut out of a longer text.
TEST(WideString, SameIgnoringCaseComparesTheWholeTextWithAView) {
  const struct {
    const char16_t* text;
    std::u16string_view other;
    bool same;
  } cases[] = {
      {u"ByLayer", u"BYLAYER", true},
      {u"defpoints", u"Defpoints", true},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},
      {u"\u0394\u03b5", u"\u03b4\u0395", true},
      {u"AcDbEntityHyperlinkPE", u"ACDBENTITYHYPERLINKPE", true},
      {u"AcDbEntityHyperlinkPE", u"ACDBENTITYHYPERLINKPF", false},
      {u"ACAD", u"ACAE", false},
      {u"", u"", true},
      {u"ByLayer", u"ByLaye", false},
      {u"ByLaye", u"ByLayer", false},
      {u"ByBlock", u"ByLayer", false},
      {u"", u"x", false},
      {u"_Dot", std::u16string_view(u"_DotSmall", 4), true},
      {u"_DotSmall", std::u16string_view(u"_DotSmall", 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.text).narrowText()) + " / " + std::to_string(c.other.size()));
    EXPECT_EQ(qvSameIgnoringCase(QvString(c.text), c.other), c.same);
  }
}

TEST(WideString, TrimmingAndCase) {
  EXPECT_EQ(QvString(u"  a\t ").trimRightSpaces(), u"  a\t");
  EXPECT_EQ(QvString(u" \t a").trimLeftSet(u"\t "), u"a");
  EXPECT_EQ(QvString(u"xxaxx").trimLeftChar(u'x').trimRightChar(u'x'), u"a");
  EXPECT_EQ(QvString(u"ab").trimRightSet(nullptr), u"ab");
  EXPECT_EQ(QvString(u"Stra\u00dfe \u00e9t\u00e9 \u0434\u043e\u043c").makeUpper(),
            u"STRA\u00dfE \u00c9T\u00c9 \u0414\u041e\u041c");
  EXPECT_EQ(QvString(u"ABC\u00c0").makeLower(), u"abc\u00e0");
}

TEST(WideString, BuffersKeepTheirTextAndRefuseLengthsOutsideThem) {
  QvString text(u"abc");
  const QvString copy = text;
  char16_t* buffer = text.getBuffer(10);
  EXPECT_EQ(copy.sharedCount(), 1);  // the writer got its own record
  EXPECT_EQ(std::u16string(buffer), u"abc");
  buffer[3] = u'd';
  buffer[4] = 0;
  text.releaseBuffer();
  EXPECT_EQ(text, u"abcd");
  EXPECT_EQ(qvCodeThrownBy([&] { text.releaseBuffer(11); }), 28u);
  EXPECT_EQ(text, u"abcd");
  text.resizeBuffer(2);
  EXPECT_EQ(text, u"ab");
  EXPECT_EQ(copy, u"abc");
}

TEST(WideString, ExhaustedMemoryLeavesTheStringAsItWas) {
  QvString text(u"abc");
  const QvString copy = text;
  // Each allocation the append makes fails in turn, until one run makes fewer.
  int skip = 0;
  for (;; ++skip) {
    QvString appended = text;
    QvFailingAllocation fail(skip);
    if (qvCodeThrownBy([&] { appended.appendWide(u"def"); }) != 9u) break;
    EXPECT_EQ(appended, u"abc");
  }
  EXPECT_GT(skip, 0);
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([&] { text.setCharAt(0, u'x'); }), 9u);
  }
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([] { QvString(u"new"); }), 9u);
  }
  // A narrow text too long for its record's room widens into a buffer of its own.
  const std::string bytes(5000, 'a');
  QvString narrow(bytes.c_str(), 0u);
  {
    QvFailingAllocation fail;
    // Plain ASCII is counted off the narrow form, which needs no room.
    EXPECT_EQ(narrow.lengthKeepingForm(), 5000);
    EXPECT_EQ(qvCodeThrownBy([&] { narrow.length(); }), 9u);
  }
  EXPECT_EQ(qvText(narrow), std::u16string(5000, u'a'));
  EXPECT_EQ(text, u"abc");
  EXPECT_EQ(text.sharedCount(), 2);
}

// A text is told longer than a limit exactly when its length is above it, whether its narrow
// form is short enough to go unread or not: texts that widen unit for unit, and the double-byte
// code a code page lacks, kept as its escape of eight units (four a byte, the most a byte gives).
TEST(WideString, LongerThanALimitIsToldAsTheLengthTellsIt) {
  struct Case {
    QvCodePageId id;
    std::string bytes;
  };
  const Case cases[] = {
      {kQvCodePageAnsi1252, "LAYER_0"},
      {kQvCodePageAnsi1252, "caf\xe9"},
      {kQvCodePageAnsi1252, std::string(40, 'r')},
      {38, "\x85\x40"},
      {38, "\x85\x40\x85\x40"},
      {38, "\x85\x40\x85\x40\x85\x40\x85\x40"},
  };
  for (const Case& c : cases) {
    for (int limit = 0; limit <= 40; ++limit) {
      const QvString text(c.bytes.data(), int(c.bytes.size()), c.id);
      const bool longer = text.longerThanKeepingForm(limit);
      EXPECT_EQ(longer, text.length() > limit) << c.bytes.size() << " bytes, limit " << limit;
    }
  }
  EXPECT_FALSE(QvString(u"\u4e2d").longerThanKeepingForm(1));
  EXPECT_TRUE(QvString(u"\u4e2d").longerThanKeepingForm(0));
}

TEST(WideString, LengthsThatCannotFitAreRefused) {
  QvString many(u'a', 1 << 20);
  const std::u16string longer(4096, u'b');
  // 2^20 replacements of 4096 units would need 2^32 units.
  EXPECT_EQ(qvCodeThrownBy([&] { many.replaceText(u"a", longer.c_str()); }), 9u);
  EXPECT_EQ(many.length(), 1 << 20);
  EXPECT_EQ(many.findChar(u'b'), -1);
}

// A text of count units, each unlike its neighbours; from two units on it ends in a
// surrogate pair, and with embedded it holds a 0 unit inside.
std::u16string unitsOfLength(int count, bool embedded = false) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += char16_t(u'A' + (i * 7 + count) % 26);
  if (count >= 2) text.replace(std::size_t(count - 2), 2, u"\xD83D\xDE00");
  if (embedded && count >= 3) text[1] = 0;
  return text;
}

bool holds(const QvString& string, const std::u16string& text) {
  return string.length() == int(text.size()) && std::u16string_view(string.c_str(), text.size()) == text &&
         string.c_str()[text.size()] == 0;
}

// Records of every length from none to 48 units, made in each way (wide units, with and without
// a 0 unit inside; plain bytes read from a buffer of their exact size; narrow bytes; a repeated
// unit) and kept alive together while a third of them are dropped and others made: each keeps
// its own units and terminator.
TEST(WideString, RecordsOfEveryLengthKeepTheirUnitsWhileOthersComeAndGo) {
  constexpr int kLongest = 48;
  std::vector<std::pair<QvString, std::u16string>> made;
  for (int round = 0; round < 2; ++round)
    for (int count = 0; count <= kLongest; ++count) {
      const std::u16string wide = unitsOfLength(count, round == 1);
      std::vector<char> ascii(std::size_t(count), 'a');  // exact: a read past it is seen
      for (int i = 0; i < count; ++i) ascii[std::size_t(i)] = char('a' + (i * 5 + count) % 26);
      const std::u16string asciiUnits(ascii.begin(), ascii.end());
      made.emplace_back(QvString(wide.data(), count), wide);
      made.emplace_back(QvString::fromPlainAscii(ascii.data(), count), asciiUnits);
      made.emplace_back(QvString(ascii.data(), count, kQvCodePageAnsi1252), asciiUnits);
      made.emplace_back(QvString(u'q', count), std::u16string(std::size_t(count), u'q'));
    }
  const std::size_t first = made.size();
  for (std::size_t i = 0; i < first; i += 3) made[i].first = QvString();  // each way in turn
  for (int count = kLongest; count >= 0; --count) {
    const std::u16string wide = unitsOfLength(count);
    made.emplace_back(QvString(wide.data(), count), wide);
  }
  for (std::size_t i = 0; i < made.size(); ++i)
    if (i % 3 != 0 || i >= first) {
      EXPECT_TRUE(holds(made[i].first, made[i].second)) << i;
    }
}

TEST(WideFormatter, ConversionsOfTheKitsFormats) {
  struct Case {
    const char16_t* format;
    std::vector<QvFormatArg> args;
    const char16_t* expected;
  };
  const QvString name(u"layer");
  const Case cases[] = {
      {u"%d|%5d|%-4d|%03d", {-7, 42, 1, 5}, u"-7|   42|1   |005"},
      {u"%u %x %X %o", {-1, 255, 255, 8}, u"4294967295 ff FF 10"},
      {u"%I64d %lld",
       {std::int64_t(1) << 40, -(std::int64_t(1) << 40)},
       u"1099511627776 -1099511627776"},
      {u"%hd", {70000}, u"4464"},
      {u"%g %.3f %e", {0.5, 2.0, 1e10}, u"0.5 2.000 1.000000e+10"},
      {u"%s and %ls", {name, u"\u4e2d"}, u"layer and \u4e2d"},
      {u"%S|%hs", {"narrow", "x"}, u"narrow|x"},
      {u"[%6s][%-6s][%.2s]", {u"ab", u"ab", u"abc"}, u"[    ab][ab    ][ab]"},
      {u"%*d|%.*f", {4, 7, 1, 2.25}, u"   7|2.2"},
      {u"%c%lc%C", {u'a', u'\u00e9', 'z'}, u"a\u00e9z"},
      {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
      {u"100%% %n!", {}, u"100% !"},
      {u"%q", {}, u"q"},
      {u"end %", {}, u"end "},
  };
  for (const Case& c : cases) {
    QvString out;
    out.formatArgs(c.format, c.args);
    EXPECT_EQ(qvText(out), std::u16string(c.expected))
        << std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format));
  }
  QvString typed;
  EXPECT_EQ(typed.format(u"%ls=%d", name, 3), u"layer=3");
}

TEST(WideFormatter, MissingOrMismatchedArgumentsPrintAMarkAndFormattingGoesOn) {
  struct Case {
    const char16_t* format;
    std::vector<QvFormatArg> args;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"%d %d", {1}, u"1 <?>"},
      {u"%s!", {42}, u"<?>!"},
      {u"%d/%s", {u"text", u"next"}, u"<?>/next"},
      {u"%g", {3}, u"<?>"},
      {u"%c", {2.5}, u"<?>"},
      {u"%*d", {u"w", 5}, u"5"},
  };
  for (const Case& c : cases) {
    QvString out;
    out.formatArgs(c.format, c.args);
    EXPECT_EQ(qvText(out), std::u16string(c.expected));
  }
}

TEST(WideFormatter, HostileWidthsAreLimited) {
  QvString out;
  out.format(u"%*d|%.999999999f", 2000000000, 1, 0.5);
  EXPECT_LE(out.length(), 2 * kQvFormatMaxWidth + 8);
  EXPECT_EQ(out.charAt(out.length() - 1), u'0');
}

TEST(WideFormatter, TheSizeEstimateOfTheKitsRule) {
  const QvFormatArg none[] = {0};
  const QvFormatArg real[] = {1.5};
  const QvFormatArg big[] = {std::int64_t(1) << 40};
  const QvFormatArg text[] = {u"abcdef"};
  const QvFormatArg nothing[] = {static_cast<const char16_t*>(nullptr)};
  EXPECT_EQ(qvFormatEstimate(u"%.2f", real), 321u);
  EXPECT_EQ(qvFormatEstimate(u"%I64d", big), 32u);
  EXPECT_EQ(qvFormatEstimate(u"%%", QvFormatArgs()), 2u);
  EXPECT_EQ(qvFormatEstimate(u"abcde", QvFormatArgs()), 10u);
  EXPECT_EQ(qvFormatEstimate("abcde", QvFormatArgs()), 5u);
  EXPECT_EQ(qvFormatEstimate(u"%s", nothing), 6u);
  EXPECT_EQ(qvFormatEstimate(u"%.3s|%10s", std::vector<QvFormatArg>{u"abcdef", u"ab"}),
            2u + 3u + 10u);
  EXPECT_EQ(qvFormatEstimate(u"%ls", text), 6u);
  EXPECT_EQ(qvFormatEstimate(u"%#x", none), 34u);
}

}  // namespace
