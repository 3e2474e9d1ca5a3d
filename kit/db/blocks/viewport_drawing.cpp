// A paper-space viewport on its sheet: its border, its extents and its transformation. What
// it shows of model space is drawn by the views of its layout.
#include <cmath>

#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/ge/extents3d.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/viewport_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/class_registration.h"

namespace {

// Sizes up to this count as vanished. The tests against it also keep modifyNotice from dividing by
// a zero height, old or new.
constexpr double kZero = 1e-10;

// The object the named-objects dictionary keeps under name; null when there is none or it
// does not open.
QvDbStub* namedObject(QvDbDatabase* database, const char16_t* name) {
  if (database == nullptr) return nullptr;
  const QvDbObjectPtr opened = database->namedObjectsDictionaryId().openObject(kQvDbForRead);
  const auto dictionary = QvSmartPtr<QvDbDictionary>::cast(opened.get());
  if (dictionary.isNull()) return nullptr;
  const QvDbObjectId id = dictionary->lookupId(QvString(name));
  return id.isNull() || id.openObject(kQvDbForRead).isNull() ? nullptr : id.stub();
}

}  // namespace

std::uint32_t QvDbViewport::setDrawTraits(QvGiDrawableTraits* traits) const {
  const std::uint32_t flags = QvDbEntity::setDrawTraits(traits);
  const auto viewport = QvSmartPtr<QvGiViewportTraits>::cast(traits);
  // Plain entity traits fail the cast and keep just what the base class has set.
  if (viewport.isNull()) return flags;
  const QvDbViewportImpl& data = *viewportImpl();
  if (!data.visualStyle.isNull()) viewport->setVisualStyle(data.visualStyle.stub());
  if (!data.sun.isNull()) viewport->setSun(data.sun.stub());
  if (!data.background.isNull()) viewport->setBackground(data.background.stub());
  viewport->setDefaultLightingOn(data.defaultLighting);
  if (data.defaultLighting) viewport->setDefaultLightingType(data.defaultLightingType);
  viewport->setAmbientLightColor(data.ambientLight.trueColorValue());
  viewport->setBrightness(data.brightness);
  viewport->setContrast(data.contrast);
  if (QvDbStub* environment = namedObject(database(), u"ACAD_RENDER_ENVIRONMENT"))
    viewport->setRenderEnvironment(environment);
  QvDbStub* settings = nullptr;
  if (!data.shadePlotObject.isNull()) {
    // Render settings are known by their registered class (their module builds on this one).
    const QvDbObjectPtr shadePlot = data.shadePlotObject.openObject(kQvDbForRead);
    QvRxClass* renderSettings = qvFindRegisteredClass(u"AcDbRenderSettings");
    // The queried protocol object is adopted so that its reference is released at once; only its
    // presence matters here. When the class is not registered, settings stays null and the
    // drawing's active settings are used below.
    if (!shadePlot.isNull() && renderSettings != nullptr &&
        !QvRxObjectPtr::adopt(shadePlot->queryProtocol(renderSettings)).isNull())
      settings = data.shadePlotObject.stub();
  }
  if (settings == nullptr) settings = namedObject(database(), u"ACAD_RENDER_ACTIVE_SETTINGS");
  if (settings != nullptr) viewport->setRenderSettings(settings);
  return flags;
}

// The layout's recorded id decides. Only a viewport without a layout is judged by its number.
bool QvDbViewport::isOverallViewport() const {
  const QvDbLayoutPtr layout = qvLayoutOfViewport(*this);
  if (!layout.isNull()) return layout->overallViewportId() == objectId();
  return number() == 1;
}

bool QvDbViewport::drawWorld(QvGiWorldDraw* draw) const {
  if (hasFlag(kQvViewportNonRectangularClip) || isOverallViewport()) return true;
  QvDbDatabase* database = nullptr;
  if (QvGiContext* context = draw->context()) database = dynamic_cast<QvDbDatabase*>(context->database());
  // The database of the drawing context comes first, so the linetype id belongs to the drawing
  // being drawn; the viewport's own database serves when the context gives none.
  if (database == nullptr) database = this->database();
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setLinetype(database != nullptr ? database->continuousLinetypeId().stub() : nullptr);
  traits.setLineweight(0);
  traits.setFillType(2);
  const QvGePoint3d c = borderCenter();
  // Half sizes: a centre of (5, 4) with width 9.6 and height 8.04 gives corners from (0.2, -0.02)
  // to (9.8, 8.02).
  const double w = borderWidth() / 2, h = borderHeight() / 2;
  // One polygon of the four corners, never filled: an outline round what the viewport shows.
  const QvGePoint3d corners[4] = {{c.x - w, c.y - h, 0}, {c.x - w, c.y + h, 0}, {c.x + w, c.y + h, 0}, {c.x + w, c.y - h, 0}};
  draw->geometry().drawPolygon(4, corners);
  return true;
}

QvResultCode QvDbViewport::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  if (isOverallViewport()) return eQvInvalidExtents;
  const QvGePoint3d c = borderCenter();
  const double w = borderWidth() / 2, h = borderHeight() / 2;
  // Built in a local box, so the caller's extents stay untouched when the result is not valid.
  QvGeExtents3d box;
  box.addPoint(QvGePoint3d(c.x - w, c.y - h, c.z));
  box.addPoint(QvGePoint3d(c.x + w, c.y + h, c.z));
  if (!box.isValidExtents()) return eQvInvalidExtents;
  extents = box;
  return eQvOk;
}

QvResultCode QvDbViewport::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvGePoint3d centre = borderCenter();
  centre.applyTransform(matrix);
  // The sizes are carried as vectors, which a translation does not change, and their transformed
  // lengths become the new sizes. Scaling by 2 turns 9.6 by 8.04 into 19.2 by 16.08; a pure
  // rotation moves the centre and keeps both.
  QvGeVector3d across(borderWidth(), 0, 0), up(0, borderHeight(), 0);
  across.applyTransform(matrix);
  up.applyTransform(matrix);
  const double width = across.length(), height = up.length();
  // Tested before the first setter, so a refused matrix leaves the viewport as it was.
  if (std::fabs(width) <= kZero || std::fabs(height) <= kZero) return eQvInvalidInput;
  setBorderCenter(centre);
  setBorderHeight(height);
  setBorderWidth(width);
  transformXData(matrix);
  return eQvOk;
}

// ---- Reactions ----------------------------------------------------------------------------

void QvDbViewport::onClose() {
  QvDbEntity::onClose();
  QvDbDatabase* drawing = database();
  // Loading and read-only opening end here, so the reactions below follow real edits only.
  if (drawing == nullptr || drawing->isLoadingObjects() || !isWriteEnabled()) return;
  QvDbViewportImpl& impl = *viewportImpl();
  const bool eraseChanged = isEraseChanged();
  if (eraseChanged || (isUndoRecorded() && impl.pendingLayoutRegistration)) {
    if (impl.pendingLayoutRegistration) {
      // Cleared before the layout is looked up, so the registration is tried once, whether or not
      // a layout is found.
      impl.pendingLayoutRegistration = false;
      QvDbObjectId layoutId;
      if (const QvDbLayoutPtr layout = qvLayoutOfViewport(*this)) layoutId = layout->objectId();
      QvDbObjectPtr opened;
      if (!layoutId.isNull() && layoutId.openObjectWithResult(opened, kQvDbForWrite) == eQvOk)
        static_cast<QvDbLayout&>(*opened).addViewport(objectId());
    }
  }
  // While undoing, neither the drawing's UCS nor the clip entity is changed from here.
  if (!isUndoRecorded() || isUndoing()) return;
  // TILEMODE 0 means that paper space is shown, and status 1 is the first place in the activation
  // order, the current viewport.
  if (drawing->valueTILEMODE() == 0 && ownerId() == drawing->paperSpaceId() && viewportStatus() == 1) {
    if (number() == 1)
      publishPaperUcs();
    else
      publishModelUcs();
  }
  const QvDbObjectId clip = impl.clipEntity;
  // Comparing the two erased states ends the mutual notification: once the viewport is erased,
  // erasing the clip entity calls eraseNotice, which finds the states equal and returns. The last
  // argument of the open call admits an erased entity, which bringing it back needs.
  if (eraseChanged && !clip.isNull() && clip.isErased() != objectId().isErased()) {
    QvDbObjectPtr entity;
    if (clip.openObjectWithResult(entity, kQvDbForWrite, true) == eQvOk) entity->erase(objectId().isErased());
  }
}

void QvDbViewport::eraseNotice(const QvDbObject* object, bool erasing) {
  if (object == nullptr || object->isUndoing() || isUndoing()) return;
  if (viewportImpl()->clipEntity.isNull() || object->objectId() != viewportImpl()->clipEntity) return;
  // Already in the wanted state, as when the viewport itself started the erasure in onClose.
  if (objectId().isErased() == erasing) return;
  requireNotifyAccess();
  upgradeToWrite();
  erase(erasing);
}

void QvDbViewport::modifyNotice(const QvDbObject* object) {
  if (object == nullptr || object->isUndoing() || isUndoing()) return;
  QvDbViewportImpl& impl = *viewportImpl();
  // Only a live clip entity is followed here; its erasure is handled by eraseNotice.
  if (impl.clipEntity.isNull() || object->objectId() != impl.clipEntity || object->objectId().isErased()) return;
  QvDbDatabase* drawing = database();
  if (drawing == nullptr || drawing->isLoadingObjects()) return;
  const auto* entity = dynamic_cast<const QvDbEntity*>(object);
  QvGeExtents3d extents;
  // An entity without usable extents leaves the border and the view unchanged.
  if (entity == nullptr || entity->computeExtents(extents) != eQvOk || !extents.isValidExtents()) return;
  const QvGeVector3d size = extents.maxPoint() - extents.minPoint();
  const double dx = size.x, dy = size.y;
  if (std::fabs(dx) <= kZero || std::fabs(dy) <= kZero) return;
  const QvGePoint3d centre = extents.minPoint() + size * 0.5;
  requireNotifyAccess();
  upgradeToWrite();
  // Read before the setters below overwrite them, because the scale and the shift are worked out
  // from the old border.
  const double oldWidth = borderWidth(), oldHeight = borderHeight();
  const QvGePoint3d oldCentre = borderCenter();
  // A clip entity that was merely moved keeps its size within 1e-6, so the view is left alone and
  // only the border follows. Perspective views are never adjusted.
  if (!hasFlag(kQvViewportPerspective) && (std::fabs(dx - oldWidth) > 1e-6 || std::fabs(dy - oldHeight) > 1e-6) &&
      std::fabs(oldHeight) > kZero) {
    // The model scale stays: the field grows with the border, the target follows its centre.
    const QvAbstractViewPEPtr views = qvAbstractViewOf(this);
    const QvGePoint3d target = views->target(this);
    const QvGeVector3d direction = views->direction(this), up = views->upVector(this);
    // With an old border height of 8 showing a field of 16, a new height of 10 gives 16 / 8 * 10 =
    // 20, so one paper unit still covers 2 model units.
    const double newField = views->fieldHeight(this) / oldHeight * dy;
    const QvGeVector3d xAxis = up.cross(direction).unitCopy();
    // The centre's shift on paper becomes a shift in the view plane at the same scale: 3 units to
    // the right, with height 10 and field 20, move the target 3 / 10 * 20 = 6 along the view's x
    // axis. What was visible therefore keeps its place on the sheet.
    const QvGePoint3d moved = target + xAxis * ((centre.x - oldCentre.x) / dy * newField) +
                              up * ((centre.y - oldCentre.y) / dy * newField);
    views->setView(this, moved, direction, up, oldWidth * (newField / oldHeight), newField, false, QvGeVector2d(0, 0));
  }
  // Reached whether or not the view was adjusted, so the border matches the outline's extents in
  // either case.
  setBorderCenter(centre);
  setBorderHeight(dy);
  setBorderWidth(dx);
}
