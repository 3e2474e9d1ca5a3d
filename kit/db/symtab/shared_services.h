// Small services several object classes share: extending an object's "ACAD" extended data
// (round-trip data kept for older formats) and reporting values a reader repaired.
#pragma once

#include "kit/db/core/object/object.h"

// Appends items (a chain of result buffers, taken over) behind the object's "ACAD" extended data,
// which is started when there is none. Requires write access (62).
void qvSetAppXData(QvDbObject* object, QvResBuf* items);
// The host services of the filer's controller; null without a controller.
QvDbHostAppServices* qvFilerServices(const QvDbFiler* filer);
// One repair of a value read from a file: reported and counted (found and fixed) through the
// filer's audit record, else warned as "object: value" through its host services.
void qvReportReadRepair(const QvDbFiler* filer, const QvDbObject* record, const QvString& value,
                        const QvString& rule, const QvString& fix);

// The multiline style "Standard" of database's multiline style dictionary (opened for read),
// null when the dictionary has no such entry; 2 when the dictionary is empty.
QvDbObjectId qvStandardMlineStyleId(QvDbDatabase* database);
