// What the proxy tests share: the code a call throws, byte arrays written out, a drawing saved
// as R2000 and an audit record keeping its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/memory_stream.h"

#include "kit/rx/error.h"
#include "kit/rx/shared_array.h"

// The code of the QvError run throws; 0 when it returns.
inline QvResultCode proxyThrownCode(const std::function<void()>& run) {
  try {
    run();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

inline QvArray<std::uint8_t> proxyBytes(std::initializer_list<std::uint8_t> bytes) {
  QvArray<std::uint8_t> array;
  for (std::uint8_t b : bytes) array.append(b);
  return array;
}

// An audit record keeping each line as "value | rule | what follows".
class ProxyAuditLines : public QvAuditInfo {
 public:
  void printError(const QvString&, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(std::string(value.narrowText()) + " | " + validation.narrowText() + " | " +
                    defaultValue.narrowText());
  }
  std::vector<std::string> lines;
};

// database saved as an R2000 file of fileType (0 DWG, 1 text DXF, 2 binary DXF).
inline std::vector<std::uint8_t> proxyWrittenFile(QvDbDatabase& database, int fileType) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), fileType, QvDbFileVersion(23), false);
  std::vector<std::uint8_t> bytes(stream->length());
  stream->seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}
