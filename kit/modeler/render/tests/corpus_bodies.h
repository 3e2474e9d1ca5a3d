// The bodies of the corpus drawings and of the toolkit's SAT files (read as data) as models,
// and what `hctsat --draw` prints of them, for comparing the renderer with the toolkit's.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/modeler/acis/acis_file.h"

struct CorpusBody {
  std::string handle;  // the entity's handle in hex, or "FILE" for a SAT file
  std::unique_ptr<ACIS::File> model;
};

// The bodies of every solid, region and body of the drawing (a path), read by the kit.
std::vector<CorpusBody> corpusBodiesOfDrawing(const std::string& path);
// The one body of a SAT file.
std::vector<CorpusBody> corpusBodiesOfSatFile(const std::string& path);

// box_400.sat with coedge 23 of its first loop leading back to coedge 13 instead of on to 12,
// so that the ring 13, 23 never comes back to where the loop's walk began; empty when the
// file has no such coedge.
std::string boxWithLoopRunningBack();

// The SAT text of the upper half of the sphere of radius 5 about the origin closed by the disc
// in z = 0; the sphere's coedge on the equator carries the parameter curve given (the text of
// its "exppc" record; none when empty).
std::string hemisphereWithParamCurve(const std::string& pcurve);

// One primitive `hctsat --draw` printed: its points as a polyline.
using OraclePolyline = std::vector<QvGePoint3d>;

// Per entity handle ("FILE" for a SAT file) the polylines (segment lists split into their
// segments) and whether a warning came with them.
struct OracleBody {
  std::vector<OraclePolyline> polylines;
  bool warned = false;
};
std::map<std::string, OracleBody> oracleDrawing(const std::string& path);
// What `hctsat --draw` prints of the model written out as a SAT file of version 400 (in the
// test's scratch folder under the name), for bodies the toolkit cannot read in their own
// drawing; nothing when the model cannot be written so.
OracleBody oracleOfModel(ACIS::File& model, const std::string& name);
