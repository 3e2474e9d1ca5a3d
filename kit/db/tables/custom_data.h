// Keyed custom values of table data and data links: an entry list in DWG (the count, then each
// key and value) and a data map in DXF ("DATAMAP_BEGIN" ... "DATAMAP_END").
#pragma once

#include <vector>

#include "kit/db/fields/value.h"
#include "kit/rx/wide_string.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

// One keyed value; keys compare exactly and the first equal key wins. A copy shares the value.
struct QvCustomDataEntry {
  QvString key;
  QvValuePtr value;
};
using QvCustomDataEntries = std::vector<QvCustomDataEntry>;

// The first entry keyed key; null when none is.
const QvCustomDataEntry* qvFindCustomData(const QvCustomDataEntries& entries, const QvString& key);

// The DWG entry list; a count beyond what the record holds is damage (83) and sizes nothing.
void qvWriteCustomDataDwg(const QvCustomDataEntries& entries, QvDbDwgFiler* filer);
void qvReadCustomDataDwg(QvCustomDataEntries& entries, QvDbDwgFiler* filer);

// The DXF data map, under the caller's naming group. The reader starts after that group: a next
// group other than the map's begin marker is left for the caller. A key or value beyond the
// count of the map's 90 fails with 28.
void qvWriteCustomDataMap(const QvCustomDataEntries& entries, QvDbDxfFiler* filer);
void qvReadCustomDataMap(QvCustomDataEntries& entries, QvDbDxfFiler* filer);

// A value's DWG or DXF fields through a new value (a value of kind 1 without one files as an
// empty value).
void qvWriteValueDwg(const QvValuePtr& value, QvDbDwgFiler* filer);
QvValuePtr qvReadValueDwg(QvDbDwgFiler* filer);
void qvWriteValueDxf(const QvValuePtr& value, QvDbDxfFiler* filer);
QvValuePtr qvReadValueDxf(QvDbDxfFiler* filer);
