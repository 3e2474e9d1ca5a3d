// Speed of the DWG bit stream: writes 10 MB of synthetic object records (coded numbers, reals
// against defaults, handles, texts, points, at every bit phase), then reads every value back
// and prints the megabytes per second of each direction. Nothing is asserted.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "kit/db/dwg/dwg_stream.h"

namespace {

constexpr std::uint32_t kTargetBytes = 10u << 20;

// One record's values, written.
void writeRecord(QvDwgStream& s, std::uint32_t i) {
  s.writeBoolean(i & 1);
  s.writeInt16(std::int16_t(i % 700));
  s.writeInt32(std::int32_t(i * 37));
  s.writeInt64(i);
  s.writeDouble(i * 0.5);
  s.writeDoubleWithDefault(i + 0.25, i + 0.5);
  s.writeHandleWithCode(5, 0x1000 + i);
  s.writeString(QvString(u"Layer name"));
  s.writePoint3d(QvGePoint3d(i, 2.0 * i, 0.0));
  s.writePoint2d(QvGePoint2d(i, 1.5));
  s.writeRawLong(std::int32_t(i));
  s.writeTwoBits(int(i % 4) * 2);
}

// The same values, read; returns a checksum so that nothing is optimised away.
double readRecord(QvDwgStream& s) {
  double sum = s.readBoolean();
  sum += s.readInt16();
  sum += s.readInt32();
  sum += double(s.readInt64());
  sum += s.readDouble();
  sum += s.readDoubleWithDefault(0.5);
  sum += double(s.readHandle());
  sum += s.readString().length();
  const QvGePoint3d p = s.readPoint3d();
  const QvGePoint2d q = s.readPoint2d();
  sum += p.x + q.y;
  sum += s.readRawLong();
  sum += s.readTwoBits();
  return sum;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  QvArray<std::uint8_t> bytes;
  QvDwgStream out;
  out.attachBuffer(&bytes);
  std::uint32_t records = 0;
  const auto writeStart = std::chrono::steady_clock::now();
  while (out.position() / 8 < kTargetBytes) writeRecord(out, records++);
  out.finishBuffer();
  const double writeTime = seconds(writeStart);
  const double megabytes = bytes.length() / 1048576.0;

  QvDwgStream in;
  in.init(&bytes);
  double checksum = 0;
  const auto readStart = std::chrono::steady_clock::now();
  for (std::uint32_t i = 0; i < records; ++i) checksum += readRecord(in);
  const double readTime = seconds(readStart);

  std::printf("dwg_stream_bench: %u records, %.1f MB\n", records, megabytes);
  std::printf("  write %.0f MB/s, read %.0f MB/s (checksum %.0f)\n", megabytes / writeTime,
              megabytes / readTime, checksum);
  return EXIT_SUCCESS;
}
