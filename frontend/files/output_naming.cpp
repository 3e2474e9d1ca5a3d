#include "frontend/files/output_naming.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "frontend/files/output_folders.h"

namespace fs = std::filesystem;

namespace {

// The file name of path up to its last dot; the whole name when it has none.
std::string BaseName(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.substr(0, name.rfind('.'));
}

std::string_view Undotted(std::string_view extension) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  return extension;
}

// Appends value in decimal, zero-padded to width digits.
void AppendNumber(std::string& text, int64_t value, int width = 1) {
  if (value < 0) value = 0;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto count = end - digits; count < width; ++count) text += '0';
  text.append(digits, end);
}

// folder/base.extension, or with renaming the first of base_2, base_3, ... not taken.
fs::path FirstFreeName(const fs::path& folder, const std::string& base, std::string_view extension,
                       bool rename,
                       const std::function<bool(const fs::path&)>& taken = PathExists) {
  const std::string suffix = "." + std::string(Undotted(extension));
  fs::path candidate = folder / (base + suffix);
  for (int64_t counter = 2; rename && taken(candidate); ++counter) {
    std::string name = base + "_";
    AppendNumber(name, counter);
    candidate = folder / (name + suffix);
  }
  return candidate;
}

// The output folder of the settings (one trailing '/' dropped), made when missing; empty when
// none is set. A folder that cannot be made is returned all the same: the PDF then fails to
// open there with the system's reason, and nothing is written where the user did not ask.
fs::path OutputFolderOf(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!folder.empty()) CreateOutputFolders(folder);
  return folder;
}

}  // namespace

fs::path BuildOutputName(const fs::path& drawingPath, std::string_view extension,
                         const SettingsSnapshot& settings) {
  fs::path folder = OutputFolderOf(settings.outputFolder);
  if (folder.empty()) folder = drawingPath.parent_path();
  return FirstFreeName(folder, BaseName(drawingPath), extension,
                       settings.outputPdfFileNameOpt != 0);
}

fs::path BuildCombinedOutputName(const fs::path& outputFilePath, std::string_view extension,
                                 const SettingsSnapshot& settings) {
  const fs::path folder = outputFilePath.parent_path();
  if (!folder.empty()) CreateOutputFolders(folder);  // a failure shows when the PDF is opened
  return FirstFreeName(folder, BaseName(outputFilePath), extension,
                       settings.outputPdfFileNameOpt != 0);
}

fs::path BuildCommandLineCombinedName(const fs::path& outputFolder, const std::tm& localTime) {
  std::string name;
  AppendNumber(name, static_cast<int64_t>(localTime.tm_mon + 1), 2);
  name += '-';
  AppendNumber(name, static_cast<int64_t>(localTime.tm_mday), 2);
  name += '-';
  AppendNumber(name, static_cast<int64_t>(localTime.tm_year + 1900), 4);
  name += '-';
  AppendNumber(name, static_cast<int64_t>(localTime.tm_hour), 2);
  AppendNumber(name, static_cast<int64_t>(localTime.tm_min), 2);
  AppendNumber(name, static_cast<int64_t>(localTime.tm_sec), 2);
  return FirstFreeName(outputFolder, name, "pdf", true);
}

fs::path BuildCommandLineCombinedName(const fs::path& outputFolder) {
  const std::time_t now = std::time(nullptr);
  std::tm localTime{};
  ::localtime_r(&now, &localTime);
  return BuildCommandLineCombinedName(outputFolder, localTime);
}

std::vector<std::string> SeparateSharedOutputs(const std::vector<fs::path>& inputs,
                                               std::vector<fs::path>& outputs) {
  std::vector<std::string> notes;
  std::set<fs::path> taken(outputs.begin(), outputs.end());
  std::map<fs::path, std::size_t> owners;  // an output name and the first drawing given it
  for (std::size_t i = 0; i < outputs.size() && i < inputs.size(); ++i) {
    const auto [owner, first] = owners.emplace(outputs[i], i);
    if (first) continue;
    const fs::path& shared = outputs[i];
    fs::path distinct =
        FirstFreeName(shared.parent_path(), BaseName(shared), shared.extension().string(), true,
                      [&taken](const fs::path& name) { return taken.contains(name); });
    taken.insert(distinct);
    notes.push_back(inputs[i].filename().string() + " is written as " + distinct.string() +
                    ", since " + inputs[owner->second].filename().string() + " is written as " +
                    shared.string());
    outputs[i] = std::move(distinct);
  }
  return notes;
}
