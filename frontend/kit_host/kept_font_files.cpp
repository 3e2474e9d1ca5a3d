/*
 * Answers a font file search from the store when it can, otherwise runs the search and keeps its
 * result if the store's folders cover it.
 */
#include "frontend/kit_host/kept_font_files.h"

#include <algorithm>

#include "kit/rx/file_path.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/runtime.h"

namespace {

constexpr const char* kKeyHead = "kit-font-file ";  // apart from the catalog's other keys

// Paths compare as exact UTF-8 text; an empty folder list passes.
bool AllAmong(const std::vector<QvString>& folders, const std::vector<std::string>& watched) {
  return std::all_of(folders.begin(), folders.end(), [&](const QvString& folder) {
    return std::find(watched.begin(), watched.end(), qvPathToUtf8(folder)) != watched.end();
  });
}

}  // namespace

QvString FindSystemFontFileKept(QvDbHostAppServices& services, const QvString& file, FontAnswerStore& store) {
  const std::string key = kKeyHead + qvPathToUtf8(file);
  if (const std::optional<std::string> kept = store.KeptAnswer(key)) {
    // An empty answer is a remembered miss, returned without searching again.
    if (kept->empty()) return QvString();
    const QvString path = qvPathFromUtf8(*kept);
    if (qvSystemServices()->canAccessFile(path, kQvAccessRead)) return path;
  }
  bool unreadable = false;
  // The qualified call bypasses virtual overrides, such as one that itself calls this function.
  QvString found = services.QvDbHostAppServices::findSystemFontFile(file, &unreadable);
  const std::optional<std::vector<std::string>> watched = store.WatchedFolders();
  if (!unreadable && watched && AllAmong(services.systemFontFolders(), *watched))
    store.KeepAnswer(key, qvPathToUtf8(found));
  return found;
}
