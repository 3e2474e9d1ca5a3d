// The lightweight polyline record: the polyline's own DWG fields, coded bit by bit as an
// in-memory object stream codes them (the newest version), then three zero bytes. The replay
// reads them into a polyline of no database and lets that polyline draw itself.
#include <cstring>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/proxy/graphics_stream_handlers.h"
#include "kit/db/proxy/graphics_stream_pline.h"
#include "kit/rx/shared_array.h"

QvArray<std::uint8_t> qvLwPolylineRecordData(const QvDbPolyline& polyline) {
  QvArray<std::uint8_t> bytes;
  QvDwgStream out;
  out.attachBuffer(&bytes);
  qvPolylineFields().writeDwg(const_cast<QvDbPolylineImpl&>(*polyline.polylineImpl()), &out);
  out.finishBuffer();
  return bytes;
}

void qvGrDrawLwPolyline(QvGrReplay& replay) {
  const std::span<const std::uint8_t> data = replay.in.readBytes(replay.in.readInt32());
  QvArray<std::uint8_t> bytes(QvArray<std::uint8_t>::size_type(data.size()));
  for (const std::uint8_t byte : data) bytes.append(byte);
  QvDwgStream in;
  in.init(&bytes);
  QvDbPolylinePtr polyline = QvDbPolyline::newInstance();
  QvFieldContext<QvDbPolylineImpl> fields{*polyline->polylineImpl(), polyline.get(), false};
  qvPolylineFields().readDwg(fields, &in);
  polyline->drawWorld(&replay.draw);
}
