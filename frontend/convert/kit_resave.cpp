/*
 * Turns the target names into a kind and a version, starts the kit, tries the input directly and
 * then from a temporary copy, and stops the kit again. Both tries go through Attempt, which turns
 * exceptions into a reason and a flag, and the flag decides whether the second try is made. With a
 * reader, the installed copy check writes into the result being built, so it must be taken out
 * before that result is returned. The font functions at the end stand apart and use the catalog of
 * the process-wide glyph device.
 */
#include "frontend/convert/kit_resave.h"

#include <array>
#include <exception>
#include <system_error>
#include <utility>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/temp_folder.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/fonts/font_catalog.h"
#include "frontend/fonts/glyph_device.h"
#include "frontend/platform/ascii_case.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/toolkit_open.h"

namespace {

struct KitVersionName {
  std::string_view name;
  int32_t version;
};

// The row count is written out: raising it without adding a row would leave an entry with an empty
// name and version 0.
constexpr std::array<KitVersionName, 10> kKitVersions = {{
    {"ACAD25", 9}, {"ACAD26", 10}, {"ACAD9", 11}, {"ACAD10", 13}, {"ACAD12", 16},
    {"ACAD13", 19}, {"ACAD14", 21}, {"ACAD2000", 23}, {"ACAD2004", 25}, {"ACAD2007", 27},
}};
constexpr int32_t kKitDefaultVersion = 25;
constexpr int32_t kKitOldestDwgVersion = 16;

class NullKit : public KitOperations {
 public:
  bool Available() const override { return false; }
  bool Start(std::string& reason) override {
    reason = "the drawing kit is not available in this build";
    return false;
  }
  void Stop() override {}
  void ReadAuditWrite(const std::filesystem::path&, const std::filesystem::path&, KitOutputKind,
                      int32_t) override {
    // ResaveAsOlderDwg does not get here, because it returns as soon as Start fails.
    throw KitError("the drawing kit is not available in this build");
  }
};

// Runs one attempt; false with reason set when it throws (and notWritten when the drawing was
// read but the copy could not be written).
bool Attempt(KitOperations& kit, const std::filesystem::path& input,
             const std::filesystem::path& output, KitOutputKind kind, int32_t version,
             std::string& reason, bool& notWritten) {
  notWritten = false;
  // The handlers run from the most derived type outwards. With std::exception first, a
  // KitOutputError would be caught there, notWritten would stay false and a second attempt would
  // follow.
  try {
    kit.ReadAuditWrite(input, output, kind, version);
    return true;
  } catch (const KitOutputError& error) {
    reason = error.what();
    notWritten = true;
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
    reason = "the drawing kit failed";
  }
  return false;
}

// The second attempt, from a copy of input in tempFolder; the copy is removed afterwards.
bool AttemptFromCopy(KitOperations& kit, const std::filesystem::path& input,
                     const std::filesystem::path& output, KitOutputKind kind, int32_t version,
                     const std::filesystem::path& tempFolder, std::string& reason,
                     bool& notWritten) {
  const auto copy = CreateUniqueFile(tempFolder, input.stem().native(), "_qvv_",
                                     input.extension().native());
  if (!copy) return false;  // keeps the first attempt's reason
  std::error_code error;
  bool written = false;
  // The error_code overload reports a failed copy without throwing, so the first attempt's reason
  // stands. overwrite_existing lets the copy replace a file already at that path, which would
  // otherwise be an error.
  if (std::filesystem::copy_file(input, *copy, std::filesystem::copy_options::overwrite_existing,
                                 error))
    written = Attempt(kit, *copy, output, kind, version, reason, notWritten);
  // Reached after a failed attempt too, since Attempt lets no exception out. A failed removal does
  // not change the result.
  std::filesystem::remove(*copy, error);
  return written;
}

}  // namespace

std::string ToolkitCopyRefusal(const std::string& path) {
  std::string reason;
  if (!InitToolkit(reason)) return "the re-saved copy cannot be checked: " + reason;
  HctSession reader;
  std::string damage;
  // One string serves both outcomes: the reason of a failed Open, or the damage text that replaces
  // it after a successful one. Empty at the end means the copy is accepted.
  if (reader.Open(path, damage)) damage = hctReadDamageText();
  reader.Close();
  return damage.empty() ? damage : "the re-saved copy is refused: " + damage;
}

// The returned function holds references, so reader and both flags must outlive it.
KitCopyCheck ReaderCopyCheck(DrawingSource& reader, bool& opened, bool& used) {
  return [&reader, &opened, &used](const std::string& path) {
    // opened is reset on each call and describes the latest copy, while used stays true once set.
    opened = false;
    used = true;
    std::string reason;
    if (!reader.Open(path, reason)) return "the re-saved copy is refused: " + reason;
    std::string damage = hctReadDamageText();
    if (!damage.empty()) {
      reader.Close();
      return "the re-saved copy is refused: " + damage;
    }
    opened = true;
    // The lambda's return type is deduced, so this must be a std::string like the other returns; a
    // plain "" would not compile.
    return std::string();
  };
}

std::unique_ptr<KitOperations> MakeNullKit() { return std::make_unique<NullKit>(); }

int32_t KitVersionForName(std::string_view name) {
  for (const KitVersionName& row : kKitVersions)
    if (EqualsNoCase(row.name, name)) return row.version;
  return kKitDefaultVersion;
}

KitOutputKind KitOutputKindForName(std::string_view name) {
  if (EqualsNoCase(name, "DXF")) return KitOutputKind::Dxf;
  if (EqualsNoCase(name, "DXB")) return KitOutputKind::Dxb;
  return KitOutputKind::Dwg;
}

// For example, ACAD9 is 11 and becomes 16 for DWG, but stays 11 for DXF.
int32_t KitWrittenVersion(KitOutputKind kind, int32_t version) {
  if (kind == KitOutputKind::Dwg && version < kKitOldestDwgVersion) return kKitOldestDwgVersion;
  return version;
}

ResaveResult ResaveAsOlderDwg(KitOperations& kit, const std::filesystem::path& input,
                              const std::filesystem::path& output, std::string_view versionName,
                              std::string_view kindName, const std::filesystem::path& tempFolder,
                              DrawingSource* reader) {
  ResaveResult result;
  if (!kit.Start(result.reason)) return result;
  // Both flags are bound by reference to fields of result, which must stay in place while the
  // check is installed.
  if (reader != nullptr)
    kit.SetCopyCheck(ReaderCopyCheck(*reader, result.openInReader, result.readerUsed));
  else
    kit.SetCopyCheck(ToolkitCopyRefusal);
  const KitOutputKind kind = KitOutputKindForName(kindName);
  const int32_t version = KitWrittenVersion(kind, KitVersionForName(versionName));
  bool notWritten = false;
  // The second attempt runs only when the first failed for a reason other than writing its output,
  // since reading from a copy would not cure that.
  result.written =
      Attempt(kit, input, output, kind, version, result.reason, notWritten) ||
      (!notWritten &&
       AttemptFromCopy(kit, input, output, kind, version, tempFolder, result.reason, notWritten));
  result.copyNotWritten = !result.written && notWritten;
  if (result.written) result.warnings = kit.TakeWarnings();
  kit.SetCopyCheck({});  // the check refers to result, which is handed out
  kit.Stop();
  // Only the reader's check sets openInReader, so reader is not null here.
  if (!result.written && result.openInReader) {
    reader->Close();  // a copy checked but not put in place
    result.openInReader = false;
  }
  if (result.written) {
    // The second attempt may have succeeded after the first left its error here.
    result.reason.clear();
  } else {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
  }
  return result;
}

namespace {

// The system's font catalog, through the process-wide glyph device (started here when the kit
// asks before the toolkit has started: the device depends on nothing the toolkit sets up).
const FontCatalog* SystemFontCatalog() {
  // Null when the device cannot be started; the three functions below each test for it.
  return InitGlyphDevice() ? &CurrentGlyphDevice()->catalog() : nullptr;
}

}  // namespace

std::optional<std::vector<std::string>> KeptFontFolders() {
  const FontCatalog* catalog = SystemFontCatalog();
  if (catalog == nullptr || catalog->FontFolders().empty()) return std::nullopt;
  return catalog->FontFolders();
}

std::optional<std::string> KeptFontAnswer(const std::string& key) {
  const FontCatalog* catalog = SystemFontCatalog();
  return catalog != nullptr ? catalog->KeptAnswer(key) : std::nullopt;
}

void KeepFontAnswer(const std::string& key, const std::string& answer) {
  // Without a device the answer is dropped silently, and a later KeptFontAnswer gives nullopt.
  if (const FontCatalog* catalog = SystemFontCatalog()) catalog->KeepAnswer(key, answer);
}
