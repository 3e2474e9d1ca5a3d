// Reading the data of one spline-surface or intersection-curve subtype block. The reader
// stops at the first value that does not fit (a word or "}" where a number belongs, a count
// out of range, knots that decrease) without taking it, writes one warning for the record
// and answers false from then on; the parser then skips the rest of the block up to its
// "}", so the records after it are read as usual.
#pragma once

#include <memory>
#include <string>

#include "toolkit/solids/sat/inline_records.h"
#include "toolkit/solids/sat/sat_parser.h"

class SubtypeReader {
 public:
  // The largest count a subtype's data may give (knots, points, curves, summary knots).
  static constexpr int kMaxCount = 1 << 22;

  // subtype names the block in warnings ("exactsur", "int_cur exactcur", ...).
  SubtypeReader(satParser& parser, std::string subtype);

  satParser& parser() { return parser_; }
  int version() const { return parser_.version(); }
  // Nothing was refused and the text has not failed.
  bool good() const { return !stopped_ && !parser_.failed(); }

  bool integer(int& value);
  // An integer from 0 to limit.
  bool count(int& value, int limit = kMaxCount);
  bool number(double& value);
  bool numbers(double* values, int count);
  // count numbers read and dropped.
  bool skipNumbers(int count);
  // A word; "}" (the end of the block) is refused.
  bool word(std::string& value);
  bool skipWords(int count);
  // A length and that many characters.
  bool countedString(std::string& value);
  bool interval(acis_Interval* out = nullptr);
  bool skipIntervals(int count);
  // An inline curve (null for "null_curve"); ok tells whether the reading may go on.
  std::unique_ptr<acis_Curve> curve(bool& ok);
  bool skipCurve();
  // An inline surface; a word that names no surface stops the reading.
  std::unique_ptr<acis_Surface> surface(bool& ok);
  bool skipSurface();
  bool skipLaw();
  // Stops the reading with a warning "<subtype>: why" (the first one of the record only).
  bool refuse(const std::string& why);

 private:
  template <class T>
  using InlineReader = std::unique_ptr<T> (*)(satParser&, std::string*);
  // An inline entity read by read; a word that known refuses, or one that gives nothing
  // (other than "null_..."), stops the reading with "<what> expected".
  template <class T>
  std::unique_ptr<T> inlineEntity(bool& ok, InlineReader<T> read, bool (*known)(const std::string&), const char* what);
  // The next token can be read as a number; otherwise the reading stops.
  bool expectNumber();
  // The next token is not the end of the block; otherwise the reading stops.
  bool expectMore();

  satParser& parser_;
  std::string subtype_;
  bool stopped_ = false;
};
