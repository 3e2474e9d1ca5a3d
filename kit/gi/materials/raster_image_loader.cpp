/*
 * Chooses one reader for each call and hands it the file name: an extension found through the
 * loader itself, then one found through the context, then the RxRasterServices module. The first
 * one present decides the result: if its answer is null, that null is returned and the next reader
 * is not tried.
 */
#include "kit/gi/materials/raster_image_loader.h"

#include "kit/gi/raster_services.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/runtime.h"

// No maker function is given, as the class is abstract; the loader below has one.
QV_RX_DEFINE_MEMBERS(QvGiRasterImageLoaderPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGiRasterImageLoader, QvRxObject,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiRasterImageLoader>(); })

QvSmartPtr<QvGiRasterImage> QvGiRasterImageLoader::loadRasterImage(const QvString& fileName, QvGiContext* context,
                                                                   std::int32_t hint) const {
  auto extension = QvSmartPtr<QvGiRasterImageLoaderPE>::cast(this);
  if (!extension && context != nullptr) extension = QvSmartPtr<QvGiRasterImageLoaderPE>::cast(context);
  // The context may be null even here, when the extension came from the loader, so the database is
  // asked for only if there is a context.
  if (extension) return extension->loadRasterImage(fileName, context == nullptr ? nullptr : context->database(), hint);
  const QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  if (!linker) return nullptr;
  const QvSmartPtr<QvRxModule> module = linker->loadApplication(QvString(u"RxRasterServices"), true);
  if (!module) return nullptr;
  return QvSmartPtr<QvRxRasterServices>(module.get())->loadImage(fileName);
}
