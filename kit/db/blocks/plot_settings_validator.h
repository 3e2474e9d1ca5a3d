// The one way page-setup values change consistently: the validator knows the plot device
// "None" and its media, copies a chosen medium's size and margins into a page setup, checks
// every value it is given and recomputes what follows from them (the fit-to-paper scale and the
// origin of a centred plot). Results: 0, or 5 for a value it refuses.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/blocks/plot_settings.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_managers.h"

struct QvPlotMediaRecord {
  QvString canonicalName;
  QvString displayName;
  double width = 0.0;
  double height = 0.0;
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  std::int32_t units = 0;  // 0 inches, 1 millimetres, 2 pixels
};

// The media of the device "None".
const std::vector<QvPlotMediaRecord>& qvNoneDeviceMedia();

// The rectangle a page setup plots, in view coordinates, and the reference point (in view
// coordinates) its paper image origin is measured from.
struct QvPlotArea {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  double referenceX = 0.0, referenceY = 0.0;
};

// The fit-to-paper scale (flag 16 with standard scale type 0) and the centred origin (flag 4)
// of values for the area, from the printable paper (turned by a quarter-turn rotation).
void qvRecomputePlotArea(QvPlotSettingsValues& values, const QvPlotArea& area);

class QvDbPlotSettingsValidatorImpl : public QvDbPlotSettingsValidator {
 public:
  // The device list is the one device "None"; the lists are not rebuilt.
  void refreshLists(QvRxObject*) override {
    QV_NOT_BUILT_NOOP("the plot devices and style sheets listed again (\"DWF6 ePlot.pc3\" among them)");
  }

  // The device (None in any letter case is stored as "none_device") and the medium (the
  // device's first when empty).
  QvResultCode selectPlotDevice(QvDbPlotSettings* ps, const QvString& device, const QvString& media);
  // The medium of the name (compared exactly): its size and margins, in millimetres for inch
  // media, and paper units that fit it.
  QvResultCode selectMedia(QvDbPlotSettings* ps, const QvString& name);
  QvResultCode setPlotPaperUnits(QvDbPlotSettings* ps, std::int16_t units);
  QvResultCode assignPlotOrigin(QvDbPlotSettings* ps, double x, double y);
  QvResultCode assignRotation(QvDbPlotSettings* ps, std::int16_t rotation);
  QvResultCode assignCentered(QvDbPlotSettings* ps, bool centered);
  QvResultCode assignPlotType(QvDbPlotSettings* ps, std::int16_t type);
  QvResultCode assignWindow(QvDbPlotSettings* ps, double x1, double y1, double x2, double y2);
  QvResultCode assignStandardScaleUse(QvDbPlotSettings* ps, bool use);
  QvResultCode assignCustomScale(QvDbPlotSettings* ps, double numerator, double denominator);
  QvResultCode assignStandardScaleType(QvDbPlotSettings* ps, std::int16_t type);
  QvResultCode assignStandardScaleValue(QvDbPlotSettings* ps, double value);
  QvResultCode assignZoomToPaper(QvDbPlotSettings* ps, bool zoom);
  QvResultCode resetToNoDevice(QvDbPlotSettings* ps);
  // The canonical names of the page setup's device's media (5 for another device).
  QvResultCode mediaNames(QvDbPlotSettings* ps, std::vector<QvString>& names);
  // The display name of the medium named without case; empty when none.
  QvString mediaDisplayName(QvDbPlotSettings* ps, const QvString& name);
  QvString mediaDisplayNameAt(QvDbPlotSettings* ps, std::size_t index);

  // The values that follow from the plotted area: 0, 122 outside a database, 21 without the
  // view that decides what is plotted, the code of an error thrown meanwhile, 5 for any other.
  QvResultCode recompute(QvDbPlotSettings* ps);

 private:
  // The media of ps's device (the "None" media, plus ps's own paper under "none_user_media");
  // 5 for another device.
  QvResultCode loadMedia(QvDbPlotSettings* ps);
  const QvPlotMediaRecord* mediaNamed(const QvString& name) const;

  std::vector<QvPlotMediaRecord> media_;
};

// The validator of the process.
QvDbPlotSettingsValidatorImpl& qvPlotSettingsValidator();
