// The SAT text parser: reads the header and the records of one ACIS model (versions
// kOldestVersion to kNewestVersion), resolves the pointers between records and keeps the
// bodies and the subtypes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/solids/sat/record_arena.h"
#include "toolkit/solids/sat/sat_diagnostics.h"
#include "toolkit/solids/sat/sat_entity.h"
#include "toolkit/solids/sat/sat_input.h"

class acis_Body;

// Results of satParser::parse.
enum SatParseResult : int {
  kSatUnsupportedVersion = 1,
  kSatHeaderUnreadable = 2,
  kSatNoBody = 3,
  kSatParsed = 4,
};

class satParser {
 public:
  // Longest word or counted string the parser keeps.
  static constexpr size_t kMaxTokenBytes = 1 << 20;
  // Deepest subtype nesting.
  static constexpr int kMaxSubtypeDepth = 256;
  // Diagnostics written per text; the rest are counted.
  static constexpr int kMaxDiagnostics = 10;

  // Reads nothing yet; diagnostics go to sink (standard error when null).
  explicit satParser(SatReadText read, SatDiagnostics* sink = nullptr);
  // Reads text in memory, which must outlive the parser, as if read handed it out.
  explicit satParser(std::string_view text, SatDiagnostics* sink = nullptr);
  ~satParser();
  satParser(const satParser&) = delete;
  satParser& operator=(const satParser&) = delete;

  // The SAT versions the parser reads.
  static constexpr int kOldestVersion = 103;
  static constexpr int kNewestVersion = 600;
  static bool readsVersion(int version) { return version >= kOldestVersion && version <= kNewestVersion; }

  // Reads the whole text: 1 unsupported version, 2 header unreadable, 3 no body, 4 parsed.
  int parse();
  // Reads only the version that starts the text and returns it: 0 when it is no number.
  // Nothing else may be read afterwards.
  int readVersion();

  // The bodies, the one read last first; null at the end.
  acis_Body* firstBody();
  acis_Body* nextBody();
  // The record of sequence number n, or null.
  acis_Entity* entity(int64_t n) const;
  // One past the highest sequence number holding a record.
  int entityLimit() const { return static_cast<int>(entities_.size()); }
  // The records read, in sequence-number order.
  std::vector<acis_Entity*> records() const;
  // Subtype n in order of appearance, or null.
  acis_Subtype* subtype(int n) const;
  int subtypeCount() const { return static_cast<int>(subtypes_.size()); }

  // Records met after the header, known or not (each "#"-ended record counts once).
  int recordsStepped() const { return stepped_; }
  int version() const { return version_; }
  int headerRecordCount() const { return headerRecordCount_; }
  int diagnosticCount() const { return diagnostics_; }

  // Token readers for the records' readData; each answers false once the text failed.
  bool readInteger(int& value);
  bool readDouble(double& value);
  bool readDoubles(double* values, int count);
  bool readWord(std::string& word);
  // An integer length n and then n characters (the first after white space); n <= 0 is the
  // empty string.
  bool readCountedString(std::string& text);
  // Reads count pointer fields into entity's slots first .. first + count - 1.
  bool readPointers(acis_Entity* entity, int firstSlot, int count);
  // A surface's sense: below version 200 an integer (0, 1, else 3); from 200 a word
  // ("forward"/"forward_v" 0, "reversed"/"reverse_v" 1, else 3). -1 when nothing was read.
  int readSense();
  // After a "{": the subtype opened (or the one a "ref" names), its remaining data skipped up
  // to the closing "}". Null for unknown kinds, bad references and a subtype that its record's
  // "#" ends before its "}" (one warning for the record; the "#" is left unread).
  acis_Subtype* parseSubtype();
  // Whether the last subtype parsed ended at its record's "#" without its closing "}".
  bool subtypeUnclosed() const { return subtypeUnclosed_; }
  // Reads words up to one beginning with "}", parsing nested subtypes on the way; false at the
  // record's "#" (left unread) and at the end of the text.
  bool skipSubtypeRest();
  // "Syntax error at sequence number n: message", then skips the rest of the record.
  bool syntaxError(const std::string& message);
  // Skips to the record's "#", parsing the subtypes on the way; false at the end of the text.
  bool skipToEndOfEntity();
  // One diagnostic through the sink (the first kMaxDiagnostics of the text are written).
  void error(const std::string& text);
  // A warning about the record being read: only the first for each record is written (and
  // counted like the others).
  void warnOncePerRecord(const std::string& text);
  // The next character after white space, not taken; -1 at the end of the text.
  int peek();

  int currentSequence() const { return sequence_; }
  // The text failed (ended inside a value, or was refused): every read answers false.
  bool failed() const { return input_.failed(); }

 private:
  struct Token {
    enum Kind { none, sequence, pointer, word } kind = none;
    int64_t number = 0;
    // A word: in the text read ahead, or in wordBuffer_; valid until the next read.
    std::string_view text;
  };
  // The characters of one real, held without allocating.
  struct NumberText {
    static constexpr size_t kMax = 64;  // no number of a SAT text is longer
    char data[kMax];
    size_t size = 0;
    std::string_view view() const { return {data, size}; }
  };
  // A pointer field naming a record not read yet.
  struct Pending {
    int64_t number;
    acis_Entity* owner;
    int slot;
  };

  bool readHeader(int& result);
  bool readRecord();
  Token readToken();
  // The number of the next pointer field, or -1 when the token read is no pointer; false at
  // the end of the text.
  bool readPointerNumber(int64_t& number);
  // A pointer of the usual form after at most one space, read ahead whole with enough text
  // behind it: taken as readPointerNumber takes it. False (and nothing taken) for any other.
  bool takeShortPointer(int64_t& number);
  bool takeMarkedNumberAhead(int64_t& number);
  // The characters of a real: a sign, digits, a point and an exponent, as far as they form one.
  bool readNumberText(NumberText& text);
  bool readLongInteger(int64_t& value);
  // The next word, white space before it skipped and the white character after it taken; the
  // view holds until the next read. At the end of the text, a word cut off there is answered
  // only when acceptCutOff.
  bool readRawWord(std::string_view& word, bool acceptCutOff);
  // readRawWord for a word that the text read so far does not hold whole: copied into
  // wordBuffer_ as it comes.
  bool readBufferedWord(std::string_view& word, bool acceptCutOff);
  // A plain decimal read ahead whole (exactDecimalValue's form, with the character after it)
  // taken at once; false, nothing taken, for any other text.
  bool takeExactDecimalAhead(double& value);
  int64_t numberCap() const;
  void store(std::unique_ptr<acis_Entity> record);
  void setPointer(acis_Entity* owner, int slot, acis_Entity* target);
  // The diagnostic of a pointer number beyond every record's; apart, like pointerRefused.
  [[gnu::noinline]] void pointerNumberRefused(int64_t number);
  // The diagnostic of a field that refused its target; apart, so that setting one stays short.
  [[gnu::noinline]] void pointerRefused(const acis_Entity* owner, int slot, const acis_Entity* target);
  void resolvePending();

  SatInput input_;
  SatDiagnostics* sink_;
  int version_ = 0, headerRecordCount_ = 0, history_ = 0;
  int sequence_ = 0;
  int bodiesRead_ = 0;
  int stepped_ = 0;
  int diagnostics_ = 0;
  int subtypeDepth_ = 0;
  int warnedSequence_ = -1;
  bool consumed_ = false;
  bool subtypeUnclosed_ = false;
  SatRecordArena arena_;  // declared before the records, so that it outlives them
  std::vector<std::unique_ptr<acis_Entity>> entities_;
  std::vector<std::unique_ptr<acis_Entity>> duplicates_;
  std::vector<Pending> pending_;  // in reading order
  std::vector<acis_Body*> bodies_;  // in reading order; iterated from the back
  size_t bodyCursor_ = 0;
  std::vector<std::unique_ptr<acis_Subtype>> subtypes_;
  std::string wordBuffer_;
};
