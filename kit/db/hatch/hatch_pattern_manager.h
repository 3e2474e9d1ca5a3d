// The hatch pattern manager the host services make by the class name "QvHatchPatternManager":
// the line families of a predefined pattern come from "acad.pat" (drawings measured in inches)
// or "acadiso.pat" (metric drawings), those of a custom pattern from the file named after it,
// each found through the host services. Every pattern read stays cached for the manager's life;
// names are compared without case. The pattern sets built into other programs are not built:
// without the file a pattern has no lines.
#pragma once

#include <map>
#include <string>

#include "kit/db/hatch/hatch.h"
#include "kit/rx/shared_managers.h"

class QvHatchPatterns : public QvHatchPatternManager {
  QV_RX_DECLARE_MEMBERS(QvHatchPatterns)

  static QvRxObject* constructInstance();
  void setHostServices(QvDbHostAppServices* services) override { services_ = services; }

  // The unplaced line families of the pattern (kind 1 predefined, 2 custom; measurement 0 for
  // inches). 5 for any other kind; 57 when the file is not found; 303 when it has no such
  // pattern. Each line the file refuses is a warning to the host services.
  QvResultCode patternLines(std::int32_t kind, const QvString& name, std::int32_t measurement,
                            QvArray<QvHatchPatternLine>& lines);

 private:
  // Reads the patterns of fileName whose names match filter (empty: every pattern) into the
  // cache under their names and suffix.
  QvResultCode load(const QvString& fileName, const QvString& filter, const std::u16string& suffix);
  void warn(const QvString& text) const;

  std::map<std::u16string, QvArray<QvHatchPatternLine>> cache_;  // upper-case keys
  QvDbHostAppServices* services_ = nullptr;
  bool englishLoaded_ = false;
  bool metricLoaded_ = false;
};
