// The kit's entry points for the front end: one object per re-save that installs the static
// module map, starts the kit with this program's services (meter silent), reads, audits and
// writes a drawing, and stops the kit. Failures throw QvError; its description says why.
#pragma once

#include <cstdint>

#include "kit/host/ex_host_app_services.h"

class QvKitHostSession {
 public:
  QvKitHostSession() = default;
  QvKitHostSession(const QvKitHostSession&) = delete;
  QvKitHostSession& operator=(const QvKitHostSession&) = delete;
  // Stops the kit when it is still started.
  ~QvKitHostSession();

  void start();
  // Ends this session's start; code 312 when a module is still referenced.
  void stop();
  bool started() const { return started_; }
  // The host services the kit runs with; null while not started.
  QvDbHostAppServices* hostServices() const { return services_.get(); }
  // Reads input, audits it with repair (not built yet) and writes it to output as a DWG of
  // version. A drawing the kit cannot read throws (48 naming a file that cannot be opened; 4
  // naming the first class not built); output is then not created. A failing write can leave
  // a partial output: callers write to a temporary name (kit/tools/resave.h).
  void readAuditWrite(const QvString& input, const QvString& output, std::int32_t version);

 private:
  QvKitServicesPtr services_;
  bool started_ = false;
};
