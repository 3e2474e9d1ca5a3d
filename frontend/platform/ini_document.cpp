/*
 * Keeps an INI file as a list of classified lines, so that whatever a change leaves alone is
 * written back as read. Parse cuts the text and ClassifyLine gives each line its kind, name and
 * value; lookups compare those fields, while Serialize writes from raw and end. A line is
 * therefore changed by classifying a new one, not by setting its value alone. Values stay encoded
 * in the lines: EncodeValue works on the way in, DecodeValue on the way out.
 */
#include "frontend/platform/ini_document.h"

#include "frontend/platform/ascii_case.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool HasSurroundingBlanks(std::string_view text) {
  return !text.empty() && (kBlanks.find(text.front()) != std::string_view::npos ||
                           kBlanks.find(text.back()) != std::string_view::npos);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuotedPair(std::string_view text) {
  // The length test keeps a lone quote from being its own partner; DecodeValue relies on it when
  // it takes two from the size.
  return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

bool HoldsLineBreakOrZero(std::string_view text) {
  // The explicit 3 takes the zero byte into the set; built from the literal alone, the view would
  // end before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Cuts text to at most limit bytes without splitting a UTF-8 sequence.
std::string CutAt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  // text[end] is the first byte cut off; a continuation byte there means a sequence is split. With
  // a limit of 4095 and a three-byte sequence at 4094 to 4096, one step back ends the text at
  // 4094. Three steps reach the lead byte of the longest sequence.
  for (int step = 0; step < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
       ++step) {
    --end;
  }
  if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end = limit;  // not UTF-8
  return std::string(text.substr(0, end));
}

std::string DecodeValue(std::string_view stored) {
  // Quotes go before the cut at the zero byte: in the other order the closing quote could be lost
  // and the opening one returned with the value.
  if (IsQuotedPair(stored)) stored = stored.substr(1, stored.size() - 2);
  stored = stored.substr(0, stored.find('\0'));
  return CutAt(stored, kIniValueLimit);
}

std::string EncodeValue(std::string_view value) {
  // A value already in quotes gets a second pair, since reading takes one off: 'a' is stored as
  // "'a'" and comes back as 'a'.
  if (HasSurroundingBlanks(value) || IsQuotedPair(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

}  // namespace

IniDocument::Line IniDocument::ClassifyLine(std::string raw) {
  Line line;
  const std::string_view text = Trim(raw);
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    line.kind = LineKind::kSection;
    line.name = Trim(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
  } else if (!text.empty() && text.front() != ';') {
    const auto equals = text.find('=');
    if (equals != std::string_view::npos && !Trim(text.substr(0, equals)).empty()) {
      line.kind = LineKind::kEntry;
      line.name = Trim(text.substr(0, equals));
      line.value = Trim(text.substr(equals + 1));
    }
  }
  // Moved last, because text is a view into raw.
  line.raw = std::move(raw);
  return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument document;
  if (text.starts_with(kByteOrderMark)) {
    document.byteOrderMark_ = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  bool endSeen = false;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view raw = text.substr(0, newline);
    std::string end;
    if (newline != std::string_view::npos) {
      end = raw.ends_with('\r') ? "\r\n" : "\n";
      raw.remove_suffix(end.size() - 1);
      text.remove_prefix(newline + 1);
    } else {
      text = {};
    }
    if (!endSeen && !end.empty()) {
      document.lineEnd_ = end;
      endSeen = true;
    }
    Line line = ClassifyLine(std::string(raw));
    line.end = std::move(end);
    document.lines_.push_back(std::move(line));
  }
  return document;
}

IniDocument::Line IniDocument::NewLine(std::string raw) const {
  Line line = ClassifyLine(std::move(raw));
  line.end = lineEnd_;
  return line;
}

std::string IniDocument::Serialize() const {
  std::string text = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].raw;
    // A last line without its line end keeps it that way until lines follow it.
    text += !lines_[i].end.empty() || i + 1 == lines_.size() ? lines_[i].end : lineEnd_;
  }
  return text;
}

// Each header sets inSection afresh, which joins sections of the same name and leaves out entries
// before the first header. visit returns false to stop; it must not add or remove lines, since the
// walk goes on by index.
template <typename Visit>
void IniDocument::ForEachEntry(std::string_view section, std::string_view key, Visit visit) const {
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == LineKind::kSection) {
      inSection = EqualsNoCase(line.name, section);
    } else if (inSection && line.kind == LineKind::kEntry && EqualsNoCase(line.name, key)) {
      if (!visit(i)) return;
    }
  }
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == LineKind::kSection && EqualsNoCase(lines_[i].name, section)) return i;
  }
  return std::string::npos;
}

std::optional<std::string> IniDocument::GetValue(std::string_view section,
                                                 std::string_view key) const {
  std::optional<std::string> value;
  ForEachEntry(section, key, [&](std::size_t i) {
    value = DecodeValue(lines_[i].value);
    return false;
  });
  return value;
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(section) != std::string::npos;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != LineKind::kSection) continue;
    bool known = false;
    for (const std::string& name : names) known = known || EqualsNoCase(name, line.name);
    if (!known) names.push_back(line.name);
  }
  return names;
}

bool IniDocument::IsValidSectionName(std::string_view section) {
  return !section.empty() && !HasSurroundingBlanks(section) && !HoldsLineBreakOrZero(section) &&
         section.find(']') == std::string_view::npos;
}

bool IniDocument::IsValidKeyName(std::string_view key) {
  // Each character refused here would make ClassifyLine read the line otherwise: '=' would end the
  // key early, a leading '[' make a header, a leading ';' a comment.
  return !key.empty() && !HasSurroundingBlanks(key) && !HoldsLineBreakOrZero(key) &&
         key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

bool IniDocument::IsValidValue(std::string_view value) { return !HoldsLineBreakOrZero(value); }

void IniDocument::AppendSectionHeader(std::string_view section) {
  if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(NewLine(""));
  lines_.push_back(NewLine("[" + std::string(section) + "]"));
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsValidSectionName(section) || !IsValidKeyName(key) || !IsValidValue(value)) {
    return false;
  }
  std::optional<std::size_t> existing;
  ForEachEntry(section, key, [&](std::size_t i) {
    existing = i;
    return false;
  });
  if (existing) {
    Line& line = lines_[*existing];
    // ClassifyLine leaves the end empty, so the old one is carried over; the key keeps its stored
    // spelling.
    std::string end = std::move(line.end);
    line = ClassifyLine(line.name + "=" + EncodeValue(value));
    line.end = std::move(end);
    return true;
  }
  if (!HasSection(section)) AppendSectionHeader(section);
  // After the last entry of the first section of that name, or right after its header.
  std::size_t insertAt = FindSection(section) + 1;
  // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, insertAt
  // becomes 2: the new entry goes above the blank line.
  for (std::size_t i = insertAt; i < lines_.size() && lines_[i].kind != LineKind::kSection; ++i) {
    if (lines_[i].kind == LineKind::kEntry) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                NewLine(std::string(key) + "=" + EncodeValue(value)));
  return true;
}

void IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  std::vector<std::size_t> doomed;
  ForEachEntry(section, key, [&](std::size_t i) {
    doomed.push_back(i);
    return true;
  });
  // From the back, so the indexes still to come stay right: with 2 and 5, erasing 2 first would
  // move the other entry to 4.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

void IniDocument::RemoveSection(std::string_view section) {
  std::vector<Line> kept;
  bool inSection = false;
  for (Line& line : lines_) {
    // Set before the test below, so the header goes with its lines, comments included; lines
    // before the first header stay.
    if (line.kind == LineKind::kSection) inSection = EqualsNoCase(line.name, section);
    if (!inSection) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

bool IniDocument::AddSection(std::string_view section) {
  if (!IsValidSectionName(section)) return false;
  if (!HasSection(section)) AppendSectionHeader(section);
  return true;
}
