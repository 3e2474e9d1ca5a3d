#include "kit/modeler/modeler_entity_filing.h"

namespace {

using Impl = QvDbModelerGeometryImpl;

// The record is a stream of modeler data, not rows; a DXF reading takes the record's groups
// alone.
const QvFieldRows<Impl> kNoModelerRows;

const QvRowFiling<Impl> kModelerEntityFiling{.rows = kNoModelerRows,
                                             .noDxfUpTo = kQvDwgVersionR12,
                                             .beforeWriteDwg = qvWriteModelerDwg<Impl>,
                                             .beforeWriteDxf = qvWriteModelerDxf<Impl>,
                                             .beforeReadDwg = qvReadModelerDwg<Impl>,
                                             .readDxfGroupsBy = qvReadModelerDxf<Impl>};

}  // namespace

const QvRowFiling<QvDbModelerGeometryImpl>& qvModelerEntityFiling() { return kModelerEntityFiling; }
