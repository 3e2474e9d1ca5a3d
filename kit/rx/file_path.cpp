/*
 * Converts through the code page routines, whose output arrays end in a 0 unit that both functions
 * leave out of the result.
 */
#include "kit/rx/file_path.h"

#include "kit/rx/code_page.h"

std::string qvPathToUtf8(const QvString& path) {
  QvArray<char> bytes;
  qvWideToUtf8(path.c_str(), path.length(), bytes);
  return std::string(bytes.begin(), bytes.end() - 1);
}

QvString qvPathFromUtf8(const std::string& path) {
  if (path.empty()) return QvString();
  QvArray<char16_t> units;
  qvUtf8ToWide(path.data(), int(path.size()), units);
  return QvString(units.begin(), int(units.length()) - 1);
}
