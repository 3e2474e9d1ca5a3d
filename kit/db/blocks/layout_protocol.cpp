/*
 * Answers questions about a layout for code that knows it only as a QvRxObject, by forwarding each
 * one to the layout's own getters. One stateless object serves all layouts; attaching hangs it on
 * the layout class and detaching takes it off. The class of the sheet-drawing extension is
 * registered and unregistered in the same two calls, and its lookup gives null while that class is
 * absent.
 */
#include "kit/db/blocks/layout_protocol.h"

#include "kit/db/blocks/layout.h"
#include "kit/db/core/object/layer_layout_protocols.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// The methods below use the result without a null test, so the object passed in must be a layout.
QvDbLayoutPtr layoutOf(const QvRxObject* layout) { return QvDbLayoutPtr(layout); }

struct Margins {
  double left = 0, bottom = 0, right = 0, top = 0;
};
// The layout gives its four margins in one call, so each margin method fetches all of them and
// keeps one.
Margins marginsOf(const QvRxObject* layout) {
  Margins m;
  layoutOf(layout)->plotPaperMargins(m.left, m.bottom, m.right, m.top);
  return m;
}

class QvDbBaseLayoutPEImpl : public QvDbBaseLayoutPE {
 public:
  QvString layoutName(const QvRxObject* layout) const override { return layoutOf(layout)->layoutName(); }
  bool isModelLayout(const QvRxObject* layout) const override { return layoutOf(layout)->modelType(); }
  bool plotsLineweights(const QvRxObject* layout) const override { return layoutOf(layout)->printLineweights(); }
  bool showsPlotStyles(const QvRxObject* layout) const override { return layoutOf(layout)->showPlotStyles(); }
  QvString paperName(const QvRxObject* layout) const override { return layoutOf(layout)->canonicalMediaName(); }
  void paperSize(const QvRxObject* layout, double& width, double& height) const override {
    layoutOf(layout)->plotPaperSize(width, height);
  }
  std::int32_t paperRotation(const QvRxObject* layout) const override { return layoutOf(layout)->plotRotation(); }
  double topMargin(const QvRxObject* layout) const override { return marginsOf(layout).top; }
  double rightMargin(const QvRxObject* layout) const override { return marginsOf(layout).right; }
  double bottomMargin(const QvRxObject* layout) const override { return marginsOf(layout).bottom; }
  double leftMargin(const QvRxObject* layout) const override { return marginsOf(layout).left; }
};

QvStaticRxObject<QvDbBaseLayoutPEImpl>& layoutProtocol() { return qvStaticRxObject<QvDbBaseLayoutPEImpl>(); }

}  // namespace

// No construct function is given: the class has pure virtual methods, so a host must derive from
// it.
QV_RX_DEFINE_MEMBERS(QvDbLayoutPaperPE, QvRxObject, nullptr)

QvSmartPtr<QvDbLayoutPaperPE> qvLayoutPaperPE(const QvDbLayout* layout) {
  // The class pointer is null until qvAttachLayoutProtocol has run, so it is tested before the
  // cast relies on it.
  if (layout == nullptr || QvDbLayoutPaperPE::staticClass() == nullptr) return {};
  return QvSmartPtr<QvDbLayoutPaperPE>::cast(layout);
}

void qvAttachLayoutProtocol() {
  QvDbLayoutPaperPE::registerClass();
  QvDbLayout::staticClass()->attachProtocolExtension(QvDbBaseLayoutPE::staticClass(), &layoutProtocol());
}

void qvDetachLayoutProtocol() {
  QvDbLayout::staticClass()->detachProtocolExtension(QvDbBaseLayoutPE::staticClass());
  // The test lets the detaching run when the sheet-drawing class is not registered.
  if (QvDbLayoutPaperPE::staticClass() != nullptr) QvDbLayoutPaperPE::unregisterClass();
}
