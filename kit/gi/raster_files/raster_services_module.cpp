/*
 * Loads an image file for the kit: loadImage finds the system services through the dynamic linker,
 * reads the whole file into memory and hands the bytes to qvReadPngImage. Failures on the way end
 * in a null image.
 */
#include "kit/gi/raster_files/raster_services_module.h"

#include <vector>

#include "kit/gi/raster_files/png_raster_image.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/runtime.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"

QvSmartPtr<QvGiRasterImage> QvRxRasterServicesImpl::loadImage(const QvString& fileName) {
  const QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  QvRxSystemServices* services = linker ? linker->systemServices() : nullptr;
  if (services == nullptr || fileName.isEmpty()) return {};
  std::vector<std::uint8_t> bytes;
  try {
    const QvStreamBufPtr stream = services->openFileStream(fileName, kQvAccessRead, kQvShareDenyNone, kQvOpenExisting);
    if (!stream) return {};
    const std::uint64_t length = stream->length();
    // The limit also keeps the length within the 32-bit count that getBytes is given.
    if (length == 0 || length > kQvRasterFileLimit) return {};
    bytes.resize(std::size_t(length));
    stream->getBytes(bytes.data(), std::uint32_t(length));
  } catch (const QvError&) {
    return {};
  }
  return qvReadPngImage(bytes.data(), bytes.size());
}

QvRxModule* qvRasterServicesEntry(const QvString& name) { return new QvRxStaticModule<QvRxRasterServicesImpl>(name); }
