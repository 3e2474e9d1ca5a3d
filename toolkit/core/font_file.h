// The default font-file procedure: finds a font file named by a drawing in the current
// folder and in the folders of the "ACAD" environment variable.
#pragma once

// Size of the result path buffer a font-file procedure fills, NUL included.
inline constexpr int kHctFontFilePathSize = 256;

// Resolves name into path (kHctFontFilePathSize bytes); the third argument is ignored.
// 1. Every "\" in name becomes "/" (name is changed in place); path starts as name.
// 2. When the file name exists (without regard to case, folder by folder), path is it.
// 3. Else, when name has a folder part, its base name in the current folder.
// 4. A name that is absolute or holds ":" ends the search (path stays name).
// 5. Else each folder of "ACAD" (separated by ";" or ":") joined with "/" and name; the
//    first that exists is the path.
// When nothing is found path stays name. A name, or a candidate, that does not fit in
// the buffer is never truncated: such a name gives an empty path, such a candidate is
// skipped. Null name or path does nothing.
void hctDefaultFindFontFile(char* name, char* path, void* userValue);
