// The device of a vectorizing graphics system: an ordered list of views, a rectangle in
// device pixels, the drawing context every view draws for, a background colour and a logical
// palette. It keeps what must be redrawn (everything, or a list of rectangles) and on update
// redraws the views that are visible, lie on it and are invalid.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gs/gs_module.h"
#include "kit/gs/gs_rects.h"
#include "kit/rx/rx_dictionary.h"

class QvGiContext;
class QvGsModel;

// The four words a view's creator gives it: word 1's low 16 bits are the client window,
// word 2 the viewport object, word 3 flags (bit 0 a viewport of a paper sheet, bit 1 the view
// of the whole sheet).
struct QvGsClientViewInfo {
  std::int32_t words[4] = {-1, 0, 0, 0};
};

class QvGsDevice : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  // The device's properties by name; none for a device without any.
  virtual QvRxDictionaryPtr properties() { return QvRxDictionaryPtr(); }
  // A new graphics cache model for drawables the device's views draw.
  virtual QvSmartPtr<QvGsModel> createModel();
};

class QvGsBaseVectorizeDevice : public QvGsDevice {
 public:
  // Flag bits.
  static constexpr std::uint32_t kInvalid = 0x1;
  static constexpr std::uint32_t kSortByRenderType = 0x2;
  static constexpr std::uint32_t kBypassSpatialIndex = 0x4;

  QvGsBaseVectorizeDevice();
  ~QvGsBaseVectorizeDevice() override;
  QvGsBaseVectorizeDevice(const QvGsBaseVectorizeDevice&) = delete;
  QvGsBaseVectorizeDevice& operator=(const QvGsBaseVectorizeDevice&) = delete;

  QvGiContext* drawContext() const { return context_; }
  // Set on every view (each invalidates itself), then kept.
  virtual void setDrawContext(QvGiContext* context);
  virtual void invalidateRect(const QvGsPixelRect& rect);
  virtual void invalidate();
  // True when no visible view on the device needs redrawing.
  virtual bool isValid() const;
  // Redraws what is invalid; changed (may be null) receives the area redrawn.
  virtual void update(QvGsPixelRect* changed);
  // The four values rounded to pixels (code 308 beyond the int32 range), then onSizePixels.
  void onSize(const QvGsDeviceRect& rect);
  // The new device rectangle, given to every view; the device becomes invalid.
  virtual void onSizePixels(const QvGsPixelRect& rect);
  // Palette and display-mode notices of a window system; a device drawing into memory has no
  // use for them.
  virtual void onPaletteNoticeA(std::intptr_t) {}
  virtual void onPaletteNoticeB(std::intptr_t) {}
  virtual void onDisplayChange(std::int32_t, std::int32_t, std::int32_t) {}

  // A new view of the device's module bound to this device, not yet added.
  QvGsViewPtr createView(const QvGsClientViewInfo* info = nullptr);
  // Code 5 for a view of another device; a view already listed is left alone.
  void addView(QvGsBaseVectorizeView* view);
  // As addView, before the view at index (code 28 above the count).
  void insertView(std::int32_t index, QvGsBaseVectorizeView* view);
  bool eraseViewAt(std::int32_t index);
  // Code 28 for a view that is not listed.
  bool eraseView(QvGsBaseVectorizeView* view);
  void eraseAllViews();
  std::int32_t numViews() const { return std::int32_t(views_.size()); }
  // Null out of range.
  QvGsBaseVectorizeView* viewAt(std::int32_t index) const;

  // Device colour 0x00BBGGRR; a change invalidates the device. Always true.
  bool setBackgroundColor(std::uint32_t color);
  std::uint32_t backgroundColor() const { return background_; }
  // A different palette is copied and invalidates the device.
  void setLogicalPalette(const std::uint32_t* colors, std::int32_t count);
  const std::vector<std::uint32_t>& logicalPalette() const { return palette_; }

  // A device that updates in parts draws the geometry of every view first (updateGeometry)
  // and the screen after (updateScreen); the base device draws each view whole.
  virtual bool supportsPartialUpdate() const { return false; }
  virtual void updateGeometry();
  virtual void updateScreen();
  // The order of render types among a view's roots: the weight of a type, and the type of a
  // drawable given none.
  virtual std::int32_t renderTypeWeight(std::int32_t renderType) const { return renderType; }
  virtual std::int32_t defaultRenderType() const { return 0; }
  // |x maximum - x minimum| and |y minimum - y maximum| of the device rectangle (code 308
  // beyond the int32 range).
  std::int32_t width() const;
  std::int32_t height() const;
  const QvGsPixelRect& deviceRect() const { return rect_; }
  std::uint32_t flags() const { return flags_; }
  // Whether views order their roots by the weight of their render types (off at first).
  bool sortsByRenderType() const { return (flags_ & kSortByRenderType) != 0; }
  void setSortsByRenderType(bool on) { flags_ = on ? flags_ | kSortByRenderType : flags_ & ~kSortByRenderType; }
  // Whether container nodes display every child instead of asking their spatial index.
  bool bypassesSpatialIndex() const { return (flags_ & kBypassSpatialIndex) != 0; }
  const std::vector<QvGsPixelRect>& invalidRects() const { return invalidRects_; }
  // The first view whose client flags mark the whole paper sheet, or null.
  QvGsBaseVectorizeView* sheetView() const;

  // The module that made the device (a reference held).
  void setModule(QvGsBaseModule* module);
  QvGsBaseModule* module() const { return module_; }
  // View numbers: the last free one, else the next; a number given back is freed.
  std::int32_t takeViewNumber();
  void giveViewNumber(std::int32_t number);
  bool isViewNumberInUse(std::int32_t number) const;

 protected:
  // Draws one view inside its vectorization bracket.
  void updateView(QvGsBaseVectorizeView& view);
  bool isDrawAborted() const;

 private:
  // Runs pass on each visible, invalid view on the device, in list order, until an abort; a
  // view whose pass was cut short is to be checked again.
  void runPass(void (QvGsBaseVectorizeView::*pass)());
  void checkOwnView(QvGsBaseVectorizeView* view) const;
  void attachView(QvGsBaseVectorizeView& view);
  void mergeInvalidRect(const QvGsPixelRect& rect);
  std::vector<QvGsBaseVectorizeView*>::const_iterator find(const QvGsBaseVectorizeView* view) const;

  QvRxObjectPtr contextHolder_;
  QvGiContext* context_ = nullptr;
  QvRxObjectPtr moduleHolder_;
  QvGsBaseModule* module_ = nullptr;
  std::vector<std::int32_t> freeNumbers_;
  std::int32_t nextNumber_ = 0;
  std::vector<QvGsBaseVectorizeView*> views_;  // each holds one reference
  std::vector<std::uint32_t> palette_;
  std::uint32_t background_ = 0;
  QvGsPixelRect rect_;
  std::uint32_t flags_ = kInvalid;
  std::vector<QvGsPixelRect> invalidRects_;
};
