// The tests of this area: the database module started, and host services whose databases know
// them, so that drawings read through them, and the external drawings those refer to, are
// databases of these services.
#pragma once

#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/module/dwg_module.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

class DrawingServices : public QvDbHostAppServices {
 public:
  QvRxObjectPtr createDatabase(bool defaults, std::int32_t measurement) override {
    return QvRxObjectPtr(qvCreateDatabase(this, defaults, measurement).get());
  }
};

// A derived fixture lets go of its databases before calling TearDown.
class DrawingServicesTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
    module_->startModule();
    services_ = QvRxObjectImpl<DrawingServices>::createObject();
  }
  void TearDown() override {
    services_.release();
    module_->stopModule();
    module_->deleteModule();
    KitRunTime::TearDown();
  }
  // The drawing of the file read through the services.
  QvDbDatabasePtr read(const std::string& path) {
    return QvDbDatabasePtr::cast(
        services_->readDrawingFile(qvPathFromUtf8(path), false, false, kQvShareDenyNone, QvString()).get());
  }

  QvRxModule* module_ = nullptr;
  QvSmartPtr<DrawingServices> services_;
};
