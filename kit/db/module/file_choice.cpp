/*
 * Peeks at the first two bytes of a stream to pick its loader, then rewinds so that the loader
 * starts at byte 0.
 */
#include "kit/db/module/file_choice.h"

#include "kit/db/dwg/file_controller_factory.h"
#include "kit/db/dxf/dxf_file_controller.h"
#include "kit/rx/raise.h"

QvDbFilerControllerPtr qvCreateDrawingFileController(QvStreamBuf* stream, bool recover) {
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  std::uint8_t stamp[2] = {};
  stream->seek(0, kQvSeekFromStart);
  // A stream shorter than two bytes leaves the stamp zeroed and so goes to the DXF loader.
  if (stream->length() >= 2) stream->getBytes(stamp, 2);
  stream->seek(0, kQvSeekFromStart);
  if (stamp[0] == 'A' && stamp[1] == 'C') return qvDwgCreateFileController(stream, recover);
  return qvDxfCreateFileController(stream);
}
