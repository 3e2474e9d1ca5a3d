// The command line of the program: switches from argv, the usage text, validation and the
// command-line conversion run.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/settings/converter_settings.h"

// Exit status of the program: every drawing converted / any drawing failed or was invalid /
// the command line was wrong or asked for something this build cannot do.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The switches of one command line; values are kept byte for byte, empty when absent.
struct CommandLineSwitches {
  std::string inFile, inFolder, outFile, outFolder, convertType;
  bool incSubFolder = false;
  bool options = false;
  bool help = false;
  bool hide = false;
  std::string unknown;  // the first argument that is no switch of the table (usage error)
  std::string missingValue;  // the first value switch without a value, as given (usage error)
};

// Parses argv without the program name: one switch or value per argument. A switch is "/",
// "-" or "--" followed by a name of the table ("InFile", "InFolder", "OutFile",
// "OutFolder", "ConvertType", "IncSubFolder", "options", "Hide", "?", also "help"),
// compared without ASCII case. A value switch takes the next argument as it stands unless
// that argument is itself a switch of the table ("/OutFile /Hide", "/OutFile --HIDE"): then,
// as at the end of the line, the value is missing and the switch goes to missingValue. Any
// other argument is a value, even one that begins with '/' or '-' ("/home/me/a.dwg"). A
// later switch of the same name replaces the value.
CommandLineSwitches ParseCommandLine(const std::vector<std::string>& args);

// The usage text, with examples for this platform.
const std::string& UsageText();

// The validation message of switches for a conversion (including its two trailing line
// breaks), or nullopt when they describe a valid conversion.
std::optional<std::string> ValidationMessage(const CommandLineSwitches& switches);

// What the command line runs with.
struct CommandLineEnvironment {
  MessageSink& sink;           // messages ("Mireval: ..." on stderr)
  std::ostream& out;           // progress lines (nothing with /Hide)
  DrawingSource& source;
  KitOperations& kit;
  CConverterSettings& settings;  // loaded from the user's settings file before converting
  bool chinese = false;          // quality rule of Chinese-language systems
  bool hasDisplay = false;       // a graphical display is available
  // Runs the main dialog until it closes and returns the exit status; empty in builds
  // without the dialog.
  std::function<int()> runDialog;
  // Runs the options dialog over the loaded settings and returns true when it ended with OK;
  // empty in builds without the dialog.
  std::function<bool()> runOptions;
};

// Runs the program for args (without the program name) and returns the exit status. No
// arguments run the main dialog: without a display that is one error line and kExitUsage.
// "/options" loads the user's settings, runs the options dialog and saves the options after
// OK (kExitSuccess after OK or Cancel; without a display one error line and kExitUsage).
int RunCommandLine(const std::vector<std::string>& args, CommandLineEnvironment& env);

// True when the user's locale (LC_ALL, LC_MESSAGES, LANG) is Chinese ("zh...").
bool IsChineseLocale();
// True when DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool HasGraphicalDisplay();
