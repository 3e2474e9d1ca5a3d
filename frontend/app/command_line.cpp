#include "frontend/app/command_line.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "common/paths/same_file.h"
#include "frontend/app/batch_report.h"
#include "frontend/convert/conversion.h"
#include "frontend/files/drawing_scan.h"
#include "frontend/files/output_folders.h"
#include "frontend/platform/ascii_case.h"

namespace {

// The validation messages, each with its two trailing line breaks.
constexpr std::string_view kNoInput = "Please specify the input file or folder.\n\n";
constexpr std::string_view kNoOutputFile =
    "Please specify the output file:  /OutFile your-output-pdf-file-name\n\n";
constexpr std::string_view kNoOutputFolder =
    "Please specify the output folder:  /OutFolder your-output-folder\n\n";
constexpr std::string_view kNoConversionType =
    "Please specify the conversion type:  /ConvertType DWG2PDF, DXF2PDF, or ALL2PDF\n\n";

// Where a switch lands in CommandLineSwitches.
struct SwitchRow {
  std::string_view name;
  std::string CommandLineSwitches::*value;  // value switches
  bool CommandLineSwitches::*flag;          // flag switches
  std::string_view missingValue;            // value switches: the message when none follows
};

const std::array<SwitchRow, 10> kSwitches = {{
    {"infile", &CommandLineSwitches::inFile, nullptr, kNoInput},
    {"infolder", &CommandLineSwitches::inFolder, nullptr, kNoInput},
    {"outfile", &CommandLineSwitches::outFile, nullptr, kNoOutputFile},
    {"outfolder", &CommandLineSwitches::outFolder, nullptr, kNoOutputFolder},
    {"converttype", &CommandLineSwitches::convertType, nullptr, kNoConversionType},
    {"incsubfolder", nullptr, &CommandLineSwitches::incSubFolder, {}},
    {"options", nullptr, &CommandLineSwitches::options, {}},
    {"?", nullptr, &CommandLineSwitches::help, {}},
    {"help", nullptr, &CommandLineSwitches::help, {}},
    {"hide", nullptr, &CommandLineSwitches::hide, {}},
}};

// The switch an argument names, or null.
const SwitchRow* FindSwitch(std::string_view arg) {
  if (arg.starts_with("--")) arg.remove_prefix(2);
  else if (arg.starts_with('/') || arg.starts_with('-')) arg.remove_prefix(1);
  else return nullptr;
  for (const SwitchRow& row : kSwitches)
    if (EqualsNoCase(row.name, arg)) return &row;
  return nullptr;
}

// The extensions a conversion type collects; empty for an unknown type.
std::vector<std::string> ExtensionsOf(std::string_view type) {
  if (EqualsNoCase(type, "dwg2pdf")) return {".dwg"};
  if (EqualsNoCase(type, "dxf2pdf")) return {".dxf"};
  if (EqualsNoCase(type, "all2pdf")) return {".dwg", ".dxf"};
  return {};
}

// Shows message followed by the usage text; the exit status of a usage error.
int UsageError(CommandLineEnvironment& env, const std::string& message) {
  env.sink.Show(MessageKind::Warning, kMessageCaption, message + UsageText());
  return kExitUsage;
}

int RunDialog(CommandLineEnvironment& env) {
  if (!env.hasDisplay) {
    env.sink.Show(MessageKind::Error, kMessageCaption,
                  "The main dialog needs a graphical display (DISPLAY or WAYLAND_DISPLAY is "
                  "not set); \"mireval /?\" shows how to convert from the command line.");
    return kExitUsage;
  }
  if (!env.runDialog)
    return UsageError(env, "The main dialog is not available in this build; use the command "
                           "line.\n\n");
  return env.runDialog();
}

// Sets the profile's names and loads the user's settings; warnings are shown.
void LoadUserSettings(CommandLineEnvironment& env) {
  env.settings.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  for (const std::string& warning : env.settings.Load())
    env.sink.Show(MessageKind::Warning, kMessageCaption, warning);
}

int RunOptions(CommandLineEnvironment& env) {
  if (!env.hasDisplay || !env.runOptions) {
    env.sink.Show(MessageKind::Error, kMessageCaption,
                  env.hasDisplay ? "The options dialog is not available in this build."
                                 : "The options dialog needs a graphical display (DISPLAY or "
                                   "WAYLAND_DISPLAY is not set).");
    return kExitUsage;
  }
  LoadUserSettings(env);
  if (env.runOptions()) env.settings.SaveAll();
  return kExitSuccess;
}

// Tells, for a folder run that found no drawings in the folder itself, how many its
// subfolders hold, when they hold any.
void TellOfSubfolderDrawings(const CommandLineSwitches& s, CommandLineEnvironment& env) {
  std::vector<std::filesystem::path> inputs, outputs;
  const std::size_t below = CollectDrawings(s.inFolder, s.outFolder, ExtensionsOf(s.convertType), ".pdf",
                                            true, inputs, outputs, false, 0);
  if (below == 0) return;
  env.sink.Show(MessageKind::Warning, kMessageCaption,
                "The folder " + s.inFolder + " holds no drawings of its own; its subfolders hold " +
                    std::to_string(below) + (below == 1 ? " drawing" : " drawings") +
                    ", which /IncSubFolder converts.");
}

// Fills the lists of a folder run; false (with the message shown) when the folder is missing.
// Each folder that cannot be read is shown as a warning and clears complete.
bool CollectFolder(const CommandLineSwitches& s, CommandLineEnvironment& env, bool combined,
                   std::vector<std::filesystem::path>& inputs,
                   std::vector<std::filesystem::path>& outputs, bool& complete) {
  std::error_code error;
  if (!std::filesystem::is_directory(s.inFolder, error)) {
    env.sink.Show(MessageKind::Error, kMessageCaption,
                  "The input folder " + s.inFolder + " does not exist or is not a folder.");
    return false;
  }
  if (!s.hide) env.out << "Verifying input and output..." << std::flush;
  CreateOutputFolders(s.outFolder);
  std::vector<std::string> unreadable;
  const std::size_t count =
      CollectDrawings(s.inFolder, s.outFolder, ExtensionsOf(s.convertType), ".pdf",
                      s.incSubFolder, inputs, outputs, !combined, 0, &unreadable);
  if (!s.hide) env.out << ' ' << count << " files\n" << std::flush;
  for (const std::string& problem : unreadable)
    env.sink.Show(MessageKind::Warning, kMessageCaption, problem);
  if (count == 0 && !s.incSubFolder) TellOfSubfolderDrawings(s, env);
  complete = unreadable.empty();
  return true;
}

// True when path, of the given status, names a folder rather than a file: it ends in '/' or
// "." or "..", or an existing folder (or a link to one) has that name.
bool NamesFolder(const std::filesystem::path& path, const PathStatus& status) {
  const std::filesystem::path name = path.filename();
  return name.empty() || name == "." || name == ".." ||
         (status.found && S_ISDIR(status.status.st_mode));
}

// The reason the output file of a single-file run cannot be written, or empty.
std::string OutputFileProblem(const CommandLineSwitches& s) {
  const PathStatus out = pathStatusOf(s.outFile);
  if (NamesFolder(s.outFile, out))
    return "The output file " + s.outFile + " names a folder; please give the name of a PDF file.";
  if (pathsNameSameFile(s.inFile, s.outFile, out)) return pathOutputIsInputText(s.outFile);
  return {};
}

int RunConversion(const CommandLineSwitches& s, CommandLineEnvironment& env) {
  if (!s.inFile.empty()) {
    // Checked before anything is created, so a refused run leaves no new folder behind.
    if (const std::string problem = OutputFileProblem(s); !problem.empty()) {
      env.sink.Show(MessageKind::Error, kMessageCaption, problem);
      return kExitUsage;
    }
  }
  LoadUserSettings(env);
  const SettingsSnapshot settings = env.settings.Snapshot();
  const bool combined = settings.outputPdfFileOpt == 1;  // all drawings into one PDF
  std::vector<std::filesystem::path> inputs, outputs;
  std::filesystem::path outputFolder;
  bool complete = true;  // every folder of a folder run was read
  if (!s.inFile.empty()) {
    inputs.emplace_back(s.inFile);
    outputs.emplace_back(s.outFile);
    outputFolder = outputs[0].parent_path();
    if (!outputFolder.empty()) CreateOutputFolders(outputFolder);
  } else {
    if (!CollectFolder(s, env, combined, inputs, outputs, complete))
      return kExitFailure;
    outputFolder = s.outFolder;
  }
  const ConversionSummary summary =
      ConvertFromCommandLine(inputs, outputs, outputFolder, s.hide ? nullptr : &env.out,
                             env.chinese, settings, env.source, env.kit, env.sink);
  // A folder run ends with what became of its drawings; a single drawing's line says it all.
  if (!s.hide && !s.inFolder.empty())
    WriteBatchReport(env.out, {inputs, s.inFolder, outputFolder, combined, summary});
  return summary.AllCompleted(inputs.size()) && complete ? kExitSuccess : kExitFailure;
}

}  // namespace

CommandLineSwitches ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineSwitches switches;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const SwitchRow* row = FindSwitch(args[i]);
    if (!row) {
      if (switches.unknown.empty()) switches.unknown = args[i].empty() ? "\"\"" : args[i];
    } else if (row->flag) {
      switches.*(row->flag) = true;
    } else if (i + 1 < args.size() && !FindSwitch(args[i + 1])) {
      switches.*(row->value) = args[++i];
    } else if (switches.missingValue.empty()) {
      switches.missingValue = args[i];
    }
  }
  return switches;
}

std::optional<std::string> ValidationMessage(const CommandLineSwitches& s) {
  if (s.inFile.empty() && s.inFolder.empty()) return std::string(kNoInput);
  if (!s.inFile.empty() && !s.inFolder.empty())
    return "You can only specify one of the input parameter: /InFile or /InFolder.\n\n";
  if (!s.outFile.empty() && !s.outFolder.empty())
    return "You can only specify one of the output parameter: /OutFile or /OutFolder.\n\n";
  if (!s.inFile.empty() && s.outFile.empty()) return std::string(kNoOutputFile);
  if (!s.inFolder.empty() && s.outFolder.empty()) return std::string(kNoOutputFolder);
  if (!s.inFolder.empty() && ExtensionsOf(s.convertType).empty())
    return std::string(kNoConversionType);
  return std::nullopt;
}

int RunCommandLine(const std::vector<std::string>& args, CommandLineEnvironment& env) {
  if (args.empty()) return RunDialog(env);
  const CommandLineSwitches switches = ParseCommandLine(args);
  if (switches.help) {
    env.out << UsageText() << '\n' << std::flush;
    return kExitSuccess;
  }
  if (!switches.unknown.empty())
    return UsageError(env, "Unknown parameter: " + switches.unknown + "\n\n");
  if (!switches.missingValue.empty())
    return UsageError(env, std::string(FindSwitch(switches.missingValue)->missingValue));
  if (switches.options) return RunOptions(env);
  if (const auto message = ValidationMessage(switches)) return UsageError(env, *message);
  return RunConversion(switches, env);
}

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool IsChineseLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!IsSet(name)) continue;
    return std::string_view(std::getenv(name)).starts_with("zh");
  }
  return false;
}

bool HasGraphicalDisplay() {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
  // Qt platforms that draw without a display server (tests, screenshots, remote viewers).
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform) return false;
  const std::string_view name(platform);
  return name.starts_with("offscreen") || name.starts_with("minimal") || name.starts_with("vnc");
}
