// mireval: converts DWG and DXF drawings into PDF from the command line; started without
// arguments (or with "/options") it hands over to the dialog program beside it.
#include "frontend/app/command_line.h"
#include "frontend/app/program_main.h"
#include "frontend/kit_host/drawing_kit.h"

int main(int argc, char** argv) {
  ProgramDialogs dialogs;
  // Each returns only when a stop came before the dialog program was started: the dialog
  // counts as closed (the options as cancelled).
  dialogs.main = [](int&, char** args, DrawingSource&, KitOperations&, bool) {
    ExecDialogProgram(args);
    return kExitSuccess;
  };
  dialogs.options = [](int&, char** args, CConverterSettings&, bool) {
    ExecDialogProgram(args);
    return false;
  };
  EndProgram(RunProgram(argc, argv, dialogs, MakeDrawingKit));
}
