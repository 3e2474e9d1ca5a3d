/*
 * Checks a type code against the class numbers held by one drawing, and stores a caller's pointer
 * in a drawing.
 */
#include "toolkit/core/detail/drawing_helpers.h"

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"

namespace {

// Lowest type code a class number can have here (498 is the proxy entity).
constexpr int32_t kFirstClassType = 498;

constexpr HctKnownClass kDrawnClasses[] = {kHctClassHatch, kHctClassImage, kHctClassLwPolyline,
                                           kHctClassOle2Frame, kHctClassRText, kHctClassWipeout};

}  // namespace

bool hctIsKnownClassType(const HctDrawing* drawing, int32_t typeCode) {
  // Stops low codes early, so a table entry of 0 cannot match type code 0.
  if (drawing == nullptr || typeCode < kFirstClassType) return false;
  for (HctKnownClass known : kDrawnClasses)
    if (drawing->classNumbers.numbers[known] == typeCode) return true;
  return false;
}

void hctSetUserValue(HctDrawing* drawing, void* value) {
  // hctFreeEntityData later passes this pointer to the host's releaseImage.
  if (drawing != nullptr) drawing->userValue = value;
}
