// Proxy graphics streams built byte by byte for the tests and the fuzz seeds: records of
// the stream's layout, each with its size filled in when it is closed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"

class ProxyStreamBuilder {
 public:
  ProxyStreamBuilder() { bytes_.assign(8, 0); }  // the header, ignored

  ProxyStreamBuilder& begin(int32_t type) {
    start_ = bytes_.size();
    putLong(0);
    return putLong(type);
  }
  ProxyStreamBuilder& end() {
    const int32_t size = static_cast<int32_t>(bytes_.size() - start_);
    std::memcpy(&bytes_[start_], &size, 4);
    return *this;
  }
  ProxyStreamBuilder& putLong(int32_t v) { return raw(&v, 4); }
  ProxyStreamBuilder& putShort(int16_t v) { return raw(&v, 2); }
  ProxyStreamBuilder& putReal(double v) { return raw(&v, 8); }
  ProxyStreamBuilder& putPoint(HctPoint3d p) { return putReal(p.x).putReal(p.y).putReal(p.z); }
  // The text, its NUL and padding to a multiple of 4.
  ProxyStreamBuilder& putText(const std::string& text) {
    raw(text.data(), text.size());
    for (size_t n = text.size(); n == text.size() || n % 4 != 0; ++n) bytes_.push_back(0);
    return *this;
  }
  // The text in UTF-16 units, its zero unit and padding to a multiple of 4 bytes.
  ProxyStreamBuilder& putWideText(const std::u16string& text) {
    for (const char16_t unit : text) putShort(static_cast<int16_t>(unit));
    putShort(0);
    if ((text.size() + 1) % 2 != 0) putShort(0);
    return *this;
  }

  // Whole records.
  ProxyStreamBuilder& circle(HctPoint3d centre, double radius, HctPoint3d normal = {0, 0, 1}) {
    return begin(2).putPoint(centre).putReal(radius).putPoint(normal).end();
  }
  ProxyStreamBuilder& arc3p(HctPoint3d a, HctPoint3d b, HctPoint3d c) {
    return begin(5).putPoint(a).putPoint(b).putPoint(c).putLong(0).end();
  }
  ProxyStreamBuilder& points(int32_t type, const std::vector<HctPoint3d>& pts) {
    begin(type).putLong(static_cast<int32_t>(pts.size()));
    for (const HctPoint3d& p : pts) putPoint(p);
    if (type == 32) putPoint({0, 0, 1});
    return end();
  }
  ProxyStreamBuilder& value(int32_t type, int32_t v) { return begin(type).putLong(v).end(); }
  ProxyStreamBuilder& empty(int32_t type) { return begin(type).end(); }
  ProxyStreamBuilder& ray(int32_t type, HctPoint3d a, HctPoint3d b) { return begin(type).putPoint(a).putPoint(b).end(); }
  ProxyStreamBuilder& text(HctPoint3d at, const std::string& s, double height = 2.5) {
    return begin(10).putPoint(at).putPoint({0, 0, 1}).putPoint({1, 0, 0}).putReal(height).putReal(1).putReal(0)
        .putText(s).end();
  }
  ProxyStreamBuilder& styledText(HctPoint3d at, const std::string& s, int32_t length, const std::string& font) {
    begin(11).putPoint(at).putPoint({0, 0, 1}).putPoint({0, 1, 0}).putText(s).putLong(length).putLong(0);
    putReal(3).putReal(1).putReal(0).putReal(0);
    for (int i = 0; i < 5; ++i) putLong(0);
    return putText(font).putText("").end();
  }
  // The records of later releases with their texts in UTF-16.
  ProxyStreamBuilder& wideText(HctPoint3d at, const std::u16string& s, double height = 2.5) {
    return begin(36).putPoint(at).putPoint({0, 0, 1}).putPoint({1, 0, 0}).putReal(height).putReal(1).putReal(0)
        .putWideText(s).end();
  }
  // Its typeface names a TrueType font, its font a font file.
  ProxyStreamBuilder& wideStyledText(HctPoint3d at, const std::u16string& s, const std::u16string& typeface,
                                     const std::u16string& font = u"", int32_t length = -1) {
    begin(38).putPoint(at).putPoint({0, 0, 1}).putPoint({1, 0, 0}).putWideText(s).putLong(length).putLong(0);
    putReal(3).putReal(1).putReal(0).putReal(0);
    for (int i = 0; i < 5; ++i) putLong(0);
    putLong(0).putLong(0).putLong(1).putLong(0x22);  // bold, italic, character set, pitch and family
    return putWideText(typeface).putWideText(font).putWideText(u"").end();
  }
  // A shell: vertices, face list, edge visibility (empty: none), no other data.
  ProxyStreamBuilder& shell(const std::vector<HctPoint3d>& vertices, const std::vector<int32_t>& faceList,
                            const std::vector<int32_t>& edgeVisibility = {}) {
    begin(9).putLong(static_cast<int32_t>(vertices.size()));
    for (const HctPoint3d& p : vertices) putPoint(p);
    putLong(static_cast<int32_t>(faceList.size()));
    for (int32_t v : faceList) putLong(v);
    putLong(edgeVisibility.empty() ? 0 : 0x40);
    for (int32_t v : edgeVisibility) putLong(v);
    return putLong(0).putLong(0).end();
  }
  // A rows x columns mesh on a square grid; face colours and edge visibility when given.
  ProxyStreamBuilder& mesh(int32_t rows, int32_t columns, const std::vector<int16_t>& faceColours = {},
                           const std::vector<int32_t>& edgeVisibility = {}, double spacing = 1.0) {
    begin(8).putLong(rows).putLong(columns);
    for (int32_t i = 0; i < rows; ++i) {
      for (int32_t j = 0; j < columns; ++j) putPoint({j * spacing, i * spacing, 0});
    }
    putLong(edgeVisibility.empty() ? 0 : 0x40);
    for (int32_t v : edgeVisibility) putLong(v);
    putLong(faceColours.empty() ? 0 : 0x01);
    for (int16_t c : faceColours) putShort(c);
    if (faceColours.size() % 2) putShort(0);
    return putLong(0).end();
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  ProxyStreamBuilder& raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> bytes_;
  size_t start_ = 0;
};
