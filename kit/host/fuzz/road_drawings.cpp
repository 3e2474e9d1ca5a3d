/*
 * Builds small drawings in memory and returns them as the bytes of an R2000 DWG. A new database
 * goes through build, which adds what the chosen shape asks for, and is then written to a memory
 * stream and copied out. Sound nesting is made with putEntry, while the links that close a loop go
 * in through the dictionary's implementation object. The seed list at the end pairs the shapes
 * with depths and file names, so a new shape needs a case in build and an entry there.
 */
#include "kit/host/fuzz/road_drawings.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/entities/spline.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/memory_stream.h"

namespace {

QvDbDictionaryPtr openDictionary(QvDbObjectId id) { return QvDbDictionaryPtr(id.openObject(kQvDbForWrite)); }

// A new dictionary entered in owner under name.
QvDbObjectId addDictionary(QvDbObjectId owner, const char16_t* name) {
  return openDictionary(owner)->putEntry(name, QvDbDictionary::newInstance().get());
}

// Enters id in dictionary as a reader would: id keeps its owner.
void appendAsRead(QvDbObjectId dictionary, const char16_t* name, QvDbObjectId id) {
  // Going through dictionaryImpl is what lets an id already entered elsewhere, or the dictionary's
  // own id, be listed here; the loops in build rest on it.
  openDictionary(dictionary)->dictionaryImpl()->appendEntry(name, id);
}

// A cubic and a rational quadratic of control data and a spline of fit data, in model space.
void addSplines(QvDbDatabase& database) {
  QvDbBlockTableRecordPtr model(database.modelSpaceId().openObject(kQvDbForWrite));
  QvGePoint3dArray points;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 2, 0), QvGePoint3d(2, -1, 0), QvGePoint3d(3, 0, 1)})
    points.append(p);
  QvGeDoubleArray knots, weights;
  // A clamped cubic over four points needs 4 + 3 + 1 = 8 knots, so both ends repeat four times.
  for (double knot : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(knot);
  QvDbSplinePtr cubic = QvDbSpline::newInstance();
  cubic->assignNurbs(3, false, false, false, points, QvGeKnotVector(knots), weights, 1e-10);
  model->appendEntity(cubic.get());
  // The weights are filled in after the cubic is made, which got an empty array as a spline
  // without weights; the rational one needs one weight for each of the four points.
  for (double weight : {1.0, 0.5, 0.5, 1.0}) weights.append(weight);
  QvDbSplinePtr rational = QvDbSpline::newInstance();
  rational->assignNurbs(3, true, false, false, points, QvGeKnotVector(knots), weights, 1e-10);
  model->appendEntity(rational.get());
  QvDbSplinePtr fit = QvDbSpline::newInstance();
  fit->assignFitData(points, 3, 1e-10, QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  model->appendEntity(fit.get());
}

void build(QvDbDatabase& database, QvRoadShape shape, int depth) {
  const QvDbObjectId named = database.namedObjectsDictionaryId();
  switch (shape) {
    case QvRoadShape::kBaseTables:
      break;
    case QvRoadShape::kDeepDictionary: {
      QvDbObjectId level = addDictionary(named, u"MIREVAL_DEEP");
      // The count starts at 1 because the first level is already made: depth 64 gives that one and
      // 63 called LEVEL. A depth of 0 or 1 gives the first alone.
      for (int n = 1; n < depth; ++n) level = addDictionary(level, u"LEVEL");
      break;
    }
    case QvRoadShape::kSelfHoldingDictionary: {
      const QvDbObjectId self = addDictionary(named, u"MIREVAL_SELF");
      appendAsRead(self, u"SELF", self);
      break;
    }
    case QvRoadShape::kDictionaryPair: {
      const QvDbObjectId first = addDictionary(named, u"MIREVAL_FIRST");
      const QvDbObjectId second = addDictionary(first, u"SECOND");
      appendAsRead(second, u"FIRST", first);
      break;
    }
    case QvRoadShape::kExtensionDictionaryLoop: {
      const QvDbObjectId layerZero =
          QvDbSymbolTablePtr(database.layerTableId().openObject(kQvDbForRead))->lookupRecordId(u"0");
      QvDbObjectPtr layer(layerZero.openObject(kQvDbForWrite));
      layer->createExtensionDictionary();
      const QvDbObjectId extension = layer->extensionDictionary();
      // The write access to the layer ends before its extension dictionary is opened in its own
      // right.
      layer.release();
      appendAsRead(extension, u"ITSELF", extension);
      appendAsRead(extension, u"TABLE", database.layerTableId());
      break;
    }
    case QvRoadShape::kSplines:
      addSplines(database);
      break;
  }
}

}  // namespace

std::vector<std::uint8_t> qvRoadDrawingBytes(QvDbHostAppServices* services, QvRoadShape shape, int depth) {
  QvDbDatabasePtr database = qvCreateDatabase(services, true, 0);
  build(*database, shape, depth);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database->writeFile(stream.get(), 0, QvDbFileVersion(kQvDwgVersionR2000), false);
  std::vector<std::uint8_t> bytes(stream->length());
  // Writing left the stream at its end, so it goes back to the start before the bytes are read.
  stream->seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

std::vector<QvRoadSeed> qvRoadSeeds() {
  return {{QvRoadShape::kBaseTables, 0, "base-tables.dwg"},
          {QvRoadShape::kDeepDictionary, 64, "deep-dictionary.dwg"},
          {QvRoadShape::kSelfHoldingDictionary, 0, "self-holding-dictionary.dwg"},
          {QvRoadShape::kDictionaryPair, 0, "dictionary-pair.dwg"},
          {QvRoadShape::kExtensionDictionaryLoop, 0, "extension-dictionary-loop.dwg"},
          {QvRoadShape::kSplines, 0, "splines.dwg"}};
}
