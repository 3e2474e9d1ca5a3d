#include "kit/tools/out_of_memory.h"

#include <cstdio>
#include <new>

#include "kit/rx/common_messages.h"
#include "kit/rx/file_path.h"
#include "kit/rx/message_table.h"

int qvRunWithMemoryGuard(const char* program, const std::string& file, const std::function<int()>& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    // What the work held is freed by now, so the line can be made.
    const std::string reason = qvPathToUtf8(qvMessageText(eQvOutOfMemory));
    std::fprintf(stderr, "%s: %s: %s\n", program, file.c_str(), reason.c_str());
    return 1;
  }
}
