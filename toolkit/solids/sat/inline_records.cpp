/*
 * Turns the word in front of an inline record into a geometry record, or moves past law data
 * without keeping it. The word picks the record type, readInline creates it and fills it through
 * its readFields, and the caller owns the result. The skip functions use the same readers and drop
 * what they return. All of them advance one shared parser, so fields must be consumed in exactly
 * the order they are written.
 */
#include "toolkit/solids/sat/inline_records.h"

#include "toolkit/solids/sat/sat_parser.h"

namespace {

// Makes T and reads its fields; null when they cannot be read.
template <class T>
std::unique_ptr<T> readInline(satParser& parser) {
  // A record whose fields fail part way is destroyed here, so the caller gets a fully read one or
  // null.
  auto made = std::make_unique<T>();
  return made->readFields(parser) ? std::move(made) : nullptr;
}

// Reads the word introducing an inline record into word (and wordRead when given).
bool readKindWord(satParser& parser, std::string& word, std::string* wordRead) {
  const bool read = parser.readWord(word);
  // Handed out before the word is matched, which lets skipCurve accept "null_curve" (null result,
  // word set) yet reject a failed read.
  if (wordRead != nullptr) *wordRead = word;
  return read;
}

// The count must not exceed 2, the size of the buffer.
bool skipDoubles(satParser& parser, int count) {
  double ignored[2];
  return parser.readDoubles(ignored, count);
}

bool skipIntervals(satParser& parser, int count) {
  for (int i = 0; i < count; ++i) {
    acis_Interval ignored;
    if (!ignored.read(parser)) return false;
  }
  return true;
}

// A curve read and dropped; false when not even its word could be read.
bool skipCurve(satParser& parser) {
  std::string word;
  readInlineCurve(parser, &word);
  return !word.empty() && !parser.failed();
}

}  // namespace

std::unique_ptr<acis_Curve> readInlineCurve(satParser& parser, std::string* wordRead) {
  std::string word;
  if (!readKindWord(parser, word, wordRead)) return nullptr;
  if (word == "straight") return readInline<acis_Straight>(parser);
  if (word == "ellipse") return readInline<acis_Ellipse>(parser);
  if (word == "intcurve") return readInline<acis_Intcurve>(parser);
  return nullptr;
}

std::unique_ptr<acis_Surface> readInlineSurface(satParser& parser, std::string* wordRead) {
  std::string word;
  if (!readKindWord(parser, word, wordRead)) return nullptr;
  if (word == "cone") return readInline<acis_Cone>(parser);
  if (word == "plane") return readInline<acis_Plane>(parser);
  if (word == "sphere") return readInline<acis_Sphere>(parser);
  if (word == "spline") return readInline<acis_Spline>(parser);
  if (word == "torus") return readInline<acis_Torus>(parser);
  return nullptr;
}

std::unique_ptr<acis_Pcurve> readInlinePcurve(satParser& parser) { return readInline<acis_Pcurve>(parser); }

bool skipLawData(satParser& parser) {
  std::string name;
  int count = 0;
  if (!parser.readCountedString(name)) return false;
  // No item count follows this name; reading one would consume data that belongs to the next
  // field.
  if (name == "null_law") return true;
  if (!parser.readInteger(count)) return false;
  for (int i = 0; i < count; ++i) {
    if (!skipLawDataItem(parser)) return false;
  }
  return true;
}

bool skipLawDataItem(satParser& parser) {
  std::string kind;
  if (!parser.readCountedString(kind)) return false;
  if (kind == "TRANS") return acis_Transform().readFields(parser);
  if (kind == "EDGE") return skipCurve(parser) && skipDoubles(parser, 2);
  if (kind == "SURF") {
    std::string word;
    readInlineSurface(parser, &word);
    return !word.empty() && !parser.failed() && skipIntervals(parser, 2);
  }
  // A pcurve has no introducing word and no null form, so a null result here does mean failure.
  if (kind == "PCURVE") return readInlinePcurve(parser) != nullptr && skipDoubles(parser, 2);
  if (kind == "WIRE") {
    int count = 0;
    if (!parser.readInteger(count)) return false;
    for (int i = 0; i < count; ++i) {
      if (!skipCurve(parser) || !skipDoubles(parser, 2) || !skipIntervals(parser, 1)) return false;
    }
  }
  return true;
}
