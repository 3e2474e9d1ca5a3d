/*
 * Supplies the bodies the renderer tests run on, and the polylines an outside tool draws for the
 * same bodies. Models come from drawings opened in a host session or from SAT files, each paired
 * with a handle. For the comparison, a model is saved as SAT text to a scratch file, the tool is
 * run on that file, and its printed lines are parsed into one entry per handle. The remaining
 * functions return SAT text, which the caller must still read into a model.
 */
#include "kit/modeler/render/tests/corpus_bodies.h"

#include <fstream>
#include <sstream>

#include "kit/db/core/database/database.h"
#include "kit/host/kit_entry_points.h"
#include "kit/modeler/acis/acis_version_word.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/memory_stream.h"
#include "kit/tools/acis_report.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

std::vector<CorpusBody> corpusBodiesOfDrawing(const std::string& path) {
  std::vector<CorpusBody> bodies;
  QvKitHostSession session;
  session.start();
  {
    // The inner block ends the database pointer's life before the session stops; the models are
    // moved out first, so the returned bodies own them.
    QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(path.c_str()));
    for (QvAcisDrawingModel& model : qvAcisModelsOfDatabase(*database))
      bodies.push_back({model.handle, std::move(model.model)});
    database.release();
  }
  session.stop();
  return bodies;
}
std::vector<CorpusBody> corpusBodiesOfSatFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<CorpusBody> bodies;
  auto model = std::make_unique<ACIS::File>();
  if (model->readModelText(text)) bodies.push_back({"FILE", std::move(model)});
  return bodies;
}

std::map<std::string, OracleBody> oracleDrawing(const std::string& path) {
  std::map<std::string, OracleBody> out;
  std::istringstream lines(kittoolRun("hctsat", "--draw '" + path + "'", false).out);
  OracleBody* body = nullptr;
  OraclePolyline points;
  int kind = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    // A line not indented by two spaces starts a body, and the indented lines after it belong to
    // that body. The pointer stays good as more bodies are added, since a map does not move its
    // entries.
    if (line.rfind("  ", 0) != 0) {
      std::string handle;
      words >> handle;
      body = &out[first == "FILE" ? "FILE" : handle];
    } else if (body == nullptr) {
      continue;
    } else if (first == "begin") {
      words >> kind;
      points.clear();
    } else if (first == "end") {
      if (kind == 1) {
        // Kind 1 holds separate segments: points 0 to 3 give the polylines (0, 1) and (2, 3), and
        // an odd last point is dropped. Other kinds keep their points as one polyline.
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) body->polylines.push_back({points[i], points[i + 1]});
      } else {
        body->polylines.push_back(points);
      }
    } else if (first == "warning") {
      body->warned = true;
    } else {
      double x = std::stod(first), y = 0, z = 0;
      words >> y >> z;
      points.emplace_back(x, y, z);
    }
  }
  return out;
}

OracleBody oracleOfModel(ACIS::File& model, const std::string& name) {
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  try {
    model.writeToStream(*out, kQvAcisSat | 400, true);
  } catch (const QvError&) {
    // A model that cannot be saved gives the same empty body as one for which the tool printed
    // nothing.
    return {};
  }
  std::string text(std::size_t(out->length()), '\0');
  out->rewind();
  if (!text.empty()) out->getBytes(text.data(), std::uint32_t(text.size()));
  const std::string path = testScratchPath(name + ".sat");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the tool
  // opens the file.
  std::ofstream(path, std::ios::binary) << text;
  std::map<std::string, OracleBody> drawn = oracleDrawing(path);
  return drawn["FILE"];
}

std::string boxWithLoopRunningBack() {
  std::ifstream file(std::string(testSourceDir()) + "/toolkit/solids/tests/data/box_400.sat", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string sound = "coedge $-1 $12 $13 $15 $30 reversed $4 $-1 #";
  const std::size_t at = text.find(sound);
  // An empty result tells the caller that the data file no longer holds this exact record.
  if (at == std::string::npos) return std::string();
  text.replace(at, sound.size(), "coedge $-1 $13 $13 $15 $30 reversed $4 $-1 #");
  return text;
}

// The number before each name is its length in characters, such as 7 for the first, so changing a
// name means changing its count.
static const char* const kCurveSatHead = "400 0 1 0 \n7 mireval 8 ACIS 4.0 24 Mon Dec 14 08:00:00 2026 \n1 9.9999999999999995e-007 1e-010 \n";

// Records refer to each other by position, counted from 0 at the body, so a record inserted in the
// middle would shift the references after it. The optional pcurve comes last, as record 15, and
// only the sphere's coedge points to it; with an empty argument that reference is $-1 and the
// record is left out.
std::string hemisphereWithParamCurve(const std::string& pcurve) {
  return std::string(kCurveSatHead) +
         "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
         "face $-1 $4 $5 $2 $-1 $7 forward single #\nface $-1 $-1 $6 $2 $-1 $8 forward single #\n"
         "loop $-1 $-1 $9 $3 #\nloop $-1 $-1 $10 $4 #\n"
         "sphere-surface $-1 0 0 0 5 1 0 0 0 0 1 forward_v I I I I #\n"
         "plane-surface $-1 0 0 0 0 0 -1 1 0 0 forward_v I I I I #\n"
         "coedge $-1 $9 $9 $10 $11 forward $5 " + (pcurve.empty() ? "$-1" : "$15") + " #\n"
         "coedge $-1 $10 $10 $9 $11 reversed $6 $-1 #\n"
         "edge $-1 $12 $12 $9 $14 forward #\nvertex $-1 $11 $13 #\npoint $-1 5 0 0 #\n"
         "ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #\n" +
         (pcurve.empty() ? "" : "pcurve $-1 0 forward { exppc " + pcurve + " 0 null_surface } 0 0 #\n") +
         "End-of-ACIS-data \n";
}
