// A graphics-system module of plain base devices and views for the tests, a device that
// updates in parts, and a context whose abort and circle zoom the tests choose.
#pragma once

#include "kit/gi/vectorize/tests/drawing_fixture.h"
#include "kit/gs/base_device.h"
#include "kit/gs/base_view.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

class PartialDevice : public QvGsBaseVectorizeDevice {
 public:
  bool supportsPartialUpdate() const override { return true; }
};

class TestGsModule : public QvGsBaseModule {
 public:
  bool partial = false;

 protected:
  QvGsBaseVectorizeDevice* createDeviceObject() override {
    if (partial) return new QvRxObjectImpl<PartialDevice>();
    return new QvRxObjectImpl<QvGsBaseVectorizeDevice>();
  }
  QvGsBaseVectorizeView* createViewObject() override { return new QvRxObjectImpl<QvGsBaseVectorizeView>(); }
  QvGsBaseVectorizeDevice* createBitmapDeviceObject() override { return createDeviceObject(); }
  QvGsBaseVectorizeView* createBitmapViewObject() override { return createViewObject(); }
};

class GsContext : public TestContext {
 public:
  bool isDrawAborted() const override { return aborted; }
  std::int32_t viewportCircleZoomPercent(QvDbStub*) const override { return circleZoom; }
  std::uint32_t plotStyleMode() const override { return plotStyles; }
  // Plot styles whose screening tells what they were filled for: the colour index, or 200
  // (that one with a linetype of its own, 4).
  void plotStyleByNameId(QvGiPlotStyleRecord& record, QvDbStub*) const override {
    record = {};
    record.screening = 200;
    record.linetype = 4;
    ++styleFills;
  }
  void plotStyleByColorIndex(QvGiPlotStyleRecord& record, std::int16_t index) const override {
    record = {};
    record.screening = index;
    ++styleFills;
  }
  mutable int styleFills = 0;
  bool aborted = false;
  std::uint32_t plotStyles = 0;
  std::int32_t circleZoom = 100;
};

class GsTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    device = module.createDevice();
    device->setDrawContext(&context);
    device->onSizePixels({0, 0, 100, 100});
  }
  QvGsViewPtr addedView() {
    QvGsViewPtr view = device->createView();
    device->addView(view.get());
    view->setViewportRectPixels(device->deviceRect());
    return view;
  }

  QvRxStaticModule<TestGsModule> module{u"test.gs"};
  GsContext context;
  QvGsDevicePtr device;
};
