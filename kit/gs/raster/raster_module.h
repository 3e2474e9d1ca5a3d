// "RasterProcessor.tlx": its start attaches the conversion extension to the raster image
// class, its stop takes it off again.
#pragma once

#include "kit/gi/raster_services.h"
#include "kit/rx/wide_string.h"

inline constexpr char16_t kQvRasterProcessorModuleName[] = u"RasterProcessor.tlx";

class QvRasterProcessingServicesImpl : public QvRasterProcessingServices {
 public:
  void startModule() override;
  void stopModule() override;

 private:
  QvRxObjectPtr converter_;
};

// The entry function of the static module map's row.
QvRxModule* qvRasterProcessorEntry(const QvString& name);
