// The process-wide font map: the host's table of fonts to use in place of others. A map is a
// text (UTF-8) of lines "font;substitute"; blank lines, lines starting with '#' and lines
// without ';' are skipped, names are trimmed and compared without case, and a later line for
// the same font replaces an earlier one.
#pragma once

#include "kit/rx/stream_buf.h"
#include "kit/rx/wide_string.h"

// The largest map accepted (bytes); a longer stream is refused with code 145.
inline constexpr std::uint64_t kQvFontMapMaxBytes = 1u << 20;

// True when a map is loaded.
bool qvIsFontMapLoaded();
// Reads the map from the stream's position to its end, replacing a loaded one; a failed read
// leaves the loaded map as it was.
void qvLoadFontMap(QvStreamBuf* stream);
// Forgets the loaded map.
void qvUnloadFontMap();
// The substitute of fontName from the loaded map into mapped; false (mapped emptied) when the
// map names none. With fileFlag a name given with a folder is also looked up by its bare file
// name (folders split at '/' and '\').
bool qvLookUpMappedFontName(QvString& mapped, const QvString& fontName, bool fileFlag);

// The file the loaded map puts in place of the font file fileName, following the map further:
// a substitute without an extension is looked up again with ".SHX", one ending in ".SHX" is
// looked up again as it is (".TTF" and other endings are kept); a name that is no key is
// looked up by its bare file name, with ".SHX" when it has no extension, and by its base name
// (the part before the first '.', less the underscores ending it), whose substitute is mapped
// once more. Each name is tried once per call, so chains that come back end. Empty when the
// map names nothing (or none is loaded).
QvString qvMapFontFile(const QvString& fileName);
