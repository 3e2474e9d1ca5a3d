// A private temporary folder for one kit test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "tests/support/test_scratch.h"

class QvTestFolder {
 public:
  QvTestFolder() {
    std::string pattern = (std::filesystem::path(testScratchDir()) / "mireval-kit-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~QvTestFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  QvTestFolder(const QvTestFolder&) = delete;
  QvTestFolder& operator=(const QvTestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes text to the relative name (folders made as needed); returns the full path.
  std::string write(const std::string& name, const std::string& text) const {
    std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    return full.string();
  }

 private:
  std::string path_;
};
