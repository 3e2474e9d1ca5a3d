// The tables the header of a DWG file names: a drawing whose table is missing, or whose table
// handle an object of another kind holds, is not written (a reader would take that object for
// the table and refuse the file); the error names the table's class.
#include "kit/db/module/tests/kwrite_support.h"

#include "kit/rx/file_path.h"

TEST_F(KwriteTest, ADrawingWhoseHeaderTableIsNoTableOfItsKindIsNotWritten) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbObjectId views = impl.viewTableId;
  const QvDbObjectId layers = impl.layerTableId;
  struct Case {
    const char* what;
    QvDbObjectId QvDbDatabaseImpl::*table;
    QvDbObjectId standIn;  // what the header would name in its place
    const char* named;
  };
  const Case cases[] = {
      {"the view table's handle held by the layer table", &QvDbDatabaseImpl::viewTableId, layers, "AcDbViewTable"},
      {"no UCS table", &QvDbDatabaseImpl::ucsTableId, QvDbObjectId(), "AcDbUCSTable"},
      {"the layer table's handle held by the view table", &QvDbDatabaseImpl::layerTableId, views, "AcDbLayerTable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbObjectId kept = impl.*c.table;
    impl.*c.table = c.standIn;
    for (int version : {23, 25}) {
      QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
      try {
        database_->writeFile(stream.get(), 0, QvDbFileVersion(version), false);
        ADD_FAILURE() << "the save went through as version " << version;
      } catch (const QvError& error) {
        EXPECT_EQ(error.code(), 63u);
        EXPECT_NE(qvPathToUtf8(error.description()).find(c.named), std::string::npos)
            << qvPathToUtf8(error.description());
      }
    }
    impl.*c.table = kept;
  }
  // Whole again, the drawing writes and the toolkit reads the file.
  EXPECT_EQ(kwriteToolkitCheck(kwriteBytes(*database_), "header_tables.dwg"), 0);
}
