// Reads arbitrary bytes as the DXF record of a hatch or an MPolygon: byte 0 picks the entity
// (bit 0: hatch, MPolygon), the version (bits 1-3: 23, 24, 25, 27, 29, 23, 25, 29) and the
// filer kind (bit 4: file or copy); the rest is the record's groups after its name
// (dxf_group_input.h). Only an error may stop the read (never a crash, a hang or an unbounded
// allocation); an entity read must write itself again, and what it wrote must read back, each
// failing only with an error.
//
// With HATCH_DXF_SEEDS_OUT set to a folder, the program writes its seeds there (a pattern hatch
// with every kind of edge, a gradient hatch and an MPolygon, in each version that changes the
// record) and ends.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/db/hatch/tests/hatch_describe.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/symtab/fuzz/dxf_group_input.h"
#include "kit/rx/error.h"

namespace {

constexpr int kVersions[] = {kQvDwgVersionR2000, kQvDwgVersionR2004Early, kQvDwgVersionR2004, kQvDwgVersionR2007,
                             kQvDwgVersionR2010, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2010};

QvDbObjectPtr newEntity(QvDbDatabase& database, int pick) {
  QvDbObjectPtr entity = (pick & 1) != 0 ? QvDbObjectPtr(QvDbMPolygon::newInstance().get())
                                         : QvDbObjectPtr(QvDbHatch::newInstance().get());
  database.addObject(entity.get());
  return entity;
}

// Reads filer into a fresh entity of pick; null when the read ends in an error.
QvDbObjectPtr readEntity(QvDbDatabase& database, int pick, QvDbDxfFiler& filer) {
  QvDbObjectPtr entity = newEntity(database, pick);
  try {
    if (entity->readDxf(&filer) != eQvOk) return QvDbObjectPtr();
  } catch (const QvError&) {
    return QvDbObjectPtr();
  }
  return entity;
}

// ---- seeds

// A solid gradient of two colours over one polyline loop.
void fillGradient(QvDbHatchImpl& fill) {
  fill.solidFill = true;
  fill.patternKind = QvDbHatchImpl::kPredefined;
  fill.patternName = u"SOLID";
  fill.gradientFill = true;
  fill.gradientName = u"INVSPHERICAL";
  fill.gradientShift = 0.5;
  for (const int index : {5, 2}) {
    QvCmColor color;
    color.setColorIndex(std::uint16_t(index));
    fill.gradientColors.append(color);
    fill.gradientValues.append(index / 10.0);
  }
}

QvDbObjectPtr seedEntity(QvDbDatabase& database, int kind) {
  if (kind == 0) {
    QvSmartPtr<QvDbHatch> hatch = filedPatternHatch();
    database.addObject(hatch.get());
    return QvDbObjectPtr(hatch.get());
  }
  if (kind == 1) {
    QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
    database.addObject(hatch.get());
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, bulgedSquare());
    fillGradient(*hatch->hatchImpl());
    return QvDbObjectPtr(hatch.get());
  }
  QvSmartPtr<QvDbMPolygon> mpolygon = QvDbMPolygon::newInstance();
  database.addObject(mpolygon.get());
  mpolygon->appendLoop(bulgedSquare());
  fillGradient(mpolygon->mpolygonImpl()->fill());
  return QvDbObjectPtr(mpolygon.get());
}

void writeSeeds(const std::string& folder) {
  static const char* const kNames[] = {"pattern", "gradient", "mpolygon"};
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  for (int kind = 0; kind < 3; ++kind) {
    for (const int v : {0, 2, 4}) {
      MarkerDxfFiler filer;
      filer.version = kVersions[v];
      QvDbObjectPtr entity = seedEntity(*database, kind);
      const QvDbObjectId id = entity->objectId();
      entity->closeObject();  // written as a file writes it: closed, then opened for read
      entity = id.openObject(kQvDbForRead);
      fuzzRequire(entity->writeDxf(&filer) == eQvOk);
      std::ofstream file(folder + "/" + kNames[kind] + "_" + std::to_string(kVersions[v]), std::ios::binary);
      file.put(char((kind == 2 ? 1 : 0) | v << 1));
      std::vector<std::uint8_t> bytes;
      for (std::size_t i = 1; i < filer.items.size(); ++i) fuzzDxfPutGroup(bytes, filer.items[i]);
      file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  fuzzWriteSeedsWhenAsked("HATCH_DXF_SEEDS_OUT", writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const int pick = data[0] & 1;
  const int version = kVersions[(data[0] >> 1) & 7];
  FuzzDxfFiler filer;
  filer.fuzzed = database.get();
  filer.version = version;
  filer.kind = (data[0] & 0x10) != 0 ? kQvCopyFiler : kQvFileFiler;
  fuzzDxfGroups(FuzzDxfInput(data + 1, size - 1), filer.items);
  QvDbObjectPtr entity = readEntity(*database, pick, filer);
  if (!entity) return 0;

  MarkerDxfFiler written;
  written.version = version;
  written.kind = kQvCopyFiler;
  try {
    if (entity->writeDxf(&written) != eQvOk) return 0;
  } catch (const QvError&) {
    return 0;
  }
  written.nextGroupCode();  // the record name, read by whoever picks the entity's class
  readEntity(*database, pick, written);
  return 0;
}
