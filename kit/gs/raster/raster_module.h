// "RasterProcessor.tlx": its start registers the converter's class "QvRasterConvertPEImpl"
// (code 312 when it is registered already) and attaches the conversion extension to the
// raster image class; its stop takes it off again and unregisters the class (code 254 when it
// is not registered).
#pragma once

#include "kit/gi/raster_services.h"
#include "kit/rx/wide_string.h"

inline constexpr char16_t kQvRasterProcessorModuleName[] = u"RasterProcessor.tlx";
inline constexpr char16_t kQvRasterConvertClassName[] = u"QvRasterConvertPEImpl";

class QvRasterProcessingServicesImpl : public QvRasterProcessingServices {
 public:
  void startModule() override;
  void stopModule() override;

 private:
  QvRxObjectPtr converter_;
  QvRxClass* converterClass_ = nullptr;
};

// The entry function of the static module map's row.
QvRxModule* qvRasterProcessorEntry(const QvString& name);
