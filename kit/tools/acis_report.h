// kitsat's report: for every solid, region and body of a drawing read by the kit, the ACIS
// data's form and version, its records counted by type name, and whether the model read from
// it writes back the same records in its own form and version.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/rx/stream_buf.h"

class QvDbDatabase;

// One line for the ACIS data of stream: "SAT 400: 12 records (body 1, face 6, ...): same",
// "... : differs at record N", or "unreadable"; SAB data adds "; as SAT same" (or where the
// model written as SAT text of its version, read back and written as SAB, differs).
// With walk, the model read is also walked through the B-rep handles and traversers, and the
// line ends with what the walk met: "; walked (lump 1, shell 1, face 6, loop 6, coedge 24,
// edge 12, vertex 8)".
std::string qvAcisDataReport(QvStreamBuf& data, bool walk = false);
// A line per body of the database: its entity's type and handle, then qvAcisDataReport.
void qvReportAcisBodies(const QvDbDatabase& database, std::ostream& out, bool walk = false);
// Every solid, region and body of the database (in every block) with the ACIS data it keeps:
// its DXF name ("3DSOLID", "REGION", "BODY"), its handle in hex and the data.
void qvEachAcisBody(const QvDbDatabase& database,
                    const std::function<void(const char* kind, const std::string& handle, QvStreamBuf& data)>& visit);

// The models read from those bodies' data (a body whose data does not read is left out).
struct QvAcisDrawingModel {
  std::string kind;
  std::string handle;
  std::unique_ptr<ACIS::File> model;
};
std::vector<QvAcisDrawingModel> qvAcisModelsOfDatabase(const QvDbDatabase& database);
