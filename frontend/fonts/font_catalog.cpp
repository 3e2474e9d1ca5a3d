/*
 * Lists the installed outline fonts through fontconfig and finds faces in that list by name, by
 * file name, or by nearness to a family or character. Kept saves the faces together with the
 * rankings and answers found so far, and a later run uses them while the recorded environment and
 * path stamps still match. Otherwise the list is built anew. Rankings are stored as positions in
 * faces_, and look-ups return pointers into it, so its elements must not be moved or reordered
 * while either is in use.
 */
#include "frontend/fonts/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "common/bytes/byte_text.h"
#include "common/processor/leak_checks.h"
#include "frontend/fonts/font_charsets.h"
#include "frontend/platform/ascii_case.h"
#include "frontend/platform/settings_location.h"

namespace {

// --- Reading fontconfig's list -------------------------------------------------------------

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)>;
using FontSetPtr = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

// Asks for value 0, 1, 2 and so on until fontconfig reports no match, so a property the pattern
// lacks gives an empty list. The texts are copied because the pattern owns them.
std::vector<std::string> Strings(FcPattern* pattern, const char* object) {
  std::vector<std::string> values;
  FcChar8* value = nullptr;
  for (int n = 0; FcPatternGetString(pattern, object, n, &value) == FcResultMatch; ++n) {
    values.emplace_back(AsText(value));
  }
  return values;
}

// A numeric value, whether stored as an integer, a double or a range (its lower end).
double Number(FcPattern* pattern, const char* object, double fallback) {
  FcValue value;
  // The value still belongs to the pattern, so nothing is freed here.
  if (FcPatternGet(pattern, object, 0, &value) != FcResultMatch) return fallback;
  switch (value.type) {
    case FcTypeInteger:
      return value.u.i;
    case FcTypeDouble:
      return value.u.d;
    case FcTypeRange: {
      // Both ends start as the fallback, which is then the result if the range cannot be read.
      double begin = fallback, end = fallback;
      FcRangeGetDouble(value.u.r, &begin, &end);
      return begin;
    }
    default:
      return fallback;
  }
}

// Bit i stands for row i of FontCharsets(), as in FirstCoveredCharset: a font holding the samples
// of rows 0 and 2 gets the mask 5. A row with sample 0 never sets its bit. The masks are also
// written to the kept file, so reordering the rows changes what files already written mean.
uint32_t Coverage(FcPattern* pattern) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &chars) != FcResultMatch) return 0;
  uint32_t mask = 0;
  const auto charsets = FontCharsets();
  for (size_t i = 0; i < charsets.size(); ++i) {
    if (charsets[i].sample != 0 && FcCharSetHasChar(chars, charsets[i].sample)) mask |= 1u << i;
  }
  return mask;
}

bool IsTrueTypeOrOpenType(FcPattern* pattern) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const std::string_view text = AsText(format);
  // "CFF" is fontconfig's name for OpenType fonts with PostScript outlines. Other formats, such as
  // Type 1, are left out of the catalog.
  return text == "TrueType" || text == "CFF";
}

std::optional<FontFace> ReadFace(FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (!IsTrueTypeOrOpenType(pattern) ||
      FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
    return std::nullopt;
  }
  FontFace face;
  face.file = AsText(file);
  face.families = Strings(pattern, FC_FAMILY);
  // From here on a face has at least one family, which ParseKeptCatalog also demands of a kept
  // face.
  if (face.families.empty()) return std::nullopt;
  const std::vector<std::string> fullNames = Strings(pattern, FC_FULLNAME);
  if (!fullNames.empty()) {
    face.fullName = fullNames.front();
  } else {
    const std::vector<std::string> styles = Strings(pattern, FC_STYLE);
    // Without a full name, one is put together from the first family and style: "Foo" and "Bold"
    // give "Foo Bold".
    face.fullName = face.families.front();
    if (!styles.empty()) face.fullName += " " + styles.front();
  }
  face.index = static_cast<int32_t>(Number(pattern, FC_INDEX, 0));
  // Italic and oblique both have a slant above roman, so both count as italic.
  face.italic = Number(pattern, FC_SLANT, FC_SLANT_ROMAN) > FC_SLANT_ROMAN;
  // fontconfig has its own weight scale, on which regular is 80 and bold is 200; these become the
  // OpenType values 400 and 700.
  face.weight = static_cast<int32_t>(
      FcWeightToOpenTypeDouble(Number(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR)));
  face.condensed = Number(pattern, FC_WIDTH, FC_WIDTH_NORMAL) < FC_WIDTH_NORMAL;
  face.coverage = Coverage(pattern);
  return face;
}

// --- Enumeration order ---------------------------------------------------------------------

bool AnswersTo(const FontFace& face, std::string_view name) {
  // A family name such as "Foo" finds all faces of the family, while the full name "Foo Bold" can
  // pick out a single one.
  if (EqualsNoCase(face.fullName, name)) return true;
  return std::any_of(face.families.begin(), face.families.end(),
                     [&](const std::string& family) { return EqualsNoCase(family, name); });
}

bool EnumerationOrder(const FontFace* a, const FontFace* b) {
  const auto key = [](const FontFace* f) {
    // Uncondensed faces come first, then those nearest to the normal weight, then upright before
    // italic. The weight itself comes last and only parts two faces equally far from normal, the
    // lighter one first.
    return std::tuple(f->condensed, std::abs(f->weight - kFontWeightNormal), f->italic, f->weight);
  };
  if (key(a) != key(b)) return key(a) < key(b);
  // File and index settle the remaining ties, so the order does not depend on how fontconfig
  // happened to list the fonts.
  if (a->file != b->file) return a->file < b->file;
  return a->index < b->index;
}

// The character set a font is reported for under the default set: the first set it covers.
uint8_t FirstCoveredCharset(const FontFace& face) {
  const auto charsets = FontCharsets();
  for (size_t i = 0; i < charsets.size(); ++i) {
    if ((face.coverage & (1u << i)) != 0) return charsets[i].code;
  }
  // A font that covers no listed set is still reported, as ANSI.
  return kCharsetAnsi;
}

}  // namespace

#ifdef MIREVAL_LEAK_CHECKS
// fontconfig loses a few bytes while it parses its configuration files (seen with 2.14);
// they are not ours to free, so sanitizer builds do not report them. (The unwinder stops
// inside the library, so only its name identifies these allocations; every object of ours
// that fontconfig allocates is released through a unique_ptr above.) The drawing kit's host
// services, which read fontconfig's font folders, say the same: a program holding both keeps
// either one.
extern "C" [[gnu::weak]] const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

FontCatalog FontCatalog::FromFontconfig() {
  // FcInit may be called again and again; once the configuration is loaded it returns at once. If
  // it fails, the catalog is empty.
  if (FcInit() == FcFalse) return {};
  PatternPtr pattern(FcPatternBuild(nullptr, FC_OUTLINE, FcTypeBool, FcTrue, nullptr),
                     FcPatternDestroy);
  // The listed patterns carry only the properties named here. If ReadFace is to read another one,
  // it must be added, or the reading falls back to its default without any error.
  ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_FILE, FC_INDEX,
                                        FC_SLANT, FC_WEIGHT, FC_WIDTH, FC_CHARSET,
                                        FC_FONTFORMAT, nullptr),
                       FcObjectSetDestroy);
  if (!pattern || !objects) return {};
  FontSetPtr list(FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!list) return {};
  std::vector<FontFace> faces;
  for (int i = 0; i < list->nfont; ++i) {
    if (std::optional<FontFace> face = ReadFace(list->fonts[i])) faces.push_back(std::move(*face));
  }
  FontCatalog catalog(std::move(faces));
  // This list is not held by a unique_ptr, so the loop must run through to FcStrListDone. Its
  // strings are copied because they go with it.
  if (FcStrList* folders = FcConfigGetFontDirs(nullptr)) {
    for (FcChar8* folder = FcStrListNext(folders); folder != nullptr; folder = FcStrListNext(folders)) {
      catalog.fontFolders_.emplace_back(AsText(folder));
    }
    FcStrListDone(folders);
  }
  return catalog;
}

// --- The catalog kept between runs ----------------------------------------------------------

namespace {

// The number must change whenever the fields, their order or their meaning change. A file with
// another first line is refused by ParseKeptCatalog, and the catalog is then built anew.
constexpr std::string_view kKeptMagic = "mireval font catalog 2";
// A kept file larger than this is not read (a catalog of 10,000 fonts takes some 2 MB).
constexpr std::uintmax_t kMostKeptBytes = 64u << 20;
// These variables bear on which configuration, fonts and caches fontconfig finds. Their number and
// order are part of the file's form: ParseKeptCatalog reads exactly this many pairs, and ReadKept
// compares them by position.
constexpr const char* kKeptEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                            "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

// A field of the kept file: its length in decimal, a colon, its bytes.
void PutField(std::string& out, std::string_view field) {
  // "Arial" is written as "5:Arial". With the length in front, a field may hold any bytes, colons
  // and line ends included, without escaping.
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

void PutNumber(std::string& out, int64_t value) { PutField(out, std::to_string(value)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the fields of a kept file in turn; any fault makes every later read fail.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}
  bool ok() const { return ok_; }
  // False after a fault too, so one call at the end tells whether the whole text was read without
  // one.
  bool atEnd() const { return ok_ && text_.empty(); }

  // A field's length is one to nine digits before its colon.
  std::string_view field() {
    // Nine digits keep the length below 1,000,000,000, so the sum cannot overflow. The loop
    // accepts a tenth digit only to let the test below see that there are too many.
    constexpr size_t kMostDigits = 9;
    size_t colon = 0;
    size_t length = 0;
    for (; colon < text_.size() && colon <= kMostDigits && IsDigit(text_[colon]); ++colon)
      length = length * 10 + static_cast<size_t>(text_[colon] - '0');
    // The length is compared with the bytes left behind the colon: "12:ab" asks for 12 where 2 are
    // left and fails. The tests on colon come first, so the subtraction cannot wrap around.
    if (!ok_ || colon == 0 || colon > kMostDigits || colon == text_.size() || text_[colon] != ':' ||
        length > text_.size() - colon - 1) {
      ok_ = false;
      return {};
    }
    // The view points into the text being read, so a caller that keeps the field must copy it.
    const std::string_view value = text_.substr(colon + 1, length);
    text_.remove_prefix(colon + 1 + length);
    return value;
  }

  int64_t number(int64_t lowest, int64_t highest) {
    const std::string_view text = field();
    int64_t value = 0;
    // The conversion has to end at the field's last character, so "12x" is refused. The limits are
    // the caller's and both are allowed values.
    if (!ok_ || std::from_chars(text.data(), text.data() + text.size(), value).ptr != text.data() + text.size() ||
        value < lowest || value > highest) {
      ok_ = false;
      return 0;
    }
    return value;
  }

 private:
  std::string_view text_;
  bool ok_ = true;
};

// What a path is now: "-" when it cannot be looked at, else its node, size and change times.
std::string PathStamp(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link is stamped as the file or folder it leads to.
  if (::stat(path.c_str(), &info) != 0) return "-";
  std::string stamp;
  stamp.reserve(7 * 21);  // seven numbers and the marks after them
  const auto put = [&stamp](auto value, char after) {
    char digits[24];  // a number of 64 bits takes 20 characters at most
    stamp.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    if (after != '\0') stamp.push_back(after);
  };
  put(info.st_dev, ' ');
  put(info.st_ino, ' ');
  put(info.st_size, ' ');
  put(info.st_mtim.tv_sec, '.');
  put(info.st_mtim.tv_nsec, ' ');
  // The change time also moves when a file's modification time is set back by hand, which the two
  // numbers before it would not show. The parts are not padded, as stamps are only compared for
  // equality.
  put(info.st_ctim.tv_sec, '.');
  put(info.st_ctim.tv_nsec, '\0');
  return stamp;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // The "=" tells a variable set to nothing, "=", from one that is not set, and one holding the
  // word unset, "=unset", from both.
  return value != nullptr ? std::string(1, '=') + value : std::string("unset");
}

// Takes over the list and closes it, so the caller must not use it afterwards. A null list adds
// nothing.
void AddStrings(std::set<std::string>& paths, FcStrList* list) {
  if (list == nullptr) return;
  for (FcChar8* item = FcStrListNext(list); item != nullptr; item = FcStrListNext(list)) {
    paths.insert(std::string(AsText(item)));
  }
  FcStrListDone(list);
}

// The paths whose stamps tell whether the catalog still holds: the configuration files
// fontconfig read and their folders, the folders it scanned and keeps its caches in, the
// folders of the fonts it listed, and the user's fontconfig folder (which may come to be).
std::set<std::string> WatchedPaths(const std::vector<FontFace>& faces) {
  std::set<std::string> paths;
  FcConfig* config = FcConfigGetCurrent();
  std::set<std::string> files;
  AddStrings(files, FcConfigGetConfigFiles(config));
  // A folder's stamp changes when a file in it is added, removed or renamed, which the stamps of
  // the files already known would not tell.
  for (const std::string& file : files) paths.insert(std::filesystem::path(file).parent_path().string());
  paths.insert(files.begin(), files.end());
  AddStrings(paths, FcConfigGetConfigDirs(config));
  AddStrings(paths, FcConfigGetFontDirs(config));
  AddStrings(paths, FcConfigGetCacheDirs(config));
  for (const FontFace& face : faces) paths.insert(std::filesystem::path(face.file).parent_path().string());
  if (const std::optional<std::filesystem::path> user = UserConfigFolder()) {
    // While this folder does not exist its stamp is "-", so creating it later makes the kept file
    // out of date.
    paths.insert((*user / "fontconfig").string());
  }
  // A file name without a folder has an empty parent path, which names nothing to watch.
  paths.erase(std::string());
  return paths;
}

// Writes the fields in exactly the order ParseKeptCatalog reads them, each list behind its count,
// so the two must be changed together.
std::string KeptText(const std::vector<FontFace>& faces,
                     const std::map<std::pair<std::string, int64_t>, std::vector<size_t>>& rankings,
                     const std::vector<std::string>& fontFolders, const std::map<std::string, std::string>& answers) {
  std::string out(kKeptMagic);
  out += '\n';
  for (const char* name : kKeptEnvironment) {
    PutField(out, name);
    PutField(out, EnvironmentValue(name));
  }
  const std::set<std::string> paths = WatchedPaths(faces);
  PutNumber(out, static_cast<int64_t>(paths.size()));
  for (const std::string& path : paths) {
    PutField(out, path);
    // The stamps are taken afresh at each writing, not carried over from the file read before.
    PutField(out, PathStamp(path));
  }
  PutNumber(out, static_cast<int64_t>(faces.size()));
  for (const FontFace& face : faces) {
    PutNumber(out, static_cast<int64_t>(face.families.size()));
    for (const std::string& family : face.families) PutField(out, family);
    PutField(out, face.fullName);
    PutField(out, face.file);
    PutNumber(out, face.index);
    PutNumber(out, face.italic ? 1 : 0);
    PutNumber(out, face.weight);
    PutNumber(out, face.condensed ? 1 : 0);
    PutNumber(out, face.coverage);
  }
  PutNumber(out, static_cast<int64_t>(rankings.size()));
  for (const auto& [key, positions] : rankings) {
    PutField(out, key.first);
    PutNumber(out, key.second);
    PutNumber(out, static_cast<int64_t>(positions.size()));
    for (size_t position : positions) PutNumber(out, static_cast<int64_t>(position));
  }
  PutNumber(out, static_cast<int64_t>(fontFolders.size()));
  for (const std::string& folder : fontFolders) PutField(out, folder);
  PutNumber(out, static_cast<int64_t>(answers.size()));
  for (const auto& [key, answer] : answers) {
    PutField(out, key);
    PutField(out, answer);
  }
  return out;
}

// A kept file's text while its environment and stamps still hold.
std::optional<KeptCatalog> ReadKept(std::string_view text) {
  std::optional<KeptCatalog> kept = ParseKeptCatalog(text);
  // The size is checked before the loop uses one index for both lists.
  if (!kept || kept->environment.size() != std::size(kKeptEnvironment)) return std::nullopt;
  for (size_t i = 0; i < kept->environment.size(); ++i) {
    const auto& [name, value] = kept->environment[i];
    if (name != kKeptEnvironment[i] || value != EnvironmentValue(kKeptEnvironment[i])) return std::nullopt;
  }
  // One stamp that differs is enough to refuse the whole file, since nothing in it tells which
  // faces or rankings a changed path affects.
  for (const auto& [path, stamp] : kept->stamps) {
    if (stamp != PathStamp(path)) return std::nullopt;
  }
  return kept;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMostKeptBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in one piece of the size found (a file changed since is read to its end all the same).
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // Reading exactly the size found does not yet set the end mark, so whatever was added since is
  // fetched here. If the file has shrunk, the end was already met and the resize above cut the
  // text to what was read.
  if (!in.eof()) text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only a real read error counts; reaching the end early also sets the stream's fail bit.
  if (in.bad()) return std::nullopt;
  return text;
}

// Writes text to file through a temporary beside it, so that a reader sees the old file or
// the new one whole; false (nothing left behind) when that cannot be done.
bool WriteKept(const std::filesystem::path& file, const std::string& text) {
  std::error_code error;
  // The process number keeps two programs writing at the same time from sharing a temporary.
  // Standing in the same folder, it can be renamed into place without copying.
  const std::filesystem::path temporary = file.string() + ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing writes out what is still buffered, so an error such as a full disk shows in the test
    // below. Left to the destructor, it would go unnoticed.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

std::optional<KeptCatalog> ParseKeptCatalog(std::string_view text) {
  // The line end must follow at once; otherwise a first line that merely begins with the same
  // words, such as one ending in 20, would pass.
  if (!text.starts_with(kKeptMagic) || text.size() == kKeptMagic.size() || text[kKeptMagic.size()] != '\n') {
    return std::nullopt;
  }
  FieldReader in(text.substr(kKeptMagic.size() + 1));
  KeptCatalog kept;
  // This loop and the ones below test ok() on each round, so a damaged count near 16 million stops
  // at the first field that cannot be read.
  for (size_t i = 0; in.ok() && i < std::size(kKeptEnvironment); ++i) {
    std::string name(in.field());
    std::string value(in.field());
    kept.environment.emplace_back(std::move(name), std::move(value));
  }
  const int64_t pathCount = in.number(0, int64_t{1} << 24);
  for (int64_t i = 0; in.ok() && i < pathCount; ++i) {
    std::string path(in.field());
    std::string stamp(in.field());
    kept.stamps.emplace_back(std::move(path), std::move(stamp));
  }
  const int64_t faceCount = in.number(0, int64_t{1} << 24);
  // Room for the faces the count tells, as far as the text can hold them: a face takes nine
  // fields, six numbers of three bytes at least and three texts of two.
  constexpr size_t kLeastFaceBytes = 6 * 3 + 3 * 2;
  // With 24 bytes as the least for a face, a text of 2,400 bytes reserves room for at most 100
  // faces, whatever the count says. After a fault the count is 0.
  kept.faces.reserve(std::min(static_cast<size_t>(faceCount), text.size() / kLeastFaceBytes));
  for (int64_t i = 0; in.ok() && i < faceCount; ++i) {
    FontFace face;
    const int64_t families = in.number(1, 1 << 16);
    for (int64_t k = 0; in.ok() && k < families; ++k) face.families.emplace_back(in.field());
    face.fullName = in.field();
    face.file = in.field();
    face.index = static_cast<int32_t>(in.number(0, INT32_MAX));
    face.italic = in.number(0, 1) != 0;
    face.weight = static_cast<int32_t>(in.number(INT32_MIN, INT32_MAX));
    face.condensed = in.number(0, 1) != 0;
    face.coverage = static_cast<uint32_t>(in.number(0, UINT32_MAX));
    if (in.ok()) kept.faces.push_back(std::move(face));
  }
  const int64_t rankingCount = in.number(0, int64_t{1} << 24);
  for (int64_t i = 0; in.ok() && i < rankingCount; ++i) {
    std::string family(in.field());
    // -1 stands for a ranking made without a character, as in the key built by RankedFaces.
    const int64_t character = in.number(-1, 0x10FFFF);
    const int64_t count = in.number(0, static_cast<int64_t>(kept.faces.size()));
    std::vector<size_t> positions;
    for (int64_t k = 0; in.ok() && k < count; ++k) {
      // RankedFaces uses these positions without checking them, so one outside the faces must be
      // refused here. With no faces at all the count above can only be 0.
      positions.push_back(static_cast<size_t>(in.number(0, static_cast<int64_t>(kept.faces.size()) - 1)));
    }
    if (in.ok() && !kept.rankings.emplace(std::pair(std::move(family), character), std::move(positions)).second) {
      return std::nullopt;  // a ranking kept twice
    }
  }
  const int64_t folderCount = in.number(0, int64_t{1} << 24);
  for (int64_t i = 0; in.ok() && i < folderCount; ++i) kept.fontFolders.emplace_back(in.field());
  const int64_t answerCount = in.number(0, int64_t{1} << 24);
  for (int64_t i = 0; in.ok() && i < answerCount; ++i) {
    std::string key(in.field());
    std::string answer(in.field());
    if (in.ok() && !kept.answers.emplace(std::move(key), std::move(answer)).second) {
      return std::nullopt;  // an answer kept twice
    }
  }
  // Catches a fault in any field read above as well as text left over behind the last answer.
  if (!in.atEnd()) return std::nullopt;
  return kept;
}

FontCatalog FontCatalog::Kept(const std::filesystem::path& file) {
  if (const std::optional<std::string> text = ReadWholeFile(file)) {
    if (std::optional<KeptCatalog> kept = ReadKept(*text)) {
      FontCatalog catalog(std::move(kept->faces));
      catalog.keptFile_ = file;
      catalog.rankings_ = std::move(kept->rankings);
      catalog.fontFolders_ = std::move(kept->fontFolders);
      catalog.answers_ = std::move(kept->answers);
      return catalog;
    }
  }
  FontCatalog catalog = FromFontconfig();
  // When fontconfig cannot start, the catalog is empty and must not be kept, or later runs would
  // go on finding no fonts.
  if (FcInit() != FcFalse && CreatePrivateFolders(file.parent_path()) &&
      WriteKept(file, KeptText(catalog.faces_, catalog.rankings_, catalog.fontFolders_, catalog.answers_))) {
    // Once this is set, RankedFaces and KeepAnswer write the file again with each new result. Left
    // empty, rankings are not remembered and fontconfig is asked each time.
    catalog.keptFile_ = file;
  }
  return catalog;
}

// Calls proc for each face answering to the name, in EnumerationOrder, until it returns false, and
// then returns false itself. When no face matches, proc is not called and the result is true.
bool FontCatalog::EnumerateFace(std::string_view faceName, uint8_t charset,
                                const std::function<bool(const EnumeratedFont&)>& proc) const {
  std::vector<const FontFace*> fonts;
  for (const FontFace& face : faces_) {
    if (AnswersTo(face, faceName)) fonts.push_back(&face);
  }
  std::sort(fonts.begin(), fonts.end(), EnumerationOrder);
  const FontCharset* known = FindFontCharset(charset);
  const uint32_t bit = CharsetCoverageBit(charset);
  for (const FontFace* face : fonts) {
    EnumeratedFont font{face, charset};
    if (charset == kCharsetDefault) {
      // Under the default set no face is skipped; each is reported with a set of its own.
      font.charset = FirstCoveredCharset(*face);
    } else if (known != nullptr && bit != 0 && (face->coverage & bit) == 0) {
      // Only a known set with a coverage bit can rule a face out. For any other set the face is
      // reported under the set asked for.
      continue;
    }
    if (!proc(font)) return false;
  }
  return true;
}

const FontFace* FontCatalog::FindByFileName(std::string_view fileName) const {
  const std::string_view wanted = BaseFileName(fileName);
  // An empty name is the beginning of every file name and would match them all.
  if (wanted.empty()) return nullptr;
  const FontFace* best = nullptr;
  std::string_view bestName;
  for (const FontFace& face : faces_) {
    const std::string_view name = BaseFileName(face.file);
    // The beginning of a file name is enough: "arial" matches both Arial.ttf and arialbd.ttf. The
    // lowest name wins, here Arial.ttf, as '.' sorts before 'b'. Among faces with the same file
    // name the lowest index wins.
    if (name.size() < wanted.size() || !EqualsNoCase(name.substr(0, wanted.size()), wanted)) continue;
    if (best == nullptr || LessNoCase(name, bestName) ||
        (!LessNoCase(bestName, name) && face.index < best->index)) {
      best = &face;
      bestName = name;
    }
  }
  return best;
}

std::vector<const FontFace*> FontCatalog::RankedFaces(std::string_view family,
                                                      std::optional<char32_t> character) const {
  std::vector<const FontFace*> fonts;
  // No character is written as -1, which no character can have as its value; 0 would be the same
  // as U+0000.
  const std::pair<std::string, int64_t> key(family, character ? static_cast<int64_t>(*character) : -1);
  // A ranking already known is answered without starting fontconfig.
  if (const auto kept = rankings_.find(key); kept != rankings_.end()) {
    for (size_t position : kept->second) fonts.push_back(&faces_[position]);
    return fonts;
  }
  if (FcInit() == FcFalse) return fonts;
  PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> wanted(FcCharSetCreate(), FcCharSetDestroy);
  if (!pattern || !wanted) return fonts;
  const std::string familyName(family);
  if (!familyName.empty()) {
    FcPatternAddString(pattern.get(), FC_FAMILY, AsBytes(familyName.c_str()));
  }
  if (character) {
    FcCharSetAddChar(wanted.get(), *character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  }
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  // FcFontSort expects both substitutions beforehand: the first applies the configuration's rules,
  // such as aliases for family names, and the second fills in what the pattern still lacks.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off. Trimmed, the list would lack fonts that add no characters to those
  // before them, and so faces that do hold the wanted character.
  FontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!sorted) return fonts;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* chars = nullptr;
    FcChar8* file = nullptr;
    // Sorting only prefers fonts with the character and still lists others, so they are dropped
    // here.
    if (character && (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
                      !FcCharSetHasChar(chars, *character))) {
      continue;
    }
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    const int index = static_cast<int>(Number(font, FC_INDEX, 0));
    const std::string_view path(AsText(file));
    for (const FontFace& face : faces_) {
      // Fonts that are not in the catalog, such as those ReadFace refused, match no face and drop
      // out. The search in fonts keeps a face from being listed twice.
      if (face.file == path && face.index == index &&
          std::find(fonts.begin(), fonts.end(), &face) == fonts.end()) {
        fonts.push_back(&face);
      }
    }
  }
  if (!keptFile_.empty()) {
    // An empty result is kept too, so the same question is not put to fontconfig again.
    std::vector<size_t>& positions = rankings_[key];
    for (const FontFace* face : fonts) positions.push_back(static_cast<size_t>(face - faces_.data()));
    // The result of the write is not needed: if it fails, this catalog still has the ranking, and
    // a later run works it out again.
    WriteKept(keptFile_, KeptText(faces_, rankings_, fontFolders_, answers_));
  }
  return fonts;
}

// None means the question has no answer yet, which differs from an answer kept as an empty text.
std::optional<std::string> FontCatalog::KeptAnswer(const std::string& key) const {
  const auto kept = answers_.find(key);
  if (kept == answers_.end()) return std::nullopt;
  return kept->second;
}

// Replaces an earlier answer to the same key. Unlike a ranking, the answer is remembered in memory
// even when there is no kept file.
void FontCatalog::KeepAnswer(const std::string& key, const std::string& answer) const {
  answers_[key] = answer;
  if (!keptFile_.empty()) WriteKept(keptFile_, KeptText(faces_, rankings_, fontFolders_, answers_));
}

std::vector<const FontFace*> FontCatalog::FontsHolding(std::string_view family,
                                                       char32_t character) const {
  return RankedFaces(family, character);
}

const FontFace* FontCatalog::Substitute(std::string_view family) const {
  // Ranking without a family would return fontconfig's default choice, which is no substitute for
  // anything asked for.
  if (family.empty()) return nullptr;
  const std::vector<const FontFace*> ranked = RankedFaces(family, std::nullopt);
  return ranked.empty() ? nullptr : ranked.front();
}

// Splits at the last separator of either kind: C:\fonts\a.ttf gives a.ttf, and a path ending in a
// separator gives an empty name. The result points into path and lasts only as long as its text.
std::string_view BaseFileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
