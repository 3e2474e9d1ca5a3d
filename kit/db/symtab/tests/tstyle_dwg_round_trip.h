// Writes a record's DWG fields as a file record of a version through the kit's object streams
// (R13-2004 split stream, the 2007 and 2010 streams with their text streams) and reads them
// into another record. References are handles of the records' database.
#pragma once

#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"

template <class Stream>
class TstyleHandleStream : public Stream {
 public:
  explicit TstyleHandleStream(QvDbDatabase* database) : database_(database) {}
  QvDbObjectId idFromHandle(QvDbHandle handle) override {
    return database_->idFromHandle(handle, false);
  }

 private:
  QvDbDatabase* database_;
};

inline QvDwgFileSplitStream& tstyleStreamOf(int version, QvDwgFileSplitStream& early,
                                           QvDwgFileSplitStream& r2007, QvDwgFileSplitStream& r2010) {
  return version >= 29 ? r2010 : version >= 27 ? r2007 : early;
}

// The read's code; the object type 17 precedes the fields.
inline QvResultCode tstyleDwgRoundTrip(int version, const QvDbObject& source, QvDbObject& target,
                                       QvDbDatabase* database) {
  const QvDwgFileFacts facts{version, 0, kQvCodePageAnsi1252};
  QvArray<std::uint8_t> data, handles, texts;
  TstyleHandleStream<QvDwgFileSplitStream> early(database);
  TstyleHandleStream<QvDwgR21FileSplitStream> r2007(database);
  TstyleHandleStream<QvDwgR24FileSplitStream> r2010(database);
  QvDwgFileSplitStream& writer = tstyleStreamOf(version, early, r2007, r2010);
  if (version >= 27)
    static_cast<QvDwgR21FileSplitStream&>(writer).attachBuffersFor(&data, &handles, &texts, facts);
  else
    writer.attachBuffersFor(&data, &handles, facts);
  writer.writeObjectType(17);
  if (version < 29) writer.reserveSizeField();
  EXPECT_EQ(source.writeDwgFields(&writer), 0u);
  writer.finishBuffer();

  TstyleHandleStream<QvDwgFileSplitStream> earlyReader(database);
  TstyleHandleStream<QvDwgR21FileSplitStream> r2007Reader(database);
  TstyleHandleStream<QvDwgR24FileSplitStream> r2010Reader(database);
  QvDwgFileSplitStream& reader = tstyleStreamOf(version, earlyReader, r2007Reader, r2010Reader);
  reader.initFor(&data, facts);
  if (version >= 29) {
    r2010Reader.setDataSizeBits(writer.dataSize());
    reader.beginObject();
  }
  EXPECT_EQ(reader.readObjectType(), 17);
  if (version < 29) reader.beginObject();
  const QvResultCode code = target.readDwgFields(&reader);
  EXPECT_TRUE(reader.atEnd()) << "every field read back";
  return code;
}
