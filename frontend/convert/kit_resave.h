// The kit re-save step: when the toolkit cannot open a drawing, the drawing kit reads it,
// audits and repairs it and writes it again as an R2000 drawing that the toolkit reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The kit's output kinds.
enum class KitOutputKind : int32_t { Dwg = 0, Dxf = 1, Dxb = 2 };

// A failed read, audit or write of the kit, with the kit's description.
class KitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A copy the kit read and audited but could not write (its folder cannot be written, the disk
// is full, a file size limit): the fault lies with the system, not the drawing.
class KitOutputError : public KitError {
 public:
  using KitError::KitError;
};

// Whether a copy the kit wrote (complete, at path, not yet in its output's place) may be
// used: empty when it may, else why not.
using KitCopyCheck = std::function<std::string(const std::string& path)>;

// The kit operations the re-save step uses. One re-save: Start, one or two ReadAuditWrite,
// Stop.
class KitOperations {
 public:
  virtual ~KitOperations() = default;
  // False for a build without the kit: no re-save is tried then.
  virtual bool Available() const { return true; }
  // Starts the kit for one re-save. False, with reason, when the kit cannot be started (a
  // build without the kit says so); Stop is then not called.
  virtual bool Start(std::string& reason) = 0;
  // Stops the kit after a successful Start.
  virtual void Stop() = 0;
  // Reads input, audits it with repair and writes it to output (created or replaced) as
  // kind in the kit's file version. Output is a private copy the converter reads at once and
  // removes: it is not flushed to disk. Throws KitError (or any exception) on failure;
  // KitOutputError when the drawing was read but output could not be written (a copy the
  // copy check refuses is the drawing's fault: KitError).
  virtual void ReadAuditWrite(const std::filesystem::path& input,
                              const std::filesystem::path& output, KitOutputKind kind,
                              int32_t version) = 0;
  // The check each later ReadAuditWrite runs over its copy before the copy takes the output's
  // place: a copy it refuses fails the write with its reason, the output left as it was.
  virtual void SetCopyCheck(KitCopyCheck) {}
  // What the last ReadAuditWrite warned about (a solid written without its model…), a line
  // each without the drawing's name, handed out once; the warnings of an earlier attempt are
  // dropped when the next begins. Must be taken before Stop.
  virtual std::vector<std::string> TakeWarnings() { return {}; }
};

// fontconfig's answers for the kit, kept with the system's font catalog between runs (see
// FontCatalog::Kept), so that a run whose catalog still holds need not load fontconfig's
// configuration: the font folders fontconfig lists (nullopt without a glyph device or when the
// catalog lists none), the answer kept under key (nullopt for none), and keeping one.
std::optional<std::vector<std::string>> KeptFontFolders();
std::optional<std::string> KeptFontAnswer(const std::string& key);
void KeepFontAnswer(const std::string& key, const std::string& answer);

// The kit binding of this build: no kit; it is not Available, and Start fails with "the
// drawing kit is not available in this build".
std::unique_ptr<KitOperations> MakeNullKit();

// The kit's file version of a target name ("ACAD25" 9 ... "ACAD2007" 27, compared without
// case; any other name 25).
int32_t KitVersionForName(std::string_view name);
// The output kind of a name ("DWG", "DXF", "DXB" without case; any other "DWG").
KitOutputKind KitOutputKindForName(std::string_view name);
// The version written for kind: DWG files are at least R12 (9, 10, 11, 13 become 16).
int32_t KitWrittenVersion(KitOutputKind kind, int32_t version);

class DrawingSource;

// Outcome of a re-save.
struct ResaveResult {
  bool written = false;  // output holds the re-saved drawing
  std::string reason;    // when not written: why (the kit's start failure or last error)
  // When not written: the drawing was read but no copy could be written or made (the temporary
  // folder, the disk), a fault of the system rather than of the drawing.
  bool copyNotWritten = false;
  std::vector<std::string> warnings;  // when written: what the copy could not keep, a line each
  // With a reader: whether the reader holds the written copy open (checked as it was opened),
  // and whether the check opened anything in it (what the reader held before is then closed).
  bool openInReader = false;
  bool readerUsed = false;
};

// The copy read back by the toolkit (started first when it is not): its file check, its read
// and what the read lost to damage. A copy the toolkit would refuse or read only in part
// gives "the re-saved copy is refused: " and the toolkit's reason; one it reads whole, "".
std::string ToolkitCopyRefusal(const std::string& path);

// The check of ToolkitCopyRefusal made by opening the copy through reader, the source that then
// draws it: a copy it opens with no damage stays open in it, so that the copy is read once;
// a refused one is closed. opened tells whether the last copy checked stays open, used whether
// reader was asked to open anything.
KitCopyCheck ReaderCopyCheck(DrawingSource& reader, bool& opened, bool& used);

// Re-saves input as output (target versionName, output kind by kindName). Each copy is
// checked by ToolkitCopyRefusal before it takes output's place, or, with reader, by
// ReaderCopyCheck through it (the result says whether the copy stays open there). The first attempt
// reads input directly; when it throws, input is copied into tempFolder as
// "<name>_qvv_<ext>" (or "<name>_qvv_<n><ext>") and read again from the copy. The copy is
// always removed, and so is a partly written output of a failed re-save. The kit's warnings
// of the attempt that wrote output come with the result.
ResaveResult ResaveAsOlderDwg(KitOperations& kit, const std::filesystem::path& input,
                              const std::filesystem::path& output, std::string_view versionName,
                              std::string_view kindName, const std::filesystem::path& tempFolder,
                              DrawingSource* reader = nullptr);
