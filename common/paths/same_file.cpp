#include "common/paths/same_file.h"

#include <filesystem>

bool pathsNameSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const auto left = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto right = std::filesystem::weakly_canonical(b, error);
  return !error && left == right;
}

std::string pathOutputIsInputText(const std::string& output) {
  return "The output file " + output + " is the input file; it is left as it is.";
}
