// A DWG filer of a chosen kind and version that logs what an object writes, one line per
// value: "SP 1A" (soft pointer to handle 1A), "H 4F" (a handle among the data), "HO null", "I32 2", "B 1", "U8 0". Other
// values are logged by their kind alone.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/ids/handle_text.h"

class RecordLogFilerBase : public QvIdFiler {
 public:
  RecordLogFilerBase(int kind, int version) : kind_(kind), version_(version) {}
  int filerKind() const override { return kind_; }
  int dwgVersion(int* maintenance = nullptr) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }
  void writeSoftOwner(QvDbObjectId id) override { note("SO", id); }
  void writeHardOwner(QvDbObjectId id) override { note("HO", id); }
  void writeSoftPointer(QvDbObjectId id) override { note("SP", id); }
  void writeHardPointer(QvDbObjectId id) override { note("HP", id); }
  void writeHandle(QvDbHandle handle) override { log.push_back(std::string("H ") + qvHandleHexText(handle).narrowText()); }
  void writeBoolean(bool value) override { log.push_back("B " + std::to_string(value)); }
  void writeUInt8(std::uint8_t value) override { log.push_back("U8 " + std::to_string(value)); }
  void writeInt16(std::int16_t value) override { log.push_back("I16 " + std::to_string(value)); }
  void writeInt32(std::int32_t value) override { log.push_back("I32 " + std::to_string(value)); }
  void writeBytes(const void*, std::uint32_t count) override {
    log.push_back("bytes " + std::to_string(count));
  }
  std::vector<std::string> log;

 private:
  void note(const char* kind, QvDbObjectId id) {
    std::string text = id.isNull() ? "null" : qvHandleHexText(id.handle()).narrowText();
    log.push_back(std::string(kind) + " " + text);
  }
  int kind_;
  int version_;
};

using RecordLogFiler = QvStaticRxObject<RecordLogFilerBase>;
