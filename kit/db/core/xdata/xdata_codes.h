// The type codes of extended-data items, named once for every reader and writer of them.
#pragma once

enum QvXDataItemCode : int {
  kQvXDataBase = 1000,  // the least code: a DWG item keeps its code less this
  kQvXDataText = 1000,
  kQvXDataAppName = 1001,
  kQvXDataControl = 1002,  // "{" or "}"
  kQvXDataLayer = 1003,
  kQvXDataBinary = 1004,
  kQvXDataHandle = 1005,
  kQvXDataPoint = 1010,
  kQvXDataWorldPosition = 1011,
  kQvXDataReal = 1040,
  kQvXDataInt16 = 1070,
  kQvXDataInt32 = 1071,
};
