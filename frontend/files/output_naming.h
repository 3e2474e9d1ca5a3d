// The names under which PDFs are written.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/settings/settings_values.h"

// The output path for one drawing: in the "OutputFolder" of settings (one trailing '/'
// ignored; created when missing), or beside the drawing when that setting is empty. A folder
// that cannot be made still names the path, whose PDF then fails to open with the system's
// reason: a PDF is never written elsewhere than asked. The name is the drawing's name up to its last dot, then '.' and
// extension ("pdf"; a leading dot is ignored): "a.b.dwg" gives "a.b.pdf". With renaming
// chosen ("OutputPDFFileNameOpt" not 0) an existing name is replaced by the first free one of
// "a_2.pdf", "a_3.pdf", ...; without, the first name is returned and the writer replaces that
// file. The worker passes the drawing path with "_<layout>" before the extension when it
// writes one PDF per layout.
std::filesystem::path BuildOutputName(const std::filesystem::path& drawingPath,
                                      std::string_view extension, const SettingsSnapshot& settings);

// The path of the combined PDF for the output file path (the "OutputFile" setting): its
// folder (created when missing) and name with extension, renamed as BuildOutputName does when
// renaming is chosen: "/out/all.pdf", then "/out/all_2.pdf", ...
std::filesystem::path BuildCombinedOutputName(const std::filesystem::path& outputFilePath,
                                              std::string_view extension,
                                              const SettingsSnapshot& settings);

// The combined PDF of a command-line run with several inputs: in outputFolder, named after
// the local time as "MM-DD-YYYY-HHMMSS.pdf" (month, day, four-digit year, hour, minute,
// second, each zero-padded), with "_2", "_3", ... added while the name exists, so two runs
// never write the same file. localTime is a broken-down local time (std::localtime_r).
std::filesystem::path BuildCommandLineCombinedName(const std::filesystem::path& outputFolder,
                                                   const std::tm& localTime);

// The same for the current local time.
std::filesystem::path BuildCommandLineCombinedName(const std::filesystem::path& outputFolder);

// Gives every output path of a run its own file when two drawings would share one (a.dwg and
// a.dxf of one folder both named a.pdf): the first drawing keeps the name, each later one
// gets the first of "a_2.pdf", "a_3.pdf", ... that no drawing of the list is given.
// outputs[i] belongs to inputs[i]. Returns one line per renamed output, naming the drawing,
// its new output and the drawing that keeps the shared name; empty when no names are shared.
std::vector<std::string> SeparateSharedOutputs(const std::vector<std::filesystem::path>& inputs,
                                               std::vector<std::filesystem::path>& outputs);
