// Re-saving a drawing through a temporary file beside the output.
#include "kit/tools/resave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"

namespace {

std::string failure(const std::string& file, const std::string& reason) { return file + ": " + reason; }

// Makes an empty temporary file beside output; its name, or empty with *reason set.
std::string makeTemporaryBeside(const std::string& output, std::string* reason) {
  std::string name = output + ".XXXXXX";
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) {
    *reason = std::strerror(errno);
    return {};
  }
  ::close(descriptor);
  return name;
}

bool isNonEmptyFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

}  // namespace

std::string qvResaveDrawing(QvKitHostSession& session, const std::string& input, const std::string& output) {
  std::string reason;
  const std::string temporary = makeTemporaryBeside(output, &reason);
  if (temporary.empty()) return failure(output, "cannot write beside it: " + reason);
  std::string result;
  try {
    session.readAuditWrite(qvPathFromUtf8(input), qvPathFromUtf8(temporary), kQvResaveVersion);
    if (!isNonEmptyFile(temporary)) {
      result = failure(input, "the writer left no drawing");
    } else if (std::rename(temporary.c_str(), output.c_str()) != 0) {
      result = failure(output, std::string("cannot rename the written drawing to it: ") + std::strerror(errno));
    }
  } catch (const QvError& error) {
    result = failure(input, qvPathToUtf8(error.description()));
  }
  if (!result.empty()) std::remove(temporary.c_str());
  return result;
}
