// Test support: a drawing opened over DXF text or a DXF file the way the load driver
// prepares it (file, header block, source format and the sniffed version index), ready
// for the reader slots.
#pragma once

#include <cstring>
#include <string>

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
