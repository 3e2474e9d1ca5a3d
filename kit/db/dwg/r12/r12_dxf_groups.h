// DXF text groups as the R12 reader hands a drawing on: each group its code and its value on
// two lines. Values never break the line structure: line breaks and other control characters
// inside a text become blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QvR12DxfGroups {
 public:
  void text(int code, std::string_view value);
  void integer(int code, std::int64_t value);
  void real(int code, double value);
  // A point: x under code, y under code + 10, z under code + 20.
  void point(int code, double x, double y, double z);
  void point(int code, double x, double y);
  // Another run of groups, as it stands.
  void append(const QvR12DxfGroups& other) { text_ += other.text_; }

  const std::string& str() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }

 private:
  void code(int value);
  std::string text_;
};
