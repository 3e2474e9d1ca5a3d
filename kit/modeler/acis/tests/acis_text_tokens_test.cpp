// The SAT words read through the tokens' window against a plain reader that takes the
// stream a byte at a time: the same values, the same failures and the stream left at the same
// place after every token, for numbers of every form, short and long words and strings,
// damaged records, limits and the end of the input, over streams of small pages and texts
// longer than the window.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "kit/modeler/acis/acis_text_tokens.h"
#include "kit/modeler/acis/tests/acis_test_support.h"
#include "kit/rx/real_digits.h"

namespace {

using namespace ACIS;

// The words of SAT text taken one byte at a time from the stream.
class ByteTokens {
 public:
  explicit ByteTokens(QvStreamBuf& stream) : stream_(stream) {}
  void setLimit(std::uint64_t limit) { limit_ = limit; }

  int get() {
    if (stream_.position() >= limit_ || stream_.isEof()) return -1;
    return stream_.getByte();
  }
  void putBack() { stream_.seek(-1, kQvSeekFromCurrent); }
  int peekNonBlank() {
    int c = get();
    while (isSatBlank(c)) c = get();
    if (c >= 0) putBack();
    return c;
  }
  std::string word(std::size_t max) {
    std::string text;
    int c = get();
    while (isSatBlank(c)) c = get();
    while (c >= 0 && !isSatBlank(c)) {
      if (text.size() == max) raise(ErrorCode::kBadToken);
      text.push_back(char(c));
      c = get();
    }
    return text;
  }
  std::int32_t readLong() {
    const std::string text = word(TextTokens::kNumberWord);
    const std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (digits == text.size()) raise(ErrorCode::kBadToken);
    for (std::size_t i = digits; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') raise(ErrorCode::kBadToken);
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return std::int32_t(value);
  }
  double readDouble() {
    const std::string text = word(TextTokens::kRealWord);
    const char* end = nullptr;
    const double value = qvTextToReal(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) raise(ErrorCode::kBadToken);
    return value;
  }
  std::string readCountedString(std::int32_t version) {
    if (version >= 700 && peekNonBlank() == '@') get();
    const std::int32_t length = readLong();
    const std::uint64_t at = stream_.position();
    const std::uint64_t end = limit_ != std::numeric_limits<std::uint64_t>::max() ? limit_ : stream_.length();
    if (length < 0 || at > end || std::uint64_t(length) > end - at) raise(ErrorCode::kCannotInterpret);
    std::string text(std::size_t(length), '\0');
    if (length > 0) stream_.getBytes(text.data(), std::uint32_t(length));
    return text;
  }
  std::string readLiteral() {
    std::string text;
    for (int c = get(); c >= 0; c = get()) {
      if (isSatBlank(c) || c == '#') {
        putBack();
        break;
      }
      text.push_back(char(c));
    }
    return text;
  }
  std::int32_t readPointer() {
    if (peekNonBlank() != '$') raise(ErrorCode::kBadToken);
    get();
    return readLong();
  }
  std::int32_t readRecordNumber() {
    if (peekNonBlank() != '-') return -1;
    get();
    std::string word;
    for (int c = get(); c >= 0; c = get()) {
      if (isSatBlank(c)) {
        putBack();
        break;
      }
      if (word.size() == TextTokens::kNumberWord) raise(ErrorCode::kBadToken);
      word.push_back(char(c));
    }
    if (word.empty()) raise(ErrorCode::kBadToken);
    if (word.find_first_not_of("0123456789") == std::string::npos && word.size() <= 9) return std::stoi(word);
    stream_.seek(-std::int64_t(word.size()), kQvSeekFromCurrent);
    return -1;
  }
  void readLogical(Logical& logical) {
    if (!logical.parse(word(TextTokens::kKeywordWord))) raise(ErrorCode::kBadToken);
  }
  void readEnum(Enum::Base& value, std::int32_t version) {
    if (version < 106) {
      value.setValue(readLong());
    } else {
      value.setByName(word(TextTokens::kKeywordWord));
    }
  }
  void expect(char wanted) {
    if (peekNonBlank() != static_cast<unsigned char>(wanted)) raise(ErrorCode::kBadToken);
    get();
  }
  void skipPast(char wanted) {
    for (int c = get(); c != static_cast<unsigned char>(wanted); c = get()) {
      if (c < 0) raise(ErrorCode::kBadToken);
    }
  }

 private:
  QvStreamBuf& stream_;
  std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
};

// One token read by either reader, as text: its value or its failure code.
template <class Tokens>
std::string tokenOf(Tokens& tokens, int kind) {
  std::ostringstream out;
  out.precision(17);
  try {
    switch (kind) {
      case 0: out << tokens.readLong(); break;
      case 1: out << tokens.readDouble(); break;
      case 2: out << tokens.word(TextTokens::kKeywordWord); break;
      case 3: out << tokens.readCountedString(700); break;
      case 4: out << tokens.readCountedString(400); break;
      case 5: out << tokens.readLiteral(); break;
      case 6: out << "$" << tokens.readPointer(); break;
      case 7: out << "-" << tokens.readRecordNumber(); break;
      case 8: out << "peek " << tokens.peekNonBlank(); break;
      case 9: out << "get " << tokens.get(); break;
      case 10: tokens.expect('}'); break;
      case 11: tokens.skipPast('#'); break;
      case 12: out << tokens.word(TextTokens::kNumberWord); break;
      case 13: {
        Logical logical(Logical::kTF, Logical::kTrueFalse);
        tokens.readLogical(logical);
        out << "logical " << logical.value() << logical.spelled();
        break;
      }
      case 14:
      case 15: {
        Enum::Unknown value;
        tokens.readEnum(value, kind == 14 ? 700 : 105);
        out << "enum " << value.value() << " " << value.name();
        break;
      }
    }
  } catch (const ABException& failure) {
    out << "fails " << int(failure.code());
  }
  return out.str();
}

constexpr int kKinds = 16;

// TextTokens::readPointer answers a pointer; the shim gives its number like the plain reader.
class WindowTokens : public TextTokens {
 public:
  using TextTokens::TextTokens;
  std::int32_t readPointer() { return TextTokens::readPointer().storedIndex(); }
};

// How the window reader leaves the stream: after every token, or where its reads leave it
// (the reading position kept), settled before every third token and then compared.
enum class Placing { kEveryToken, kKept };

// Reads text with both readers, the token kinds in turn from first (each kind alone when step
// is 0), comparing each token and the stream's position after it.
void expectSameTokens(const std::string& text, int first, int step, std::uint32_t pageSize,
                      std::uint64_t limit = std::numeric_limits<std::uint64_t>::max(),
                      Placing placing = Placing::kEveryToken) {
  QvMemoryStreamPtr plainStream = QvMemoryStream::newStream(pageSize);
  QvMemoryStreamPtr windowStream = QvMemoryStream::newStream(pageSize);
  for (QvMemoryStreamPtr* stream : {&plainStream, &windowStream}) {
    if (!text.empty()) (*stream)->putBytes(text.data(), std::uint32_t(text.size()));
    (*stream)->rewind();
  }
  ByteTokens plain(*plainStream);
  WindowTokens window(*windowStream);
  plain.setLimit(limit);
  window.setLimit(limit);
  if (placing == Placing::kKept) window.keepPosition();
  int kind = first;
  // Until a whole round of kinds leaves the stream where it was.
  for (int token = 0, still = 0; still <= kKinds; ++token) {
    const std::uint64_t before = plainStream->position();
    const std::string expected = tokenOf(plain, kind);
    ASSERT_EQ(tokenOf(window, kind), expected) << "token " << token << " kind " << kind;
    if (placing == Placing::kKept && token % 3 != 0) {
      kind = (kind + step) % kKinds;
      continue;
    }
    window.settle();
    ASSERT_EQ(windowStream->position(), plainStream->position()) << "token " << token << " kind " << kind;
    still = plainStream->position() == before ? still + 1 : 0;
    kind = (kind + step) % kKinds;
  }
}

std::string longText(std::size_t count) {
  std::string text = "-0 body $1 $-1 1.5e-3 @3 abc }#\n";
  for (std::size_t i = 0; i < count; ++i) {
    text += std::to_string(i * 7919 % 100003) + " -" + std::to_string(i % 13) + ".25 $" + std::to_string(i) +
            (i % 5 == 0 ? " word_" + std::string(i % 40, 'x') : "") + (i % 3 == 0 ? " #\n" : "\t");
  }
  return text;
}

TEST(AcisTextTokensTest, WindowReadsAsTheStreamReadByteByByte) {
  const std::string texts[] = {
      "",
      "   \n\t ",
      // integers: signs, zeros, 32 bits and beyond, too long, not digits, lone signs
      "0 -0 +7 007 2147483647 2147483648 -2147483648 -2147483649 99999999999999999999 "
      "-99999999999999999999 12345678901234567890123456789 123456789012345678901234567890 "
      "12a a12 - + -+1 1-",
      // reals: every written form, the limits and what is no real
      "1 -2.5 +.5 5. 1e5 1E+5 -1.5e-300 1e400 -1e400 nan inf -inf 1,5 0x10 1.5.5 e5 "
      "1.0000000000000000000000000000000000000000000000000000000001 "
      "1.00000000000000000000000000000000000000000000000000000000001",
      // reals at the ends of the range, exponents past every limit and exponents cut short
      "-0 0e99999 1e-99999 1e99999 5e-324 2.4703282292062327e-324 2.2250738585072011e-308 1.7976931348623157e308 "
      "1.7976931348623159e308 9.9999999999999995e-007 .5e1 5.e-1 1e+5 -1E-5 1e 1e+ 1e- 1.5e3x 00012.5000 -.0 . -. "
      "0.30000000000000004 1e0000000000000000000000005 123456789012345678901234567890",
      // words and literals: short, at the longest, one past, blanks of every kind, 127
      "a b\x7F" "c\x01" "d " + std::string(256, 'w') + " " + std::string(257, 'v') + " x#y #z",
      // long words of bytes above 127, and 127 or a control byte past their sixteenth byte
      std::string(20, '\xE9') + " abcdefghijklmnopq\x7Frest \x80" + std::string(30, 'x') + "\x01" + "y 1.5",
      // counted strings: marked, unmarked, empty, negative, longer than the text
      "@5 hello 5 world @0  3 ab -1 x @9 short",
      "@3 abc @2000000000 x",
      // pointers and record numbers, good and damaged
      "$12 $-1 $ $x $+3 -5 body -1234567890 -12ab - -123456789 -0 -",
      // pointers of every length, sign and end: nine digits and ten, zeros, a mark, tab, line end
      "$123456789 $1234567890 $-987654321 $-9876543210 $007 $-0 $5#6 $7\t$8\n$-$ $--1 $9 $-12 $-1x $-1",
      // logicals and enum names: keywords of either pair in any case, numbers, other words
      "T F true FALSE 1 0 tRuE x 01 forward reversed 12 -3 " + std::string(300, 'k') + " F",
      // records with subtypes, damaged ends
      "-3 spline-curve $-1 { exactcur 1 } 0 #\n-4 face $1 { unclosed #\n-5 x } } #",
      // the input ending inside a token
      "12 1.5 $", "@7 abc", "-",
  };
  for (const std::string& text : texts) {
    for (const std::uint32_t pageSize : {1u, 7u, 1024u}) {
      for (int first = 0; first < kKinds; ++first) {
        for (const Placing placing : {Placing::kEveryToken, Placing::kKept}) {
          SCOPED_TRACE(testing::Message() << "text \"" << text.substr(0, 40) << "\" page " << pageSize << " first "
                                          << first << " kept " << (placing == Placing::kKept));
          constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
          expectSameTokens(text, first, 0, pageSize, kNoLimit, placing);
          expectSameTokens(text, first, 1, pageSize, kNoLimit, placing);
          expectSameTokens(text, first, 5, pageSize, kNoLimit, placing);
        }
      }
    }
  }
}

TEST(AcisTextTokensTest, TextsLongerThanTheWindowAndLimitsReadAlike) {
  const std::string text = longText(2500);
  ASSERT_GT(text.size(), 3 * 4096u);
  constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
  for (const int step : {0, 1, 3, 7}) {
    for (const Placing placing : {Placing::kEveryToken, Placing::kKept}) {
      SCOPED_TRACE(testing::Message() << "step " << step << " kept " << (placing == Placing::kKept));
      expectSameTokens(text, 0, step, 1024, kNoLimit, placing);
      expectSameTokens(text, 1, step, 333, kNoLimit, placing);
      expectSameTokens(text, 5, step, 4096, 5000, placing);  // a limit past the first window
      expectSameTokens(text, 2, step, 4096, 17, placing);    // a limit inside the first words
    }
  }
}

// The stream moved between tokens (by a reader that takes some bytes itself, as the binary
// reader does around its text blocks) is read on from where it stands.
TEST(AcisTextTokensTest, TokensGoOnFromWhereTheStreamWasMoved) {
  QvMemoryStreamPtr stream = streamOf("11 22 33 44 55 66");
  TextTokens tokens(*stream);
  EXPECT_EQ(tokens.readLong(), 11);
  stream->seek(9, kQvSeekFromStart);
  EXPECT_EQ(tokens.readLong(), 44);
  stream->seek(0, kQvSeekFromStart);
  EXPECT_EQ(tokens.readLong(), 11);
  EXPECT_EQ(stream->position(), 3u);
  tokens.putBack();
  EXPECT_EQ(tokens.get(), ' ');
  EXPECT_EQ(tokens.readLong(), 22);
}

// With the reading position kept, the stream stays where the window's read left it until
// settled; settled and moved, it is read on from where it was moved to, even when that is
// where the window's read had left it.
TEST(AcisTextTokensTest, AKeptPositionHoldsUntilTheStreamIsSettledAndMoved) {
  QvMemoryStreamPtr stream = streamOf("11 22 33 44 55 66");
  TextTokens tokens(*stream);
  tokens.keepPosition();
  EXPECT_EQ(tokens.readLong(), 11);
  EXPECT_EQ(stream->position(), 17u);  // the whole text went into the window
  EXPECT_EQ(tokens.readLong(), 22);
  tokens.settle();
  EXPECT_EQ(stream->position(), 6u);
  stream->seek(17, kQvSeekFromStart);
  EXPECT_EQ(acisCodeOf([&] { tokens.readLong(); }), int(ErrorCode::kBadToken));  // no word at the end
  stream->seek(9, kQvSeekFromStart);
  EXPECT_EQ(tokens.readLong(), 44);
  EXPECT_EQ(tokens.readLong(), 55);
  tokens.settle();
  EXPECT_EQ(stream->position(), 15u);
}

}  // namespace
