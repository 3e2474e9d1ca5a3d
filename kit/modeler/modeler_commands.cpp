/*
 * Runs two dialogues with the user: one edits the tessellation settings that
 * qvBrepTessellationSettings() shares, the other turns the bodies of a file into entities of the
 * drawing. The first repeats changeOneSetting, which works on a copy and stores it once the answer
 * is in. The second has entitiesOfFile locate the file, read it and wrap its bodies, and opens the
 * current space for writing only when all of that has worked.
 */
#include "kit/modeler/modeler_commands.h"

#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/rx/file_buf.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/formatter.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"

namespace {

// The order has to match the keyword list in changeOneSetting, whose answer is the position of the
// word: View is 0, Finish is 6.
enum Setting { kView, kEdgeLength, kNormalTolerance, kNurbsParam, kPointsPerEdge, kUseFacetRes, kFinish };

QvString formatted(const char16_t* format, QvFormatArgs args) { return QvString(qvFormatWide(format, args).c_str()); }
template <class... Args>
QvString formatted(const char16_t* format, const Args&... args) {
  // Needs at least one argument, as an array cannot be empty. The call below picks the plain
  // overload, which beats this template for a QvFormatArgs, so it does not recurse.
  const QvFormatArg list[] = {QvFormatArg(args)...};
  return formatted(format, QvFormatArgs(list));
}

constexpr std::int32_t kAllowAnything = std::int32_t(0x80000000u);

void showSettings(QvEdUserIO& io, const QvModelerTessellationSettings& settings) {
  io.putText(formatted(u"Maximum facet edge length : %f\n", settings.maxEdgeLength));
  io.putText(formatted(u"Normal tolerance : %f\n", settings.normalTolerance));
  io.putText(formatted(u"Nurb surface param : %d\n", int(settings.nurbsParam)));
  io.putText(formatted(u"Points per edge : %d\n", settings.pointsPerEdge));
  io.putText(formatted(u"FACETRES enabled : %ls\n", settings.useFacetRes ? u"YES" : u"NO"));
}

// One pass: the setting asked for, changed and stored; which it was.
int changeOneSetting(QvEdUserIO& io) {
  const int setting = io.keyword(u"Enter parameter to change [View/EdgeLength/NormalTolerance/NurbsParam/PointsPerEdge/UseFacetRes/Finish]:",
                                 u"View EdgeLength NormalTolerance NurbsParam PointsPerEdge UseFacetRes Finish", -1, 0);
  // A copy is edited, so that when a request below throws, on an empty answer or a cancel, the
  // store at the end is not reached and the shared settings stay as they were.
  QvModelerTessellationSettings working = qvBrepTessellationSettings();
  switch (setting) {
    case kView: showSettings(io, working); return setting;
    case kEdgeLength:
      working.maxEdgeLength = io.real(formatted(u"Enter maximum facet edge length <%f>", working.maxEdgeLength), kAllowAnything, 0);
      break;
    case kNormalTolerance:
      working.normalTolerance = io.real(formatted(u"Enter normal tolerance <%f>", working.normalTolerance), kAllowAnything, 0);
      break;
    case kNurbsParam:
      working.nurbsParam = std::int16_t(io.integer(formatted(u"Enter NURB surface param <%d>", int(working.nurbsParam)), kAllowAnything, 0));
      break;
    case kPointsPerEdge:
      working.pointsPerEdge = io.integer(formatted(u"Enter points per edge <%d>", working.pointsPerEdge), kAllowAnything, 0);
      break;
    case kUseFacetRes:
      working.useFacetRes =
          io.keyword(formatted(u"Enable FACETRES <%ls>", working.useFacetRes ? u"YES" : u"NO"), u"NO YES", -1, kAllowAnything) == 1;
      // Switching FACETRES on also resets the normal tolerance, say from 5 to 15; switching it off
      // later leaves the 15 in place.
      if (working.useFacetRes) working.normalTolerance = 15.0;
      break;
    // Finish, like a number that names no setting, comes back without a store; only Finish ends
    // the caller's loop.
    default: return setting;
  }
  qvBrepTessellationSettings() = working;
  return setting;
}

// One entity per body of the file, each holding its body; false when the file is not found,
// does not open or does not read, or holds a body of no known kind.
bool entitiesOfFile(QvDbDatabase& database, const QvString& name, std::vector<QvDbEntityPtr>& entities) {
  QvDbHostAppServices* services = database.appServices();
  QvRxSystemServices* files = qvSystemServices();
  const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator();
  if (services == nullptr || files == nullptr || !creator || name.isEmpty()) return false;
  const QvString path = services->locateFile(name, database.filename(), kQvFindBesideDrawing);
  if (path.isEmpty()) return false;
  std::vector<QvModelerGeometryPtr> bodies;
  // Reading can fail by a null stream, a result code or a QvError; all three become false, which
  // the command reports with one text.
  try {
    QvStreamBufPtr stream = files->openFileStream(path, kQvAccessRead, kQvShareDenyNone, kQvOpenExisting);
    if (!stream || creator->createFromStream(bodies, stream.get(), true) != eQvOk) return false;
  } catch (const QvError&) {
    return false;
  }
  for (const QvModelerGeometryPtr& body : bodies) {
    QvDbEntityPtr entity;
    switch (body->bodyKind()) {
      case 1: {
        QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
        solid->setBody(body.get());
        entity = QvDbEntityPtr(solid.get());
        break;
      }
      case 2: {
        QvSmartPtr<QvDbBody> shape = QvDbBody::newInstance();
        shape->setBody(body.get());
        entity = QvDbEntityPtr(shape.get());
        break;
      }
      case 3: {
        QvDbRegionPtr region = QvDbRegion::newInstance();
        region->setBody(body.get());
        entity = QvDbEntityPtr(region.get());
        break;
      }
      // Entities of earlier bodies may already be in the list here. The caller drops the list on
      // false, so one body of unknown kind keeps the whole file out of the drawing.
      default: return false;
    }
    entities.push_back(entity);
  }
  return true;
}

}  // namespace

void qvRunModelerProperties(QvEdCommandContext* context) {
  QvEdUserIO* io = context != nullptr ? context->userIO() : nullptr;
  if (io == nullptr) return;
  // -1 is no setting, so the first pass runs whatever the user picks later.
  for (int setting = -1; setting != kFinish;) {
    try {
      setting = changeOneSetting(*io);
    } catch (const QvEdEmptyInput&) {
      setting = -1;
    }
  }
}

void qvRunAcisIn(QvEdCommandContext* context) {
  if (context == nullptr) return;
  const QvDbDatabasePtr database = QvSmartPtr<QvDbDatabase>::cast(context->drawingDatabase());
  // Comes before the dialogue is looked at, so a context without a drawing throws even when it has
  // no dialogue either.
  if (!database) throw QvError(eQvNotThatKindOfClass);
  QvEdUserIO* io = context->userIO();
  if (io == nullptr) return;
  const QvString name = io->filePath(u"Enter file name: ", QvString(), QvString(), 0);
  std::vector<QvDbEntityPtr> entities;
  if (!entitiesOfFile(*database, name, entities)) {
    io->putText(u"Acis in error.\n");
    return;
  }
  QvDbBlockTableRecordPtr space(database->currentSpaceId().safeOpenObject(kQvDbForWrite));
  for (const QvDbEntityPtr& entity : entities) space->appendEntity(entity.get());
}
