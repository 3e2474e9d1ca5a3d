// The services the kit's tools start the kit with: the kit's warnings kept, a line each, to be
// told on standard error once the tool's work is done.
#pragma once

#include <string>
#include <vector>

#include "kit/host/ex_host_app_services.h"

class QvToolServices : public QvKitServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(qvWarningLine(text)); }
  std::vector<std::string> warnings;
};
