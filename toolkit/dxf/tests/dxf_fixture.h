// Test support: a drawing opened over DXF text or a DXF file the way the load driver
// prepares it (file, header block, source format and the sniffed version index), ready
// for the reader slots.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/version.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/group_reader.h"

// The version index the sniff gives: the first version stamp found in the first 2,000
// bytes, else -1.
inline int16_t sniffVersion(const std::string& head) {
  for (int i = 0; i < kHctVersionCount; ++i) {
    if (head.find(hctVersionNames[i]) != std::string::npos) return static_cast<int16_t>(i);
  }
  return -1;
}

class DxfDrawing {
 public:
  // From bytes kept by the fixture.
  static DxfDrawing fromText(std::string bytes) {
    DxfDrawing d;
    d.bytes_ = std::move(bytes);
    d.open(hctDxfOpenMemory(d.bytes_.data(), d.bytes_.size()), d.bytes_);
    return d;
  }
  // From a file on disk.
  static DxfDrawing fromFile(const std::string& path) {
    DxfDrawing d;
    HctFile* file = hctSysFopen(path.c_str());
    std::string head(2000, '\0');
    if (file != nullptr) {
      head.resize(hctSysFread(head.data(), 1, head.size(), file));
      hctSysFseek(file, 0, 0);
    }
    d.open(file, head);
    return d;
  }
  DxfDrawing() = default;
  DxfDrawing(DxfDrawing&& other) noexcept : bytes_(std::move(other.bytes_)), drawing_(other.drawing_) {
    other.drawing_ = nullptr;
  }
  DxfDrawing(const DxfDrawing&) = delete;
  ~DxfDrawing() {
    if (hctDxfStateFor(drawing_) != nullptr) hctDxfResetState();
    hctFreeDrawing(drawing_);
  }
  HctDrawing* get() const { return drawing_; }
  bool ok() const { return drawing_ != nullptr && drawing_->file != nullptr && drawing_->header != nullptr; }

 private:
  void open(HctFile* file, const std::string& head) {
    drawing_ = hctNewDrawing();
    if (drawing_ == nullptr) return;
    drawing_->header = static_cast<HctHeader*>(hctSysMalloc(kHctHeaderBlockSize));
    drawing_->file = file;
    drawing_->isDxf = 1;
    const bool binary = head.compare(0, kHctDxfBinaryMagicSize, kHctDxfBinarySentinel, kHctDxfBinaryMagicSize) == 0;
    drawing_->sourceFormat = binary ? kHctSourceBinaryDxf : kHctSourceDxf;
    drawing_->versionIndex = sniffVersion(head.substr(0, 2000));
  }
  std::string bytes_;
  HctDrawing* drawing_ = nullptr;
};

// A DXF text from alternating codes and values, one per line.
inline std::string dxfText(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\n";
  }
  return text;
}

// The ASCII form of DXF text from alternating codes and values, one per line.
inline std::string asciiForm(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The hex digits of a binary chunk of 255 bytes, the most one 310 group holds.
inline std::string longestHexChunk() {
  std::string digits;
  for (int i = 0; i < 255; ++i) digits += "0123456789ABCDEF"[i % 16] + std::string(1, "FEDCBA9876543210"[i % 13]);
  return digits;
}

// The binary form of DXF text of two-byte codes (R13 and later): every value written as its
// code's kind gives it in a binary file, a 310 chunk as its length byte and the bytes of its
// hex digits.
inline std::string binaryForm(const std::vector<std::string>& lines) {
  std::string bytes(kHctDxfBinarySentinel, kHctDxfBinarySentinelSize);
  const auto append = [&bytes](const auto number) {
    char raw[sizeof number];
    std::memcpy(raw, &number, sizeof number);
    bytes.append(raw, sizeof number);
  };
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const auto code = static_cast<uint16_t>(std::stoi(lines[i]));
    const std::string& value = lines[i + 1];
    append(code);
    switch (hctDxfValueKind(code, true)) {
      case HctDxfValueKind::real: append(std::stod(value)); break;
      case HctDxfValueKind::int16: append(static_cast<int16_t>(std::stoi(value))); break;
      case HctDxfValueKind::boolean: bytes += static_cast<char>(std::stoi(value)); break;
      case HctDxfValueKind::int32: append(static_cast<int32_t>(std::stol(value))); break;
      case HctDxfValueKind::int64: append(static_cast<int64_t>(std::stoll(value))); break;
      case HctDxfValueKind::binaryHex:
      case HctDxfValueKind::binaryRaw:
        bytes += static_cast<char>(value.size() / 2);
        for (size_t k = 0; k + 1 < value.size(); k += 2) bytes += static_cast<char>(std::stoi(value.substr(k, 2), nullptr, 16));
        break;
      default: bytes += value + '\0'; break;
    }
  }
  return bytes;
}
