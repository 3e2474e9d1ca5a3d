// The toolkit's handles in the dump's spelling.
#include "toolkit/dump/dump_text.h"

std::string hctDumpHandle(const HctHandle& handle) { return dumpHandle(hctHandleToU64(handle)); }
