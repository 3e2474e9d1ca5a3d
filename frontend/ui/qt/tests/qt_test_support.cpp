#include "frontend/ui/qt/tests/qt_test_support.h"

#include <stdlib.h>
#include <sys/stat.h>

// Leaks of Qt's and fontconfig's process-wide caches are theirs, not ours: lsan.supp names
// those libraries only.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:suppressions=" MIREVAL_SOURCE_DIR "/frontend/ui/qt/tests/lsan.supp";
}

namespace uitest {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "frontend_ui_qt_tests";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's own objects must not outlive it at exit, and it is reachable.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void UsePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "config");
  std::filesystem::create_directories(folder / "run");
  chmod((folder / "run").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
}

}  // namespace uitest
