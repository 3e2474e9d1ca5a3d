/*
 * Checks a hatch during a drawing audit and repairs it when the audit is asked to fix. The entity
 * checks of the base run first, then the associative sources, the pattern lines, the duplicate
 * vertices of polyline loops and last the presence of loops. A problem found here is counted and
 * printed in both modes, but the hatch is changed, and the problem counted as fixed, only when
 * shouldFixErrors holds. The source helpers work directly on the loops and the associative flag
 * handed to them.
 */
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/hatch/hatch.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/hatch/hatch_messages.h"

namespace {

QvDbHostAppServices* servicesOf(QvDbObject* object) {
  QvDbDatabase* database = object->database();
  return database != nullptr ? database->appServices() : nullptr;
}

void report(QvDbObject* object, QvAuditInfo* info, QvResultCode value, QvResultCode validation, QvResultCode fix) {
  QvDbHostAppServices* services = servicesOf(object);
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, value), qvAuditMessage(services, validation),
                         qvAuditMessage(services, fix));
  if (info->shouldFixErrors()) info->countErrorsFixed(1);
}

// Whether some vertex equals the one after it (the last and the first are not a pair here).
bool hasDuplicateVertices(const QvGePolyline2d& polyline) {
  // Starting at 1 keeps i - 1 in range; a polyline with no vertex or just one has no pair to
  // compare.
  const QvArray<QvGePoint2d>& vertices = polyline.vertices();
  for (std::uint32_t i = 1; i < vertices.length(); ++i)
    if (vertices[i - 1].isWithinTolerance(vertices[i])) return true;
  return false;
}

// Removes the earlier vertex of every equal pair, with its bulge.
void removeDuplicateVertices(QvGePolyline2d& polyline) {
  QvArray<QvGePoint2d>& vertices = polyline.vertices();
  QvArray<double>& bulges = polyline.bulges();
  // After a removal i stays put, so the surviving vertex is compared with its new follower and a
  // run of equal vertices shrinks to one. Vertices A, A, B with bulges 0.5, 0.2, 0 become A, B
  // with 0.2, 0: the zero-length segment goes and the segment from A to B keeps its bulge.
  for (std::uint32_t i = 1; i < vertices.length();) {
    if (!vertices[i - 1].isWithinTolerance(vertices[i])) {
      ++i;
      continue;
    }
    vertices.removeAt(i - 1);
    if (i - 1 < bulges.length()) bulges.removeAt(i - 1);
  }
}

// The value text of a source that does not hold up, or an empty text for a sound one. A
// source of a class not built cannot be judged and counts as sound.
QvString unsoundSource(QvDbObject* hatch, QvDbObjectId id) {
  QvDbHostAppServices* services = servicesOf(hatch);
  QvDbObjectPtr source;
  if (id.isNull() || id.openObjectWithResult(source, kQvDbForRead) != eQvOk || !source) {
    if (!id.isNull() && id.stub()->classNotBuilt() != nullptr) return QvString();
    return qvAuditMessage(services, eQvAssociativeObjectText, qvAuditIdText(id));
  }
  // Only the exact class is refused; an object of a class derived from it goes on to the reactor
  // check.
  if (source->runtimeClass() == QvDbHatch::staticClass())
    return qvAuditMessage(services, eQvAssociativeObjectIsHatchText, qvAuditObjectText(source.get()));
  if (!source->hasPersistentReactor(hatch->objectId()))
    return qvAuditMessage(services, eQvAssociativeObjectNoReactorText, qvAuditObjectText(source.get()));
  return QvString();
}

void auditSources(QvDbObject* object, QvAuditInfo* info, QvArray<QvDbHatchImpl::Loop>& loops, bool& associative) {
  QvDbHostAppServices* services = servicesOf(object);
  const bool fix = info->shouldFixErrors();
  bool anyLeft = false;
  for (std::uint32_t i = 0; i < loops.length(); ++i) {
    const QvArray<QvDbObjectId> sources = loops[i].sourceIds;
    QvArray<QvDbObjectId> kept;
    for (const QvDbObjectId id : sources) {
      const QvString value = unsoundSource(object, id);
      if (value.isEmpty()) {
        kept.append(id);
        continue;
      }
      info->countErrorsFound(1);
      info->printObjectError(object, value, qvAuditMessage(services, eQvInvalidText),
                             qvAuditMessage(services, eQvAssociativityRemovedText));
      if (fix) info->countErrorsFixed(1);
    }
    if (fix && kept.length() != sources.length()) loops.at(i).sourceIds = kept;
    // Without fixing, the lists keep their unsound ids, which then count as left. The error for
    // missing sources is therefore reported in that mode only when the lists were empty from the
    // start.
    anyLeft |= !loops[i].sourceIds.isEmpty();
  }
  if (anyLeft) return;
  report(object, info, eQvAssociativeObjectsMissingText, eQvInvalidText, eQvSetToFalseText);
  if (fix) associative = false;
}

}  // namespace

void QvDbHatchImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  const bool fix = info->shouldFixErrors();
  if (associative) auditSources(object, info, boundaryLoops, associative);
  if (!solidFill && patternLines.isEmpty()) {
    report(object, info, eQvNoHatchPatternText, eQvInvalidText, eQvRemovedText);
    if (fix) object->erase(true);
    // Stops here so that a hatch with neither pattern lines nor loops is reported and erased once.
    return;
  }
  for (std::uint32_t i = 0; i < boundaryLoops.length(); ++i) {
    const Loop& loop = boundaryLoops[i];
    if (!loop.polyline || !hasDuplicateVertices(*loop.polyline)) continue;
    report(object, info, eQvHatchBoundaryDataText, eQvHatchDuplicateVerticesText, eQvRemovedText);
    if (fix) removeDuplicateVertices(*boundaryLoops.at(i).polyline);
  }
  if (boundaryLoops.isEmpty()) {
    report(object, info, eQvNoHatchLoopsText, eQvInvalidText, eQvRemovedText);
    if (fix) object->erase(true);
  }
}
