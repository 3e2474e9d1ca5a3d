// The modeler module ("ModelerGeometry"): its start registers the bodies and the creator and
// publishes the creator's class in the service dictionary, where the entities find it; its
// stop takes them back. Its two commands, "ModelerProperties" and "acisIn" in the group
// "MODELER GEOMETRY", are listed on the command stack and answer 3 until they are built.
#pragma once

#include <cstdint>

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_module.h"

inline constexpr char16_t kQvModelerGeometryModuleName[] = u"ModelerGeometry";
// The service dictionary's key of the creator's class.
inline constexpr char16_t kQvModelerGeometryCreatorKey[] = u"QvModelerGeometryCreator";
inline constexpr char16_t kQvModelerCommandGroup[] = u"MODELER GEOMETRY";

// How finely bodies are cut into facets for drawing: one record for the whole process, which
// every body drawn reads, so a change applies to every body drawn afterwards.
struct QvModelerTessellationSettings {
  std::int32_t countLimit = 10000;
  double maxEdgeLength = 0.0;    // the longest facet edge; 0 for no limit
  double normalTolerance = 15.0;  // degrees between facet normals; from FACETRES when useFacetRes
  double auxValue1 = 0.0;
  double auxValue2 = 0.0;
  std::int16_t nurbsParam = 2;
  std::int32_t pointsPerEdge = 0;
  bool useFacetRes = false;
};

// The process's settings.
QvModelerTessellationSettings& qvBrepTessellationSettings();

// The normal tolerance FACETRES stands for: 12.342 - 8.8289 log10(facetRes); false (nothing
// written) for a FACETRES outside 0.01 to 10.
bool qvNormalToleranceOfFacetRes(double facetRes, double& normalTolerance);

class ModelerModule : public QvRxModule {
 public:
  void startModule() override;
  void stopModule() override;
  // Copies the record into the process's settings; a null record changes nothing. 0.
  QvResultCode setTessellationSettings(const QvModelerTessellationSettings* settings);
  void tessellationSettings(QvModelerTessellationSettings* settings) const;
};

// One use of the running modeler module, held for the holder's life (a creator, a
// renderer-keeping body), so that the linker does not unload the module under it; none while
// the module is not running. A use outliving the module's stop is not given back to a later
// start.
class QvModelerModuleUse {
 public:
  QvModelerModuleUse();
  QvModelerModuleUse(const QvModelerModuleUse&);
  QvModelerModuleUse& operator=(const QvModelerModuleUse&) = delete;
  ~QvModelerModuleUse();

 private:
  QvRxModule* module_ = nullptr;
  std::uint64_t start_ = 0;
};

// The module's entry function.
QvRxModule* qvModelerModuleEntry(const QvString& name);
