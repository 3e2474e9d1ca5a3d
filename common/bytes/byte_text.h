// The same bytes seen as text (char) or as unsigned bytes, for the C libraries (fontconfig,
// zlib) that take one where the program holds the other. char and unsigned char may view the
// bytes of any object, so either view reads and writes the same bytes soundly; the casts are
// made here once.
#pragma once

inline const char* AsText(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }
inline char* AsText(unsigned char* bytes) { return reinterpret_cast<char*>(bytes); }
inline const unsigned char* AsBytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }
inline unsigned char* AsBytes(char* text) { return reinterpret_cast<unsigned char*>(text); }
