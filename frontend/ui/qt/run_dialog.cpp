/*
 * Runs the main window or the options dialog alone, each with its own Qt application where needed
 * and a timer that turns a stop request into an ordinary close or cancel. The main dialog takes
 * the per-user lock first, and a second copy finding it busy asks the first to come forward and
 * ends.
 */
#include "frontend/ui/qt/run_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <memory>

#include "frontend/convert/stop_signals.h"
#include "frontend/settings/converter_settings.h"
#include "frontend/ui/instance_lock.h"
#include "frontend/ui/qt/flat_skin.h"
#include "frontend/ui/qt/main_window.h"
#include "frontend/ui/qt/qt_dialog_services.h"
#include "frontend/ui/qt/single_instance.h"

int RunMainDialog(int& argc, char** argv, DrawingSource& source, KitOperations& kit,
                  bool chinese) {
  const std::string folder = InstanceFolder();
  InstanceLock lock(folder);
  if (lock.state() == InstanceLock::State::Busy) {
    QCoreApplication app(argc, argv);
    AskRunningCopyToRaise(QString::fromStdString(folder));
    return 0;
  }
  QApplication app(argc, argv);
  StartFlatSkin(chinese);
  QtDialogServices services(CConverterSettings::Instance(), chinese);
  MainWindow window({source, kit, CConverterSettings::Instance(), services, chinese});
  std::unique_ptr<RaiseServer> server;
  // A lock neither Busy nor Held still lets the window run, but without a server to raise it.
  // Declared after window, server is destroyed first, so its callback cannot outlive the window it
  // captures.
  if (lock.state() == InstanceLock::State::Held)
    server = std::make_unique<RaiseServer>(QString::fromStdString(folder),
                                           [&window] { window.Raise(); });
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, &window, [&window] {
    if (StopRequested()) window.close();
  });
  stopWatch.start(200);
  window.show();
  app.exec();
  return 0;
}

bool RunOptionsDialog(int& argc, char** argv, CConverterSettings& settings, bool chinese) {
  std::unique_ptr<QApplication> app;
  // Qt allows one application object per process, so an existing one is used.
  if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  StartFlatSkin(chinese);
  QtDialogServices services(settings, chinese);
  // A stop signal cancels the dialog, as the user would.
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, [] {
    if (!StopRequested()) return;
    // The topmost modal dialog goes first: a chooser over the options is rejected at one tick, the
    // options at a later one.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  stopWatch.start(200);
  return services.RunOptions();
}
