// The host services of this program: the run-time bodies of QvDbHostAppServices, the system's
// TrueType folders from fontconfig, and the services object the kit starts with (system and
// host services in one counted object).
#pragma once

#include "kit/rx/host_app_services.h"
#include "kit/rx/system_services.h"

class ExHostAppServices : public QvDbHostAppServices {
 public:
  // fontconfig's font folders and the folders below them.
  std::vector<QvString> systemFontFolders() override;
};

// The object the kit is started with: it answers both the system and the host services.
class QvKitServices : public ExSystemServices, public ExHostAppServices {
 public:
  using ExSystemServices::operator new;
  using ExSystemServices::operator delete;
  // One count for both faces (QvRxObjectImpl supplies it).
  void addReference() override = 0;
  void releaseReference() override = 0;
  long referenceCount() const override = 0;
  QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) override {
    return ExSystemServices::formatMessageArgs(code, args);
  }
};

using QvKitServicesPtr = QvSmartPtr<QvKitServices>;
// A new services object holding one reference.
QvKitServicesPtr qvNewKitServices();
