/*
 * Puts a check in front of the parser's token reading, so that data of an unexpected shape ends
 * the reading of one block. A read first peeks at the next character, and calls the parser only
 * when that character can fit. The first refusal sets stopped_, after which good() is false and
 * further reads fail without touching the text. Callers can therefore chain reads with && and test
 * the result once.
 */
#include "toolkit/solids/sat/subtype_reader.h"

#include <utility>

namespace {

// Only the first character is judged, so "-x" passes here and is left to the parser. The argument
// is an int because peek can answer a negative value at the end of the text.
bool startsNumber(int c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

bool isCurveWord(const std::string& word) {
  return word == "straight" || word == "ellipse" || word == "intcurve" || word == "null_curve";
}

bool isSurfaceWord(const std::string& word) {
  return word == "cone" || word == "plane" || word == "sphere" || word == "spline" || word == "torus" ||
         word == "null_surface";
}

}  // namespace

SubtypeReader::SubtypeReader(satParser& parser, std::string subtype) : parser_(parser), subtype_(std::move(subtype)) {}

bool SubtypeReader::refuse(const std::string& why) {
  // stopped_ is tested before it is set below, which limits the warning to the first refusal; a
  // parser that has already failed gets no second message.
  if (!stopped_ && !parser_.failed()) parser_.warnOncePerRecord(subtype_ + ": " + why + "; its data is skipped");
  stopped_ = true;
  return false;
}

bool SubtypeReader::expectNumber() {
  if (!good()) return false;
  return startsNumber(parser_.peek()) || refuse("a number expected");
}

bool SubtypeReader::expectMore() {
  if (!good()) return false;
  const int c = parser_.peek();
  // The end mark is only peeked at, so it stays in place for the parser to find.
  return (c >= 0 && c != '}' && c != '#') || refuse("the data ends early");
}

bool SubtypeReader::integer(int& value) { return expectNumber() && parser_.readInteger(value); }

bool SubtypeReader::count(int& value, int limit) {
  if (!integer(value)) return false;
  // The number has already been taken and stored when the range is tested, so value holds the
  // refused count after a false answer.
  return (value >= 0 && value <= limit) || refuse("count " + std::to_string(value) + " out of range");
}

bool SubtypeReader::number(double& value) { return expectNumber() && parser_.readDouble(value); }

bool SubtypeReader::numbers(double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!number(values[i])) return false;
  }
  return true;
}

bool SubtypeReader::skipNumbers(int count) {
  double ignored = 0;
  for (int i = 0; i < count; ++i) {
    if (!number(ignored)) return false;
  }
  return true;
}

bool SubtypeReader::word(std::string& value) { return expectMore() && parser_.readWord(value); }

bool SubtypeReader::skipWords(int count) {
  std::string ignored;
  for (int i = 0; i < count; ++i) {
    if (!word(ignored)) return false;
  }
  return true;
}

bool SubtypeReader::countedString(std::string& value) { return expectNumber() && parser_.readCountedString(value); }

bool SubtypeReader::interval(acis_Interval* out) {
  acis_Interval read;
  // Reading into a local leaves *out unchanged when the interval fails.
  if (!expectMore() || !read.read(parser_)) return false;
  if (out != nullptr) *out = read;
  return true;
}

bool SubtypeReader::skipIntervals(int count) {
  for (int i = 0; i < count; ++i) {
    if (!interval()) return false;
  }
  return true;
}

template <class T>
std::unique_ptr<T> SubtypeReader::inlineEntity(bool& ok, InlineReader<T> read, bool (*known)(const std::string&),
                                               const char* what) {
  ok = false;
  if (!expectMore()) return nullptr;
  std::string word;
  std::unique_ptr<T> made = read(parser_, &word);
  // A null result passes only for words that begin with "null_": "null_curve" is accepted with no
  // object, while "ellipse" with no object is refused.
  if (!known(word) || (made == nullptr && word.rfind("null_", 0) != 0)) {
    refuse(std::string(what) + " expected, found \"" + word + "\"");
    return nullptr;
  }
  // A parser failure inside read shows up only here, so ok can be false although an object is
  // returned.
  ok = good();
  return made;
}

std::unique_ptr<acis_Curve> SubtypeReader::curve(bool& ok) {
  return inlineEntity<acis_Curve>(ok, readInlineCurve, isCurveWord, "a curve");
}

bool SubtypeReader::skipCurve() {
  bool ok = false;
  // The returned curve is a temporary and is destroyed at once; only ok is kept.
  curve(ok);
  return ok;
}

std::unique_ptr<acis_Surface> SubtypeReader::surface(bool& ok) {
  return inlineEntity<acis_Surface>(ok, readInlineSurface, isSurfaceWord, "a surface");
}

bool SubtypeReader::skipSurface() {
  bool ok = false;
  surface(ok);
  return ok;
}

bool SubtypeReader::skipLaw() { return expectNumber() && skipLawData(parser_) && good(); }
