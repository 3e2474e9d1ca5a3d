// Finding and loading the fonts a drawing names: style tags of TrueType names, the host's
// font-file and TrueType procedures, the per-drawing font cache (by requested name and by
// path), the ring of the last five names that could not be found, and the built-in
// simplex and GDT fonts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/font.h"

struct HctDrawing;

// Font kinds callers accept (hctFindFontFileInternal's kinds mask).
inline constexpr uint8_t kHctFontKindsShape = 23;  // any shape file or unifont
inline constexpr uint8_t kHctFontKindsShapeOrTrueType = 55;
inline constexpr uint8_t kHctFontKindsBig = 8;

// Style word bits set by the "|b" and "|i" tags.
inline constexpr int32_t kHctFontStyleBold = 0x2000000;
inline constexpr int32_t kHctFontStyleItalic = 0x1000000;

// Size of the work copy of a name and of a ring entry, NUL included.
inline constexpr int kHctFontNameSize = 256;
inline constexpr int kHctMissingFontSlots = 5;

// The ring of the last names that could not be had, kept in the drawing's text state
// (hctMissingFontRing) until hctFreeDrawingFonts.
struct HctMissingFontRing {
  char names[kHctMissingFontSlots][kHctFontNameSize];
  uint16_t count;     // used entries, at most 5
  uint16_t nextSlot;  // 0..4
};

// The style tags of a TrueType name ("ARIAL.TTF|b1|i0|c0|p34").
struct HctFontStyleTags {
  int32_t style;  // the style word they give
  bool honoured;  // at least one tag had a character behind it
};

// Reads the tags "|b", "|i", "|c" and "|p" of name. The style starts at 0 when name holds a
// "|", else at styleWord; a tag counts only with a character behind it: "|b" / "|i" set
// kHctFontStyleBold / kHctFontStyleItalic unless that character is "0", "|c" adds its
// decimal number shifted left by 8, "|p" adds its number.
HctFontStyleTags hctParseFontStyleTags(const char* name, int32_t styleWord);

// Appends ".shx" when name has fewer than 5 characters or its fourth character from the
// end is not ".", then upper-cases it with the code page. False (name unchanged) when the
// result would not fit in size bytes.
bool hctAddShxExtension(char* name, size_t size, int32_t codePage);

// The drawing's missing-name ring, made on first use; null for a null drawing or on memory
// shortage.
HctMissingFontRing* hctMissingFontRing(HctDrawing* drawing);
// 1 when name is in the ring (exact comparison), else 0.
int32_t hctIsMissingFont(const HctDrawing* drawing, const char* name);
// Puts name into the next slot (the sixth distinct name replaces the oldest). Names longer
// than 255 characters are not remembered.
void hctRememberMissingFont(HctDrawing* drawing, const char* name);

// The first font of the drawing's list whose requestedName (or path) equals text exactly and
// whose styleKey equals style; null when there is none.
HctFont* hctFindLoadedFontByName(const HctDrawing* drawing, const char* text, int32_t style);
HctFont* hctFindLoadedFontByPath(const HctDrawing* drawing, const char* text, int32_t style);

// Asks the host's trueTypeFont procedure for a font; path (256 bytes) receives the file name
// the host left in the request, else its face name, and *request the request as filled.
// With tagsHonoured the face name is name, else the file name is name and the face name
// alternateName (when given). path is empty when the host has no procedure or the renderer
// has no TrueType routine.
void hctRequestTrueTypeFont(HctDrawing* drawing, const char* name, const char* alternateName, int32_t style,
                            bool tagsHonoured, char* path, HctFontRequest* request);

// Finds the font named by a text style: the built-in GDT font for "gdt" / "gdt.shx" (no
// host call) and, after the host failed, for "amgdt" / "amgdt.shx"; a cached font of the
// drawing; or a font file loaded through the host's procedures and added to the drawing's
// list. kinds is the set of HctFontKind bits the caller accepts (23, 55 or 8). A name that
// cannot be resolved, opened or recognised goes into the missing ring and, the first time
// the drawing misses it, to the context's missing-font report; the result is then fallback
// (no error code set). A TrueType name the host answers with a substitute (another face) is
// told to the report the same way, and its font is the substitute's. Memory shortage: error 293 and fallback for the record; the
// built-in simplex font when the shape index or pages fail; null when a big font's index or
// data fail. Names longer than 255 characters are treated as missing (never truncated).
HctFont* hctFindFontFileInternal(HctDrawing* drawing, const char* name, uint8_t kinds, HctFont* fallback,
                                 const char* alternateName, int32_t styleWord);

// Whether hctFindFontFileInternal with the same arguments would answer without asking the
// host anything and without changing anything (the fallback for an empty name, a name in the
// missing ring or without a drawing, the built-in GDT font, a font of the drawing cached by
// the name), its answer then in *found. False (*found unspecified) where it would ask the
// host or remember the name as missing.
bool hctFindFontFileQuietly(HctDrawing* drawing, const char* name, uint8_t kinds, HctFont* fallback,
                            const char* alternateName, int32_t styleWord, HctFont** found);

// A TrueType font record for a request the host has resolved (its face name set), added
// to the drawing's font list. Null for a null drawing, a face name of 256 bytes or more, or
// on memory shortage (error 293).
HctFont* hctAddTrueTypeFont(HctDrawing* drawing, const HctFontRequest& request);

// Makes the freeing of any drawing go through hctFreeDrawingFonts (called before a
// library keeps something per drawing that must be forgotten with it).
void hctWatchDrawingFonts();

// Frees every font of the drawing's list and forgets its missing ring, the missing names
// told and its fallback look-ups. Null allowed.
void hctFreeDrawingFonts(HctDrawing* drawing);
