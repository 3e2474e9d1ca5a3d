/*
 * Turns the first six bytes of a drawing into a version index and the linetype codes that go with
 * it. The probe runs the header check first, then reads the stamp, maps it and derives the codes
 * from the index. Each failure leaves its reason in the last error.
 */
#include "toolkit/dwg/version_probe.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/version.h"
#include "toolkit/dwg/check_file.h"

namespace {

constexpr int16_t kAC1006 = 3;
constexpr int16_t kAC1014 = 6;
constexpr int16_t kAC1015 = 7;

bool allowAC1013() {
  const HctContext* context = hctContext();
  return context != nullptr && context->allowAC1013 != 0;
}

}  // namespace

int16_t hctDwgVersionFromStamp(const char* stamp, int32_t* error) {
  int32_t code = 0;
  int16_t index = -1;
  char text[7] = {};
  // The seventh byte stays zero and terminates the copy; a null stamp leaves the text empty, which
  // ends as an unsupported version.
  if (stamp != nullptr) std::memcpy(text, stamp, 6);
  index = hctVersionIndex(text);
  // The special stamps are looked at only when the general lookup does not know the text.
  if (index < 0) {
    if (std::strcmp(text, "AC1013") == 0) {
      if (allowAC1013()) index = kAC1014;
      else code = kHctErrR14Beta;
    } else if (std::strcmp(text, "AC1500") == 0) {
      index = kAC1015;
    } else {
      code = std::strcmp(text, "AC1018") == 0 ? kHctErrOutOfRange : kHctErrUnsupportedVersion;
    }
  }
  if (error != nullptr) *error = code;
  return index;
}

HctLinetypeCodes hctLinetypeCodesFor(int16_t versionIndex) {
  return versionIndex > kAC1006 ? HctLinetypeCodes{32767, 32766} : HctLinetypeCodes{256, 255};
}

int hctProbeDwgFile(HctFile* file, HctDwgVersion* out) {
  *out = HctDwgVersion{};
  // The check's own error is left in place for the caller.
  if (hctCheckFileHeader(file, kHctCheckHeaderOnly) > 0) return 0;
  if (hctSysFseek(file, 0, 0) != 0 || hctSysFread(out->stamp, 1, 6, file) != 6) {
    hctSetLastError(kHctErrUnsupportedVersion);
    return 0;
  }
  int32_t error = 0;
  out->index = hctDwgVersionFromStamp(out->stamp, &error);
  if (out->index < 0) {
    hctSetLastError(error);
    return 0;
  }
  out->linetypeCodes = hctLinetypeCodesFor(out->index);
  // Clears an error left by an earlier call, so 0 after a probe means success.
  hctSetLastError(kHctErrNone);
  return 1;
}
