// The kit's searches of the system font folders, answered from answers kept between runs with
// the converter's font catalog. The catalog holds while the stamps of fontconfig's font folders
// are unchanged, and a folder's stamp changes whenever an entry is made, removed or renamed in
// it: an answer is kept only when every folder the search went through is one of those and
// none of them held an unreadable file of the name. A file kept is looked at again before it
// is given; one that cannot be read any more is searched for anew.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/rx/host_app_services.h"

// Where the answers are kept, and the folders whose stamps they hold by.
class FontAnswerStore {
 public:
  virtual ~FontAnswerStore() = default;
  virtual std::optional<std::string> KeptAnswer(const std::string& key) = 0;
  virtual void KeepAnswer(const std::string& key, const std::string& answer) = 0;
  // The folders the kept answers hold by; none when the store keeps no answers.
  virtual std::optional<std::vector<std::string>> WatchedFolders() = 0;
};

// What services' own search of its system font folders finds for file
// (QvDbHostAppServices::findSystemFontFile), the answer store keeps when it keeps one.
QvString FindSystemFontFileKept(QvDbHostAppServices& services, const QvString& file, FontAnswerStore& store);
