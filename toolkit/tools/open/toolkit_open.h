// Start-up of the toolkit with the DWG and DXF readers installed, for programs that open
// drawings (tools, benches, fuzz targets).
#pragma once

#include <cstdint>

// Finds the init data, starts the toolkit, registers and installs both readers, allows
// "AC1013" and sets the code page from the locale. 1 on success; 0 with the start-up
// error code in *error when the toolkit cannot start.
int16_t hctStartWithReaders(int16_t* error);
