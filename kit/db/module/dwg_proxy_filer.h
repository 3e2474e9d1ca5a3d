// The DWG filer an object files itself into to become proxy data, and that replays proxy data
// into an object of the class it stands for. It answers as a file filer of the data's version
// (objects write their whole file form), codes values as a DWG object stream does, keeps the
// references apart in a list (in filing order, with their kinds) and, for data of 2007 and
// later, texts in a string stream of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/proxy/proxy_stuff.h"

class QvDwgProxyFiler : public QvDwgStream {
 public:
  // formatVersion: the version code in the low 16 bits, the maintenance release in the high.
  QvDwgProxyFiler(QvDbDatabase* database, std::int32_t formatVersion);

  // Writing into data from its start; texts into strings (wide) when given, else inline. The
  // reference list is emptied.
  void openForWrite(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* strings);
  // Reading the first dataBits bits of data, texts from the first stringBits bits of strings
  // when there are any (else inline); references are handed out from the first of the list.
  void openForRead(const QvArray<std::uint8_t>* data, std::uint32_t dataBits, const QvArray<std::uint8_t>* strings,
                   std::uint32_t stringBits);
  // Ends a write (the buffers cut to the bytes used) or a read.
  void close();
  // The bits written to the string stream (0 without one).
  std::uint32_t stringBitCount() const;
  std::vector<QvProxyReference>& references() { return references_; }

  int filerKind() const override { return kQvFileFiler; }
  QvDbDatabase* database() const override { return database_; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  // Code 4: the filer belongs to no file.
  void setController(QvDbFilerController* controller) override;

  QvString readString() override;
  void writeString(const QvString& text) override;
  // Every kind of reference read takes the next entry of the list (28 past its end).
  QvDbObjectId readSoftOwner() override { return nextReference(); }
  QvDbObjectId readHardOwner() override { return nextReference(); }
  QvDbObjectId readSoftPointer() override { return nextReference(); }
  QvDbObjectId readHardPointer() override { return nextReference(); }
  void writeSoftOwner(QvDbObjectId id) override { references_.push_back({id, kQvProxySoftOwner}); }
  void writeHardOwner(QvDbObjectId id) override { references_.push_back({id, kQvProxyHardOwner}); }
  void writeSoftPointer(QvDbObjectId id) override { references_.push_back({id, kQvProxySoftPointer}); }
  void writeHardPointer(QvDbObjectId id) override { references_.push_back({id, kQvProxyHardPointer}); }

 private:
  QvDbObjectId nextReference();

  QvDbDatabase* database_;
  std::int32_t formatVersion_;
  std::vector<QvProxyReference> references_;
  std::size_t readIndex_ = 0;
  std::unique_ptr<QvDwgR21Stream> strings_;
};
