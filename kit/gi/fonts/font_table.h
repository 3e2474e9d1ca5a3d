// The process-wide table of loaded fonts: every font description is opened and read once per
// process and shared by every style and database; three built-in shape fonts stand in when
// nothing is found. Entries are only added, never removed.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "kit/gi/font.h"
#include "kit/rx/wide_string.h"

class QvShxFont;

// A font described by properties: the descriptor word (bit 25 bold, bit 24 italic, bits 8-15
// character set, bits 0-7 pitch and family), a font file name and a typeface.
struct QvFontDescriptor {
  std::uint32_t word = 0;
  QvString fileName;
  QvString typeface;

  bool bold() const { return (word & (1u << 25)) != 0; }
  bool italic() const { return (word & (1u << 24)) != 0; }
  int characterSet() const { return int((word >> 8) & 0xFF); }
  int pitchAndFamily() const { return int(word & 0xFF); }
};

// The name under which the TrueType engine (truetype_engine.h) is kept in the registry.
inline constexpr char16_t kQvTrueTypeEngineName[] = u"TT_FONT_ENGINE";

class QvFontTable {
 public:
  QvFontTable();

  // The typeface (else the file name, as stored), bold and italic as "1"/"0", the character
  // set and the pitch and family in three digits each: "txt.shx00000000", "Arial10000034".
  static QvString makeKey(const QvFontDescriptor& descriptor);

  // The cached font of key (null when absent or cached as null) and its path.
  QvSmartPtr<QvFont> find(const QvString& key, QvString& path) const;
  // Stores the entry unless key is present already (the first stays).
  void add(const QvString& key, QvFont* font, const QvString& path);

  // A shape font for a path ending in ".shx" (any case), else a TrueType font.
  QvSmartPtr<QvFont> createFont(const QvString& path);
  // The registered engine's face of path and descriptor; null without an engine or a face.
  QvSmartPtr<QvFont> createTrueTypeFont(const QvString& path, const QvFontDescriptor& descriptor);
  // The shape font or big font of the file; the built-in text font when it cannot be read or
  // holds no shape font.
  QvSmartPtr<QvFont> loadShxFont(const QvString& path);

  QvSmartPtr<QvFont> defaultFont() const;
  QvSmartPtr<QvFont> gdtFont() const;
  QvSmartPtr<QvFont> shapeFallbackFont() const;

 private:
  mutable std::mutex lock_;
  // The built-in fonts, each built at its first request.
  mutable QvSmartPtr<QvFont> textFont_;
  mutable QvSmartPtr<QvFont> gdtFont_;
  mutable QvSmartPtr<QvFont> oneShapeFont_;
  struct Entry {
    QvSmartPtr<QvFont> font;
    QvString path;
  };
  std::map<std::u16string, Entry, std::less<>> entries_;  // looked up by the key's characters
};

// The process-wide table: made unless one exists, released, and the current one (or null).
void qvCreateFontTable();
void qvReleaseFontTable();
QvFontTable* qvCurrentFontTable();

// True when the last four characters of name, upper-cased, are suffix (".SHX", ".TTF"...).
bool qvHasFontSuffix(const QvString& name, const char16_t* suffix);
