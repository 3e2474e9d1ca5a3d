// Finding the shape-font and external-reference files a drawing names. Names from drawings
// may hold '\\' as well as '/' and differ in case from the files on disk: they are split at
// both separators and matched folder by folder without regard to ASCII case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/settings/settings_values.h"

// Where the searches look, taken once per conversion.
struct FileSearchSettings {
  std::string shx;            // the "Shx" setting: folders separated by "|"
  std::string xref;           // the "Xref" setting: folders separated by "|"
  std::string acadPath;       // the "ACAD" environment list: folders separated by ':' or ';'
  std::string programFolder;  // the program's folder (empty: not searched)
  bool chineseSystem = false; // the searches do nothing, as on Chinese-language systems
};

// The search settings of a conversion: "Shx" and "Xref" from the snapshot, "ACAD" from the
// environment, the folder of the running program.
FileSearchSettings MakeFileSearchSettings(const SettingsSnapshot& settings, bool chineseSystem);

// The folder of the running program; empty when it cannot be found.
std::string ProgramFolder();

// The folders of a "|" list. Empty pieces (between two "|" or after the last one) are
// left out.
std::vector<std::string> SplitFolderList(std::string_view list, std::string_view separators = "|");

// The folders a font-file search looks in, in order: the "Shx" folders, the "ACAD" folders, the
// program's folder and its "fonts" folder.
std::vector<std::string> FontFolders(const FileSearchSettings& settings);

// The folders an external-reference search looks in: the "Xref" folders.
std::vector<std::string> XrefFolders(const FileSearchSettings& settings);

// The file that name's bare name (the part behind its last '/' or '\\') names in the first
// folder that holds it, matched without regard to case. Folders are not files; a bare name
// of "." or ".." is none. A path of maxLength bytes or more counts as not found. None when
// nothing is found.
std::optional<std::string> FindInFolders(std::string_view name,
                                         const std::vector<std::string>& folders,
                                         size_t maxLength);

// Font-file search: name and out are NUL-terminated buffers of at least
// kHctFilePathSize (256) bytes. When name names an existing file as it stands (without
// regard to case, either separator), its path goes to out; else, when its bare name is
// found in a listed folder, the path goes to out and to name. When nothing is found, or on
// a Chinese system, both are left as they were. A path that does not fit the buffers
// counts as not found. Null buffers do nothing.
void SearchFontFile(char* name, char* out, const FileSearchSettings& settings);

// External-reference search: the same contract, with the "Xref" folders.
void SearchXrefFile(char* name, char* out, const FileSearchSettings& settings);

// --- Host procedures over process-wide settings --------------------------------------------

// Settings the two procedures below use until changed (start: empty lists, no program
// folder). Set at the start of every conversion; the folders listed so far are forgotten.
void SetFileSearchSettings(FileSearchSettings settings);

// Begins the searches of a drawing being opened: the two procedures below list each folder
// once from here until the next call (a file made or removed in a folder listed since is
// not seen until then), so the searches of one drawing share their listings and no drawing
// sees another's.
void StartDrawingSearches();

// Font-file host procedure: SearchFontFile with the process-wide settings and the current
// drawing's listings.
void FindFontFile(char* name, char* out, void* userValue);

// The path of the external reference's drawing name names (SearchXrefFile with the
// process-wide settings and the current drawing's listings); empty when it is not found or
// name does not fit the buffers.
std::string FindXrefPath(std::string_view name);
