// The font mapper: the host's table of font files to load in place of others, and the one
// process-wide mapper the host services load on first need.
//
// A map file is a byte stream of lines "font;substitute". A carriage return or a line feed ends
// a line (either alone; the empty line between the two of a pair is harmless). The bytes before
// the first ';' are the key, those after it the value, any further ';' is dropped; each byte
// becomes the character of the same value, with no code page. A line without ';' is ignored.
// Keys are upper-cased; the first line for a key keeps its value, and a second map read adds to
// the table.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "kit/rx/rx_object.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/wide_string.h"

// The largest map file accepted (bytes); a longer stream is refused with code 145 and adds
// nothing.
inline constexpr std::uint64_t kQvFontMapMaxBytes = 1u << 20;

class QvFontMapper : public QvRxObject {
 public:
  QvFontMapper() = default;
  QvFontMapper(const QvFontMapper&) = delete;
  QvFontMapper& operator=(const QvFontMapper&) = delete;

  // Enters the lines from the stream's position to its end into the table, then the mapper is
  // loaded. The lines ended by a line end are entered when they hold a ';' (key and value may be
  // empty); the last line, without a line end, only when its key and value are both non-empty.
  // A stream longer than kQvFontMapMaxBytes (145), or one that fails, adds nothing.
  void readMapFile(QvStreamBuf* stream);
  bool isLoaded() const;

  // The value stored under the upper-cased name; empty when none is, or when not loaded.
  QvString mapName(const QvString& name) const;

  // The file to load in place of the font file name (empty when nothing applies, or when not
  // loaded). A name found in the table gives its value, which is mapped further: without an
  // extension with ".SHX" added, ending in ".SHX" as it is (".TTF" and other endings stay). A
  // name not found is tried by its file name (the part after the last '\' or '/'), with ".SHX"
  // when it has no extension, and by its base name (the part before the first '.', less the
  // underscores ending it), whose value is mapped once more. Each name is tried once per call,
  // so chains that come back end with what they found before.
  QvString mapFontFile(const QvString& name) const;

 private:
  using Table = std::map<std::u16string, QvString>;
  class FileMapping;

  // The value stored under the upper-cased name; none when there is none or when not loaded.
  std::optional<QvString> storedValue(const QvString& name) const;

  mutable std::mutex lock_;
  Table table_;
  bool loaded_ = false;
};

// A new mapper: empty, not loaded.
QvSmartPtr<QvFontMapper> qvNewFontMapper();

// Reads stream into the process-wide mapper, made first when there is none; a second file adds
// to the same table.
void qvLoadFontMap(QvStreamBuf* stream);
// True when the process-wide mapper exists and is loaded.
bool qvFontMapLoaded();
// mapped := the process-wide mapper's mapFontFile (name) with asFile, else its mapName (name);
// empty when there is no mapper.
void qvMapFontName(QvString& mapped, const QvString& name, bool asFile);
// Lets go of the process-wide mapper; the next load makes a new one.
void qvReleaseFontMapper();
