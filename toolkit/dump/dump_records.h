// The pieces the drawing dump's files share (dump.cpp, dump_entities.cpp,
// dump_objects.cpp): record names by handle, the attribute-line builder and the per-type
// describers. Internal to the dump; other code uses dump.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "toolkit/dump/dump_text.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/object_records.h"

struct HctBlob;

// Record names of a drawing by handle, per table, for printing references by name.
using HctDumpNameMap = std::map<uint64_t, std::string>;
struct HctDumpNames {
  HctDumpNameMap layers, linetypes, textStyles, dimStyles, ucs, appIds, mlineStyles, blocks;
  std::map<int, std::string> classes;  // DXF name by class number
};

// A reference: the record's quoted name, "#<handle>" when no record of names has it
// (names may be null), "" when the handle is null.
std::string hctDumpReference(const HctDumpNameMap* names, const HctHandle& handle);

// The attribute lines of one record, built in order (" <code> <value>\n" each).
class HctDumpLines {
 public:
  void add(int code, const std::string& value) { text_ += " " + dumpInteger(code) + " " + value + "\n"; }
  void integer(int code, int64_t value) { add(code, dumpInteger(value)); }
  void real(int code, double value) { add(code, dumpReal(value)); }
  void point(int code, const HctPoint2d& p) { add(code, dumpReal(p.x) + " " + dumpReal(p.y)); }
  void point(int code, const HctPoint3d& p) {
    add(code, dumpReal(p.x) + " " + dumpReal(p.y) + " " + dumpReal(p.z));
  }
  template <size_t N>
  void text(int code, const char (&field)[N]) { add(code, dumpText(field, N)); }
  void handle(int code, const HctHandle& h) { add(code, hctDumpHandle(h)); }
  void append(const HctDumpLines& other) { text_ += other.text_; }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// The bytes of a blob (empty for null or an unreadable blob).
std::vector<uint8_t> hctDumpBlobBytes(HctBlob* blob);

// Reads little-endian values one after another from blob bytes; every read past the end
// fails (returns false, value zeroed) and leaves the reader failed, so that a short blob
// never reads out of bounds.
class HctDumpBlobReader {
 public:
  explicit HctDumpBlobReader(HctBlob* blob) : bytes_(hctDumpBlobBytes(blob)) {}
  template <typename T>
  bool read(T* value) {
    if (failed_ || bytes_.size() - offset_ < sizeof(T)) {
      failed_ = true;
      *value = T{};
      return false;
    }
    std::memcpy(value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }
  double real() {
    double v;
    read(&v);
    return v;
  }
  bool failed() const { return failed_; }
  size_t left() const { return bytes_.size() - offset_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t offset_ = 0;
  bool failed_ = false;
};

// Appends the type data lines of an entity of the DXF type name (as the dump prints its
// type); types without a describer add nothing.
void hctDumpEntityData(const std::string& typeName, const HctEntityData& data, const HctDumpNames& names,
                       HctDumpLines* lines);

// Appends the type data lines of an object of the DXF type name; types without a
// describer add nothing.
void hctDumpObjectData(const std::string& typeName, const HctObjectRecord& object, const HctDumpNames& names,
                       HctDumpLines* lines);
