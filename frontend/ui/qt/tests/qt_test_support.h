// What the Qt tests share: the application on the offscreen platform, a private settings and
// runtime folder per test, and finding controls by id.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace uitest {

// Creates the process's QApplication once, on the offscreen platform; it lives until the
// process ends.
QApplication& Application();

// Points XDG_CONFIG_HOME and XDG_RUNTIME_DIR into folder (created as needed).
void UsePrivateFolders(const std::filesystem::path& folder);

// The child of window whose object name is id.
template <typename T>
T* ById(QWidget& window, int id) {
  return window.findChild<T*>(QString::number(id));
}

// Expects every button, check box, radio button and one-line label of dialog (ids in skip
// apart) to show its whole text.
void ExpectTextsFit(QWidget& dialog, std::initializer_list<int> skip = {});

}  // namespace uitest
