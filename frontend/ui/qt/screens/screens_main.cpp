// mireval_screens OUTPUT_FOLDER: pictures of the dialogs for review, made on the offscreen
// platform with a settings file of their own: main-empty.png, main-list.png (two drawings),
// main-running.png (the first drawing held while converting), about.png, options-1.png to
// options-5.png (the options dialog on each page) and colour-popup.png (the background colour
// button's popup open); main-flat.png and options-flat-1.png to options-flat-5.png show the
// same dialogs with the flat look of the controls.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/settings/converter_settings.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/colour_picker_button.h"
#include "frontend/ui/qt/flat_skin.h"
#include "frontend/ui/qt/options_page_widget.h"
#include "frontend/ui/qt/options_sheet.h"
#include "frontend/ui/qt/main_window.h"
#include "frontend/ui/tests/holding_source.h"
#include "frontend/ui/tests/recording_services.h"

namespace fs = std::filesystem;

namespace {

bool Save(QWidget& widget, const fs::path& file) {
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

// The options dialog on each of its pages, plain and flat, then the colour popup over the
// first page.
bool SaveOptions(CConverterSettings& settings, DialogServices& services, const fs::path& out) {
  OptionsSheet sheet(settings, services, false);
  sheet.show();
  bool ok = SavePages(sheet, out, "options");
  EnableFlatSkin(nullptr, true);
  ok = SavePages(sheet, out, "options-flat") && ok;
  EnableFlatSkin(nullptr, false);
  auto* button = sheet.PageWidget(0).findChild<CColorPickerButton*>("1051");
  button->click();
  ColourPopup* popup = button->Popup();
  if (!popup) return false;
  // The dialog with the popup drawn where it opens, below the button.
  QPixmap picture = sheet.grab();
  QPainter painter(&picture);
  painter.drawPixmap(sheet.mapFromGlobal(popup->pos()), popup->grab());
  painter.end();
  ok = picture.save(QString::fromStdString((out / "colour-popup.png").string())) && ok;
  popup->close();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mireval_screens OUTPUT_FOLDER\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  const fs::path work = out / "work";
  fs::remove_all(work);
  fs::create_directories(work / "config");
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  QApplication app(argc, argv);
  const std::unique_ptr<DrawingSource> toolkit = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = MakeNullKit();
  uitest::HoldingSource source(*toolkit);
  uitest::RecordingServices services;
  CConverterSettings settings;
  auto window = std::make_unique<MainWindow>(MainWindowParts{source, *kit, settings, services});
  window->show();
  bool ok = Save(*window, out / "main-empty.png");

  const fs::path drawings = MIREVAL_DRAWINGS_DIR;
  window->presenter().OnDrop({(drawings / "dxf/sample_AC1015_ascii.dxf").string(),
                              (drawings / "dwg/r2000-sample.dwg").string()});
  window->findChild<QLineEdit*>("1016")->setText(QString::fromStdString((work / "pdf").string()));
  ok = Save(*window, out / "main-list.png") && ok;

  QTest::mouseClick(window->findChild<QPushButton*>("1010"), Qt::LeftButton);
  ok = QTest::qWaitFor([&] { return source.Holding(); }) && ok;
  QTest::qWait(50);  // the row's "Converting" arrives through the event queue
  ok = Save(*window, out / "main-running.png") && ok;
  source.Release();
  // Up to ten minutes: the sanitizer build on a loaded machine takes a minute and more.
  ok = QTest::qWaitFor([&] { return !window->presenter().Converting(); }, 600000) && ok;
  EnableFlatSkin(nullptr, true);
  ok = Save(*window, out / "main-flat.png") && ok;
  EnableFlatSkin(nullptr, false);
  window.reset();

  AboutBox about(nullptr);
  about.show();
  ok = Save(about, out / "about.png") && ok;
  ok = SaveOptions(settings, services, out) && ok;
  fs::remove_all(work);
  return ok ? 0 : 1;
}
