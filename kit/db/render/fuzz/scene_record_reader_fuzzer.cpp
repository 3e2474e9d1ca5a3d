// Reads arbitrary bytes as the DWG data of an underlay, a render object, a background, the sun
// or a light. Byte 0 picks the class (low four bits), the version (bits 4-6: 21 to 29) and the
// filer kind (bit 7: file, else copy); the rest is a copy filer's bytes in which every
// reference is an 8-byte handle. Only an error may stop the read (never a crash, a hang or an
// unbounded allocation: counts are checked against what is left); what was read must survive
// writing and reading again.
//
// With SCENE_RECORD_SEEDS_OUT set to a folder, the program writes its seeds there (one record
// of every class at every version) and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/module/fuzz/record_round_trip.h"
#include "kit/db/render/background.h"
#include "kit/db/render/render_settings.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/render/underlay.h"
#include "kit/rx/error.h"
#include "kit/rx/stream_buf.h"

namespace {

template <class T>
QvDbObjectPtr made() {
  const QvSmartPtr<T> object = T::newInstance();
  return QvDbObjectPtr(object.get());
}

// A new object of the class picked, in database.
QvDbObjectPtr newObject(int pick, QvDbDatabase& database) {
  QvDbObjectPtr object;
  switch (pick % 12) {
    case 0: object = made<QvDbPdfReference>(); break;
    case 1: object = made<QvDbDwfDefinition>(); break;
    case 2: object = made<QvDbRenderSettings>(); break;
    case 3: object = made<QvDbMentalRayRenderSettings>(); break;
    case 4: object = made<QvDbRenderEnvironment>(); break;
    case 5: object = made<QvDbRenderGlobal>(); break;
    case 6: object = made<QvDbSun>(); break;
    case 7: object = made<QvDbLight>(); break;
    case 8: object = made<QvDbGradientBackground>(); break;
    case 9: object = made<QvDbImageBackground>(); break;
    case 10: object = made<QvDbSkyBackground>(); break;
    default: object = made<QvDbGroundPlaneBackground>(); break;
  }
  database.addObject(object.get());
  return object;
}

// Values away from the defaults where a record has a list.
void fillForSeed(QvDbObject& object) {
  if (auto reference = QvSmartPtr<QvDbUnderlayReference>::cast(&object); !reference.isNull()) {
    QvArray<QvGePoint2d> points;
    for (const QvGePoint2d& point : {QvGePoint2d(0, 0), QvGePoint2d(4, 0), QvGePoint2d(4, 3)}) points.append(point);
    reference->setClipBoundary(points);
  }
  if (auto definition = QvSmartPtr<QvDbUnderlayDefinition>::cast(&object); !definition.isNull()) {
    definition->setSourceFileName(u"..\\sheet.dwf");
    definition->setItemName(u"Sheet 1");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  if (const char* folder = std::getenv("SCENE_RECORD_SEEDS_OUT")) {
    fuzzWriteRecordSeeds(folder, 12, newObject, fillForSeed);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzRecordInput(data, size, newObject, [](const QvDbObject&, int) {});
  return 0;
}
