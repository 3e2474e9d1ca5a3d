#include "frontend/ui/qt/tests/qt_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <sys/stat.h>
#include "tests/support/test_paths.h"

// Leaks of Qt's and fontconfig's process-wide caches are theirs, not ours: lsan.supp names
// those libraries only.
// The sanitizers ask for it while they start, before this function's own memory may be checked
// or the C library called: it is put together by hand, unchecked.
extern "C" __attribute__((no_sanitize("address", "undefined"))) const char* __lsan_default_options() {
  static char options[4096];
  const char* parts[] = {"print_suppressions=0:suppressions=", testSourceDir(), "/frontend/ui/qt/tests/lsan.supp"};
  std::size_t length = 0;
  for (const char* part : parts)
    for (; *part != '\0' && length + 1 < sizeof options; ++part) options[length++] = *part;
  options[length] = '\0';
  return options;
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

void ExpectTextsFit(QWidget& dialog, std::initializer_list<int> skip) {
  const auto skipped = [&](const QWidget* control) {
    return std::find(skip.begin(), skip.end(), control->objectName().toInt()) != skip.end() &&
           !control->objectName().isEmpty();
  };
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
    if (skipped(button) || button->text().isEmpty()) continue;
    const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
    int room = button->width() - 8;  // a push button's frame
    if (qobject_cast<QCheckBox*>(button))
      room = button->width() - button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) -
             button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else if (qobject_cast<QRadioButton*>(button))
      room = button->width() -
             button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) -
             button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    EXPECT_LE(text, room) << button->text().toStdString();
  }
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (skipped(label) || label->wordWrap() || label->text().isEmpty()) continue;
    QString shown = label->text();
    if (label->buddy()) shown.remove('&');
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width()) << shown.toStdString();
  }
}

}  // namespace uitest
