// What a leader or a tolerance frame shows at one annotation scale, where a block reference
// stands at one, and which attachment a multi-line text has at one. The per-scale data objects
// live above the dimensions (kit/db/annotation); that area gives the leader, frame and block
// reference classes the extension QvDbLeaderFrameScaleDataPE, through which drawing reads a
// scale's values and the leader's and frame's operations change them (a leader's following
// turns its text's attachment at the text's current scale through it too).
#pragma once

#include <functional>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_context_data.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbEntity;
class QvGiCommonDraw;

struct QvLeaderFrameScaleValues {
  enum Kind { kLeader, kFrame, kBlockReference, kText };
  Kind kind = kLeader;  // whose data was read
  bool defaultEntry = false;  // the scale whose values the entity itself carries too
  bool hasScaleFactor = false;
  double scaleFactor = 1.0;
  // A leader.
  std::vector<QvGePoint3d> vertices;
  QvGeVector3d offsetFromAnnotation;
  QvGeVector3d blockOffset;
  QvGeVector3d horizontalDirection{1.0, 0.0, 0.0};
  bool hookLineOnXDir = true;
  // A tolerance frame; a block reference's position.
  QvGePoint3d location;
  QvGeVector3d direction{1.0, 0.0, 0.0};
  // A multi-line text's attachment (1-9; only stored, for the text a leader ends at).
  int attachment = 1;
};

// Copies a leader's per-scale geometry between two records that carry it under the same names
// (the leader's own fields, a scale's data record and QvLeaderFrameScaleValues).
template <class To, class From>
void qvCopyLeaderGeometry(To& to, const From& from) {
  to.vertices = from.vertices;
  to.offsetFromAnnotation = from.offsetFromAnnotation;
  to.blockOffset = from.blockOffset;
  to.horizontalDirection = from.horizontalDirection;
  to.hookLineOnXDir = from.hookLineOnXDir;
}

class QvDbLeaderFrameScaleDataPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbLeaderFrameScaleDataPE)

  // The values of contextData; false (values untouched) when it is no leader's or frame's
  // per-scale data.
  virtual bool read(const QvDbObject* contextData, QvLeaderFrameScaleValues& values) const = 0;
  // Stores the values of contextData's kind into it (the leader's vertices, offsets, direction
  // and hook-line side; the frame's location and direction; a block reference's position; a
  // multi-line text's attachment); its scale stays. False (nothing stored) when it is no such
  // data.
  virtual bool write(QvDbObject* contextData, const QvLeaderFrameScaleValues& values) const = 0;
};

// The data an operation of an annotative leader or frame (or the position of an annotative
// block reference) works on: its data of the drawing's current annotation scale, read into
// values. Null (values untouched) when the entity is not annotative, keeps no data for that
// scale or that data is its default entry: the entity's own values stand then.
QvDbObjectContextDataPtr qvCurrentScaleData(const QvDbEntity& entity, QvLeaderFrameScaleValues& values);

// Every data of the entity's annotation scales (its default entry too), each read, handed to
// change and stored back; 63 (thrown) for data of another kind.
void qvChangeScalesData(QvDbEntity& entity, const std::function<void(QvLeaderFrameScaleValues&)>& change);

// What an annotative entity (qvDrawsPerScale) shows in draw: false when it is not drawn there
// (no data for the scale draw is made at, and not all scales shown: qvSyncAnnotationScales).
// chosen tells whether values hold the data of that scale; with the default data, or for an
// entity that is not annotative, the entity's own values stand. ratio is the default data's
// factor over the chosen one's (1 when either is missing or zero).
bool qvLeaderFrameScaleValues(const QvGiCommonDraw& draw, const QvDbEntity& entity, QvLeaderFrameScaleValues& values,
                              bool& chosen, double& ratio);
