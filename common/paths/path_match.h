// Finding files named by drawings: names may use "\" as well as "/" and differ in case
// from the file system's names.
#pragma once

#include <string>
#include <string_view>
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

// path without its "." parts ("./x" and "a/./x" name the files "x" and "a/x" name; "a/./" the
// folder "a/"): the parts between separators "/" that are "." are left out, all else is kept as
// written (".." parts too).
template <class Char>
std::basic_string<Char> pathWithoutDotParts(std::basic_string_view<Char> path) {
  std::basic_string<Char> kept;
  std::size_t start = 0;
  for (std::size_t slash = path.find(Char('/')); slash != std::basic_string_view<Char>::npos;
       start = slash + 1, slash = path.find(Char('/'), start)) {
    const std::basic_string_view<Char> part = path.substr(start, slash - start);
    if (part.size() != 1 || part[0] != Char('.')) kept.append(path.substr(start, slash + 1 - start));
  }
  return kept.append(path.substr(start));
}
