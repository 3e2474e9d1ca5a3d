// A device for renderer tests: the trace device in the drawing slots, plus procedures of its
// own in every other slot of the device procedure table; it logs each call in order, prints
// the log as text ("moveTo 0 500") and writes it as a one-page PDF (uncompressed m / l / S
// paths, f* fills) that pdftoppm can show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/render/device_procs.h"
#include "toolkit/render/trace_device.h"

// One logged device call: its slot name and integer arguments.
struct RecordedCall {
  std::string name;
  std::vector<int32_t> values;

  bool operator==(const RecordedCall& other) const {
    return name == other.name && values == other.values;
  }
};

// The device. Install() puts the forwarding procedures in the drawing slots and its own in
// the others of the renderer (which must exist) and makes it the device that receives the
// other slots' calls; one device is active at a time. Drawing calls reach the device that
// the drawing's user value points at.
class RecordingDevice final : public HctTraceDevice {
 public:
  RecordingDevice();
  ~RecordingDevice() override;

  // Registers every slot. Calls of the other slots whose user value differs from
  // userValue() are counted.
  void Install();
  // The user value tests put in the drawing.
  void* userValue() { return hctDeviceUserValue(this); }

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

 protected:
  void Trace(const char* name, std::span<const int32_t> values) override;

 private:
  std::vector<RecordedCall> calls_;
  int wrongUserValues_ = 0;
};
