// mireval: converts DWG and DXF drawings into PDF from the command line, or runs the main
// dialog when started without arguments.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/app/command_line.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/settings/converter_settings.h"
#include "frontend/ui/qt/run_dialog.h"

int main(int argc, char** argv) {
  // A stopped run discards what it was writing instead of leaving a broken PDF behind.
  InstallStopSignalHandlers();
  // A file size limit fails the document being written, as a full disk does.
  IgnoreFileSizeLimitSignal();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  StderrMessageSink sink;
  const std::unique_ptr<DrawingSource> source = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = MakeNullKit();
  const bool chinese = IsChineseLocale();
  CommandLineEnvironment env{sink, std::cout, *source, *kit, CConverterSettings::Instance(),
                             chinese, HasGraphicalDisplay(),
                             [&] { return RunMainDialog(argc, argv, *source, *kit, chinese); },
                             [&] {
                               return RunOptionsDialog(argc, argv, CConverterSettings::Instance(),
                                                       chinese);
                             }};
  return RunCommandLine(args, env);
}
