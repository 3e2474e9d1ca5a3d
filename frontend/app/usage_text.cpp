/*
 * Joins a fixed table of text pieces into the command-line help on first request and hands out
 * that same string from then on.
 */
#include "frontend/app/command_line.h"

namespace {

// The pieces of the usage text in order; the program name and the example paths are those
// of this platform.
constexpr const char* kUsagePieces[] = {
    "Command Line Usage:\n\n",
    "* Set options\n",
    "mireval /options\n\n\n",
    "* Convert a single file:\nmireval /InFile source-file-name /OutFile "
    "destination-pdf-file-name [/Hide]\n\n",
    "  Parameters:\n",
    "  /InFile\t\tInput file name, e.g. /home/me/DWGs/Building.dwg\n",
    "  /OutFile\t\tOutput file name, e.g. /home/me/PDFs/Building.pdf\n",
    "  /Hide\t\tHide the result window\n\n",
    "  Example: Convert sample.dwg to sample.pdf\n  mireval /InFile /home/me/sample.dwg "
    "/OutFile /tmp/sample.pdf\n\n\n",
    "* Convert a folder:\nmireval /InFolder source-folder /OutFolder destination-folder "
    "/ConvertType conversion-type [/IncSubFolder] [/Hide]\n\n",
    "  Parameters:\n",
    "  /InFolder\tInput folder name, e.g. /home/me/DWGs\n",
    "  /OutFolder\tOutput folder name, e.g. /home/me/PDFs\n",
    "  /IncSubFolder\tInclude subdirectories.\n",
    "  /ConvertType\tConversion type, available values:\n",
    "\t\tDWG2PDF\tConvert DWG to PDF\n",
    "\t\tDXF2PDF\t\tConvert DXF to PDF\n",
    "\t\tALL2PDF\t\tConvert DWG and DXF to PDF\n",
    "  /Hide\t\tHide the result window\n\n",
    "  Example: Convert all dwg and dxf files to pdf files\n  mireval /InFolder "
    "/home/me/Drawings/ /OutFolder /home/me/PDFs/ /ConvertType ALL2PDF /IncSubFolder",
};

// Nothing is put between the pieces, so each must carry its own line breaks and tabs; the last has
// no newline, and whoever prints the text must add one if it is wanted.
std::string BuildUsageText() {
  std::string text;
  for (const char* piece : kUsagePieces) text += piece;
  return text;
}

}  // namespace

// The local static is initialised once, even when threads make the first call together, and the
// reference stays valid until static objects are destroyed at exit.
const std::string& UsageText() {
  static const std::string text = BuildUsageText();
  return text;
}
