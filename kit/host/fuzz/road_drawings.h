// Small drawings built through the kit's API for the whole road's fuzz target and the tests
// of hostile nesting: the base tables and dictionaries of a new drawing, and shapes of
// dictionary nesting a damaged or hostile file can hold. Entries are added as a reader adds
// them: an object keeps the owner it had, so a loop looks as it would in a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QvDbHostAppServices;

enum class QvRoadShape {
  kBaseTables,           // a new drawing's contents as the kit makes them
  kDeepDictionary,       // dictionaries nested depth deep below the named-object dictionary
  kSelfHoldingDictionary,  // a dictionary holding itself as an entry
  kDictionaryPair,       // two dictionaries holding each other
  kExtensionDictionaryLoop,  // a layer's extension dictionary holding the layer's owner chain
  kSplines,              // splines of control data (rational or not) and of fit data in model space
};

// The drawing of shape as an R2000 DWG (depth counts the nesting of kDeepDictionary). The
// kit must be started with services. Throws QvError when the kit cannot build or write it.
std::vector<std::uint8_t> qvRoadDrawingBytes(QvDbHostAppServices* services, QvRoadShape shape,
                                             int depth = 0);

// The shapes the seed generator writes, with their file names.
struct QvRoadSeed {
  QvRoadShape shape;
  int depth;
  const char* name;
};
std::vector<QvRoadSeed> qvRoadSeeds();
