// Reads arbitrary bytes as the DWG data of an underlay, a render object, a background, the sun
// or a light, or of an xrecord that the sun then reads as its sky record (pick 12) or an image
// as its round-trip record holding an inverted clip (pick 13). Byte 0 picks the class (low four
// bits), the version (bits 4-6: 21 to 29) and the filer kind (bit 7: file, else copy); the rest
// is a copy filer's bytes in which every reference is an 8-byte handle. Only an error may stop
// the read (never a crash, a hang or an unbounded allocation: counts are checked against what
// is left); what was read must survive writing and reading again.
//
// With SCENE_RECORD_SEEDS_OUT set to a folder, the program writes its seeds there (one record
// of every class at every version, the two xrecords as their owners write them) and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/module/fuzz/record_round_trip.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/render/background.h"
#include "kit/db/render/render_settings.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/render/underlay.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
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
  switch (pick % 14) {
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
    case 11: object = made<QvDbGroundPlaneBackground>(); break;
    default: object = made<QvDbXrecord>(); break;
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

constexpr int kSkyPick = 12, kInvertedClipPick = 13;

template <class T>
QvSmartPtr<T> added(QvDbDatabase& database) {
  const QvSmartPtr<T> object = T::newInstance();
  database.addObject(object.get());
  return object;
}

// An image clipped outside a triangle.
QvDbRasterImagePtr invertedImage(QvDbDatabase& database) {
  const QvDbRasterImagePtr image = added<QvDbRasterImage>(database);
  image->setOrientation(QvGePoint3d(), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  image->setImageSize(QvGeVector2d(10, 6));
  QvArray<QvGePoint2d> clip;
  for (const QvGePoint2d& point : {QvGePoint2d(1, 1), QvGePoint2d(8, 1), QvGePoint2d(8, 4), QvGePoint2d(1, 1)})
    clip.append(point);
  image->setClipBoundary(clip);
  image->setClipInverted(true);
  return image;
}

QvDbSunPtr skySun(QvDbDatabase& database) {
  const QvDbSunPtr sun = added<QvDbSun>(database);
  QvGiSkyParameters sky;
  sky.skyReal1 = 2.5;
  sky.skyColor2 = 0xC2102030;
  sky.skyShort = 7;
  sun->setSkyParameters(sky);
  return sun;
}

// The xrecord name of owner's extension dictionary.
QvDbXrecordPtr recordOf(QvDbObject& owner, const char16_t* name) {
  return QvDbXrecordPtr::cast(owner.xrecordInExtensionDictionary(QvString(name), false).get());
}

// The xrecord read handed to the owner that reads it: the sun reads its sky, the image takes
// its inverted clip back.
void readByOwner(int pick, const QvDbObject& read) {
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(const_cast<QvDbObject*>(&read));
  if (!xrecord || (pick != kSkyPick && pick != kInvertedClipPick)) return;
  QvDbDatabase& database = *read.database();
  QvResultCode status = 0;
  const QvResBufPtr chain = xrecord->dataAsResBufChain(&status);
  if (status != 0) return;
  try {
    if (pick == kSkyPick) {
      const QvDbSunPtr sun = added<QvDbSun>(database);
      const QvDbXrecordPtr sky = QvDbXrecordPtr::cast(sun->openOrCreateXrecord(QvString(kQvSkyRecordName), -1).get());
      sky->assignData(chain.get());
      QvGiSkyParameters parameters;
      sun->skyParameters(parameters);
    } else {
      // Clipped by the keyhole an R2000 save leaves, as a file read back holds it.
      const QvDbRasterImagePtr image = invertedImage(database);
      const QvArray<QvGePoint2d> keyhole = image->imageImpl()->invertedClipPolygon();
      image->setClipInverted(false);
      image->setClipBoundary(keyhole);
      qvAppendRoundTripItems(image.get(), chain);
      image->imageImpl()->restoreInvertedClip(image.get());
    }
  } catch (const QvError&) {
    // items of another kind than the reader expects: an error, as for any record
  }
}

// The two xrecords as their owners write them, at every version.
void writeOwnedRecordSeeds(const std::string& folder) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbSunPtr sun = skySun(*database);
  const QvDbRasterImagePtr image = invertedImage(*database);
  image->imageImpl()->saveInvertedClip(image.get(), 23);
  const struct {
    int pick;
    QvDbXrecordPtr record;
    const char* name;
  } owned[] = {{kSkyPick, recordOf(*sun, kQvSkyRecordName), "sky-record"},
               {kInvertedClipPick, recordOf(*image, kQvRoundTripXrecordName), "inverted-clip-record"}};
  for (const auto& record : owned) {
    fuzzRequire(!record.record.isNull());
    for (int v = 0; v < 5; ++v) {
      std::vector<std::uint8_t> bytes = fuzzWrittenDwg(*record.record, *database, kQvCopyFiler, kFuzzRecordVersions[v]);
      bytes.insert(bytes.begin(), std::uint8_t(record.pick | (v << 4)));
      std::ofstream(folder + "/" + record.name + "_v" + std::to_string(kFuzzRecordVersions[v]), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  if (const char* folder = std::getenv("SCENE_RECORD_SEEDS_OUT")) {
    fuzzWriteRecordSeeds(folder, 12, newObject, fillForSeed);
    writeOwnedRecordSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int pick = size > 0 ? data[0] & 15 : 0;
  fuzzRecordInput(data, size, newObject, [pick](const QvDbObject& read, int) { readByOwner(pick % 14, read); });
  return 0;
}
