// mireval: converts DWG and DXF drawings into PDF from the command line; started without
// arguments (or with "/options") it hands over to the dialog program beside it.
#include "frontend/app/program_main.h"

int main(int argc, char** argv) {
  ProgramDialogs dialogs;
  dialogs.main = [](int&, char** args, DrawingSource&, KitOperations&, bool) -> int {
    ExecDialogProgram(args);
  };
  dialogs.options = [](int&, char** args, CConverterSettings&, bool) -> bool {
    ExecDialogProgram(args);
  };
  return RunProgram(argc, argv, dialogs);
}
