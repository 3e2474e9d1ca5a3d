// Feeds arbitrary bytes to the text conversions that read drawing text: the first byte picks a
// code page id (past the table too), the rest is narrow text, UTF-8 and number text. Narrow
// text read in a code page must come back unchanged through its escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/rx/code_page.h"
#include "kit/rx/real_digits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const QvCodePageId id = data[0] % 50;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int count = int(text.size());

  QvArray<char16_t> wide;
  qvMultiByteToWide(id, text.data(), count, wide);
  QvArray<char> narrow;
  qvWideToMultiByte(id, wide.begin(), int(wide.length()) - 1, narrow);
  QvArray<char16_t> again;
  qvMultiByteToWide(id, narrow.begin(), int(narrow.length()) - 1, again);
  if (std::u16string(wide.begin(), wide.end()) != std::u16string(again.begin(), again.end()))
    std::abort();

  QvArray<char16_t> decoded;
  qvUtf8ToWide(text.data(), count, decoded);
  QvArray<char> encoded;
  qvWideToUtf8(decoded.begin(), int(decoded.length()) - 1, encoded);

  const char* end = nullptr;
  qvTextToReal(text.c_str(), &end);
  if (end < text.c_str() || end > text.c_str() + text.size()) std::abort();
  return 0;
}
