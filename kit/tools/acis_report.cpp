#include "kit/tools/acis_report.h"

#include <cinttypes>
#include <functional>
#include <cstdio>
#include <map>
#include <set>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/ge/brep_traversers.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_record_tokens.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/subentity_path.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

namespace {

std::string recordCounts(const ACIS::TokenModel& model) {
  std::map<std::string, int> counts;
  for (const ACIS::TokenRecord& record : model.records) ++counts[record.name];
  std::string text;
  for (const auto& [name, count] : counts) text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
  return text;
}

// The tokens of the data from its start.
ACIS::TokenModel tokensOf(QvStreamBuf& data) {
  data.rewind();
  return ACIS::readTokenModel(data);
}

// The kept bytes of a body (null when it keeps none).
QvMemoryStream* keptBytes(QvModelerGeometry* body) {
  auto* keeper = dynamic_cast<QvDummyModelerGeometry*>(body);
  return keeper != nullptr && keeper->heldFormVersion() > 0 ? keeper->keptData() : nullptr;
}

// The body of a solid, region or body entity and the entity's DXF name.
QvModelerGeometry* bodyOf(QvDbObject* entity, const char*& name) {
  if (auto* solid = dynamic_cast<QvDb3dSolid*>(entity)) return name = "3DSOLID", solid->body();
  if (auto* region = dynamic_cast<QvDbRegion*>(entity)) return name = "REGION", region->body();
  if (auto* body = dynamic_cast<QvDbBody*>(entity)) return name = "BODY", body->body();
  return nullptr;
}

// "same" when the model written as word holds the records read, else where it differs.
std::string comparedWith(const ACIS::TokenModel& read, ACIS::File& model, std::uint32_t word) {
  QvMemoryStreamPtr written = QvMemoryStream::newStream();
  if (!model.exportSat(*written, word, true)) return "not written";
  const std::int64_t difference = ACIS::firstDifference(read, tokensOf(*written));
  return difference < 0 ? "same" : "differs at record " + std::to_string(difference);
}

// SAB data written as SAT text of its version and read back: "same" when that model writes
// the SAB records read. (SAB keeps logicals as true and false, SAT as the keywords of each
// field, so the text is compared through the model that reads it.)
std::string comparedThroughText(const ACIS::TokenModel& read, ACIS::File& model, std::uint32_t word) {
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  if (!model.exportSat(*text, kQvAcisSat | qvAcisVersionOf(word), true)) return "not written";
  text->rewind();
  ACIS::File fromText;
  if (!fromText.readFromStream(text.get(), nullptr, true, false)) return "not read back";
  return comparedWith(read, fromText, word);
}

// Every element the walk t stands on in turn, from where it was attached.
template <class Traverser, class Visit>
void eachOf(Traverser& walk, const Visit& visit) {
  for (; !walk.isFinished(); walk.advance()) visit(walk);
}

// The elements met walking the model down from its complexes (lumps): their shells, the
// shells' faces, the faces' loops; the model's edges, the coedges around each edge and the
// vertices at the edges' ends.
std::string walkedCounts(ACIS::File& model) {
  QvBrBrep file, brep;
  file.set(&model, nullptr);
  QvDbSubentityPath whole;  // the whole body of an object not named
  whole.objectIds.append(QvDbObjectId());
  qvSetSubentityPath(brep, file, whole);
  std::map<std::string, int> met;
  QvBrBrepComplexTraverser complexes;
  if (complexes.setBrep(brep) == kQvBrOk) eachOf(complexes, [&](QvBrBrepComplexTraverser& complex) {
      ++met["lump"];
      QvBrComplexShellTraverser shells;
      if (shells.setComplex(complex.complex()) != kQvBrOk) return;
      eachOf(shells, [&](QvBrComplexShellTraverser& shell) {
        ++met["shell"];
        QvBrShellFaceTraverser faces;
        if (faces.setShell(shell.shell()) != kQvBrOk) return;
        eachOf(faces, [&](QvBrShellFaceTraverser& face) {
          ++met["face"];
          QvBrFaceLoopTraverser loops;
          if (loops.attachToFace(face.face()) == kQvBrOk)
            eachOf(loops, [&](QvBrFaceLoopTraverser&) { ++met["loop"]; });
        });
      });
    });
  std::set<QvIBrEntity*> vertices;
  QvBrBrepEdgeTraverser edges;
  if (edges.attachToBrep(brep) == kQvBrOk) eachOf(edges, [&](QvBrBrepEdgeTraverser& edge) {
      ++met["edge"];
      QvBrVertex end;
      if (edge.currentEdge().startVertex(end)) vertices.insert(end.implementation());
      if (edge.currentEdge().endVertex(end)) vertices.insert(end.implementation());
      QvBrEdgeLoopTraverser coedges;
      if (coedges.attachToEdge(edge.currentEdge()) == kQvBrOk)
        eachOf(coedges, [&](QvBrEdgeLoopTraverser&) { ++met["coedge"]; });
    });
  met["vertex"] = int(vertices.size());
  std::string text;
  for (const char* name : {"lump", "shell", "face", "loop", "coedge", "edge", "vertex"})
    text += (text.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(met[name]);
  return "; walked (" + text + ")";
}

}  // namespace

std::string qvAcisDataReport(QvStreamBuf& data, bool walk) {
  try {
    const ACIS::TokenModel read = tokensOf(data);
    std::string line = std::string(read.binary ? "SAB " : "SAT ") + std::to_string(read.version) + ": " +
                       std::to_string(read.records.size()) + " records (" + recordCounts(read) + "): ";
    data.rewind();
    ACIS::File model;
    std::uint32_t word = 0;
    if (!model.readFromStream(&data, &word, true, false)) return line + "unreadable by the model";
    line += comparedWith(read, model, word);
    // SAB data also written as SAT text of its version.
    if (read.binary) line += "; as SAT " + comparedThroughText(read, model, word);
    return walk ? line + walkedCounts(model) : line;
  } catch (const ACIS::ABException& error) {
    return std::string("unreadable (") + error.what() + ")";
  } catch (const QvError&) {
    return "unreadable (the data ends early)";
  }
}

void qvEachAcisBody(const QvDbDatabase& database,
                    const std::function<void(const char* kind, const std::string& handle, QvStreamBuf& data)>& visit) {
  QvDbObjectPtr object = database.blockTableId().safeOpenObject(kQvDbForRead);
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(object.get());
  if (!table) throw QvError(eQvNotThatKindOfClass);
  for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
    QvDbObjectPtr opened;
    if (records->getRecordId().openObjectWithResult(opened, kQvDbForRead) != eQvOk) continue;
    auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
    if (!block) continue;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step(true, true)) {
      QvDbObjectPtr entity;
      if (it->objectId().openObjectWithResult(entity, kQvDbForRead) != eQvOk) continue;
      const char* name = "";
      QvMemoryStream* data = keptBytes(bodyOf(entity.get(), name));
      if (data == nullptr) continue;
      char handle[32];
      std::snprintf(handle, sizeof handle, "%" PRIX64, std::uint64_t(entity->objectId().handle()));
      visit(name, handle, *data);
    }
  }
}

void qvReportAcisBodies(const QvDbDatabase& database, std::ostream& out, bool walk) {
  qvEachAcisBody(database, [&](const char* kind, const std::string& handle, QvStreamBuf& data) {
    out << kind << " " << handle << ": " << qvAcisDataReport(data, walk) << "\n";
  });
}

std::vector<QvAcisDrawingModel> qvAcisModelsOfDatabase(const QvDbDatabase& database) {
  std::vector<QvAcisDrawingModel> models;
  qvEachAcisBody(database, [&](const char* kind, const std::string& handle, QvStreamBuf& data) {
    data.rewind();
    auto model = std::make_unique<ACIS::File>();
    try {
      if (!model->readFromStream(&data, nullptr, true, false)) return;
    } catch (const ACIS::ABException&) {
      return;
    } catch (const QvError&) {
      return;
    }
    models.push_back({kind, handle, std::move(model)});
  });
  return models;
}
