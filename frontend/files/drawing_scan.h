// Finding the drawings of a folder tree and pairing them with their output paths.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// True for a recycle-bin or trash folder, or a folder inside one, whose files are never
// collected: a path component named "$RECYCLE.BIN", "RECYCLER" or "RECYCLED" (Windows media),
// ".Trash" or ".Trash-<uid>" (trash on mounted volumes), compared without case, or the user's
// trash folder $XDG_DATA_HOME/Trash (default ~/.local/share/Trash).
bool IsTrashFolder(const std::filesystem::path& folder);

// Appends to list folder/<name> for every regular file of folder (and, with
// includeSubfolders, of its subfolders) whose name ends in '.' and extension ("dwg"; a
// leading dot is ignored), compared without case. Entries are taken in name order (without
// case), depth first. Folders are never listed, whatever their names; pipes, devices and
// dangling links are skipped; a folder reached twice through links is scanned once. A
// missing or unreadable folder adds nothing.
void ScanFolderForDrawings(const std::filesystem::path& folder, std::string_view extension,
                           bool includeSubfolders, std::vector<std::filesystem::path>& list);

// Appends the drawings of inputFolder (and, with includeSubfolders, its subfolders) whose
// names end in one of extensions (".dwg", ".dxf"; compared without case) to inputList and,
// in step, their output paths to outputList: outputFolder, the same subfolders, and the name
// without the matched extension followed by outputExtension (".pdf"). The output folder is
// never scanned when it lies inside the input folder (found by identity, so also through
// links), nor is anything below it; when it is the input folder itself, the PDFs land beside
// the drawings. The whole list is collected before any folder is made. Then, with
// createSubfolders, the mirror of each folder that holds a collected drawing is created below
// outputFolder (with the levels above it); folders without drawings, such as the output of an
// earlier run, are not mirrored. A folder that cannot be made is not reported here; that
// drawing's PDF then fails to open. A folder that cannot be read adds what was read of it
// (nothing, and so no mirror, when it cannot be opened) and, when problems is given, a line
// naming the folder and the system's reason. Order and skipped entries as ScanFolderForDrawings. Returns count plus the number
// of drawings added.
std::size_t CollectDrawings(const std::filesystem::path& inputFolder,
                            const std::filesystem::path& outputFolder,
                            const std::vector<std::string>& extensions,
                            std::string_view outputExtension, bool includeSubfolders,
                            std::vector<std::filesystem::path>& inputList,
                            std::vector<std::filesystem::path>& outputList, bool createSubfolders,
                            std::size_t count, std::vector<std::string>* problems = nullptr);
