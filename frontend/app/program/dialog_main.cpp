// mireval-dialogs: the converter with its Qt dialogs; mireval starts it in its own place
// when the main dialog or the options dialog is asked for.
#include "frontend/app/program_main.h"
#include "frontend/kit_host/drawing_kit.h"
#include "frontend/ui/qt/run_dialog.h"

int main(int argc, char** argv) {
  ProgramDialogs dialogs;
  dialogs.main = RunMainDialog;
  dialogs.options = RunOptionsDialog;
  return RunProgram(argc, argv, dialogs, MakeDrawingKit);
}
