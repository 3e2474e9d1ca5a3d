// Parses arbitrary bytes as an INI file, reads and changes it, and checks that what is
// written reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/bytes/byte_text.h"
#include "frontend/platform/ini_document.h"
#include "frontend/platform/private_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(AsText(data), size);
  IniDocument document = IniDocument::Parse(text);
  if (document.Serialize() != IniDocument::Parse(document.Serialize()).Serialize()) std::abort();

  const std::vector<std::string> sections = document.SectionNames();
  for (const std::string& section : sections) {
    if (auto value = document.GetValue(section, "Quality")) {
      if (value->size() > kIniValueLimit) std::abort();
      (void)ParseProfileInt(*value);
    }
  }
  // Store a value taken from the input itself and check it reads back unchanged.
  const std::string_view value = text.substr(0, std::min<size_t>(text.size(), 64));
  if (document.SetValue("Settings", "PDFTitle", value)) {
    const IniDocument reread = IniDocument::Parse(document.Serialize());
    if (reread.GetValue("settings", "pdftitle") != std::string(value)) std::abort();
  }
  document.RemoveKey("Settings", "PDFTitle");
  document.RemoveSection("Settings");
  if (document.HasSection("SETTINGS")) std::abort();
  return 0;
}
