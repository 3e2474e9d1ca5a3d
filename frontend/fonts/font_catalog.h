// The outline fonts installed on the system, as fontconfig lists them, and the two look-ups
// the TrueType procedures make in them: the fonts of a face name (in the order a face
// enumeration reports them) and the font of a file name (the system's font list).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Normal weight; a font heavier than this counts as bold.
inline constexpr int32_t kFontWeightNormal = 400;

// One installed font.
struct FontFace {
  std::vector<std::string> families;  // every family name it answers to
  std::string fullName;               // the face name a found request carries
  std::string file;                   // the font file
  int32_t index = 0;                  // face index in the file
  bool italic = false;                // italic or oblique
  int32_t weight = kFontWeightNormal; // 100 to 1000
  bool condensed = false;             // narrower than normal width
  uint32_t coverage = 0;              // bit i: holds the sample of FontCharsets()[i]
};

// A font as an enumeration reports it: the font and the character set it is reported for.
struct EnumeratedFont {
  const FontFace* face;
  uint8_t charset;
};

// The system's outline fonts. Built once from fontconfig, or from a list (tests).
class FontCatalog {
 public:
  // The TrueType and OpenType fonts fontconfig lists; empty when fontconfig cannot start.
  static FontCatalog FromFontconfig();

  // The catalog kept in file between runs, so that a run need not load fontconfig's whole
  // configuration: read from the file while what it was made from is unchanged (the
  // fontconfig environment variables, and the times, sizes and nodes of fontconfig's
  // configuration files and folders, the user's configuration folder, the font folders, the
  // folders of the fonts listed and fontconfig's cache folders), else made by
  // FromFontconfig and written to the file (through a temporary beside it) for the next
  // run. The rankings FontsHolding and Substitute ask fontconfig for are kept there too as
  // they are made, and answered from it later. A file that cannot be read, is damaged or
  // cannot be written costs only the build.
  static FontCatalog Kept(const std::filesystem::path& file);

  FontCatalog() = default;
  explicit FontCatalog(std::vector<FontFace> faces) : faces_(std::move(faces)) {}

  const std::vector<FontFace>& faces() const { return faces_; }

  // Reports the fonts whose family name or full name equals faceName without regard to
  // ASCII case, for the character set: with the default set (1) each font once, for the
  // first set it covers (ANSI when it covers none); with a set of the table only the fonts
  // holding its sample, for that set; with a set that no sample tells (symbol, OEM, an
  // unknown code) every font, for that set. Normal width before condensed, then weight
  // nearest to normal, upright before italic, then by file. proc returns false to stop.
  // Returns true when the enumeration ran to its end.
  bool EnumerateFace(std::string_view faceName, uint8_t charset,
                     const std::function<bool(const EnumeratedFont&)>& proc) const;

  // The system font list look-up: the first font, in the order of the file base names
  // (without regard to case), whose file base name starts with fileName (the base name and
  // extension of a file; folders are dropped first, at '/' or '\\') compared without
  // regard to ASCII case over fileName's length. Null when there is none or fileName is
  // empty.
  const FontFace* FindByFileName(std::string_view fileName) const;

  // The catalog's fonts that hold the character, in the order fontconfig ranks the
  // installed fonts for family (for a family it lacks, its substitutes: the default faces
  // first). Empty when fontconfig cannot start or no catalog font holds the character.
  std::vector<const FontFace*> FontsHolding(std::string_view family, char32_t character) const;

  // fontconfig's font folders (its configured folders and those it scanned below them) as
  // they were when the catalog was listed; empty for a catalog made from a list.
  const std::vector<std::string>& FontFolders() const { return fontFolders_; }

  // Answers another part of the program had from fontconfig, kept with the catalog (and so
  // as long as it holds) under a key of that part's own: the answer kept, nullopt for none.
  std::optional<std::string> KeptAnswer(const std::string& key) const;
  // Keeps answer under key (replacing one kept before), in the kept file too.
  void KeepAnswer(const std::string& key, const std::string& answer) const;

  // The catalog font fontconfig matches for family: the family's own regular face when it
  // is installed, else its configured substitute (a metric-compatible or generic face; the
  // default face for a family fontconfig knows nothing of). Null for an empty family, when
  // fontconfig cannot start or its match is no font of the catalog.
  const FontFace* Substitute(std::string_view family) const;

 private:
  // The catalog's fonts in the order fontconfig ranks the installed fonts for family, each
  // once; with a character, only those holding it.
  std::vector<const FontFace*> RankedFaces(std::string_view family, std::optional<char32_t> character) const;

  std::vector<FontFace> faces_;
  std::vector<std::string> fontFolders_;
  // A kept catalog's file and the rankings fontconfig gave (by family and character, -1 for
  // none; faces by position), kept with the faces so that a later run need not ask again.
  std::filesystem::path keptFile_;
  mutable std::map<std::pair<std::string, int64_t>, std::vector<size_t>> rankings_;
  mutable std::map<std::string, std::string> answers_;
};

// What a kept catalog file holds (see FontCatalog::Kept): the environment variables it was
// made under (name, "=value" or "unset"), the stamps of the paths it was made from (path,
// "-" for one that could not be looked at), the faces, the rankings fontconfig gave, its font
// folders and the answers kept. Nullopt for a text that is not wholly such a file.
struct KeptCatalog {
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::pair<std::string, std::string>> stamps;
  std::vector<FontFace> faces;
  std::map<std::pair<std::string, int64_t>, std::vector<size_t>> rankings;  // see FontCatalog
  std::vector<std::string> fontFolders;
  std::map<std::string, std::string> answers;
};
std::optional<KeptCatalog> ParseKeptCatalog(std::string_view text);

// The part of path behind its last '/' or '\\'.
std::string_view BaseFileName(std::string_view path);
