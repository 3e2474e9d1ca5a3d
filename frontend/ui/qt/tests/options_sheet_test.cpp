// The options dialog on real widgets: the catalogue, the pages' controls, "mireval /options"
// run in-process, and a conversion with options chosen in the dialog.
#include "frontend/ui/qt/options_sheet.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "frontend/app/command_line.h"
#include "frontend/convert/tests/fake_engines.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/options_ids.h"
#include "frontend/ui/qt/colour_picker_button.h"
#include "frontend/ui/qt/dialog_units.h"
#include "frontend/ui/qt/main_window.h"
#include "frontend/ui/qt/options_page_widget.h"
#include "frontend/ui/qt/tests/qt_test_support.h"
#include "frontend/ui/tests/recording_services.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;
namespace oid = options_id;

namespace {

using SheetAction = std::function<void(OptionsSheet&)>;

// Runs action on the options dialog as soon as its modal loop runs.
void WhenSheetOpens(SheetAction action) {
  // The zero timer is queued before the dialog opens and fires in the dialog's own event loop, so
  // this must be called ahead of the call that blocks. If another widget, or none, is modal by
  // then, the cast gives null and action does not run.
  QTimer::singleShot(0, [action] {
    auto* sheet = qobject_cast<OptionsSheet*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    action(*sheet);
  });
}

template <typename T>
T* InPage(OptionsSheet& sheet, int page, int id) {
  // The search is limited to one page, counted from 0 in catalogue order. The result is null when
  // the page has no control of that id and type, and callers use it unchecked.
  return uitest::ById<T>(sheet.PageWidget(page), id);
}

// A script has to end with PressOk or PressCancel, because the modal loop it runs in goes on until
// the dialog is closed.
void PressOk(OptionsSheet& sheet) {
  QTest::mouseClick(uitest::ById<QPushButton>(sheet, oid::kOk), Qt::LeftButton);
}
void PressCancel(OptionsSheet& sheet) {
  QTest::mouseClick(uitest::ById<QPushButton>(sheet, oid::kCancel), Qt::LeftButton);
}

// The system dialogs of the main window, with the real options dialog run by a script.
class ScriptedOptionsServices : public uitest::RecordingServices {
 public:
  // Holds the caller's settings by reference, so the settings must outlive this object and see
  // whatever the dialog stores.
  explicit ScriptedOptionsServices(CConverterSettings& settings) : settings_(settings) {}
  SheetAction script;
  bool RunOptions() override {
    ++optionsRuns;
    // Queued first: the next call does not return until the dialog closes, so a script queued
    // after it would come too late. The script must be set before the options button is clicked.
    WhenSheetOpens(script);
    return RunOptionsSheet(settings_, *this, false, QApplication::activeWindow());
  }

 private:
  CConverterSettings& settings_;
};

// Reads in binary so that two reads can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OptionsSheetQtTest : public ::testing::Test {
 protected:
  OptionsSheetQtTest() {
    // The environment is redirected before the application is first created, and again for each
    // test, since the application itself is shared by the whole process.
    uitest::UsePrivateFolders(folder_.file("home"));
    uitest::Application();
  }
  // UsePrivateFolders points XDG_CONFIG_HOME at "config" inside the "home" folder, which is why
  // the file sits below home/config.
  fs::path SettingsFile() const { return folder_.file("home/config/TolvanSoftware/Mireval.ini"); }
  // Replaces the whole file. Each entry in lines must bring its own line break; the stream is a
  // temporary, so the file is closed before the method returns.
  void WriteSettings(const std::string& lines) {
    fs::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile()) << "[Settings]\n" << lines;
  }
  // "mireval /options" in-process, the dialog run by script.
  int RunOptionsSwitch(const SheetAction& script) {
    converttest::RecordingSink sink;
    std::ostringstream out;
    converttest::FakeSource source;
    converttest::FakeKit kit;
    // A settings object of its own makes each run start from the file, as a new process would, and
    // not from what the fixture's settings_ holds.
    CConverterSettings settings;
    uitest::RecordingServices services;
    // The callback captures by reference; script, settings and services all live until
    // RunCommandLine has returned.
    CommandLineEnvironment env{sink, out, source, kit, settings, false, true, {}, [&] {
                                 WhenSheetOpens(script);
                                 return RunOptionsSheet(settings, services, false, nullptr);
                               }};
    const int status = RunCommandLine({"/options"}, env);
    EXPECT_TRUE(sink.messages.empty());
    return status;
  }

  // Declared first and therefore destroyed last, after the settings and services that may still
  // use the folder.
  pdftest::TempFolder folder_;
  CConverterSettings settings_;
  uitest::RecordingServices services_;
};

TEST_F(OptionsSheetQtTest, TheCatalogueShowsOnePageAtATime) {
  OptionsSheet sheet(settings_, services_, false);
  // Without show() the visibility checks below would fail even for page 0, as Qt reports a child
  // as visible only when its window is shown.
  sheet.show();
  auto* catalogue = uitest::ById<QListWidget>(sheet, oid::kCatalogue);
  ASSERT_EQ(catalogue->count(), 5);
  EXPECT_EQ(catalogue->item(1)->text(), " SHX and XRef Directories");
  EXPECT_EQ(catalogue->visualItemRect(catalogue->item(4)).height(), 16);
  // The expected area is converted with the sheet's own font, so the check holds whatever font the
  // platform supplies.
  const QRect pageArea = DialogUnits(sheet.font()).ToPixels(109, 19, 225, 219);
  // The page ids have a gap, so they cannot be computed from the index: page 3 is 224, not 223.
  const int dialogs[] = {220, 221, 222, 224, 225};
  for (int page = 0; page < 5; ++page) {
    EXPECT_EQ(sheet.PageWidget(page).objectName().toInt(), dialogs[page]);
    EXPECT_EQ(sheet.PageWidget(page).geometry(), pageArea);
    EXPECT_EQ(sheet.PageWidget(page).isVisible(), page == 0) << page;
  }
  // The user's first click already switches (the list's first command came from opening).
  QTest::mouseClick(catalogue->viewport(), Qt::LeftButton, {},
                    catalogue->visualItemRect(catalogue->item(3)).center());
  for (int page = 0; page < 5; ++page) EXPECT_EQ(sheet.PageWidget(page).isVisible(), page == 3) << page;
  // Switching must also move the focus into the new page, or the keyboard would still act on a
  // control out of sight.
  EXPECT_TRUE(sheet.PageWidget(3).isAncestorOf(sheet.focusWidget()));
  EXPECT_EQ(InPage<QRadioButton>(sheet, 0, 1088)->text(), "One PDF per &drawing");
  EXPECT_EQ(InPage<QPushButton>(sheet, 1, oid::kXrefAdd)->text(), "A&dd...");
  EXPECT_EQ(InPage<QRadioButton>(sheet, 2, 1084)->text(), "All &Paper spaces");
  // The search behind this covers children at any depth, so the texts on the hidden pages are
  // measured too. It looks at buttons and labels but not at combo boxes, hence the loop that
  // follows.
  uitest::ExpectTextsFit(sheet);
  for (const int list : {oid::kOutputColour, oid::kUnits}) {  // every entry shows whole
    auto* combo = InPage<QComboBox>(sheet, 0, list);
    EXPECT_GE(combo->width(), combo->sizeHint().width()) << list;
  }
}

TEST_F(OptionsSheetQtTest, StandardAndCustomSwitchTheEnabledControls) {
  OptionsSheet sheet(settings_, services_, false);
  sheet.show();
  // Untouched settings open with the standard size chosen: the paper list is live and the custom
  // fields are greyed.
  EXPECT_TRUE(InPage<QComboBox>(sheet, 0, oid::kPaperList)->isEnabled());
  EXPECT_FALSE(InPage<QLineEdit>(sheet, 0, oid::kWidth)->isEnabled());
  QTest::mouseClick(InPage<QRadioButton>(sheet, 0, oid::kCustomSize), Qt::LeftButton);
  EXPECT_FALSE(InPage<QComboBox>(sheet, 0, oid::kPaperList)->isEnabled());
  EXPECT_TRUE(InPage<QLineEdit>(sheet, 0, oid::kWidth)->isEnabled());
  EXPECT_TRUE(InPage<QComboBox>(sheet, 0, oid::kUnits)->isEnabled());
  // Disabling the list must not clear it; the paper chosen before is still shown.
  EXPECT_EQ(InPage<QComboBox>(sheet, 0, oid::kPaperList)->currentText(),
            "A4 210 x 297 mm (8.27 x 11.69 in.)");
}

// The numeric fields take whole numbers of their range alone: "abc" typed into the custom
// line width is refused key by key (the field keeps its number) and the field names its
// range; a number in range is taken.
TEST_F(OptionsSheetQtTest, NumericFieldsRefuseWhatIsNotANumberOfTheirRange) {
  // Set before the sheet is built, since it takes its first state from the settings and the loop
  // requires each field to be enabled.
  settings_.SetLineWidthOpt(1);
  settings_.SetLineWidth(4);
  settings_.SetPaperSizeBy(1);
  OptionsSheet sheet(settings_, services_, false);
  sheet.show();
  struct Case {
    int page, id;
    const char* typed;
    const char* range;
  };
  // The three inputs fail in different ways. "abc" and "x-" have no usable key, so the old number
  // stays. Of "1.5" the 1 replaces the selected text, the point is refused and the 5 is added,
  // which leaves 15.
  const Case cases[] = {{3, 1074, "abc", "1 to 100"},
                        {0, oid::kWidth, "x-", "1 to 99999"},
                        {0, 1059, "1.5", "0 to 9999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* edit = InPage<QLineEdit>(sheet, c.page, c.id);
    ASSERT_TRUE(edit->isEnabled());
    edit->setFocus();
    edit->selectAll();
    const QString before = edit->text();
    int refused = 0;
    // The connection is cut at the end of each round because the lambda refers to that round's
    // counter.
    const auto counter = QObject::connect(edit, &QLineEdit::inputRejected, [&] { ++refused; });
    QTest::keyClicks(edit, c.typed);
    QObject::disconnect(counter);
    // Accepts both outcomes: nothing was taken, or the digits among the keys formed a positive
    // number.
    EXPECT_TRUE(edit->text() == before || edit->text().toInt() > 0) << edit->text().toStdString();
    EXPECT_FALSE(edit->text().contains(QRegularExpression("[^0-9]"))) << edit->text().toStdString();
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(edit->toolTip().contains(c.range)) << edit->toolTip().toStdString();
  }
  auto* width = InPage<QLineEdit>(sheet, 3, 1074);
  width->selectAll();
  QTest::keyClicks(width, "150");
  EXPECT_EQ(width->text(), "15") << "a number above the range is refused at its last digit";
  width->selectAll();
  // The upper limit itself is allowed: 1, 10 and 100 are each accepted as they are typed.
  QTest::keyClicks(width, "100");
  EXPECT_EQ(width->text(), "100");
}

// OK stores the 21 options in the settings file; Cancel, also over stored values out of
// range, leaves the file as it was, byte for byte.
TEST_F(OptionsSheetQtTest, OptionsSwitchSavesAfterOkAndNothingAfterCancel) {
  // 300 paths of 9 characters and 299 separators make 2999 characters. The resize adds 1096
  // letters to the last path, so the text is 4095 long and still holds 300 entries.
  std::string shx;
  for (int i = 0; i < 300; ++i) shx += (i ? "|/f/" : "/f/") + std::to_string(100000 + i);
  shx.resize(4095, 'z');
  // The numbers are outside what the dialog offers. OutputFolder is not one of its options and has
  // to survive a save.
  WriteSettings("PaperSizeID=500\nQuality=-7\nOutputColor=9\nOutputPDFFileOpt=5\n"
                "LineWidth=100000\nOutputFolder=/keep\nShx=" + shx + "\n");
  const std::string before = FileText(SettingsFile());
  EXPECT_EQ(RunOptionsSwitch([](OptionsSheet& sheet) {
              // A stored value with no matching entry or button is shown as no choice at all, not
              // replaced by a default on opening.
              EXPECT_EQ(InPage<QComboBox>(sheet, 0, oid::kPaperList)->currentIndex(), -1);
              EXPECT_EQ(InPage<QComboBox>(sheet, 0, oid::kOutputColour)->currentIndex(), -1);
              for (const int button : oid::kQualityGroup)
                EXPECT_FALSE(InPage<QRadioButton>(sheet, 0, button)->isChecked());
              EXPECT_EQ(InPage<QLineEdit>(sheet, 3, oid::kLineWidth)->text(), "100000");
              EXPECT_EQ(InPage<QListWidget>(sheet, 1, oid::kShxList)->count(), 300);
              // Real edits are made before Cancel, so an unchanged file proves that they were
              // dropped.
              InPage<QLineEdit>(sheet, 4, 1075)->setText("changed");
              InPage<QLineEdit>(sheet, 0, oid::kMargin)->setText("9");
              PressCancel(sheet);
            }),
            kExitSuccess);
  EXPECT_EQ(FileText(SettingsFile()), before);

  // The second run starts from the same bad values, as the first left the file alone; its save is
  // what corrects them.
  EXPECT_EQ(RunOptionsSwitch([](OptionsSheet& sheet) {
              InPage<QLineEdit>(sheet, 4, 1075)->setText("Jörg Ø");
              InPage<QLineEdit>(sheet, 4, 1026)->setText("two\nlines");  // pasted
              PressOk(sheet);
            }),
            kExitSuccess);
  const std::string after = FileText(SettingsFile());
  const char* const keys[] = {
      "PaperSizeBy",  "PaperSizeID", "PaperSizeWidth", "PaperSizeHeight", "PaperSizeUnits",
      "PaperSizeMargin", "OutputColor", "OutputBackground", "Quality", "OutputPDFFileOpt",
      "OutputPDFFileNameOpt", "Shx", "Xref", "OutputLayout", "OutputLayoutName",
      "LineWidthOpt", "LineWidth", "PDFAuthor", "PDFTitle", "PDFSubject", "PDFKeywords"};
  // The leading line break and the trailing "=" make the whole key match, so "LineWidthOpt="
  // cannot stand in for "LineWidth=".
  for (const char* key : keys)
    EXPECT_NE(after.find("\n" + std::string(key) + "="), std::string::npos) << key;
  EXPECT_NE(after.find("\nPDFAuthor=Jörg Ø\n"), std::string::npos);
  EXPECT_NE(after.find("\nPDFTitle=two lines\n"), std::string::npos);
  // The 500 matched no entry, so the list had no selection and its index of -1 is what gets
  // stored.
  EXPECT_NE(after.find("\nPaperSizeID=-1\n"), std::string::npos);
  EXPECT_NE(after.find("\nLineWidth=1\n"), std::string::npos);  // 100000 is out of range
  EXPECT_NE(after.find("\nShx=" + shx + "\n"), std::string::npos);
  EXPECT_NE(after.find("\nOutputFolder=/keep\n"), std::string::npos);
}

// Options chosen in the dialog reach the conversion the main dialog starts.
TEST_F(OptionsSheetQtTest, ChosenOptionsShapeTheNextConversion) {
  const std::unique_ptr<DrawingSource> toolkit = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = MakeNullKit();
  // The services and the window share settings_, which is how a choice made in the dialog reaches
  // the conversion.
  ScriptedOptionsServices services(settings_);
  services.script = [](OptionsSheet& sheet) {
    auto* paper = InPage<QComboBox>(sheet, 0, oid::kPaperList);
    // findText gives -1 for a text that is not in the list, which would clear the choice; the page
    // size check further down would then fail.
    paper->setCurrentIndex(paper->findText("A3 420 x 297 mm (16.54 x 11.69 in.)"));
    auto* colour = InPage<QComboBox>(sheet, 0, oid::kOutputColour);
    colour->setCurrentIndex(colour->findText("Gray-scale"));
    QTest::mouseClick(InPage<QRadioButton>(sheet, 0, 1088), Qt::LeftButton);
    InPage<QLineEdit>(sheet, 4, 1075)->setText("Jörg Ø");
    PressOk(sheet);
  };
  MainWindow window({*toolkit, *kit, settings_, services});
  window.show();
  const fs::path out = folder_.file("pdf");
  uitest::ById<QLineEdit>(window, dialog_id::kOutputPath)->setText(QString::fromStdString(out.string()));
  QTest::mouseClick(uitest::ById<QPushButton>(window, dialog_id::kOptions), Qt::LeftButton);
  ASSERT_EQ(services.optionsRuns, 1);
  // OK has already written the file here, before any conversion starts.
  EXPECT_NE(FileText(SettingsFile()).find("\nOutputColor=1\n"), std::string::npos);
  window.presenter().OnDrop({(fs::path(testDrawingsDir()) / "dxf/colors.dxf").string()});
  QTest::mouseClick(uitest::ById<QPushButton>(window, dialog_id::kConvertNow), Qt::LeftButton);
  // The wait keeps handling events, which the window needs to carry on, and gives up after two
  // minutes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.presenter().Converting(); }, 120000));
  const fs::path pdf = out / "colors.pdf";
  auto info = pdftest::PdfInfo(pdf);
  float width = 0, height = 0;  // pdfinfo prints "1190.48 x 841.837 pts (A3)"
  ASSERT_EQ(std::sscanf(info["Page size"].c_str(), "%f x %f pts", &width, &height), 2);
  EXPECT_NEAR(width, 1190.48, 0.005);
  EXPECT_NEAR(height, 841.84, 0.005);
  EXPECT_EQ(info["Author"], "Jörg Ø");
  const pdftest::Raster page = pdftest::RenderPage(pdf, 1, 36);
  ASSERT_GT(page.width, 0);
  // Both counts are needed: a blank page would also have no coloured pixels.
  long inked = 0, coloured = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const uint32_t c = page.colourAt(x, y);
      const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      inked += c != 0xFFFFFF;
      // A pixel counts as coloured when its channels lie more than 2 apart: 120, 121, 122 is still
      // grey, 120, 120, 123 is not.
      coloured += std::max({r, g, b}) - std::min({r, g, b}) > 2;
    }
  }
  EXPECT_GT(inked, 100);  // the drawing is there
  EXPECT_EQ(coloured, 0);
}

}  // namespace
