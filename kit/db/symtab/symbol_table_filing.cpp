#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/raise.h"

QvResultCode QvDbSymbolTable::readDxf(QvDbDxfFiler*) { QV_NOT_BUILT("the table's DXF form"); }
QvResultCode QvDbSymbolTable::writeDxf(QvDbDxfFiler*) const {
  QV_NOT_BUILT("the table's DXF form");
}
QvResultCode QvDbSymbolTable::readDwgFields(QvDbDwgFiler*) {
  QV_NOT_BUILT("the table's DWG fields");
}
QvResultCode QvDbSymbolTable::writeDwgFields(QvDbDwgFiler*) const {
  QV_NOT_BUILT("the table's DWG fields");
}
QvResultCode QvDbSymbolTable::readDxfFields(QvDbDxfFiler*) {
  QV_NOT_BUILT("the table's DXF fields");
}
QvResultCode QvDbSymbolTable::writeDxfFields(QvDbDxfFiler*) const {
  QV_NOT_BUILT("the table's DXF fields");
}
QvResultCode QvDbSymbolTable::readDxfR12Fields(QvDbDxfFiler*) {
  QV_NOT_BUILT("the table's R12 DXF fields");
}
QvResultCode QvDbSymbolTable::writeDxfR12Fields(QvDbDxfFiler*) const {
  QV_NOT_BUILT("the table's R12 DXF fields");
}
