// The header item table: every field once and laid out without overlaps, DXF names and
// group codes (checked against ezdxf's), the DWG stream codes and orders, the places in
// the older fixed header block, and the built-in default header.
#include "toolkit/core/header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "tests/support/test_paths.h"

namespace {

using Item = HctHeaderItem;
using Kind = HctHeaderKind;
using Code = HctHeaderCode;

// The index is the numeric value of the Item, so table rows and enumerators must stay in the same
// order. It must be below the item count, as nothing is checked here.
const HctHeaderItemInfo& info(size_t index) { return hctHeaderItems()[index]; }

// Drawing items have a row for their names and stream codes but no bytes in HctHeader, so layout
// checks have to skip them.
bool isField(const HctHeaderItemInfo& item) { return item.kind != Kind::drawingItem; }

// Bytes and alignment of the C type that holds a kind; text is any capacity.
size_t kindSize(Kind kind) {
  // Zero means that no fixed size can be checked. A kind added without a case here counts as an
  // 8-byte handle, which then shows as a size mismatch if it is not one.
  switch (kind) {
    case Kind::byteValue: return 1;
    case Kind::int16Value:
    case Kind::codePage: return 2;
    case Kind::int32Value: return 4;
    case Kind::realValue:
    case Kind::angleValue: return 8;
    case Kind::point2d: return 16;
    case Kind::point3d: return 24;
    case Kind::date: return 8;
    case Kind::text:
    case Kind::drawingItem: return 0;
    default: return 8;  // handles and references
  }
}

// Goes with kindSize but is not the same number: a date takes 8 bytes yet aligns to 4, and a
// handle takes 8 yet may start anywhere. Two-dimensional and three-dimensional points align like
// the doubles they consist of.
size_t kindAlignment(Kind kind) {
  switch (kind) {
    case Kind::byteValue:
    case Kind::text: return 1;
    case Kind::int16Value:
    case Kind::codePage: return 2;
    case Kind::int32Value:
    case Kind::date: return 4;
    case Kind::realValue:
    case Kind::angleValue:
    case Kind::point2d:
    case Kind::point3d: return 8;
    default: return 1;  // handles are byte arrays
  }
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which plain char can hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(HeaderTable, EveryFieldOnceInOrderWithOnlyAlignmentGaps) {
  // End of the last field seen. It moves only for real fields, so the walk also proves that the
  // rows are in the order of the struct members.
  size_t end = 0;
  size_t fields = 0;
  std::set<std::string> names;
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctHeaderItemInfo& item = info(i);
    // Compared in upper case because the lookup ignores case: two names that differ only in case
    // could not both be found.
    EXPECT_TRUE(names.insert(upper(item.name)).second) << "duplicate " << item.name;
    if (!isField(item)) {
      EXPECT_EQ(item.size, 0u) << item.name;
      continue;
    }
    ++fields;
    if (kindSize(item.kind) != 0) {
      EXPECT_EQ(item.size, kindSize(item.kind)) << item.name;
    }
    if (item.kind == Kind::text) {
      // The smallest useful text is one character and its terminator.
      EXPECT_GE(item.size, 2u) << item.name;
    }
    // Must stop the test on failure: the subtraction that follows is unsigned and would wrap to a
    // huge gap.
    ASSERT_GE(item.offset, end) << item.name << " overlaps the field before it";
    // Less than one alignment unit can be padding; more means a member without a row. After a
    // field ending at 101, a real must start at 104: a gap of 3 passes, while 112 would leave 11
    // and fail.
    EXPECT_LT(item.offset - end, kindAlignment(item.kind)) << item.name << " leaves an unexplained gap";
    EXPECT_EQ(item.offset % kindAlignment(item.kind), 0u) << item.name;
    end = item.offset + item.size;
  }
  EXPECT_EQ(fields, static_cast<size_t>(std::count_if(hctHeaderItems(), hctHeaderItems() + kHctHeaderItemCount,
                                                      [](const HctHeaderItemInfo& item) { return isField(item); })));
  // The fields end where the reserved tail starts, and the block keeps its size.
  EXPECT_EQ(offsetof(HctHeader, reserved), end);
  // The member of a temporary is named only inside sizeof, which does not evaluate it. Adding a
  // field therefore means shortening the reserved tail by the same number of bytes.
  EXPECT_EQ(end + sizeof(HctHeader{}.reserved), 8056u);
  EXPECT_EQ(sizeof(HctHeader), 8056u);
}

TEST(HeaderTable, FieldAccessMatchesTheMembers) {
  HctHeader header{};
  EXPECT_EQ(hctHeaderField(&header, Item::ltscale), &header.ltscale);
  EXPECT_EQ(hctHeaderField(&header, Item::versionguid), static_cast<void*>(header.versionguid));
  EXPECT_EQ(hctHeaderField(&header, Item::blockControl), nullptr);  // kept by the drawing
  // The enumerator count is one past the last row and serves as "no item", so field access has to
  // answer it with null.
  EXPECT_EQ(hctHeaderField(&header, Item::count), nullptr);
  EXPECT_EQ(hctHeaderField(static_cast<HctHeader*>(nullptr), Item::ltscale), nullptr);
}

TEST(HeaderTable, DxfNamesAreTheVariablesTheDxfReaderReads) {
  size_t dxfVariables = 0;
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctHeaderItemInfo& item = info(i);
    bool dollar = item.name[0] == '$';
    // The dollar sign and the group code must agree both ways, since other code may test either
    // one to tell whether a row is a DXF variable.
    EXPECT_EQ(dollar, item.dxfCode >= 0) << item.name;
    EXPECT_FALSE(!isField(item) && dollar) << item.name;
    // Older names have no row of their own, as two rows for one field would overlap. They are in
    // the alias table and are added to the total below.
    if (dollar) ++dxfVariables;
  }
  // The reader's two name tables: 214 variables (three of them older names sharing a
  // field) and the 12 names of current records.
  EXPECT_EQ(dxfVariables + kHctHeaderAliasCount, 214u + 12u);
}

TEST(HeaderTable, FindsVariablesByNameWithoutRegardToCase) {
  struct Case {
    const char* name;
    bool found;
    Item item;
  };
  // $DIMUNIT is an alias and leads to the field of the newer name. Names without the dollar sign
  // are not found even where a row has exactly that name, as with leadingReal1.
  const Case cases[] = {
      {"$LTSCALE", true, Item::ltscale},     {"$ltscale", true, Item::ltscale},
      {"$DimFit", true, Item::dimatfit},     {"$DIMUNIT", true, Item::dimlunit},
      {"$SAVEIMAGES", true, Item::proxygraphics}, {"$CLAYER", true, Item::clayer},
      {"LTSCALE", false, Item::count},       {"$LTSCALEX", false, Item::count},
      {"FACETRES", false, Item::count},      {"leadingReal1", false, Item::count},
      {"", false, Item::count},
  };
  for (const Case& c : cases) {
    // Starts as "no item", which is also what each miss must end with.
    Item item = Item::count;
    EXPECT_EQ(hctFindHeaderVariable(c.name, &item), c.found) << c.name;
    EXPECT_EQ(item, c.item) << c.name;
  }
  // Neither a null name nor a null result pointer may be dereferenced.
  EXPECT_FALSE(hctFindHeaderVariable(nullptr, nullptr));
  // Every variable is found by its own name in either case, among the many that share
  // their first letters; a name one letter longer than any is not.
  size_t longest = 0;
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const std::string name = info(i).name;
    if (info(i).dxfCode < 0) continue;
    longest = std::max(longest, name.size());
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& asked : {name, lower}) {
      Item item = Item::count;
      ASSERT_TRUE(hctFindHeaderVariable(asked.c_str(), &item)) << asked;
      // Compares names rather than only success, so a lookup that stops at a neighbour with the
      // same first letters fails here.
      EXPECT_EQ(info(static_cast<size_t>(item)).name, name) << asked;
    }
  }
  // The dollar sign plus as many letters as the longest name has characters makes a name exactly
  // one character too long.
  EXPECT_FALSE(hctFindHeaderVariable(("$" + std::string(longest, 'A')).c_str(), nullptr));
  for (size_t i = 0; i < kHctHeaderAliasCount; ++i) {
    EXPECT_EQ(hctHeaderItemInfo(kHctHeaderAliases[i].item)->kind != Kind::drawingItem, true);
  }
}

// Group codes of every variable ezdxf also knows, from ezdxf's own variable table.
TEST(HeaderTable, GroupCodesAgreeWithEzdxf) {
  // Python prints one "name code" pair per line and its error output is dropped, so a missing
  // module shows only in the exit status or in an empty list.
  FILE* pipe = popen(
      "/usr/bin/python3 -c \"from ezdxf.sections.headervars import HEADER_VAR_MAP as M\n"
      "for n, d in M.items(): print(n, d.code)\" 2>/dev/null",
      "r");
  ASSERT_NE(pipe, nullptr);
  std::map<std::string, int> codes;
  // Holds the 127 characters that the scan format allows, plus the terminator; the two numbers
  // must change together.
  char name[128];
  int code = 0;
  while (std::fscanf(pipe, "%127s %d", name, &code) == 2) codes[name] = code;
  int status = pclose(pipe);
  // Without the module the test fails instead of being skipped, so the environment has to provide
  // it.
  if (status != 0 || codes.empty()) FAIL() << "python3-ezdxf is not available";
  size_t compared = 0;
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctHeaderItemInfo& item = info(i);
    auto found = codes.find(item.name);
    // Names that only one side knows are passed over; only shared ones can disagree.
    if (item.dxfCode < 0 || found == codes.end()) continue;
    EXPECT_EQ(item.dxfCode, found->second) << item.name;
    ++compared;
  }
  // Keeps the loop from passing by matching almost nothing, for instance if the printed names
  // changed their form.
  EXPECT_GT(compared, 190u);
}

// --- DWG header streams --------------------------------------------------------------------

// The items of one stream in file order.
std::vector<Item> r2000Order() {
  // The rows of the table are themselves in R2000 stream order, so moving a row changes how that
  // stream is read, not just the struct layout.
  std::vector<Item> order;
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    if (info(i).r2000.code != Code::none) order.push_back(static_cast<Item>(i));
  }
  return order;
}

// The R13 order differs from the row order and has its own array. The braces hold two pointers,
// which cannot convert to Item, so the vector copies the range between them.
std::vector<Item> r13Order() { return {kHctR13HeaderOrder, kHctR13HeaderOrder + kHctR13HeaderOrderCount}; }

// Flag bits come in bytes read from bit 7 down: a run starts at 7 and every next bit of
// the run is lower. The R2000 flag word is read once, before its fields.
void checkFlagRuns(const std::vector<Item>& order, HctHeaderStreamCode HctHeaderItemInfo::*stream,
                   const char* layout) {
  // -1 means that no run is open. No valid bit is lower than that, so only bit 7 can come next.
  int previousBit = -1;
  bool flagWordRead = false;
  for (Item item : order) {
    const HctHeaderItemInfo& entry = *hctHeaderItemInfo(item);
    // The member pointer selects the stream code of the layout being checked, so one loop serves
    // both.
    HctHeaderStreamCode code = entry.*stream;
    if (code.code == Code::flagBit) {
      // Bits may be skipped but not repeated or raised: 7, 6, 3 passes, and a new 7 opens the next
      // byte. 7, 6, 6 fails.
      EXPECT_TRUE(code.param == 7 || (previousBit > code.param && code.param >= 0))
          << layout << " " << entry.name << " bit " << code.param;
      previousBit = code.param;
    } else {
      // Any other item closes the byte, so a flag bit after it has to start again at 7.
      previousBit = -1;
    }
    if (code.code == Code::lineweightFlags) flagWordRead = true;
    if (code.code == Code::flagWordBits) {
      EXPECT_TRUE(flagWordRead) << layout << " " << entry.name;
    }
    if (code.code == Code::text) {
      EXPECT_GT(code.param, 0) << layout << " " << entry.name;
    }
  }
}

TEST(HeaderStreams, R13OrderListsEveryR13ItemOnce) {
  std::vector<Item> order = r13Order();
  std::set<Item> seen(order.begin(), order.end());
  EXPECT_EQ(seen.size(), order.size()) << "an item is listed twice";
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    bool inStream = info(i).r13.code != Code::none;
    // Checked in both directions: a row with an R13 code must be in the list, and a listed item
    // must have a code.
    EXPECT_EQ(seen.count(static_cast<Item>(i)) == 1, inStream) << info(i).name;
  }
}

TEST(HeaderStreams, FlagBytesAndTheFlagWordAreReadInOrder) {
  checkFlagRuns(r2000Order(), &HctHeaderItemInfo::r2000, "R2000");
  checkFlagRuns(r13Order(), &HctHeaderItemInfo::r13, "R13");
}

TEST(HeaderStreams, OrdersStartAndEndAsTheFilesDo) {
  std::vector<Item> r2000 = r2000Order();
  ASSERT_FALSE(r2000.empty());
  EXPECT_EQ(r2000.front(), Item::leadingReal1);
  EXPECT_EQ(r2000.back(), Item::continuousLinetype);
  EXPECT_EQ(r13Order().back(), Item::byBlockLinetype);
  // Values only one layout has.
  EXPECT_EQ(hctHeaderItemInfo(Item::leadingShortR13)->r2000.code, Code::none);
  EXPECT_EQ(hctHeaderItemInfo(Item::psvpscale)->r13.code, Code::none);
  EXPECT_EQ(hctHeaderItemInfo(Item::cepsnid)->r2000.code, Code::plotStyleHandle);
}

// --- Older fixed header block --------------------------------------------------------------

// Bytes a place covers in the file (menu text: its first part only).
int placeBytes(const HctR12Place& place) {
  // For the two text codes the parameter is the length in bytes. A code that has no fixed size
  // gives 0, which the caller rejects.
  switch (place.code) {
    case Code::rawChar: return 1;
    case Code::rawShort: return 2;
    case Code::rawDouble:
    case Code::rawHandle:
    case Code::datePair: return 8;
    case Code::point2dRaw: return 16;
    case Code::point3dRaw: return 24;
    case Code::fixedText:
    case Code::menuText: return place.param;
    default: return 0;
  }
}

TEST(HeaderOlderLayout, PlacesDoNotOverlapEachOtherOrTheTableDescriptors) {
  // The end is exclusive, so ranges may touch: the insertion point covers 94 to 118 and starts
  // right where the sections and tables end.
  struct Range {
    int start, end;
    std::string what;
  };
  // Table descriptors and values that the drawing or the context keeps.
  std::vector<Range> ranges = {{17, 19, "layout value"},  {20, 94, "sections and tables"},
                               {330, 332, "index"},       {398, 400, "index"},       {508, 553, "menu, second part"},
                               {797, 799, "linetype"},    {879 + 128, 879 + 138, "UCS table"},
                               {879 + 401, 879 + 411, "viewport table"},         {879 + 417, 879 + 419, "index"},
                               {879 + 419, 879 + 429, "application-id table"},   {879 + 435, 879 + 445, "dimstyles"},
                               {879 + 445, 879 + 447, "index"},                   {879 + 704, 879 + 706, "index"},
                               {879 + 710, 879 + 712, "index"},                   {879 + 816, 879 + 826, "vp headers"},
                               {879 + 846, 879 + 848, "kept value"}};
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctR12Place& place = info(i).r12;
    if (place.code == Code::none) continue;
    int bytes = placeBytes(place);
    ASSERT_GT(bytes, 0) << info(i).name;
    // The 16-bit value at 118 is kept by the drawing and is also PLINEGEN.
    if (std::strcmp(info(i).name, "$PLINEGEN") != 0) {
      ranges.push_back({place.offset, place.offset + bytes, info(i).name});
    }
    EXPECT_GE(place.minVersion, 0);
    EXPECT_LE(place.minVersion, 4) << info(i).name;
    // A place that starts before 879 must also end there, so none may straddle the boundary
    // between the two parts.
    if (place.offset < 879) {
      EXPECT_LE(place.offset + bytes, 879) << info(i).name << " crosses the fixed block";
    }
  }
  // Once sorted by start, comparing neighbours is enough: if each range ends before the next one
  // starts, no two can overlap.
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
  for (size_t i = 1; i < ranges.size(); ++i) {
    EXPECT_LE(ranges[i - 1].end, ranges[i].start) << ranges[i - 1].what << " overlaps " << ranges[i].what;
  }
}

TEST(HeaderOlderLayout, KnownPlaces) {
  struct Case {
    Item item;
    int16_t offset;
    Code code;
    int8_t minVersion;
    int16_t minLayout;
  };
  // Some of these sit tight against other ranges: MIRRTEXT at 1005 takes 2 bytes and ends at 1007,
  // which is 879 + 128, the start of the UCS table.
  const Case cases[] = {
      {Item::insbase, 94, Code::point3dRaw, 0, 0},     {Item::ltscale, 306, Code::rawDouble, 0, 0},
      {Item::psltscale, 342, Code::rawChar, 4, 0},     {Item::useri1, 879, Code::rawShort, 0, 0},
      {Item::mirrtext, 1005, Code::rawShort, 2, 81},   {Item::handseed, 1262, Code::rawHandle, 3, 0},
      {Item::worldview, 1308, Code::rawShort, 3, 160}, {Item::visretain, 1723, Code::rawShort, 4, 205},
      {Item::tdcreate, 799, Code::datePair, 0, 0},     {Item::dimblk, 758, Code::fixedText, 0, 0},
  };
  for (const Case& c : cases) {
    const HctR12Place& place = hctHeaderItemInfo(c.item)->r12;
    EXPECT_EQ(place.offset, c.offset) << hctHeaderItemInfo(c.item)->name;
    EXPECT_EQ(place.code, c.code) << hctHeaderItemInfo(c.item)->name;
    EXPECT_EQ(place.minVersion, c.minVersion) << hctHeaderItemInfo(c.item)->name;
    EXPECT_EQ(place.minLayout, c.minLayout) << hctHeaderItemInfo(c.item)->name;
  }
}

// --- Defaults ------------------------------------------------------------------------------

TEST(DefaultHeader, FillsTheWholeBlockAndTakesTheCurrentCodePage) {
  const char* dir = std::getenv("MIREVAL_DATA_DIR");
  std::string path = std::string(dir ? dir : testBinDir()) + "/cvt.dat";
  ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
  // Set after the start of the context and different from the built-in 30, so the header shows
  // which of the two it took.
  hctSetCodePage(38);

  HctHeader header;
  // A pattern of non-zero bytes makes anything the call leaves unwritten differ from the expected
  // block.
  std::memset(&header, 0xAB, sizeof header);
  hctSetDefaultHeader(&header);
  hctTerm();

  EXPECT_EQ(header.dwgcodepage, 38);
  HctHeader expected = hctBuiltInDefaultHeader();
  expected.dwgcodepage = 38;
  // Compares all bytes of the block, the reserved tail included, with the code page as the one
  // intended difference.
  EXPECT_EQ(std::memcmp(&header, &expected, sizeof header), 0);
  for (uint8_t byte : header.reserved) ASSERT_EQ(byte, 0);
  // The shared default must keep its own code page: the current one goes into the caller's copy
  // only.
  EXPECT_EQ(hctBuiltInDefaultHeader().dwgcodepage, 30);  // "ansi_1252"
  hctSetDefaultHeader(nullptr);                           // no effect
}

TEST(DefaultHeader, ValuesOfANewDrawing) {
  const HctHeader& h = hctBuiltInDefaultHeader();
  EXPECT_EQ(h.ltscale, 1.0);
  EXPECT_EQ(h.psltscale, 1);
  EXPECT_EQ(h.fillmode, 1);
  EXPECT_EQ(h.splframe, 0);
  EXPECT_EQ(h.lwdisplay, 0);
  EXPECT_EQ(h.tilemode, 1);
  EXPECT_EQ(h.treedepth, 3020);
  // The extents start inverted, minimum above maximum, so the first point taken into them by min
  // and max replaces both.
  EXPECT_EQ(h.extmin.x, 1e20);
  EXPECT_EQ(h.extmax.z, -1e20);
  EXPECT_STREQ(h.acadver, "AC1015");
  EXPECT_STREQ(h.menu, ".");
  EXPECT_TRUE(hctHandleIsNull(h.clayer));
  EXPECT_EQ(h.tdcreate.day, 0);
}

}  // namespace
