#include "frontend/ui/qt/main_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <chrono>
#include <fstream>
#include <thread>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/path_delegate.h"
#include "frontend/ui/qt/qt_dialog_services.h"
#include "frontend/ui/qt/tests/qt_test_support.h"
#include "frontend/ui/tests/holding_source.h"
#include "frontend/ui/tests/recording_services.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;
namespace id = dialog_id;

namespace {

const fs::path kFixtures[] = {fs::path(testSourceDir()) / "frontend/convert/tests/data/layouts.dxf",
                              fs::path(testSourceDir()) / "frontend/app/tests/data/truetype_text.dxf"};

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
  std::unique_ptr<MainWindow> NewWindow(DrawingSource& source) { return NewWindow(source, services_); }
  std::unique_ptr<MainWindow> NewWindow(DrawingSource& source, DialogServices& services) {
    auto window = std::make_unique<MainWindow>(MainWindowParts{source, *kit_, settings_, services});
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
  // The status line's whole text (its tool tip when the line shows it elided).
  QString Status(MainWindow& w) {
    auto* line = uitest::ById<QLabel>(w, id::kStatusLine);
    return line->toolTip().isEmpty() ? line->text() : line->toolTip();
  }
  void SetOutput(MainWindow& w, const fs::path& path) {
    uitest::ById<QLineEdit>(w, id::kOutputPath)->setText(QString::fromStdString(path.string()));
  }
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
  auto* progress = w.findChild<QProgressBar*>("progress");
  EXPECT_TRUE(progress->isHidden()) << "no empty bar that looks like an edit field";
  Click(w, id::kConvertNow);
  EXPECT_FALSE(progress->isHidden());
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
  EXPECT_EQ(List(w)->model()->index(2, 0).data(Qt::ToolTipRole).toString(),
            "Invalid file: the file is not a DWG or DXF drawing. Check that you chose the right file.");
  EXPECT_EQ(Status(w), "Convert done: 2 converted, 1 failed");
  EXPECT_TRUE(progress->isHidden()) << "the status line tells the end, the bar goes";
  ASSERT_EQ(services_.boxes.size(), 2u);  // the failure, then the question (answered No)
  EXPECT_EQ(services_.boxes[0].text, "Convert done: 2 converted, 1 failed.\n\n"
                                     "bad.dwg: Invalid file: the file is not a DWG or DXF drawing. Check that you chose the right file.");
  EXPECT_EQ(services_.boxes[1].text,
            "Convert done. Do you want to open the output folder now?\n\nOutput folder:\n" +
                out.string() + "\n\n2 converted, 1 failed; 2 files written:\n" +
                (out / "layouts.pdf").string() + "\n" + (out / "truetype_text.pdf").string());
  EXPECT_TRUE(services_.opened.empty());
  pdftest::ExpectQpdfClean(out / "layouts.pdf");
  pdftest::ExpectQpdfClean(out / "truetype_text.pdf");
  EXPECT_FALSE(fs::exists(out / "bad.pdf"));
  EXPECT_TRUE(uitest::ById<QPushButton>(w, id::kConvertNow)->isEnabled());
  EXPECT_FALSE(uitest::ById<QPushButton>(w, id::kStop)->isEnabled());
  SendDrop(&w, {folder_.file("more.dxf")});  // a new list: the last run's progress goes
  EXPECT_TRUE(progress->isHidden());
  EXPECT_EQ(progress->value(), 0);
}

// Records every message box that comes up (whether the worker was running then) and answers
// it: questions with No.
class BoxWatcher {
 public:
  struct Seen {
    QString text;
    QMessageBox::Icon icon;
    bool duringRun;
    QString title;
  };
  explicit BoxWatcher(MainWindow& window) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &window] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible()) continue;
        seen.push_back({box->text(), box->icon(), window.presenter().Converting(), box->windowTitle()});
        box->done(QMessageBox::No);
      }
    });
    timer_.start(10);
  }
  std::vector<Seen> seen;

 private:
  QTimer timer_;
};

// With the real message boxes: a drawing's reasons wait in its row while the worker runs
// (a drawing of which nothing could be drawn fails, naming what was skipped, its warnings
// after), Stop answers at once, and the end of the run lists the reasons in one box before
// the question; the PDF of the drawing that drew nothing is still written.
TEST_F(MainWindowTest, WarningsWaitInTheRowsAndStopAnswersDuringTheRun) {
  const QString kNothingDrawn =
      "Failed: nothing could be drawn: 4 3D solids of a newer format were skipped";
  uitest::HoldingSource second(*Toolkit(), 1);  // holds the second drawing
  QtDialogServices real(settings_);
  auto window = NewWindow(second, real);
  MainWindow& w = *window;
  struct ReleaseOnExit {  // the window waits for its worker when it goes
    uitest::HoldingSource& held;
    ~ReleaseOnExit() { held.Release(); }
  } release{second};
  BoxWatcher boxes(w);
  const fs::path out = folder_.file("out");
  SetOutput(w, out);
  const fs::path solids = fs::path(testDrawingsDir()) / "dxf/3dsolids.dxf";
  SendDrop(&w, {solids, kFixtures[0], kFixtures[1]});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.Holding(); }, 60000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !RowState(w, 0).isEmpty() && RowState(w, 0) != "Converting"; }));
  EXPECT_EQ(RowState(w, 0), "Failed");
  const QString reasons = List(w)->model()->index(0, 0).data(Qt::ToolTipRole).toString();
  EXPECT_EQ(reasons.count("its SAT version"), 4) << reasons.toStdString();
  EXPECT_TRUE(reasons.startsWith(kNothingDrawn)) << reasons.toStdString();
  QTest::qWait(100);
  EXPECT_TRUE(boxes.seen.empty()) << "a box came up during the run: " << boxes.seen[0].text.toStdString();
  auto* stop = uitest::ById<QPushButton>(w, id::kStop);
  ASSERT_TRUE(stop->isEnabled());
  Click(w, id::kStop);
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(Status(w), "Stopping after the current drawing...");
  EXPECT_EQ(RowState(w, 1), "Converting");
  EXPECT_EQ(RowState(w, 2), "Not converted");
  second.Release();
  ASSERT_TRUE(WaitForEnd(w));
  QTest::qWait(50);
  EXPECT_EQ(RowState(w, 1), "Completed");
  EXPECT_EQ(RowState(w, 2), "Not converted");
  const std::string counts = "1 converted, 1 failed, 1 not converted";
  EXPECT_EQ(Status(w).toStdString(), "Stopped after 2 of 3 drawings: " + counts);
  ASSERT_EQ(boxes.seen.size(), 2u);
  for (const BoxWatcher::Seen& box : boxes.seen) EXPECT_FALSE(box.duringRun) << box.text.toStdString();
  // Something converted: a warning, titled for the stop; the question keeps its title.
  EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes.seen[0].title, "Stopped");
  EXPECT_EQ(boxes.seen[1].title, "Done");
  EXPECT_TRUE(w.findChild<QProgressBar*>()->isHidden()) << "the progress bar stays after the run";
  EXPECT_TRUE(boxes.seen[0].text.startsWith(QString::fromStdString(
      "Stopped after 2 of 3 drawings: " + counts + ".\n\n3dsolids.dxf: ") + kNothingDrawn))
      << boxes.seen[0].text.toStdString();
  // The solids the drawing failed for are told once, in its failure, not again as warnings.
  EXPECT_EQ(boxes.seen[0].text.count("3dsolids.dxf: a 3D solid of a newer format was left out"), 0)
      << boxes.seen[0].text.toStdString();
  EXPECT_EQ(boxes.seen[1].icon, QMessageBox::Question);
  EXPECT_TRUE(boxes.seen[1].text.startsWith(QString::fromStdString(
      "Stopped after 2 of 3 drawings. Do you want to open the output folder now?\n\nOutput "
      "folder:\n" + out.string() + "\n\n" + counts + "; 2 files written:")))
      << boxes.seen[1].text.toStdString();
}

// A combined PDF that cannot be created: nothing is converted, one error box says why, and
// no question offers to open the output "folder".
TEST_F(MainWindowTest, ACombinedFileThatCannotBeCreatedEndsInOneErrorBox) {
  std::ofstream(folder_.file("readme.txt")) << "a file, not a folder";
  const fs::path all = folder_.file("readme.txt") / "all.pdf";
  fs::create_directories(folder_.file("home/config/TolvanSoftware"));
  std::ofstream(folder_.file("home/config/TolvanSoftware/Mireval.ini"))
      << "[Settings]\nOutputPDFFileOpt=1\nOutputFile=" << all.string() << "\n";
  QtDialogServices real(settings_);
  auto window = NewWindow(holding_, real);
  MainWindow& w = *window;
  BoxWatcher boxes(w);
  holding_.Release();
  SendDrop(&w, {kFixtures[0], kFixtures[1]});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(WaitForEnd(w));
  QTest::qWait(50);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(boxes.seen[0].text.startsWith(QString::fromStdString(
      "Nothing converted: 2 not converted.\n\nCan't create file " + all.string() + " (Not a directory)")))
      << boxes.seen[0].text.toStdString();
  EXPECT_EQ(RowState(w, 0), "Not converted");
  EXPECT_EQ(Status(w), "Nothing converted: 2 not converted");
}

// A row's details (path, state, reasons) can be read in a box and copied without hovering.
// During a run the list follows the row being converted and the status line keeps the end
// of a long path (the drawing's name) by eliding its middle; after it, the Delete key removes
// the selected rows.
TEST_F(MainWindowTest, TheListFollowsTheRunAndDeleteRemovesTheSelectedRows) {
  const fs::path deep = folder_.file(std::string(120, 'd')) / std::string(120, 'e');
  fs::create_directories(deep);
  std::vector<fs::path> drawings;
  for (int i = 0; i < 40; ++i) {
    drawings.push_back(deep / ("bad" + std::to_string(i) + ".dwg"));
    std::ofstream(drawings.back()) << "not a drawing";
  }
  uitest::HoldingSource last(*Toolkit(), 39);
  auto window = NewWindow(last);
  MainWindow& w = *window;
  SetOutput(w, folder_.file("out"));
  SendDrop(&w, drawings);
  ASSERT_EQ(List(w)->model()->rowCount(), 40);
  Click(w, id::kConvertNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return last.Holding() && RowState(w, 39) == "Converting"; }));
  const QRect lastRow = List(w)->visualRect(List(w)->model()->index(39, 0));
  EXPECT_TRUE(List(w)->viewport()->rect().contains(lastRow)) << "the row converted is out of view";
  auto* line = uitest::ById<QLabel>(w, id::kStatusLine);
  EXPECT_TRUE(line->text().endsWith("bad39.dwg")) << line->text().toStdString();
  EXPECT_TRUE(line->text().contains(QChar(0x2026))) << line->text().toStdString();
  EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
  EXPECT_EQ(Status(w).toStdString(), "Converting " + drawings.back().string());
  last.Release();
  ASSERT_TRUE(WaitForEnd(w));
  List(w)->setFocus();
  const auto deleteRows = [&](int first, int last) {
    List(w)->selectionModel()->select(
        QItemSelection(List(w)->model()->index(first, 0), List(w)->model()->index(last, 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(List(w), Qt::Key_Delete);
  };
  deleteRows(0, 1);
  ASSERT_EQ(List(w)->model()->rowCount(), 38);
  EXPECT_TRUE(List(w)->model()->index(0, 0).data().toString().endsWith("bad2.dwg"));
  // Rows deleted at the end of a long list: the first row, selected after, is shown, so the
  // next Delete removes a row the user sees.
  List(w)->scrollToBottom();
  deleteRows(36, 37);
  ASSERT_EQ(List(w)->model()->rowCount(), 36);
  ASSERT_TRUE(List(w)->selectionModel()->isRowSelected(0, QModelIndex()));
  const QRect firstRow = List(w)->visualRect(List(w)->model()->index(0, 0));
  EXPECT_TRUE(List(w)->viewport()->rect().contains(firstRow)) << "the selected row is out of view";
}

// The real file chooser of Add Files opens at the output folder first, then where the last
// drawings were taken from, also in a window opened later.
TEST_F(MainWindowTest, TheFileChooserStartsAtTheLastFolderUsed) {
  const fs::path out = folder_.file("out");
  fs::create_directories(out);
  QtDialogServices real(settings_);
  QStringList starts;
  QString pick;  // the file the chooser answers with, "" to cancel
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* chooser = qobject_cast<QFileDialog*>(widget);
      if (!chooser || !chooser->isVisible()) continue;
      starts << chooser->directory().absolutePath();
      if (pick.isEmpty()) chooser->reject();
      else {
        chooser->selectFile(pick);
        QMetaObject::invokeMethod(chooser, "accept");
      }
    }
  });
  watch.start(10);
  {
    auto window = NewWindow(holding_, real);
    SetOutput(*window, out);
    window->presenter().OnConvertNow();  // keeps the output folder (nothing to convert)
    pick = QString::fromStdString(kFixtures[0].string());
    Click(*window, id::kAddFiles);
    EXPECT_EQ(List(*window)->model()->rowCount(), 1);
  }
  pick.clear();
  auto later = NewWindow(holding_, real);
  Click(*later, id::kAddFiles);
  EXPECT_EQ(starts, (QStringList{QString::fromStdString(out.string()),
                                 QString::fromStdString(kFixtures[0].parent_path().string())}));
}

TEST_F(MainWindowTest, ARowsDetailsOpenOnDoubleClickAndCopy) {
  auto window = NewWindow(holding_);
  MainWindow& w = *window;
  holding_.Release();
  SetOutput(w, folder_.file("o"));
  const fs::path bad = InvalidDrawing();
  SendDrop(&w, {bad, kFixtures[0]});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(WaitForEnd(w));
  services_.boxes.clear();
  const std::string details = bad.string() + "\nInvalid file\n\nThe file is not a DWG or DXF drawing. Check that you chose the right file.";
  const QRect cell = List(w)->visualRect(List(w)->model()->index(0, 0));
  QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(List(w)->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(services_.boxes.size(), 1u);
  EXPECT_EQ(services_.boxes[0].kind, MessageKind::Information);
  EXPECT_EQ(services_.boxes[0].text, details);
  QApplication::clipboard()->clear();
  QApplication::setActiveWindow(&w);
  List(w)->setFocus();
  QTest::keySequence(List(w), QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), details + "\n");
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
  EXPECT_EQ(RowState(w, 1), "Not converted");  // stopped after the first drawing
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
  const fs::path drawings = testDrawingsDir();
  const fs::path inputs[] = {drawings / "dxf/sample_AC1015_ascii.dxf", drawings / "dwg/r2000-sample.dwg"};
  SendDrop(&w, {inputs[0], inputs[1]});
  Click(w, id::kConvertNow);
  ASSERT_TRUE(WaitForEnd(w));
  for (int row = 0; row < 2; ++row) {
    // Both hold a PDF underlay without graphics to draw it by, which is named as left out.
    EXPECT_EQ(RowState(w, row), "Completed with warnings");
    EXPECT_TRUE(List(w)->model()->index(row, 0).data(Qt::ToolTipRole).toString().contains("underlay was left out"));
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

// Every button, label and check box shows its whole text, and so does the status column
// with its longest state.
TEST_F(MainWindowTest, NoTextIsWiderThanItsControl) {
  auto window = NewWindow(holding_);
  AboutBox about(nullptr);
  uitest::ExpectTextsFit(*window, {id::kStatusLine});
  uitest::ExpectTextsFit(about);
  QTreeView* list = List(*window);
  EXPECT_LT(list->fontMetrics().horizontalAdvance("Completed with warnings"),
            list->header()->sectionSize(1) - 8);
}

// The controls that must not overlap, with the window at any size it may take.
void ExpectControlsApart(MainWindow& w) {
  const auto at = [&](int control) { return uitest::ById<QWidget>(w, control)->geometry(); };
  const QRect list = at(id::kFileList), options = w.findChild<QGroupBox*>()->geometry();
  EXPECT_LT(at(id::kIncludeSubdirs).bottom(), at(id::kRemoveSelected).top());
  EXPECT_LT(at(id::kAddDxfFolder).bottom(), at(id::kIncludeSubdirs).top());
  EXPECT_LT(at(id::kRemoveAll).bottom(), options.top());
  EXPECT_LT(list.bottom(), options.top());
  EXPECT_LT(list.right(), at(id::kAddFiles).left());
  EXPECT_LT(options.bottom(), at(id::kConvertNow).top());
  EXPECT_LT(at(id::kConvertNow).bottom(), at(id::kStatusLine).top());
  for (int control : {id::kStatusLine, id::kExit, id::kOptions, id::kRemoveAll})
    EXPECT_TRUE(w.rect().contains(at(control))) << control;
}

// On a screen a little shorter than the dialog (as a 1600 x 1000 screen is for the dialog at
// scale factor 2) the window keeps inside the work area, the banner and the list give up
// height and the status line stays reachable; made larger, the list grows.
TEST_F(MainWindowTest, TheWindowFitsItsScreenAndTheListGrowsWithIt) {
  auto window = NewWindow(holding_);
  MainWindow& w = *window;
  const QSize dialog = w.size();
  const QRect list = List(w)->geometry();
  const QRect exit = uitest::ById<QWidget>(w, id::kExit)->geometry();
  ExpectControlsApart(w);
  const QRect small(0, 0, dialog.width() + 175, dialog.height() - 8);
  w.FitInto(small);
  QTest::qWait(20);
  EXPECT_TRUE(small.contains(w.frameGeometry())) << w.frameGeometry().height();
  EXPECT_LT(w.height(), dialog.height());
  ExpectControlsApart(w);
  w.FitInto(QRect(0, 0, 3000, 2000));
  EXPECT_EQ(w.size(), dialog);
  w.resize(dialog + QSize(200, 150));
  EXPECT_EQ(List(w)->geometry(), list.adjusted(0, 0, 200, 150));
  EXPECT_EQ(uitest::ById<QWidget>(w, id::kExit)->geometry(), exit.translated(200, 150));
  ExpectControlsApart(w);
}

// A path too long for its cell loses the middle of its folder part, never of its file name.
TEST(PathDelegateTest, LongPathsAreShortenedInTheirFolders) {
  uitest::Application();
  const QFontMetrics metrics(QApplication::font());
  const QString name = "ventilation-ducts-level-3.dwg";
  const QString path = "/home/user/projects/2024/north-site/building-b/level-03/services/" + name;
  const int whole = metrics.horizontalAdvance(path), nameOnly = metrics.horizontalAdvance(name);
  struct Case {
    int width;
    bool keepsName;  // "/" and the whole file name end the text
  };
  for (const Case c : {Case{whole, true}, Case{whole - 1, true}, Case{whole / 2, true},
                       Case{nameOnly + metrics.horizontalAdvance("\u2026/"), true},
                       Case{nameOnly / 2, false}}) {
    SCOPED_TRACE(c.width);
    const QString shown = ShortenPath(path, metrics, c.width);
    EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
    EXPECT_EQ(shown == path, c.width >= whole) << shown.toStdString();
    EXPECT_EQ(shown.endsWith("/" + name), c.keepsName) << shown.toStdString();
    EXPECT_EQ(shown.contains(QChar(0x2026)), shown != path) << shown.toStdString();
  }
}

}  // namespace
