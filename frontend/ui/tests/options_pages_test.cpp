/*
 * Checks how the option pages move values between the converter settings and their controls, with
 * a recording view standing in for real windows. Values pass from the settings setters through
 * Load into the view; a test then edits the view, and Save carries the result back to the
 * settings, where Snapshot exposes it. Edits have to follow Load, which fills the same controls.
 * Click alone changes only the recorded button state, so a page reacts at once only when OnCommand
 * is called after it. One test leaves the controls aside and compares the paper names with the
 * table used by the conversion.
 */
#include "frontend/ui/options_pages.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/convert/page_setup.h"
#include "frontend/ui/options_ids.h"
#include "frontend/ui/options_texts.h"
#include "frontend/ui/paper_colour_page.h"
#include "frontend/ui/tests/recording_page_view.h"
#include "frontend/ui/tests/recording_services.h"

namespace oid = options_id;

namespace {

// ---- Paper, colour and output page ----

struct PaperPageFixture {
  explicit PaperPageFixture(bool chinese = false) : page(view, settings, chinese) {}
  // Drops the enabling recorded while loading. Tests that check what loading itself enables call
  // page.Load() directly instead.
  void Load() {
    page.Load();
    view.enabled.clear();
  }
  CConverterSettings settings;
  uitest::RecordingPageView view;
  // Declared last because it works on settings and view: members are constructed in declaration
  // order and destroyed in reverse, so both outlive the page.
  PaperColourPage page;
};

TEST(PaperColourPageTest, StandardOrCustomEnablesTheListOrTheCustomFields) {
  for (const int by : {0, 1}) {
    PaperPageFixture f;
    f.settings.SetPaperSizeBy(by);
    f.page.Load();
    EXPECT_EQ(f.view.enabled[oid::kPaperList], by == 0);
    for (const int custom : {oid::kWidth, oid::kHeight, oid::kUnits})
      EXPECT_EQ(f.view.enabled[custom], by == 1) << custom;
    EXPECT_EQ(f.view.checks[oid::kStandardSize], by == 0);
    EXPECT_EQ(f.view.checks[oid::kCustomSize], by == 1);
    // Switches to the opposite choice, so each pass covers both the state set by Load and the
    // change made by a command. With by == 0 the list starts enabled and ends disabled, and the
    // width field does the reverse.
    const int other = by == 0 ? oid::kCustomSize : oid::kStandardSize;
    f.view.Click(oid::kPaperSizeByGroup, other);
    f.page.OnCommand(other);
    EXPECT_EQ(f.view.enabled[oid::kPaperList], by == 1);
    EXPECT_EQ(f.view.enabled[oid::kWidth], by == 0);
  }
}

TEST(PaperColourPageTest, LoadsTheStoredValuesIntoTheControls) {
  PaperPageFixture f;
  f.settings.SetPaperSizeId(7);
  f.settings.SetPaperSizeWidth(-1);  // shown as stored, unsigned
  f.settings.SetOutputColor(2);
  f.settings.SetOutputBackground(0x98FB98);
  f.page.Load();
  // Asserted rather than expected, because the next line indexes entry 7 and would read past the
  // end of a shorter list.
  ASSERT_EQ(f.view.items[oid::kPaperList].size(), 80u);
  EXPECT_EQ(f.view.items[oid::kPaperList][7], "A3 420 x 297 mm (16.54 x 11.69 in.)");
  EXPECT_EQ(f.view.selection[oid::kPaperList], 7);
  EXPECT_EQ(f.view.items[oid::kUnits], (std::vector<std::string>{"mm", "inches"}));
  EXPECT_EQ(f.view.selection[oid::kOutputColour], 2);
  EXPECT_EQ(f.view.items[oid::kOutputColour][1], "Gray-scale");
  // The stored -1 has all 32 bits set, which reads as 2^32 - 1 = 4294967295 when unsigned. Typing
  // that number stores -1 again, as the margin in the last case of the next test shows.
  EXPECT_EQ(f.view.texts[oid::kWidth], "4294967295");
  // Height and margin are not set above, so 297 and 5 are the defaults of a new settings object.
  // The next test relies on them to recognise fields that were not stored.
  EXPECT_EQ(f.view.texts[oid::kHeight], "297");
  EXPECT_EQ(f.view.texts[oid::kMargin], "5");
  EXPECT_EQ(f.view.colours[oid::kBackground], 0x98FB98u);
  EXPECT_EQ(f.view.defaultColourTexts[oid::kBackground], "");  // no "Automatic" entry
  EXPECT_EQ(f.view.checks[1086], 1);  // quality 1: medium
  EXPECT_EQ(f.view.checks[1088], 1);  // one PDF per drawing
  EXPECT_EQ(f.view.checks[1083], 1);  // rename
}

// The first field that is no unsigned number is stored as 0; the later fields and the radio
// groups keep the values loaded, whatever was typed or clicked.
TEST(PaperColourPageTest, TheFirstInvalidSizeFieldEndsTheReading) {
  struct Case {
    const char* width;
    const char* height;
    const char* margin;
    int32_t storedWidth, storedHeight, storedMargin;
    int focus;  // -1: all read
  };
  // Fields are read in the order width, height, margin. With "12", "x7", "9" the width is stored
  // as 12, the height as 0, and the margin keeps its default 5 although "9" is valid. 4294967296
  // is one above the largest 32-bit unsigned value, and "1e3" fails because exponents are not
  // accepted, while spaces around a number are.
  const Case cases[] = {
      {"", "50", "9", 0, 297, 5, oid::kWidth},
      {"-5", "50", "9", 0, 297, 5, oid::kWidth},
      {"4294967296", "50", "9", 0, 297, 5, oid::kWidth},
      {"12", "x7", "9", 12, 0, 5, oid::kHeight},
      {"12", "50", "1e3", 12, 50, 0, oid::kMargin},
      {" 12 ", "50", "4294967295", 12, 50, -1, -1},
  };
  for (const Case& c : cases) {
    PaperPageFixture f;
    f.Load();
    f.view.texts[oid::kWidth] = c.width;
    f.view.texts[oid::kHeight] = c.height;
    f.view.texts[oid::kMargin] = c.margin;
    // The three clicks pick values other than the loaded 1, 2 and 1. A group that Save read would
    // therefore show up as 3, 0 or 0 below.
    f.view.Click(oid::kQualityGroup, 1089);
    f.view.Click(oid::kFileGroupingGroup, 1052);
    f.view.Click(oid::kOverwriteGroup, 1082);
    f.page.Save();
    const SettingsSnapshot v = f.settings.Snapshot();
    SCOPED_TRACE(std::string(c.width) + "|" + c.height + "|" + c.margin);
    EXPECT_EQ(v.paperSizeWidth, c.storedWidth);
    EXPECT_EQ(v.paperSizeHeight, c.storedHeight);
    EXPECT_EQ(v.paperSizeMargin, c.storedMargin);
    const bool allRead = c.focus == -1;
    EXPECT_EQ(f.view.beeps, allRead ? 0 : 1);
    // Comparing the whole list also proves that focus moved just once, to the field that ended the
    // reading.
    EXPECT_EQ(f.view.focused, allRead ? std::vector<int>{} : std::vector<int>{c.focus});
    EXPECT_EQ(v.quality, allRead ? 3 : 1);
    EXPECT_EQ(v.outputPdfFileOpt, allRead ? 0 : 2);
    EXPECT_EQ(v.outputPdfFileNameOpt, allRead ? 0 : 1);
  }
}

// Entry 0 is a real choice, so an empty selection needs its own stored value, -1, for the list as
// well as for the radio group.
TEST(PaperColourPageTest, NoSelectionIsStoredAsMinusOne) {
  PaperPageFixture f;
  f.Load();
  f.view.selection[oid::kPaperList] = -1;
  f.view.Click(oid::kQualityGroup, 0);  // no quality button ticked
  f.page.Save();
  EXPECT_EQ(f.settings.Snapshot().paperSizeId, -1);
  EXPECT_EQ(f.settings.Snapshot().quality, -1);
}

TEST(PaperColourPageTest, ChineseSystemsShow68NamesAndHaveNoEnablingRules) {
  PaperPageFixture f(true);
  // Index 70 is valid among the 80 names of the other variant but lies past 67, the last one here.
  // Nothing gets selected, and Save then replaces the 70 with -1.
  f.settings.SetPaperSizeId(70);
  f.settings.SetPaperSizeBy(1);
  f.page.Load();
  EXPECT_EQ(f.view.items[oid::kPaperList].size(), 68u);
  EXPECT_EQ(f.view.selection[oid::kPaperList], -1);
  // Meaningful only because page.Load() was called directly; the fixture's own Load would have
  // emptied this record.
  EXPECT_TRUE(f.view.enabled.empty());
  f.view.Click(oid::kPaperSizeByGroup, oid::kStandardSize);
  f.page.OnCommand(oid::kStandardSize);
  EXPECT_TRUE(f.view.enabled.empty());
  f.page.Save();
  EXPECT_EQ(f.settings.Snapshot().paperSizeId, -1);
  // The click is still saved, replacing the loaded 1, even though the command changed no enabling.
  EXPECT_EQ(f.settings.Snapshot().paperSizeBy, 0);
}

// Stored values out of range open a sane page: nothing selected, numbers shown as stored.
TEST(PaperColourPageTest, OutOfRangeStoredValuesSelectNothing) {
  PaperPageFixture f;
  f.settings.SetPaperSizeId(500);
  f.settings.SetQuality(-7);
  f.settings.SetOutputColor(9);
  f.settings.SetOutputPdfFileOpt(5);
  f.settings.SetPaperSizeUnits(3);
  f.page.Load();
  EXPECT_EQ(f.view.selection[oid::kPaperList], -1);
  EXPECT_EQ(f.view.selection[oid::kOutputColour], -1);
  EXPECT_EQ(f.view.selection[oid::kUnits], -1);
  for (const int button : oid::kQualityGroup) EXPECT_EQ(f.view.checks[button], 0) << button;
  for (const int button : oid::kFileGroupingGroup) EXPECT_EQ(f.view.checks[button], 0) << button;
}

// The "W x H mm" of a paper name, as two numbers.
std::pair<double, double> NameMillimetres(const std::string& name) {
  std::istringstream words(name.substr(0, name.find(" mm")));
  std::vector<std::string> tokens;
  for (std::string word; words >> word;) tokens.push_back(word);
  if (tokens.size() < 3 || tokens[tokens.size() - 2] != "x") return {0, 0};
  const std::string width = tokens[tokens.size() - 3];
  // Drops an opening bracket stuck to the width. Without one, find returns npos, and npos + 1
  // wraps to 0, so the whole word is kept.
  return {std::stod(width.substr(width.find('(') + 1)), std::stod(tokens.back())};
}

// Each name's millimetres are the conversion's table row of the same index.
TEST(PaperColourPageTest, EveryNameMatchesItsRowOfTheConversionsTable) {
  // Must hold before the loop, which uses the row count of one table to index the other.
  ASSERT_EQ(options_text::kPaperNames.size(), kPaperSizes.size());
  for (std::size_t row = 0; row < kPaperSizes.size(); ++row) {
    const std::string name(options_text::kPaperNames[row]);
    const auto [width, height] = NameMillimetres(name);
    EXPECT_NEAR(width, kPaperSizes[row].width, 0.01) << name;
    EXPECT_NEAR(height, kPaperSizes[row].height, 0.01) << name;
  }
}

// ---- SHX and XRef directories ----

struct DirectoriesFixture {
  DirectoriesFixture(const std::string& shx, const std::string& xref) {
    settings.SetShx(shx);
    settings.SetXref(xref);
    page.Load();
  }
  // Save writes the whole page, so the tests read the xref value from a snapshot only after
  // calling this.
  std::string SavedShx() {
    page.Save();
    return settings.Snapshot().shx;
  }
  CConverterSettings settings;
  uitest::RecordingPageView view;
  uitest::RecordingServices services;
  // Comes after the three objects it is built from, so they exist before it and are destroyed
  // after it.
  DirectoriesPage page{view, settings, services};
};

TEST(DirectoriesPageTest, StoredListsShowSortedAndSaveInShownOrder) {
  struct Case {
    const char* stored;
    std::vector<std::string> shown;
    const char* saved;
  };
  // Sorting ignores case: by character code "Beta" would precede "alpha". An empty entry between
  // or before bars is kept and sorts first, but a trailing bar adds none, so "a|" has one entry.
  // "|" holds a single empty entry, which joins back to an empty string.
  const Case cases[] = {
      {"c|a|b", {"a", "b", "c"}, "a|b|c"},
      {"/f/Zeta|/f/alpha|/f/Beta", {"/f/alpha", "/f/Beta", "/f/Zeta"}, "/f/alpha|/f/Beta|/f/Zeta"},
      {"a||b", {"", "a", "b"}, "|a|b"},
      {"a|", {"a"}, "a"},
      {"", {}, ""},
      {"|", {""}, ""},
  };
  for (const Case& c : cases) {
    DirectoriesFixture f(c.stored, c.stored);
    EXPECT_EQ(f.view.items[oid::kShxList], c.shown) << c.stored;
    EXPECT_EQ(f.view.items[oid::kXrefList], c.shown) << c.stored;
    EXPECT_EQ(f.view.selection[oid::kShxList], c.shown.empty() ? -1 : 0) << c.stored;
    EXPECT_EQ(f.SavedShx(), c.saved) << c.stored;
    EXPECT_EQ(f.settings.Snapshot().xref, c.saved) << c.stored;
  }
}

TEST(DirectoriesPageTest, AddAppendsAtTheBottomAndRemoveSelectsTheFirstEntry) {
  DirectoriesFixture f("c|a", "x");
  f.services.folder = "/b";
  f.page.OnCommand(oid::kShxAdd);
  // "/b" sorts before "a" by character code, so finding it last shows that adding does not sort
  // the list again.
  EXPECT_EQ(f.view.items[oid::kShxList], (std::vector<std::string>{"a", "c", "/b"}));
  EXPECT_EQ(f.view.selection[oid::kShxList], 2);
  EXPECT_EQ(f.services.folderTitles.back(), "Please select a folder:");
  f.services.folder.reset();  // cancelled
  f.page.OnCommand(oid::kXrefAdd);
  EXPECT_EQ(f.view.items[oid::kXrefList], std::vector<std::string>{"x"});

  f.view.selection[oid::kShxList] = -1;
  f.page.OnCommand(oid::kShxRemove);  // nothing selected: only entry 0 gets selected
  EXPECT_EQ(f.view.items[oid::kShxList].size(), 3u);
  EXPECT_EQ(f.view.selection[oid::kShxList], 0);
  f.view.selection[oid::kShxList] = 1;
  // Removes "c" at index 1. The selection then jumps to entry 0 rather than staying at the removed
  // position.
  f.page.OnCommand(oid::kShxRemove);
  EXPECT_EQ(f.view.items[oid::kShxList], (std::vector<std::string>{"a", "/b"}));
  EXPECT_EQ(f.view.selection[oid::kShxList], 0);
  f.page.OnCommand(oid::kXrefRemove);
  EXPECT_TRUE(f.view.items[oid::kXrefList].empty());
  EXPECT_EQ(f.SavedShx(), "a|/b");
  EXPECT_EQ(f.settings.Snapshot().xref, "");
}

// A folder list as long as the store holds (300 folders, 4,095 characters) and an entry
// longer than a path buffer come back whole.
TEST(DirectoriesPageTest, LongListsAndLongEntriesAreKeptWhole) {
  std::string stored;
  // Each folder takes 11 characters and 299 bars separate them, 3,599 in all; the resize pads the
  // last entry with 496 more. The four-digit numbers rise in text order too, so sorting on load
  // changes nothing and the saved string can equal the stored one.
  for (int i = 0; i < 300; ++i) stored += (i ? "|/fonts/" : "/fonts/") + std::to_string(1000 + i);
  stored.resize(4095, 'x');
  const std::string longEntry = "/" + std::string(400, 'd');
  DirectoriesFixture f(stored, longEntry);
  EXPECT_EQ(f.view.items[oid::kShxList].size(), 300u);
  EXPECT_EQ(f.SavedShx(), stored);
  EXPECT_EQ(f.settings.Snapshot().xref, longEntry);
}

// ---- Output layout ----

TEST(LayoutPageTest, TheNameEditIsEnabledOnlyForOutputByNameAndKeepsItsText) {
  CConverterSettings settings;
  settings.SetOutputLayout(2);
  settings.SetOutputLayoutName("Sheet A");
  uitest::RecordingPageView view;
  LayoutPage page(view, settings);
  page.Load();
  EXPECT_TRUE(view.enabled[oid::kLayoutName]);
  EXPECT_EQ(view.checks[1068], 1);
  EXPECT_EQ(view.texts[oid::kLayoutName], "Sheet A");
  // The last button of the group stays chosen after the loop, which is why Save stores 3 below.
  for (const int choice : oid::kLayoutGroup) {
    view.Click(oid::kLayoutGroup, choice);
    page.OnCommand(choice);
    EXPECT_EQ(view.enabled[oid::kLayoutName], choice == 1068) << choice;
    EXPECT_EQ(view.texts[oid::kLayoutName], "Sheet A");
  }
  page.Save();  // all paper spaces, the name kept
  EXPECT_EQ(settings.Snapshot().outputLayout, 3);
  EXPECT_EQ(settings.Snapshot().outputLayoutName, "Sheet A");
}

// ---- Line width ----

TEST(LineWidthPageTest, WidthsOutsideOneToHundredAreStoredAsOneAfterABeep) {
  struct Case {
    const char* typed;
    int32_t stored;
    bool beeps;
  };
  // Both limits are included: 1 and 100 pass, 0 and 101 do not. A leading plus sign is accepted.
  const Case cases[] = {{"0", 1, true},  {"101", 1, true}, {"-5", 1, true}, {"", 1, true},
                        {"abc", 1, true}, {"1", 1, false}, {"100", 100, false}, {"+7", 7, false}};
  for (const Case& c : cases) {
    CConverterSettings settings;
    uitest::RecordingPageView view;
    LineWidthPage page(view, settings);
    page.Load();
    EXPECT_FALSE(view.enabled[oid::kLineWidth]);
    view.Click(oid::kLineWidthGroup, 1071);  // clicked without the command: read only by Save
    // The edit is still disabled here, as no command followed the click, yet Save reads and checks
    // its text.
    view.texts[oid::kLineWidth] = c.typed;
    page.Save();
    EXPECT_EQ(settings.Snapshot().lineWidth, c.stored) << c.typed;
    EXPECT_EQ(view.beeps, c.beeps ? 1 : 0) << c.typed;
    EXPECT_EQ(view.focused, c.beeps ? std::vector<int>{oid::kLineWidth} : std::vector<int>{});
    // An invalid width leaves the radio group unread: the loaded "default" stays.
    EXPECT_EQ(settings.Snapshot().lineWidthOpt, c.beeps ? 0 : 1) << c.typed;
  }
}

TEST(LineWidthPageTest, StoredWidthIsShownAsStoredAndCustomEnablesTheEdit) {
  CConverterSettings settings;
  // Far above the limit of 100, which Save applies and Load does not.
  settings.SetLineWidth(100000);
  settings.SetLineWidthOpt(1);
  uitest::RecordingPageView view;
  LineWidthPage page(view, settings);
  page.Load();
  EXPECT_EQ(view.texts[oid::kLineWidth], "100000");
  EXPECT_TRUE(view.enabled[oid::kLineWidth]);
  view.Click(oid::kLineWidthGroup, 1070);
  page.OnCommand(1070);
  EXPECT_FALSE(view.enabled[oid::kLineWidth]);
  view.Click(oid::kLineWidthGroup, 1071);
  page.OnCommand(1071);
  EXPECT_TRUE(view.enabled[oid::kLineWidth]);
}

// ---- PDF properties ----

TEST(PdfInfoPageTest, TheFourTextsAreTakenAsTyped) {
  CConverterSettings settings;
  settings.SetPdfKeywords("old");
  uitest::RecordingPageView view;
  PdfInfoPage page(view, settings);
  page.Load();
  EXPECT_EQ(view.texts[1028], "old");
  // Covers non-ASCII letters, an empty text, a very long one and outer spaces, none of which may
  // be trimmed or shortened. The order is author, title, subject, keywords, matching
  // kPdfInfoEdits.
  const std::string texts[] = {"Jörg Ø", "", std::string(5000, 's'), " k1, k2 "};
  for (std::size_t field = 0; field < 4; ++field) view.texts[oid::kPdfInfoEdits[field]] = texts[field];
  page.Save();
  const SettingsSnapshot v = settings.Snapshot();
  EXPECT_EQ(v.pdfAuthor, texts[0]);
  EXPECT_EQ(v.pdfTitle, texts[1]);
  EXPECT_EQ(v.pdfSubject, texts[2]);
  EXPECT_EQ(v.pdfKeywords, texts[3]);
}

}  // namespace
