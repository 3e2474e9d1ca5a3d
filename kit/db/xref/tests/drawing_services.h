// Host services for the tests of this area: databases they make know them, so that drawings
// read through them, and the external drawings those refer to, are databases of these services.
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/rx/host_app_services.h"

class DrawingServices : public QvDbHostAppServices {
 public:
  QvRxObjectPtr createDatabase(bool defaults, std::int32_t measurement) override {
    return QvRxObjectPtr(qvCreateDatabase(this, defaults, measurement).get());
  }
};
