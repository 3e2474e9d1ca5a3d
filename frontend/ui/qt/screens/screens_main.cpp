// mireval_screens OUTPUT_FOLDER: pictures of the dialogs for review, made on the offscreen
// platform with a settings file of their own, every window built in the program's order
// (the look of the controls chosen first, then the windows made, and the event loop run
// before each picture, as the program runs it):
// - with the flat look of the program on most systems: main-empty.png, main-list.png (four
//   drawings, one of them in a deep folder), main-running.png (the first drawing held while
//   converting), main-done.png (the end of that run: warnings, a DWG 2004 drawing converted
//   through the drawing kit), end-box.png (the box at that run's end, with the warning icon:
//   some drawings converted, one failed), row-details.png (a converted row's details, opened
//   by a double click on it, naming each PDF written with its page count), main-stopping.png
//   (Stop pressed while the first drawing is held), main-stopped.png (that run's end),
//   about.png, options-1.png to options-5.png (the options dialog on each page) and
//   colour-popup.png (the background colour button's popup open);
// - with the plain look of Chinese-language systems: main-plain.png and options-plain-1.png
//   to options-plain-5.png;
// - main-scale2.png: the main window at scale factor 2 on a 1600 x 1000 screen, made by a
//   second run of this program (mireval_screens OUTPUT_FOLDER --small-screen), which fails
//   unless the window's frame and its status line fit that screen.
// The drawings are converted as the dialog program converts them: with the toolkit and the
// real drawing kit behind it.
// The boxes are the program's own, shown through its dialog services and answered (questions
// with No) once pictured.
// Exits 1 when a picture could not be made, the window does not fit, a drawing of the list
// ends "Not supported" (the kit did not read it), the end box comes without the warning icon
// or the row's details name no PDF with its page count.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/kit_host/drawing_kit.h"
#include "frontend/settings/converter_settings.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/colour_picker_button.h"
#include "frontend/ui/qt/flat_skin.h"
#include "frontend/ui/qt/main_window.h"
#include "frontend/ui/qt/options_page_widget.h"
#include "frontend/ui/qt/options_sheet.h"
#include "frontend/ui/qt/qt_dialog_services.h"
#include "frontend/ui/qt/screens/message_box_camera.h"
#include "frontend/ui/tests/holding_source.h"
#include "frontend/ui/tests/recording_services.h"

namespace fs = std::filesystem;
namespace id = dialog_id;

namespace {

const fs::path kDrawings = MIREVAL_DRAWINGS_DIR;

// Runs the event loop a moment (queued reports, timers that size controls), then saves
// widget's picture.
bool Save(QWidget& widget, const fs::path& file) {
  QTest::qWait(100);
  if (widget.grab().save(QString::fromStdString(file.string()))) return true;
  std::cerr << "mireval_screens: cannot write " << file << '\n';
  return false;
}

// The options dialog on each of its pages, as name-1.png to name-5.png.
bool SavePages(OptionsSheet& sheet, const fs::path& out, const std::string& name) {
  auto* catalogue = sheet.findChild<QListWidget*>("1037");
  bool ok = true;
  for (int page = 0; page < kOptionsPageCount; ++page) {
    catalogue->setCurrentRow(page);
    ok = Save(sheet, out / (name + "-" + std::to_string(page + 1) + ".png")) && ok;
  }
  catalogue->setCurrentRow(0);
  return ok;
}

// The options dialog on each of its pages, then the colour popup over the first page.
bool SaveOptions(CConverterSettings& settings, DialogServices& services, const fs::path& out) {
  OptionsSheet sheet(settings, services, false);
  sheet.show();
  bool ok = SavePages(sheet, out, "options");
  auto* button = sheet.PageWidget(0).findChild<CColorPickerButton*>("1051");
  button->click();
  ColourPopup* popup = button->Popup();
  if (!popup) return false;
  // The dialog with the popup drawn where it opens, below the button.
  QTest::qWait(100);
  QPixmap picture = sheet.grab();
  QPainter painter(&picture);
  painter.drawPixmap(sheet.mapFromGlobal(popup->pos()), popup->grab());
  painter.end();
  ok = picture.save(QString::fromStdString((out / "colour-popup.png").string())) && ok;
  popup->close();
  return ok;
}

// The drawings of the list pictures: a drawing cut short, which fails, a small drawing in a
// deep folder (its path shortened in the list), a DWG 2004 drawing the kit re-saves, a sample.
std::vector<std::string> ListDrawings(const fs::path& work) {
  const fs::path deep = work / "projects/2024/north-site/building-b/level-03/services";
  fs::create_directories(deep);
  fs::copy_file(kDrawings / "dwg/r2000-entities-2d.dwg", deep / "ventilation-ducts-level-3.dwg",
                fs::copy_options::overwrite_existing);
  const fs::path cut = work / "site-survey.dxf";
  {
    std::ifstream whole(kDrawings / "dxf/ASCII_R12.dxf", std::ios::binary);
    std::string head(4000, '\0');
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(cut, std::ios::binary).write(head.data(), whole.gcount());
  }
  return {cut.string(), (deep / "ventilation-ducts-level-3.dwg").string(),
          (kDrawings / "dwg/r2004-line.dwg").string(), (kDrawings / "dwg/r2000-entities-3d.dwg").string()};
}

// Up to ten minutes: the sanitizer build on a loaded machine takes a minute and more per drawing.
bool WaitForEnd(MainWindow& window) {
  return QTest::qWaitFor([&] { return !window.presenter().Converting(); }, 600000);
}

// A run with the first drawing held, pictured while held and at its end; with stop, Stop is
// pressed while it is held.
bool SaveRun(MainWindow& window, uitest::HoldingSource& source, bool stop, const fs::path& out,
             const std::string& running, const std::string& done) {
  QTest::mouseClick(window.findChild<QPushButton*>(QString::number(id::kConvertNow)), Qt::LeftButton);
  bool ok = QTest::qWaitFor([&] { return source.Holding(); });
  if (stop) QTest::mouseClick(window.findChild<QPushButton*>(QString::number(id::kStop)), Qt::LeftButton);
  ok = Save(window, out / running) && ok;
  source.Release();
  ok = WaitForEnd(window) && ok;
  return Save(window, out / done) && ok;
}

// True unless a row of the list ended "Not supported": every drawing of the list is of a
// release the program reads with its kit.
bool EveryReleaseRead(MainWindow& window) {
  const CFileListView& list = window.presenter().List();
  bool ok = true;
  for (std::size_t row = 0; row < list.RowCount(); ++row) {
    if (list.Row(row).state != RowState::NotSupported) continue;
    std::cerr << "mireval_screens: " << list.Row(row).path
              << " ended Not supported: the drawing kit did not read it\n";
    ok = false;
  }
  return ok;
}

// True when text names each PDF written for row with its page count.
bool NamesEveryPdf(const QString& text, const FileListRow& row) {
  for (const WrittenPdf& written : row.pdfs) {
    const QString line =
        QRegularExpression::escape(QString::fromStdString("PDF written: " + written.file.string()));
    if (!text.contains(QRegularExpression(line + " \\(\\d+ pages?\\)"))) return false;
  }
  return true;
}

// The details of the first converted row, opened as a user opens them (a click on the row,
// then a double click), as row-details.png; false unless they name each PDF written for it
// with its page count.
bool SaveRowDetails(MainWindow& window, MessageBoxCamera& camera, const fs::path& out) {
  const CFileListView& list = window.presenter().List();
  std::size_t row = 0;
  const auto converted = [](const FileListRow& r) { return RowConverted(r.state) && !r.pdfs.empty(); };
  while (row < list.RowCount() && !converted(list.Row(row))) ++row;
  if (row == list.RowCount()) {
    std::cerr << "mireval_screens: no row of the run was converted to a PDF\n";
    return false;
  }
  auto* view = window.findChild<QTreeView*>(QString::number(id::kFileList));
  const QPoint centre = view->visualRect(view->model()->index(int(row), 0)).center();
  camera.TakeNext(QMessageBox::Information, out / "row-details.png");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
  (void)QTest::qWaitFor([&] { return camera.Came(); }, 5000);
  if (!camera.Finish("the row's details")) return false;
  if (NamesEveryPdf(camera.Text(), list.Row(row))) return true;
  std::cerr << "mireval_screens: the row's details do not name each PDF written with its pages:\n"
            << camera.Text().toStdString() << '\n';
  return false;
}

// The first run's pictures: while held, its end, the box at its end (the warning icon: some
// drawings converted, one failed) and a converted row's details.
bool SaveConvertedRun(MainWindow& window, uitest::HoldingSource& source, MessageBoxCamera& camera,
                      const fs::path& out) {
  camera.TakeNext(QMessageBox::Warning, out / "end-box.png");
  bool ok = SaveRun(window, source, false, out, "main-running.png", "main-done.png");
  ok = camera.Finish("the box at the end of the run") && ok;
  ok = EveryReleaseRead(window) && ok;
  return SaveRowDetails(window, camera, out) && ok;
}

// The main window's pictures in the program's look; the plain look's main window too.
bool SaveMainWindows(DrawingSource& toolkit, KitOperations& kit, CConverterSettings& settings,
                     const fs::path& out, const fs::path& work) {
  QtDialogServices services(settings);
  MessageBoxCamera camera;
  uitest::HoldingSource source(toolkit);
  auto window = std::make_unique<MainWindow>(MainWindowParts{source, kit, settings, services});
  window->show();
  bool ok = Save(*window, out / "main-empty.png");
  window->presenter().OnDrop(ListDrawings(work));
  window->findChild<QLineEdit*>(QString::number(id::kOutputPath))
      ->setText(QString::fromStdString((work / "pdf").string()));
  ok = Save(*window, out / "main-list.png") && ok;
  ok = SaveConvertedRun(*window, source, camera, out) && ok;
  uitest::HoldingSource stopping(toolkit);
  window = std::make_unique<MainWindow>(MainWindowParts{stopping, kit, settings, services});
  window->show();
  window->presenter().OnDrop(ListDrawings(work));
  ok = SaveRun(*window, stopping, true, out, "main-stopping.png", "main-stopped.png") && ok;
  window.reset();
  EnableFlatSkin(nullptr, false);
  MainWindow plain({toolkit, kit, settings, services});
  plain.show();
  plain.presenter().OnDrop(ListDrawings(work));
  ok = Save(plain, out / "main-plain.png") && ok;
  EnableFlatSkin(nullptr, true);
  return ok;
}

// The options dialog in the plain look, made after the look was switched off.
bool SavePlainOptions(CConverterSettings& settings, DialogServices& services, const fs::path& out) {
  EnableFlatSkin(nullptr, false);
  OptionsSheet sheet(settings, services, false);
  sheet.show();
  const bool ok = SavePages(sheet, out, "options-plain");
  EnableFlatSkin(nullptr, true);
  return ok;
}

// The offscreen platform with one screen of width x height pixels.
QString ScreenPlatform(const fs::path& work, int width, int height) {
  const fs::path config = work / "screen.json";
  std::ofstream(config) << "{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"small\", "
                           "\"x\": 0, \"y\": 0, \"width\": " << width << ", \"height\": " << height
                        << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
  return QString::fromStdString("offscreen:configfile=" + config.string());
}

// Runs this program again for main-scale2.png at scale factor 2 on a 1600 x 1000 screen.
bool SaveSmallScreen(const fs::path& out, const fs::path& work) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_SCALE_FACTOR", "2");
  environment.insert("QT_QPA_PLATFORM", ScreenPlatform(work, 1600, 1000));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromStdString(out.string()), "--small-screen"});
  if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) return false;
  return child.exitCode() == 0;
}

// The second run: the main window fitted to the small screen, pictured; true when its frame
// lies inside the screen's work area and the status line and Convert Now inside the window.
bool SaveFittedWindow(DrawingSource& toolkit, KitOperations& kit, CConverterSettings& settings,
                      DialogServices& services, const fs::path& out) {
  MainWindow window({toolkit, kit, settings, services});
  window.show();
  bool ok = Save(window, out / "main-scale2.png");
  const QRect area = window.screen()->availableGeometry(), frame = window.frameGeometry();
  const double scale = window.devicePixelRatioF();
  std::cout << "main-scale2.png: the window's frame " << frame.width() * scale << " x "
            << frame.height() * scale << " pixels at (" << frame.x() * scale << ", "
            << frame.y() * scale << "), the screen's work area " << area.width() * scale << " x "
            << area.height() * scale << '\n';
  ok = area.contains(frame) && ok;
  for (int control : {id::kStatusLine, id::kConvertNow, id::kExit}) {
    const QWidget* widget = window.findChild<QWidget*>(QString::number(control));
    ok = window.rect().contains(widget->geometry()) && ok;
  }
  if (!ok) std::cerr << "mireval_screens: the main window does not fit a 1600 x 1000 screen\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smallScreen = argc == 3 && std::string(argv[2]) == "--small-screen";
  if (argc != 2 && !smallScreen) {
    std::cerr << "usage: mireval_screens OUTPUT_FOLDER\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const fs::path work = out / (smallScreen ? "work-small" : "work");
  fs::create_directories(out);
  fs::remove_all(work);
  fs::create_directories(work / "config");
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  QApplication app(argc, argv);
  StartFlatSkin(false);  // as the program starts on a system that is not Chinese
  const std::unique_ptr<DrawingSource> toolkit = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = MakeDrawingKit();
  uitest::RecordingServices services;
  CConverterSettings settings;
  bool ok = true;
  if (smallScreen) {
    ok = SaveFittedWindow(*toolkit, *kit, settings, services, out);
  } else {
    ok = SaveMainWindows(*toolkit, *kit, settings, out, work);
    AboutBox about(nullptr);
    about.show();
    ok = Save(about, out / "about.png") && ok;
    ok = SaveOptions(settings, services, out) && ok;
    ok = SavePlainOptions(settings, services, out) && ok;
    ok = SaveSmallScreen(out, work) && ok;
  }
  fs::remove_all(work);
  return ok ? 0 : 1;
}
