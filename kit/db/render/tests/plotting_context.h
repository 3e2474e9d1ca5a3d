// The drawing context of a database, plotting or not, for the tests of what a plot leaves out.
#pragma once

#include "kit/db/blocks/drawing_context.h"

class PlottingContext : public QvGiContextForDbDatabase {
 public:
  using QvGiContextForDbDatabase::QvGiContextForDbDatabase;
  bool isPlotting() const override { return plotting; }
  bool plotting = false;
};
