// The records that tie layers and viewports to annotation scales, kept as xrecords in their
// extension dictionaries. A layer that holds the copies of annotative objects at one scale,
// made when such objects are saved for an older file, carries "ASDK_XREC_ANNO_SCALE_INFO":
// 70 1, 340 the scale, 340 the layer the objects came from, 70 -1. A viewport carries
// "ASDK_XREC_ANNOTATION_SCALE_INFO", its scales by 340, its own one last.
#pragma once

#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbObject;

// The records' names, as texts of the program their strings share.
inline constinit const QvProgramText kQvLayerScaleRecord = QV_PROGRAM_TEXT("ASDK_XREC_ANNO_SCALE_INFO");
inline constinit const QvProgramText kQvViewportScaleRecord = QV_PROGRAM_TEXT("ASDK_XREC_ANNOTATION_SCALE_INFO");

// The objects the object's scale record of the name names, in order; none without one.
std::vector<QvDbObjectId> qvScaleRecordIds(const QvDbObject& object, const QvProgramText& record);
// The scale a layer's record names first: null without a record.
QvDbObjectId qvLayerScaleId(const QvDbObject& layer);
// Gives layer (open for write, in a database) its scale record: the scale and the layer its
// objects came from.
void qvWriteLayerScaleRecord(QvDbObject& layer, QvDbObjectId scale, QvDbObjectId sourceLayer);
