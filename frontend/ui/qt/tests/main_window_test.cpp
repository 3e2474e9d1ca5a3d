#include "frontend/ui/qt/main_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <chrono>
#include <fstream>
#include <thread>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/tests/qt_test_support.h"
#include "frontend/ui/tests/holding_source.h"
#include "frontend/ui/tests/recording_services.h"

namespace fs = std::filesystem;
namespace id = dialog_id;

namespace {

const fs::path kFixtures[] = {fs::path(MIREVAL_SOURCE_DIR) / "frontend/convert/tests/data/layouts.dxf",
                              fs::path(MIREVAL_SOURCE_DIR) / "frontend/app/tests/data/truetype_text.dxf"};

void SendDrop(QWidget* target, const std::vector<fs::path>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const fs::path& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : holding_(*Toolkit()) {
    uitest::UsePrivateFolders(folder_.file("home"));
    uitest::Application();
  }
  ~MainWindowTest() override { holding_.Release(); }

  // The toolkit's drawing source: one per process.
  static DrawingSource* Toolkit() {
    static const std::unique_ptr<DrawingSource> source = MakeToolkitDrawingSource();
    return source.get();
  }
  std::unique_ptr<MainWindow> NewWindow(DrawingSource& source) {
    auto window = std::make_unique<MainWindow>(MainWindowParts{source, *kit_, settings_, services_});
    window->show();
    return window;
  }
  QTreeView* List(MainWindow& w) { return uitest::ById<QTreeView>(w, id::kFileList); }
  QString RowState(MainWindow& w, int row) {
    return List(w)->model()->index(row, 1).data().toString();
  }
  void Click(MainWindow& w, int control) {
    QTest::mouseClick(uitest::ById<QPushButton>(w, control), Qt::LeftButton);
  }
  // Up to ten minutes: the sample drawings take a minute and more in the sanitizer build on a
  // loaded machine; the wait ends as soon as the run does.
  bool WaitForEnd(MainWindow& w) {
    return QTest::qWaitFor([&] { return !w.presenter().Converting(); }, 600000);
  }
  QString Status(MainWindow& w) { return uitest::ById<QLabel>(w, id::kStatusLine)->text(); }
  fs::path InvalidDrawing() {
    const fs::path bad = folder_.file("bad.dwg");
    std::ofstream(bad) << "not a drawing at all";
    return bad;
  }

  pdftest::TempFolder folder_;
  uitest::HoldingSource holding_;
  std::unique_ptr<KitOperations> kit_ = MakeNullKit();
  uitest::RecordingServices services_;
  CConverterSettings settings_;
};

TEST_F(MainWindowTest, DroppedDrawingsConvertWhileTheControlsAreLocked) {
  auto window = NewWindow(holding_);
  MainWindow& w = *window;
  const fs::path out = folder_.file("out");
  QTest::keyClicks(uitest::ById<QLineEdit>(w, id::kOutputPath), QString::fromStdString(out.string()));
  SendDrop(List(w)->viewport(), {kFixtures[0], kFixtures[1], InvalidDrawing()});
  ASSERT_EQ(List(w)->model()->rowCount(), 3);
  EXPECT_EQ(Status(w), "Total 3 file(s)");
  Click(w, id::kConvertNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holding_.Holding(); }));
  for (QPushButton* button : w.findChildren<QPushButton*>()) {
    const int control = button->objectName().toInt();
    EXPECT_EQ(button->isEnabled(), control == id::kStop || control == id::kExit) << control;
  }
  EXPECT_FALSE(uitest::ById<QCheckBox>(w, id::kIncludeSubdirs)->isEnabled());
  EXPECT_FALSE(uitest::ById<QLineEdit>(w, id::kOutputPath)->isEnabled());
  SendDrop(List(w)->viewport(), {folder_.file("bad.dwg").parent_path()});
  SendDrop(&w, {kFixtures[0].parent_path()});
  EXPECT_EQ(List(w)->model()->rowCount(), 3);  // drops are ignored during the run
  holding_.Release();
  ASSERT_TRUE(WaitForEnd(w));
  EXPECT_EQ(RowState(w, 0), "Completed");
  EXPECT_EQ(RowState(w, 1), "Completed");
  EXPECT_EQ(RowState(w, 2), "Invalid file");
  EXPECT_TRUE(List(w)->model()->index(2, 0).data(Qt::ToolTipRole).toString().startsWith(
      "Invalid file: "));
  EXPECT_EQ(Status(w), "Convert done");
  const auto* progress = w.findChild<QProgressBar*>("progress");
  EXPECT_EQ(progress->value(), progress->maximum());
  EXPECT_EQ(progress->maximum(), 3);
  ASSERT_EQ(services_.boxes.size(), 1u);  // the question, answered No
  EXPECT_EQ(services_.boxes[0].text,
            "Convert done. Do you want to open the output folder now?\n\nOutput folder:\n" +
                out.string());
  EXPECT_TRUE(services_.opened.empty());
  pdftest::ExpectQpdfClean(out / "layouts.pdf");
  pdftest::ExpectQpdfClean(out / "truetype_text.pdf");
  EXPECT_FALSE(fs::exists(out / "bad.pdf"));
  EXPECT_TRUE(uitest::ById<QPushButton>(w, id::kConvertNow)->isEnabled());
  EXPECT_FALSE(uitest::ById<QPushButton>(w, id::kStop)->isEnabled());
}

TEST_F(MainWindowTest, StopLeavesLaterRowsEmpty) {
  auto window = NewWindow(holding_);
  MainWindow& w = *window;
  uitest::ById<QLineEdit>(w, id::kOutputPath)->setText(QString::fromStdString(folder_.file("o").string()));
  SendDrop(&w, {kFixtures[0], kFixtures[1], InvalidDrawing()});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holding_.Holding(); }));
  Click(w, id::kStop);
  holding_.Release();
  ASSERT_TRUE(WaitForEnd(w));
  EXPECT_EQ(RowState(w, 0), "Completed");
  EXPECT_EQ(RowState(w, 1), "");
  EXPECT_EQ(RowState(w, 2), "");
  EXPECT_EQ(Status(w), "Convert done");
}

TEST_F(MainWindowTest, ClosingDuringARunClosesWhenTheDrawingEnds) {
  auto window = NewWindow(holding_);
  MainWindow& w = *window;
  uitest::ById<QLineEdit>(w, id::kOutputPath)->setText(QString::fromStdString(folder_.file("o").string()));
  SendDrop(&w, {kFixtures[0], kFixtures[1]});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holding_.Holding(); }));
  Click(w, id::kExit);
  QTest::qWait(50);
  EXPECT_TRUE(w.isVisible());
  holding_.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 60000));
  EXPECT_EQ(RowState(w, 0), "Completed");
  EXPECT_EQ(RowState(w, 1), "");  // stopped after the first drawing
}

TEST_F(MainWindowTest, DestroyingTheWindowDuringARunWaitsForTheDrawing) {
  auto window = NewWindow(holding_);
  uitest::ById<QLineEdit>(*window, id::kOutputPath)
      ->setText(QString::fromStdString(folder_.file("o").string()));
  SendDrop(window.get(), {kFixtures[0], kFixtures[1]});
  Click(*window, id::kConvertNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holding_.Holding(); }));
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holding_.Release();
  });
  window.reset();
  release.join();
  EXPECT_TRUE(fs::exists(folder_.file("o/layouts.pdf")));
  EXPECT_FALSE(fs::exists(folder_.file("o/truetype_text.pdf")));
}

TEST_F(MainWindowTest, EscapeNeverClosesAndSettingsComeBack) {
  {
    auto window = NewWindow(holding_);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    uitest::ById<QLineEdit>(*window, id::kOutputPath)->setText("/keep/this");
    QTest::mouseClick(uitest::ById<QCheckBox>(*window, id::kIncludeSubdirs), Qt::LeftButton);
    Click(*window, id::kOptions);  // saves the output path before the options dialog
  }
  CConverterSettings fresh;
  {
    MainWindow window({holding_, *kit_, fresh, services_});
    EXPECT_EQ(uitest::ById<QLineEdit>(window, id::kOutputPath)->text(), "/keep/this");
    EXPECT_FALSE(uitest::ById<QCheckBox>(window, id::kIncludeSubdirs)->isChecked());
    EXPECT_EQ(uitest::ById<QLabel>(window, id::kOutputLabel)->text(), "Output Folder:");
  }
  std::ofstream(folder_.file("home/config/TolvanSoftware/Mireval.ini"))
      << "[Settings]\nOutputPDFFileOpt=1\nOutputFile=/k/all.pdf\n";
  CConverterSettings third;
  MainWindow window({holding_, *kit_, third, services_});
  EXPECT_EQ(uitest::ById<QLabel>(window, id::kOutputLabel)->text(), "Output File:");
  EXPECT_EQ(uitest::ById<QLineEdit>(window, id::kOutputPath)->text(), "/k/all.pdf");
}

TEST_F(MainWindowTest, SampleDrawingsConvertEndToEnd) {
  auto window = NewWindow(*Toolkit());
  MainWindow& w = *window;
  const fs::path out = folder_.file("pdf");
  uitest::ById<QLineEdit>(w, id::kOutputPath)->setText(QString::fromStdString(out.string()));
  const fs::path drawings = MIREVAL_DRAWINGS_DIR;
  const fs::path inputs[] = {drawings / "dxf/sample_AC1015_ascii.dxf", drawings / "dwg/r2000-sample.dwg"};
  SendDrop(&w, {inputs[0], inputs[1]});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(WaitForEnd(w));
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(RowState(w, row), "Completed");
    // One page per layout (the default choice: every layout).
    std::string reason;
    ASSERT_TRUE(Toolkit()->Open(inputs[row], reason)) << reason;
    const fs::path pdf = out / inputs[row].filename().replace_extension(".pdf");
    EXPECT_EQ(pdftest::PdfInfo(pdf)["Pages"], std::to_string(Toolkit()->Layouts().size())) << pdf;
    pdftest::ExpectQpdfClean(pdf);
  }
}

TEST_F(MainWindowTest, TenThousandDroppedFilesAreOneQuickUpdate) {
  const fs::path many = folder_.file("many");
  fs::create_directories(many);
  std::vector<fs::path> files;
  for (int i = 0; i < 10000; ++i) {
    files.push_back(many / ("d" + std::to_string(i) + ".dxf"));
    std::ofstream(files.back()).put('x');
  }
  auto window = NewWindow(holding_);
  int resets = 0;
  QObject::connect(List(*window)->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  const auto start = std::chrono::steady_clock::now();
  SendDrop(window.get(), files);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(List(*window)->model()->rowCount(), 10000);
  EXPECT_EQ(resets, 1);
  EXPECT_LT(seconds, 10.0);
  EXPECT_EQ(Status(*window), "Total 10000 file(s)");
}

// Every button, label and check box shows its whole text.
TEST_F(MainWindowTest, NoTextIsWiderThanItsControl) {
  auto window = NewWindow(holding_);
  AboutBox about(nullptr);
  uitest::ExpectTextsFit(*window, {id::kStatusLine});
  uitest::ExpectTextsFit(about);
}

}  // namespace
