/*
 * Evaluates a text by copying it to the output and putting results in place of its embedded calls.
 * A call is first cut into raw pieces; the first piece is evaluated to a name, the name is looked
 * up in a table, and the handler found there asks for the arguments it needs. Asking for an
 * argument runs the evaluator again on that piece, so nesting is plain recursion and an argument
 * that no handler asks for is not evaluated. Results are appended without being scanned again.
 * Failures travel as status numbers and as marks in the text, not as exceptions.
 */
#include "kit/db/fields/diesel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

const char16_t kQvDieselOverflowMark[] = u" $(++)";

namespace {

using Text = std::u16string;

constexpr std::size_t kLimit = kQvDieselLimit;
constexpr std::size_t kMostPieces = 10;  // the name and nine arguments
constexpr int kMostEvalDepth = 32;
constexpr double kTolerance = 1e-10;
constexpr char16_t kCannotMark[] = u"$?";

// Nesting of EVAL's second passes: the one state kept across a call's steps.
thread_local int evalDepth = 0;

// A cursor over a text it only refers to, so the text must outlive it. Past the end peek gives a
// zero character, which lets callers look one character ahead without a bounds check.
struct Reader {
  const Text& source;
  std::size_t at = 0;
  bool atEnd() const { return at >= source.size(); }
  char16_t peek(std::size_t ahead = 0) const { return at + ahead < source.size() ? source[at + ahead] : u'\0'; }
};

// A mark with a name, cut to the result's size.
Text markWith(const char16_t* before, const Text& name, const char16_t* after) {
  Text mark = before + name + after;
  if (mark.size() >= std::size_t(kQvDieselResultSize)) mark.resize(std::size_t(kQvDieselResultSize) - 1);
  return mark;
}

void upperCase(Text& text) {
  QvString upper(text.c_str(), int(text.size()));
  upper.makeUpper();
  text.assign(upper.c_str(), std::size_t(upper.length()));
}

// ---- collecting a call: the pieces between "$(" and the matching ")"

bool collectCall(Reader& reader, std::vector<Text>& pieces) {
  ++reader.at;  // the '('
  Text piece;
  // Counts the characters kept and the commas between pieces. A quotation mark that merely opens
  // or closes a stretch costs nothing, and a doubled one counts once.
  std::size_t stored = 0;
  int depth = 0;
  bool quoted = false;
  // Moving the reader to the end makes the status that the evaluator reports cover the whole
  // source, the same position an unclosed call leaves.
  auto overflow = [&reader] {
    reader.at = reader.source.size();
    return false;
  };
  while (!reader.atEnd()) {
    const char16_t c = reader.peek();
    if (c == u'"') {
      if (quoted && reader.peek(1) == u'"') {
        piece.push_back(u'"');
        reader.at += 2;
        if (++stored > kLimit) return overflow();
        continue;
      }
      // The marks themselves are dropped, so each level of nesting takes one layer of quotation
      // off before the piece is evaluated.
      quoted = !quoted;
      ++reader.at;
      continue;
    }
    ++reader.at;
    // Only a parenthesis at depth 0 ends the call: $(+,1,$(*,2,3)) gives the pieces "+", "1" and
    // "$(*,2,3)", the last kept whole for a later evaluation.
    if (!quoted && c == u')' && depth == 0) {
      pieces.push_back(piece);
      return true;
    }
    if (!quoted && c == u',' && depth == 0) {
      // With nine pieces stored, the one being read is the tenth and last allowed; a comma after
      // it would begin an eleventh.
      if (pieces.size() + 1 >= kMostPieces) return overflow();
      pieces.push_back(piece);
      piece.clear();
    } else {
      if (!quoted && c == u'(') ++depth;
      if (!quoted && c == u')') --depth;
      piece.push_back(c);
    }
    if (++stored > kLimit) return overflow();
  }
  return false;
}

// ---- the functions of the text itself

std::size_t count(const QvDieselCall& call) { return call.arguments.size(); }

Text narrowDigits(const std::string& text) { return Text(text.begin(), text.end()); }

Text integerText(std::int64_t value) { return narrowDigits(std::to_string(value)); }

// "%.12f", then trailing zeros dropped down to one digit after the point, and a final ".0"
// dropped from a text longer than two characters.
Text realText(double value) {
  // Large enough for any finite double: the greatest has 309 digits before the point, and twelve
  // follow it. Infinity comes out as "inf", without a point to trim at.
  std::array<char, 400> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 12);
  std::string text = written.ec == std::errc() ? std::string(buffer.data(), written.ptr) : std::string("inf");
  const std::size_t point = text.find('.');
  if (point != std::string::npos)
    while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  // 3.0 is written "3.000000000000", trimmed to "3.0" and then to "3"; 0.5 stops at "0.5".
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return narrowDigits(text);
}

using Fold = double (*)(double, double);

// Folds from left to right. The first argument replaces the starting value, which therefore shows
// only in a call without arguments: $(*) gives 1, $(-,5) gives 5 and $(/,10,2,5) gives 1. An empty
// argument is no number and fails the call.
int arithmetic(const QvDieselCall& call, Text& result, double empty, Fold fold) {
  double total = empty;
  for (std::size_t i = 0; i < count(call); ++i) {
    double number = 0.0;
    if (!qvDieselNumber(call, i, number)) return kQvDieselFailed;
    total = i == 0 ? number : fold(total, number);
  }
  result = realText(total);
  return kQvDieselDone;
}

using Compare = bool (*)(double, double);

// Takes exactly two numbers. Equality and its opposite use a tolerance, while the ordering
// comparisons are exact.
int comparison(const QvDieselCall& call, Text& result, Compare compare) {
  double a = 0.0, b = 0.0;
  if (count(call) != 2 || !qvDieselNumber(call, 0, a) || !qvDieselNumber(call, 1, b)) return kQvDieselFailed;
  result = compare(a, b) ? u"1" : u"0";
  return kQvDieselDone;
}

using Bits = std::int32_t (*)(std::int32_t, std::int32_t);

// Works as arithmetic does, on 32-bit integers: $(AND,6,3) gives 2 and $(XOR,6,3) gives 5.
int bitwise(const QvDieselCall& call, Text& result, std::int32_t empty, Bits bits) {
  std::int32_t total = empty;
  for (std::size_t i = 0; i < count(call); ++i) {
    std::int32_t number = 0;
    if (!qvDieselInteger(call, i, number)) return kQvDieselFailed;
    total = i == 0 ? number : bits(total, number);
  }
  result = integerText(total);
  return kQvDieselDone;
}

int plus(const QvDieselCall& c, Text& r) { return arithmetic(c, r, 0.0, [](double a, double b) { return a + b; }); }
int minus(const QvDieselCall& c, Text& r) { return arithmetic(c, r, 0.0, [](double a, double b) { return a - b; }); }
int times(const QvDieselCall& c, Text& r) { return arithmetic(c, r, 1.0, [](double a, double b) { return a * b; }); }
int divide(const QvDieselCall& c, Text& r) { return arithmetic(c, r, 1.0, [](double a, double b) { return a / b; }); }
int equal(const QvDieselCall& c, Text& r) {
  return comparison(c, r, [](double a, double b) { return std::abs(a - b) < kTolerance; });
}
int less(const QvDieselCall& c, Text& r) { return comparison(c, r, [](double a, double b) { return a < b; }); }
int greater(const QvDieselCall& c, Text& r) { return comparison(c, r, [](double a, double b) { return a > b; }); }
int notEqual(const QvDieselCall& c, Text& r) {
  return comparison(c, r, [](double a, double b) { return std::abs(a - b) >= kTolerance; });
}
int lessOrEqual(const QvDieselCall& c, Text& r) { return comparison(c, r, [](double a, double b) { return a <= b; }); }
int greaterOrEqual(const QvDieselCall& c, Text& r) {
  return comparison(c, r, [](double a, double b) { return a >= b; });
}
int bitAnd(const QvDieselCall& c, Text& r) { return bitwise(c, r, 1, [](std::int32_t a, std::int32_t b) { return a & b; }); }
int bitOr(const QvDieselCall& c, Text& r) { return bitwise(c, r, 0, [](std::int32_t a, std::int32_t b) { return a | b; }); }
int bitXor(const QvDieselCall& c, Text& r) { return bitwise(c, r, 0, [](std::int32_t a, std::int32_t b) { return a ^ b; }); }

int textsEqual(const QvDieselCall& call, Text& result) {
  Text a, b;
  if (count(call) != 2 || !qvDieselArgument(call, 0, a) || !qvDieselArgument(call, 1, b)) return kQvDieselFailed;
  result = a == b ? u"1" : u"0";
  return kQvDieselDone;
}

// Fetching the argument is the first pass and evaluating its value the second. The depth limit
// ends a text that evaluates itself again, such as a variable whose value holds an EVAL of that
// same variable.
int evalAgain(const QvDieselCall& call, Text& result) {
  Text value;
  if (evalDepth >= kMostEvalDepth || count(call) != 1 || !qvDieselArgument(call, 0, value)) return kQvDieselFailed;
  ++evalDepth;
  const std::int32_t status = qvDieselEvaluateText(call.context, value, result);
  --evalDepth;
  return status == 0 ? kQvDieselDone : kQvDieselFailed;
}

int fix(const QvDieselCall& call, Text& result) {
  double number = 0.0;
  if (count(call) != 1 || !qvDieselNumber(call, 0, number)) return kQvDieselFailed;
  // Truncated toward zero to 64 bits, shown from its low 32 bits.
  const double truncated = std::trunc(number);
  // The bound lies just under 2^63, so the conversion is defined; anything larger, and a NaN,
  // becomes 0. Keeping the low 32 bits turns 4294967297 into 1.
  const std::int64_t wide = std::abs(truncated) < 9.2e18 ? std::int64_t(truncated) : 0;
  result = integerText(std::int32_t(std::uint32_t(std::uint64_t(wide))));
  return kQvDieselDone;
}

// Evaluates the test and then only the chosen branch, so an error in the other branch goes
// unnoticed. The test is read as an integer: 0.5 counts as 0.
int choose(const QvDieselCall& call, Text& result) {
  std::int32_t test = 0;
  if (count(call) < 2 || count(call) > 3 || !qvDieselInteger(call, 0, test)) return kQvDieselFailed;
  if (test == 0 && count(call) == 2) {
    result.clear();
    return kQvDieselDone;
  }
  return qvDieselArgument(call, test != 0 ? 1 : 2, result) ? kQvDieselDone : kQvDieselFailed;
}

// The list is a single argument and needs quotation marks to keep its commas: $(INDEX,1,"a,b,c")
// gives "b". An index past the last item gives an empty text rather than a failure.
int listItem(const QvDieselCall& call, Text& result) {
  std::int32_t index = 0;
  Text list;
  if (count(call) != 2 || !qvDieselInteger(call, 0, index) || index < 0 || !qvDieselArgument(call, 1, list))
    return kQvDieselFailed;
  std::size_t start = 0;
  for (std::int32_t i = 0; i < index; ++i) {
    start = list.find(u',', start);
    if (start == Text::npos) {
      result.clear();
      return kQvDieselDone;
    }
    ++start;
  }
  const std::size_t end = list.find(u',', start);
  result = list.substr(start, end == Text::npos ? Text::npos : end - start);
  return kQvDieselDone;
}

// Index 0 is the argument right after the index, so $(NTH,1,a,b,c) gives "b". Unlike in INDEX, an
// index past the end fails.
int nth(const QvDieselCall& call, Text& result) {
  std::int32_t index = 0;
  if (count(call) < 2 || !qvDieselInteger(call, 0, index) || index < 0 || std::size_t(index) + 1 >= count(call))
    return kQvDieselFailed;
  return qvDieselArgument(call, std::size_t(index) + 1, result) ? kQvDieselDone : kQvDieselFailed;
}

int fill(const QvDieselCall& call, Text& result) {
  Text text;
  std::int32_t times = 0;
  if (count(call) != 2 || !qvDieselArgument(call, 0, text) || !qvDieselInteger(call, 1, times)) return kQvDieselFailed;
  result.clear();
  for (std::int32_t i = 0; i < times; ++i) {
    // The result stays below the limit: "ab" can be repeated 117 times (234 characters), and a
    // 118th copy replaces everything with the mark. Zero or negative times give an empty text.
    if (result.size() + text.size() >= kLimit) {
      result = kQvDieselOverflowMark;
      return kQvDieselStops;
    }
    result += text;
  }
  return kQvDieselDone;
}

int length(const QvDieselCall& call, Text& result) {
  Text text;
  if (count(call) != 1 || !qvDieselArgument(call, 0, text)) return kQvDieselFailed;
  result = integerText(std::int64_t(text.size()));
  return kQvDieselDone;
}

int substring(const QvDieselCall& call, Text& result) {
  Text text;
  // The default length exceeds any text an argument can evaluate to, so leaving it out takes the
  // rest.
  std::int32_t start = 0, length = 257;
  if (count(call) < 2 || count(call) > 3 || !qvDieselArgument(call, 0, text) || !qvDieselInteger(call, 1, start))
    return kQvDieselFailed;
  if (count(call) == 3 && !qvDieselInteger(call, 2, length)) return kQvDieselFailed;
  result.clear();
  // Positions start at 1: $(SUBSTR,abcdef,2,3) gives "bcd". A start outside the text or a length
  // below 1 is an empty result, not an error.
  if (start < 1 || std::size_t(start) > text.size() || length <= 0) return kQvDieselDone;
  result = text.substr(std::size_t(start) - 1, std::size_t(length));
  return kQvDieselDone;
}

int upper(const QvDieselCall& call, Text& result) {
  if (count(call) != 1 || !qvDieselArgument(call, 0, result)) return kQvDieselFailed;
  upperCase(result);
  return kQvDieselDone;
}

struct Function {
  const char16_t* name;
  QvDieselHandler handler;
};

// Looked up in this order.
constexpr Function kFunctions[] = {
    {u"+", plus},          {u"-", minus},         {u"*", times},         {u"/", divide},
    {u"=", equal},         {u"<", less},          {u">", greater},       {u"!=", notEqual},
    {u"<=", lessOrEqual},  {u">=", greaterOrEqual}, {u"AND", bitAnd},    {u"EQ", textsEqual},
    {u"EVAL", evalAgain},  {u"FIX", fix},         {u"IF", choose},       {u"INDEX", listItem},
    {u"NTH", nth},         {u"OR", bitOr},        {u"STRFILL", fill},    {u"STRLEN", length},
    {u"SUBSTR", substring}, {u"UPPER", upper},    {u"XOR", bitXor},      {u"EDTIME", qvDieselEdTime},
    {u"GETENV", qvDieselGetEnv}, {u"TIME", qvDieselTime}, {u"GETVAR", qvDieselGetVar},
};

// The match is exact and expects a name already in upper case, so table entries must be written in
// upper case too. Blanks around a name are not trimmed.
QvDieselHandler handlerNamed(const Text& name) {
  for (const Function& function : kFunctions)
    if (name == function.name) return function.handler;
  return nullptr;
}

// ---- a call and a whole text

int evaluateCall(QvRxObject* context, Reader& reader, Text& result) {
  std::vector<Text> pieces;
  if (!collectCall(reader, pieces)) return 0;
  Text name;
  // The name may itself contain calls. A return of 0 here means "cannot be evaluated" to the
  // evaluator, which is different from a handler's 0, turned into a mark below.
  if (qvDieselEvaluateText(context, pieces.front(), name) != 0) return 0;
  upperCase(name);
  const QvDieselHandler handler = handlerNamed(name);
  if (handler == nullptr) {
    result = markWith(u" $(", name, u")?? ");
    return kQvDieselStops;
  }
  // The call passed to the handler only refers to this vector, which has to live until the handler
  // returns.
  const std::vector<Text> arguments(pieces.begin() + 1, pieces.end());
  result.clear();
  const int answer = handler(QvDieselCall{context, arguments}, result);
  if (answer == kQvDieselFailed) {
    // The backslashes keep the two question marks and the parenthesis from being read as a
    // trigraph.
    result = markWith(u" $(", name, u",\?\?) ");
    return kQvDieselStops;
  }
  return answer == kQvDieselDone ? kQvDieselDone : kQvDieselStops;
}

}  // namespace

std::int32_t qvDieselEvaluateText(QvRxObject* context, const std::u16string& text, std::u16string& out) {
  out.clear();
  Reader reader{text};
  bool quoted = false;
  while (!reader.atEnd()) {
    const char16_t c = reader.peek();
    // Outside a quoted stretch two marks in a row open and close an empty one; inside, they stand
    // for one literal mark and fall through to the copying below.
    if (c == u'"' && !(quoted && reader.peek(1) == u'"')) {
      quoted = !quoted;
      ++reader.at;
      continue;
    }
    if (!quoted && c == u'$' && reader.peek(1) == u'(') {
      ++reader.at;
      Text result;
      const int status = evaluateCall(context, reader, result);
      if (status == 0) {
        out += kCannotMark;
        return std::int32_t(reader.at);
      }
      // A result that does not fit is dropped whole, and only the overflow mark is added.
      if (out.size() + result.size() > kLimit) {
        out += kQvDieselOverflowMark;
        return std::int32_t(reader.at);
      }
      out += result;
      if (status != kQvDieselDone) return std::int32_t(reader.at);
      continue;
    }
    out.push_back(c);
    reader.at += c == u'"' ? 2 : 1;  // a doubled quotation mark inside a quoted stretch
    if (out.size() > kLimit) {
      out += kQvDieselOverflowMark;
      return 0;
    }
  }
  return quoted ? -1 : 0;
}

// Works on a copy of the input and assigns the output last, so both may be the same string.
std::int32_t qvDieselEvaluate(const QvString& input, QvString& output, QvRxObject* context) {
  const QvRxObjectPtr held(context);
  Text out;
  const std::int32_t status = qvDieselEvaluateText(context, Text(input.c_str(), std::size_t(input.length())), out);
  output = QvString(out.c_str(), int(out.size()));
  return status;
}

// Evaluates anew at each request. An unclosed quotation mark counts as failure too, and a failure
// inside an argument spreads outward: $(+,1,$(foo)) shows the mark of +, not that of foo.
bool qvDieselArgument(const QvDieselCall& call, std::size_t index, std::u16string& value) {
  if (index >= call.arguments.size()) return false;
  return qvDieselEvaluateText(call.context, call.arguments[index], value) == 0;
}

namespace {

// The value as narrow text up to its first character outside ASCII: the numbers' alphabet.
std::string asciiPrefix(const Text& value) {
  std::string narrow;
  for (char16_t c : value) {
    // Narrowing without this test would change characters into others: U+0135 would become the
    // digit 5.
    if (c == 0 || c > 0x7f) break;
    narrow.push_back(char(c));
  }
  return narrow;
}

}  // namespace

// Reads the leading number and ignores what follows, so "12abc" is 12; a text that does not begin
// with a number fails.
bool qvDieselNumber(const QvDieselCall& call, std::size_t index, double& number) {
  Text value;
  if (!qvDieselArgument(call, index, value)) return false;
  const std::string narrow = asciiPrefix(value);
  char* end = nullptr;
  number = std::strtod(narrow.c_str(), &end);
  return end != narrow.c_str();
}

// Base 0 accepts prefixes: "0x10" is 16 and "010" is 8. Reading stops at a point, so "2.9" is 2,
// and only the low 32 bits are kept: 4294967295 becomes -1.
bool qvDieselInteger(const QvDieselCall& call, std::size_t index, std::int32_t& number) {
  Text value;
  if (!qvDieselArgument(call, index, value)) return false;
  const std::string narrow = asciiPrefix(value);
  char* end = nullptr;
  const long long read = std::strtoll(narrow.c_str(), &end, 0);
  if (end == narrow.c_str()) return false;
  number = std::int32_t(std::uint32_t(std::uint64_t(read)));
  return true;
}
