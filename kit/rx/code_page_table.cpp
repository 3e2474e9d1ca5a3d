#include "kit/rx/code_page_table.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/locales/windows_code_page.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/iconv_converter.h"

namespace {

struct LeadRange {
  std::uint8_t low;
  std::uint8_t high;
};

struct Record {
  const char* name;
  std::uint32_t windowsCodePage;  // 0: the thread's ANSI code page
  int table;                      // the fallback table's Windows number; 0 none, -1 id 0's, -2 empty
  const LeadRange* leads;         // ranges up to one with low 0
};

constexpr LeadRange noLeads[] = {{0, 0}};
constexpr LeadRange leads932[] = {{0x81, 0x9F}, {0xE0, 0xFC}, {0, 0}};
constexpr LeadRange leadsWide[] = {{0x81, 0xFE}, {0, 0}};
constexpr LeadRange leads1361[] = {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}, {0, 0}};
constexpr int kIdentityTable = -1;
constexpr int kEmptyTable = -2;
constexpr int kHalfWidthKana = -3;

constexpr Record records[kQvCodePageCount] = {
    {"undefined", 0, kIdentityTable, noLeads},  {"ascii", 0, kEmptyTable, noLeads},
    {"iso8859-1", 28591, 28591, noLeads},      {"iso8859-2", 28592, 28592, noLeads},
    {"iso8859-3", 28593, 28593, noLeads},      {"iso8859-4", 28594, 28594, noLeads},
    {"iso8859-5", 28595, 28595, noLeads},      {"iso8859-6", 28596, 28596, noLeads},
    {"iso8859-7", 28597, 28597, noLeads},      {"iso8859-8", 28598, 28598, noLeads},
    {"iso8859-9", 28599, 28599, noLeads},      {"dos437", 437, 437, noLeads},
    {"dos850", 850, 850, noLeads},             {"dos852", 852, 852, noLeads},
    {"dos855", 855, 855, noLeads},             {"dos857", 857, 857, noLeads},
    {"dos860", 860, 860, noLeads},             {"dos861", 861, 861, noLeads},
    {"dos863", 863, 863, noLeads},             {"dos864", 864, 864, noLeads},
    {"dos865", 865, 865, noLeads},             {"dos869", 869, 869, noLeads},
    {"dos932", 932, 0, noLeads},               {"mac-roman", 10000, 10000, noLeads},
    {"big5", 950, 0, noLeads},                 {"ksc5601", 949, 0, noLeads},
    {"johab", 1361, 0, noLeads},               {"dos866", 866, 866, noLeads},
    {"ansi_1250", 1250, 1250, noLeads},        {"ansi_1251", 1251, 1251, noLeads},
    {"ansi_1252", 1252, 1252, noLeads},        {"gb2312", 936, 0, noLeads},
    {"ansi_1253", 1253, 1253, noLeads},        {"ansi_1254", 1254, 1254, noLeads},
    {"ansi_1255", 1255, 1255, noLeads},        {"ansi_1256", 1256, 1256, noLeads},
    {"ansi_1257", 1257, 1257, noLeads},        {"ansi_874", 874, 874, noLeads},
    {"ansi_932", 932, kHalfWidthKana, leads932}, {"ansi_936", 936, 0, leadsWide},
    {"ansi_949", 949, 0, leadsWide},           {"ansi_950", 950, 0, leadsWide},
    {"ansi_1361", 1361, 0, noLeads},           {"ansi_1200", 0, 0, noLeads},
    {"ansi_1258", 1258, 0, noLeads},
};

struct KitTable {
  int windowsCodePage;
  char16_t units[128];
};

constexpr KitTable kitTables[] = {
#include "code_page_tables.inc"
};

// Tables computed once: id 0's (byte = unit), id 1's (no characters) and code page 932's
// half-width katakana (0xA1-0xDF).
struct FixedTables {
  char16_t identity[128];
  char16_t empty[128] = {};
  char16_t kana[128] = {};
  FixedTables() {
    for (int i = 0; i < 128; ++i) identity[i] = char16_t(0x80 + i);
    for (int byte = 0xA1; byte <= 0xDF; ++byte) kana[byte - 0x80] = char16_t(0xFF61 + byte - 0xA1);
  }
};
// Made at the first use, not at the program's start.
const FixedTables& fixedTables() {
  static const FixedTables tables;
  return tables;
}

// The lead bytes the platform reports for its double-byte code pages.
const LeadRange* platformLeads(std::uint32_t windowsCodePage) {
  switch (windowsCodePage) {
    case 932: return leads932;
    case 936:
    case 949:
    case 950: return leadsWide;
    case 1361: return leads1361;
    default: return noLeads;
  }
}

bool inRanges(const LeadRange* ranges, std::uint8_t byte) {
  for (; ranges->low != 0; ++ranges)
    if (byte >= ranges->low && byte <= ranges->high) return true;
  return false;
}

struct BigFont {
  const char16_t* file;
  QvCodePageId id;
};

constexpr BigFont bigFonts[] = {
    {u"@extfont2.shx", 38}, {u"bigfont.shx", 38},  {u"chineset.shx", 41}, {u"extfont.shx", 38},
    {u"extfont2.shx", 38},  {u"gbcbig.shx", 39},   {u"whgdtxt.shx", 40},  {u"whgtxt.shx", 40},
    {u"whtgtxt.shx", 40},   {u"whtmtxt.shx", 40},
};

std::u16string lastPart(const char16_t* name) {
  std::u16string text(name);
  std::size_t slash = text.find_last_of(u"\\/");
  return slash == std::u16string::npos ? text : text.substr(slash + 1);
}

}  // namespace

QvCodePageId qvResolveCodePageId(QvCodePageId id) {
  switch (id) {
    case 22: return 38;
    case 24: return 41;
    case 25: return 40;
    case 26: return 42;
    case 31: return 39;
    default: return id < kQvCodePageCount ? id : 0;
  }
}

namespace {

// The ANSI code page the locale settings name (1252 when none is set), with the locale text it
// came from given back through source (null when none is set).
std::uint32_t ansiCodePageOfEnvironment(const char*& source) {
  source = localeOfEnvironment();
  return windowsCodePageOfLocale(source);
}

// The answer worked out last in this thread, with the environment's entries as they stood then
// and the locale text it came from. Setting or removing a variable puts another entry in the
// list (or takes one out), so the same entries holding the same locale text give the same
// answer without looking the three names up again, which would be done for every character of
// a text otherwise. The list is walked beside the kept entries, four a step: an entry is read
// only once the one before it matched a kept entry, which is no null, so the walk never reads
// past the list's closing null.
struct KnownAnsiCodePage {
  std::vector<char*> entries;  // environ's, then a null; empty before the first answer
  const char* source = nullptr;
  std::string sourceText;
  std::uint32_t codePage = 0;

  bool holds() const {
    if (codePage == 0) return false;
    static char* const kNoEntries[] = {nullptr};
    char* const* entry = environ != nullptr ? environ : kNoEntries;
    char* const* kept = entries.data();
    const std::size_t count = entries.size() - 1;
    std::size_t at = 0;
    for (; at + 4 <= count; at += 4)
      if (entry[at] != kept[at] || entry[at + 1] != kept[at + 1] || entry[at + 2] != kept[at + 2] ||
          entry[at + 3] != kept[at + 3])
        return false;
    for (; at < count; ++at)
      if (entry[at] != kept[at]) return false;
    return entry[count] == nullptr && (source == nullptr || std::strcmp(sourceText.c_str(), source) == 0);
  }
  void workOut() {
    entries.clear();
    if (environ != nullptr)
      for (char** entry = environ; *entry != nullptr; ++entry) entries.push_back(*entry);
    entries.push_back(nullptr);
    codePage = ansiCodePageOfEnvironment(source);
    sourceText = source == nullptr ? "" : source;
  }
};

}  // namespace

std::uint32_t qvThreadAnsiCodePage() {
  thread_local KnownAnsiCodePage known;
  if (!known.holds()) known.workOut();
  return known.codePage;
}

std::uint32_t qvWindowsCodePage(QvCodePageId id) {
  id = qvResolveCodePageId(id);
  std::uint32_t windowsCodePage = records[id].windowsCodePage;
  return windowsCodePage == 0 || id == 1 ? qvThreadAnsiCodePage() : windowsCodePage;
}

const char* qvCodePageTableName(QvCodePageId id) {
  if (id < kQvCodePageCount) return records[id].name;
  return id == kQvCodePageCount ? "cnt" : "";
}

const char* qvIconvName(std::uint32_t windowsCodePage) {
  static const std::string iso[] = {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3",
                                    "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
                                    "ISO-8859-7", "ISO-8859-8", "ISO-8859-9"};
  if (windowsCodePage >= 28591 && windowsCodePage <= 28599)
    return iso[windowsCodePage - 28591].c_str();
  switch (windowsCodePage) {
    case 10000: return "MACINTOSH";
    case 1361: return "JOHAB";
    case 437: return "CP437";   case 850: return "CP850";   case 852: return "CP852";
    case 855: return "CP855";   case 857: return "CP857";   case 860: return "CP860";
    case 861: return "CP861";   case 863: return "CP863";   case 864: return "CP864";
    case 865: return "CP865";   case 866: return "CP866";   case 869: return "CP869";
    case 874: return "CP874";   case 932: return "CP932";   case 936: return "CP936";
    case 949: return "CP949";   case 950: return "CP950";   case 1250: return "CP1250";
    case 1251: return "CP1251"; case 1252: return "CP1252"; case 1253: return "CP1253";
    case 1254: return "CP1254"; case 1255: return "CP1255"; case 1256: return "CP1256";
    case 1257: return "CP1257"; case 1258: return "CP1258";
    default: return nullptr;
  }
}

bool qvIsCodePageAvailable(QvCodePageId id) {
  id = qvResolveCodePageId(id);
  if (id == 1 || (records[id].table != 0 && records[id].table != kHalfWidthKana)) return true;
  const char* name = qvIconvName(qvWindowsCodePage(id));
  return name != nullptr && QvIconv("UTF-16LE", name).isOpen();
}

bool qvIsLeadByte(std::uint8_t byte, QvCodePageId id) {
  id = qvResolveCodePageId(id);
  return inRanges(platformLeads(qvWindowsCodePage(id)), byte) || inRanges(records[id].leads, byte);
}

const char16_t* qvKitCodeTable(QvCodePageId id) {
  int table = records[qvResolveCodePageId(id)].table;
  switch (table) {
    case 0: return nullptr;
    case kIdentityTable: return fixedTables().identity;
    case kEmptyTable: return fixedTables().empty;
    case kHalfWidthKana: return fixedTables().kana;
  }
  for (const KitTable& kit : kitTables)
    if (kit.windowsCodePage == table) return kit.units;
  return nullptr;
}

int qvCodePageEscapeDigit(QvCodePageId id) {
  switch (qvResolveCodePageId(id)) {
    case 38: return 1;
    case 41: return 2;
    case 40: return 3;
    case 42: return 4;
    case 39: return 5;
    default: return 0;
  }
}

QvCodePageId qvCodePageOfEscapeDigit(int digit) {
  constexpr QvCodePageId ids[] = {0, 38, 41, 40, 42, 39};
  return digit >= 1 && digit <= 5 ? ids[digit] : 0;
}

QvCodePageId qvFontFileCodePage(const char16_t* name) {
  if (name == nullptr) return 0;
  std::u16string file = lastPart(name);
  if (file.find(u'.') == std::u16string::npos) file += u".shx";
  for (const BigFont& font : bigFonts) {
    std::u16string known(font.file);
    if (qvCompareIgnoringCase(file.data(), int(file.size()), known.data(), int(known.size())) == 0)
      return font.id;
  }
  return 0;
}

QvCodePageId qvCharsetCodePage(int charset) {
  switch (charset) {
    case 0: return 30;
    case 128: return 38;
    case 129: return 40;
    case 134: return 39;
    case 136: return 41;
    case 161: return 32;
    case 162: return 33;
    case 177: return 34;
    case 178: return 35;
    case 186: return 36;
    case 204: return 29;
    case 222: return 37;
    case 238: return 28;
    default: return 0;
  }
}

void qvCodePageTableStart() {}

void qvCodePageTableStop() {}
