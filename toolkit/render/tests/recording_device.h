// A device for renderer tests: it fills every slot of the device procedure table, logs each
// call in order, prints the log as text ("moveTo 0 500") and writes it as a one-page PDF
// (uncompressed m / l / S paths, f* fills) that pdftoppm can show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/render/device_procs.h"

// One logged device call: its slot name and integer arguments.
struct RecordedCall {
  std::string name;
  std::vector<int32_t> values;

  bool operator==(const RecordedCall& other) const {
    return name == other.name && values == other.values;
  }
};

// The device. Install() puts its procedures in every slot of the renderer (which must
// exist) and makes it the device that receives calls; one device is active at a time.
class RecordingDevice {
 public:
  RecordingDevice();
  ~RecordingDevice();

  // Registers every slot. Calls whose user value differs from userValue() are counted.
  void Install();
  // The user value tests put in the drawing.
  void* userValue() { return this; }

  const std::vector<RecordedCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // The calls named name only.
  std::vector<RecordedCall> callsNamed(const std::string& name) const;
  // One line per call: the name and the values separated by single spaces.
  std::string text() const;
  // Calls received with a user value other than userValue().
  int wrongUserValues() const { return wrongUserValues_; }

  // Writes the log as a PDF page of width by height device units. False when the file
  // cannot be written.
  bool WritePdf(const std::string& path, int32_t width, int32_t height) const;

  // Appends a call (used by the procedures).
  void record(const char* name, std::vector<int32_t> values, const void* user);

 private:
  std::vector<RecordedCall> calls_;
  int wrongUserValues_ = 0;
};
