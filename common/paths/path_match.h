// Finding files named by drawings: names may use "\" as well as "/" and differ in case
// from the file system's names.
#pragma once

#include <string>
#include <vector>

// Turns every "\" of path into "/".
std::string pathNormalizeSeparators(const std::string& path);

// Finds the existing file or folder that path names, folder by folder: each part is taken
// as written when it exists, else the first entry (in byte order) of its folder equal to
// it without regard to ASCII case. Both separators are accepted. Returns the path as it
// exists on disk, or an empty text when there is none. A relative path stays relative.
std::string pathResolveNoCase(const std::string& path);

// The folders of a search list such as the "ACAD" variable: split at ';' and ':', every "\"
// turned into "/", each ending in "/"; empty entries are skipped.
std::vector<std::string> pathSplitSearchList(const std::string& list);
