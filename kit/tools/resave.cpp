// Re-saving a drawing: read and audited first, then written in place of the output.
#include "kit/tools/resave.h"

#include "kit/tools/recompute_dimensions.h"

#include <filesystem>

#include "common/paths/same_file.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"

namespace {

std::string failure(const std::string& file, const std::string& reason) { return file + ": " + reason; }

// The error's description: what failed, and for a part not built yet, what is missing.
std::string reasonOf(const QvError& error) { return qvPathToUtf8(error.description()); }

// True for a file of no bytes, which holds no drawing of any kind.
bool isEmptyFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 && !error;
}

// The audit's findings as lines: "NAME: VALUE (VALIDATION): DEFAULT".
class FindingLines : public QvDbAuditInfo {
 public:
  explicit FindingLines(std::vector<std::string>* lines) : lines_(lines) {}
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    if (lines_ == nullptr) return;
    // A part the finding leaves empty is left out with its punctuation.
    std::string line = qvPathToUtf8(name) + ": " + qvPathToUtf8(value);
    if (!validation.isEmpty()) line += " (" + qvPathToUtf8(validation) + ")";
    if (!defaultValue.isEmpty()) line += ": " + qvPathToUtf8(defaultValue);
    lines_->push_back(line);
  }

 private:
  std::vector<std::string>* lines_;
};

}  // namespace

int qvResaveFileType(const std::string& output, bool binary) {
  const std::string extension = std::filesystem::path(output).extension().string();
  const bool dxf = extension.size() == 4 && extension[0] == '.' && (extension[1] | 0x20) == 'd' &&
                   (extension[2] | 0x20) == 'x' && (extension[3] | 0x20) == 'f';
  if (!dxf) return 0;
  return binary ? 2 : 1;
}

std::string qvResaveDrawing(QvKitHostSession& session, const std::string& input, const std::string& output,
                            std::vector<std::string>* findings, int fileType, bool recomputeDimensions,
                            bool recover, int version) {
  // Checked first: written over, the input would lose what an R2000 copy cannot carry.
  if (pathsNameSameFile(input, output)) return pathOutputIsInputText(output);
  if (isEmptyFile(input)) return failure(input, "the file is empty");
  QvDbDatabasePtr database;
  FindingLines audit(findings);
  try {
    database = recover ? session.recover(qvPathFromUtf8(input), &audit)
                       : session.readAndAudit(qvPathFromUtf8(input), &audit);
  } catch (const QvError& error) {
    return failure(input, reasonOf(error));
  }
  try {
    if (recomputeDimensions) qvRecomputeDimensions(*database);
    // The database is dropped once written: the save's preparation is left in it.
    session.writeReplacingKeepingPreparation(*database, qvPathFromUtf8(output), version, fileType);
  } catch (const QvError_FileException& error) {
    return failure(output, reasonOf(error));  // the output cannot take the drawing
  } catch (const QvError& error) {
    return failure(input, reasonOf(error));  // the drawing cannot be written
  }
  return {};
}
