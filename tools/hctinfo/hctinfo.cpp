// hctinfo [FILE]: starts the toolkit from its init data file and prints the toolkit's
// version, the init data file used and the code page for text.
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: hctinfo [FILE]\n"
    "Starts the drawing toolkit and prints its version and code page.\n"
    "The init data file cvt.dat is searched in $MIREVAL_DATA_DIR, beside the program,\n"
    "then in <prefix>/share/mireval.\n";

// Runs the host's start-up order up to the code page; prints why when it fails.
bool startToolkit(std::string* used) {
  int16_t error = 0;
  if (!hctInitFromSearch(&error, used)) {
    std::fprintf(stderr, "hctinfo: cannot start the toolkit: %s (%d)\n", hctErrorText(error).c_str(), error);
    return false;
  }
  hctInstallDwgReaders();
  hctInstallDxfReaders();
  hctAllowAC1013();
  hctSetCodePage(hctCodePageFromWindows(hctSystemWindowsCodePage()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))) {
    std::fputs(kUsage, argc > 2 ? stderr : stdout);
    return argc > 2 ? 2 : 0;
  }
  std::string used;
  if (!startToolkit(&used)) return 1;
  uint16_t codePage = hctCurrentCodePage();
  const HctCodePageName& name = hctCodePageNames[codePage < kHctCodePageCount ? codePage : 0];
  std::printf("mireval toolkit %s\n", hctToolkitVersion());
  std::printf("init data: %s\n", used.c_str());
  std::printf("code page: %u %s (Windows %u)\n", codePage, name.name, name.windowsCodePage);
  int status = 0;
  if (argc == 2) {
    std::fprintf(stderr, "hctinfo: %s: drawing dumping is not available yet\n", argv[1]);
    status = 1;
  }
  hctTerm();
  return status;
}
