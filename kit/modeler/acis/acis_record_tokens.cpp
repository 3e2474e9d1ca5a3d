/*
 * Flattens an ACIS stream, text or binary, into records of a name and its value items, and
 * compares two such models record by record. The reader is chosen by the signature at the start,
 * after which both forms go through the same steps. Comparison breaks items into words first, so
 * that differences in how the two forms group values do not count.
 */
#include "kit/modeler/acis/acis_record_tokens.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "kit/modeler/acis/acis_keywords.h"
#include "kit/rx/real_digits.h"

namespace ACIS {

namespace {

constexpr char kSabSignature[] = "ACIS BinaryFile";
// The length of the signature without its terminating zero.
constexpr std::uint32_t kSignatureSize = 15;

// The words of an item as SAT would write them (a SAB literal may hold several).
void appendWords(const ValueItem& item, std::vector<std::string>& words) {
  // Strings stay one word even with spaces inside, whereas other values are split at white space
  // below: a position held as one item matches three separate numbers.
  const bool text = item.kind >= kTagString8 && item.kind <= kTagString32;
  if (text) {
    words.push_back(item.text);
    return;
  }
  if (item.kind == kTagPointer) {
    // The $ keeps a pointer from matching a plain number of the same digits.
    words.push_back("$" + item.text);
    return;
  }
  if (item.kind == kTagSubtypeOpen || item.kind == kTagSubtypeClose) {
    words.push_back(item.kind == kTagSubtypeOpen ? "{" : "}");
    return;
  }
  std::istringstream split(item.text);
  for (std::string word; split >> word;) words.push_back(word);
}

bool sameWord(const std::string& a, const std::string& b) {
  if (a == b || equalsWithoutCase(a, b)) return true;
  const char* endA = nullptr;
  const char* endB = nullptr;
  const double x = qvTextToReal(a.c_str(), &endA), y = qvTextToReal(b.c_str(), &endB);
  // Both words must be numbers from first to last character. Numbers are then compared exactly,
  // with no tolerance.
  if (endA == a.c_str() || endB == b.c_str() || *endA != '\0' || *endB != '\0') {
    // Logicals: SAB keeps true and false, SAT words of their own kind.
    return false;
  }
  return x == y;
}

bool sameRecord(const TokenRecord& a, const TokenRecord& b) {
  if (!equalsWithoutCase(a.name, b.name)) return false;
  std::vector<std::string> wordsA, wordsB;
  for (const ValueItem& item : a.items) appendWords(item, wordsA);
  for (const ValueItem& item : b.items) appendWords(item, wordsB);
  if (wordsA.size() != wordsB.size()) return false;
  for (std::size_t i = 0; i < wordsA.size(); ++i) {
    if (!sameWord(wordsA[i], wordsB[i])) return false;
  }
  return true;
}

}  // namespace

TokenModel readTokenModel(QvStreamBuf& stream) {
  TokenModel model;
  char head[kSignatureSize] = {};
  // Fewer than 15 bytes left cannot hold the signature and are read as text. A text stream is
  // moved back to where it began, while a binary one stays past the signature.
  if (stream.length() - stream.position() >= kSignatureSize) {
    stream.getBytes(head, kSignatureSize);
    model.binary = std::memcmp(head, kSabSignature, kSignatureSize) == 0;
    if (!model.binary) stream.seek(-std::int64_t(kSignatureSize), kQvSeekFromCurrent);
  }
  const std::unique_ptr<StreamIn> in = model.binary ? newSabReader(stream) : newSatReader(stream);
  FileHeader header;
  in->readHeader(header);
  in->setVersion(header.version);
  model.version = header.version;
  if (header.version >= 200) in->readHeaderInfo(header);
  // A record count of 0 means the count is not given, so that only an end marker stops the loop.
  // History data ends it as well and is thus left out of comparisons.
  for (std::int64_t read = 0; header.recordCount == 0 || read < header.recordCount; ++read) {
    in->readRecordNumber();
    TokenRecord record;
    record.name = in->readIdentifier();
    if (equalsWithoutCase(record.name, "End-of-ACIS-data") || equalsWithoutCase(record.name, "Begin-of-ACIS-History-Data"))
      break;
    in->readValueList(record.items);
    in->skipToRecordEnd();
    model.records.push_back(std::move(record));
  }
  return model;
}

std::int64_t firstDifference(const TokenModel& a, const TokenModel& b) {
  const std::size_t common = std::min(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (!sameRecord(a.records[i], b.records[i])) return std::int64_t(i);
  }
  // With 5 and 7 records whose first five agree, the result is 5, the index of the first extra
  // record.
  return a.records.size() == b.records.size() ? -1 : std::int64_t(common);
}

}  // namespace ACIS
