/*
 * Drives the options presenter through recording views instead of real windows, checking which
 * page shows, what OK stores and that closing without OK stores nothing. OpenSheet joins the
 * views, the services and a store owned by the test. EditEveryPage then writes into the views as a
 * user would, and the tests compare the list of shown pages and the store's snapshot.
 */
#include "frontend/ui/options_sheet_presenter.h"

#include <gtest/gtest.h>

#include "frontend/ui/options_ids.h"
#include "frontend/ui/tests/recording_page_view.h"
#include "frontend/ui/tests/recording_services.h"

namespace oid = options_id;

namespace {

// A sheet over recording views and a store of its own, opened (InitDialog run).
struct OpenSheet {
  explicit OpenSheet(CConverterSettings& store) : settings(store) {
    presenter.InitDialog();
  }
  CConverterSettings& settings;
  uitest::RecordingSheetView sheet;
  uitest::RecordingPageView paper, directories, layout, lineWidth, pdfInfo;
  uitest::RecordingServices services;
  // Declared last because members are built in declaration order: the views, the services and
  // settings must exist before the pages take them.
  OptionsSheetPresenter presenter{
      sheet, MakeOptionsPages({paper, directories, layout, lineWidth, pdfInfo}, settings, services,
                              false)};
};

// One edit on every page, made without showing any page.
void EditEveryPage(OpenSheet& s) {
  s.paper.texts[oid::kWidth] = "300";
  // Written straight into the map, so the range check of SetSelection does not turn 7 into -1 when
  // the list is shorter.
  s.paper.selection[oid::kPaperList] = 7;
  s.paper.Click(oid::kFileGroupingGroup, 1088);
  // The folder chooser answers with this value, so it must be set before the add command runs;
  // otherwise the chooser answers nothing.
  s.services.folder = "/fonts";
  s.presenter.Page(1).OnCommand(oid::kShxAdd);
  s.layout.Click(oid::kLayoutGroup, 1068);
  s.layout.texts[oid::kLayoutName] = "Sheet 2";
  s.lineWidth.Click(oid::kLineWidthGroup, 1071);
  s.lineWidth.texts[oid::kLineWidth] = "6";
  s.pdfInfo.texts[1026] = "Plan";
}

TEST(OptionsSheetTest, OpensOnTheFirstPageAndIgnoresTheListsFirstCommand) {
  CConverterSettings settings;
  OpenSheet s(settings);
  EXPECT_EQ(s.sheet.catalogue,
            (std::vector<std::string>{" Output Sizes and Colors", " SHX and XRef Directories",
                                      " Output Layout", " Line Width (Pen Width)",
                                      " PDF Properties"}));
  EXPECT_EQ(s.sheet.selected, 0);
  EXPECT_EQ(s.sheet.shown, std::vector<int>{0});
  // Stands for the user picking an entry; the presenter learns of it only through
  // OnCatalogueCommand.
  s.sheet.selected = 3;
  s.presenter.OnCatalogueCommand();  // the first command of the list: ignored
  EXPECT_EQ(s.sheet.shown, std::vector<int>{0});
  s.presenter.OnCatalogueCommand();
  EXPECT_EQ(s.sheet.shown, (std::vector<int>{0, 3}));
  EXPECT_EQ(s.sheet.focusMoves, 1);
  s.presenter.OnCatalogueCommand();  // the selected entry again: nothing changes
  EXPECT_EQ(s.sheet.shown, (std::vector<int>{0, 3}));
  EXPECT_EQ(s.sheet.focusMoves, 1);
  s.sheet.selected = -1;  // no selection shows the first page
  s.presenter.OnCatalogueCommand();
  EXPECT_EQ(s.sheet.shown.back(), 0);

  // The next opening starts on the first page again, whatever was shown last.
  OpenSheet again(settings);
  EXPECT_EQ(again.sheet.selected, 0);
  EXPECT_EQ(again.sheet.shown, std::vector<int>{0});
}

TEST(OptionsSheetTest, OkStoresEveryPageAlsoThoseNeverShown) {
  CConverterSettings settings;
  OpenSheet s(settings);
  EditEveryPage(s);
  s.presenter.OnOk();
  const SettingsSnapshot v = settings.Snapshot();
  EXPECT_EQ(v.paperSizeWidth, 300);
  EXPECT_EQ(v.paperSizeId, 7);
  EXPECT_EQ(v.outputPdfFileOpt, 2);
  EXPECT_EQ(v.shx, "/fonts");
  EXPECT_EQ(v.outputLayout, 2);
  EXPECT_EQ(v.outputLayoutName, "Sheet 2");
  EXPECT_EQ(v.lineWidthOpt, 1);
  EXPECT_EQ(v.lineWidth, 6);
  EXPECT_EQ(v.pdfTitle, "Plan");
  // The first page is still the only one shown, so the values of the other four were stored
  // without a visit.
  EXPECT_EQ(s.sheet.shown, std::vector<int>{0});
}

TEST(OptionsSheetTest, CancelStoresNothing) {
  CConverterSettings settings;
  // A field EditEveryPage leaves alone, so the comparison also covers a value set before the sheet
  // opened.
  settings.SetPdfAuthor("kept");
  const SettingsSnapshot before = settings.Snapshot();
  {
    // The inner scope destroys the sheet before the second snapshot, so a write made while closing
    // would be noticed too.
    OpenSheet s(settings);
    EditEveryPage(s);
  }  // closed without OK
  EXPECT_EQ(settings.Snapshot(), before);
}

}  // namespace
