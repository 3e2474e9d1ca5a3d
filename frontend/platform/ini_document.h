// An INI file held in memory, read and changed the way the Windows private-profile
// functions read and change one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longest value a read returns: the system's 4,096-character buffer less its terminator.
inline constexpr std::size_t kIniValueLimit = 4095;

// The lines of one INI file. Section and key names match without ASCII case; names and
// values are trimmed of spaces, tabs and carriage returns; a value read in one pair of
// matching single or double quotes loses them. Lines that are neither "[section]" nor
// "key=value" (comments, blank lines, text before the first section) are kept and written
// back unchanged, and so is every line no change touched. Sections of the same name act as
// one.
class IniDocument {
 public:
  // Parses text (LF or CRLF line ends, an optional UTF-8 byte order mark). Never fails.
  static IniDocument Parse(std::string_view text);

  // The file's text: untouched lines byte for byte with their own line ends; new lines take
  // the line end of the file's first line (LF for a new file).
  std::string Serialize() const;

  // The value of key in section as a read returns it: quotes removed, cut at the first zero
  // byte and at kIniValueLimit characters (never inside a UTF-8 sequence). Nullopt when the
  // section or key is missing.
  std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;

  // True when a section of that name exists.
  bool HasSection(std::string_view section) const;

  // The names of the sections, first spelling of each, in file order.
  std::vector<std::string> SectionNames() const;

  // Sets key to value, adding the section at the end and the key after the section's last
  // entry when missing. A value that would not read back as given (surrounding blanks or
  // quotes) is stored in double quotes. False, with nothing changed, when a name is empty,
  // has surrounding blanks or a character the file cannot hold there (a line break or zero
  // byte anywhere, '=' or a leading '[' or ';' in a key, ']' in a section), or when the value
  // holds a line break or zero byte.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);

  // Removes every entry of key in the section; nothing happens when there is none.
  void RemoveKey(std::string_view section, std::string_view key);

  // Removes the section with all its lines.
  void RemoveSection(std::string_view section);

  // Adds an empty section at the end when none of that name exists; false for a name
  // SetValue would refuse.
  bool AddSection(std::string_view section);

  // Whether the section and key names are ones the file can hold (see SetValue).
  static bool IsValidSectionName(std::string_view section);
  static bool IsValidKeyName(std::string_view key);
  // Whether value can be stored: it holds no line break and no zero byte.
  static bool IsValidValue(std::string_view value);

 private:
  enum class LineKind { kOther, kSection, kEntry };
  struct Line {
    LineKind kind = LineKind::kOther;
    std::string raw;    // the line as stored, without its line end
    std::string name;   // section or key name, trimmed
    std::string value;  // entry value, trimmed, quotes kept
    std::string end;    // "\n", "\r\n", or empty for a last line without one
  };

  static Line ClassifyLine(std::string raw);
  // A line to add, ending like the file's lines.
  Line NewLine(std::string raw) const;
  // Index of the first header of section, or npos.
  std::size_t FindSection(std::string_view section) const;
  // Calls visit(index) for every entry line of key inside sections named section.
  template <typename Visit>
  void ForEachEntry(std::string_view section, std::string_view key, Visit visit) const;
  void AppendSectionHeader(std::string_view section);

  std::vector<Line> lines_;
  bool byteOrderMark_ = false;
  std::string lineEnd_ = "\n";
};
