// Every dimension of a drawing rebuilt through the recompute module (kitresave's
// --recompute-dimensions), with a comparison of each rebuilt block against the block the file
// stored: the kinds and counts of their entities and how far their points lie apart.
#pragma once

#include <map>
#include <string>
#include <vector>

class QvDbDatabase;

struct QvDimensionRebuild {
  std::string handle;                   // the dimension's handle, upper-case hexadecimal
  std::string kind;                     // its class's DXF subclass name
  std::map<std::string, int> stored;    // entity kinds of the stored block and their counts
  std::map<std::string, int> rebuilt;   // the same for the rebuilt block
  double farthest = 0.0;                // the largest distance from a rebuilt point to its stored one
  double farthestTextFree = 0.0;        // the same for definition points and arrowheads
  bool sameKinds() const { return stored == rebuilt; }
};

// Rebuilds the block of every dimension in every block of database (the "*D" blocks apart); a
// rebuild the module answers with a warning keeps its block. With report, one row per
// dimension. The points compared are each entity's defining points, paired in block order
// within each kind; farthest stays 0 where the kinds differ.
void qvRecomputeDimensions(QvDbDatabase& database, std::vector<QvDimensionRebuild>* report = nullptr);
// One line per row: "HANDLE KIND stored LINE 4, ... rebuilt LINE 5, ... farthest D".
std::string qvDimensionRebuildLine(const QvDimensionRebuild& row);
