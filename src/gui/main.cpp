// m410gui: the service tool's window front end.
#include <QApplication>
#include <QIcon>
#include <QStyleFactory>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/Operator.h"
#include "app/ToolIni.h"
#include "gui/app/CKestrelToolApp.h"
#include "gui/app/GuiCommandLine.h"
#include "gui/app/ScreenshotTour.h"
#include "gui/framework/CGuiOperator.h"
#include "gui/framework/MessageBoxes.h"
#include "gui/framework/PaintedPictures.h"

#ifndef KESTREL_VERSION
#define KESTREL_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Built after QApplication has taken its own options, such as -style, out of argc and argv, so
  // only the tool's arguments reach the parser.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  std::optional<GuiCommandLine> line = ParseGuiCommandLine(arguments, error);
  if (!line) {
    // A bad command line exits with status 2 and prints the usage to stderr.
    std::fprintf(stderr, "m410gui: %s\n%s", error.c_str(), GuiUsage());
    return 2;
  }
  if (line->help) {
    std::fputs(GuiUsage(), stdout);
    return 0;
  }
  if (line->version) {
    std::printf("m410gui %s\n", KESTREL_VERSION);
    return 0;
  }

  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QIcon icon;
  // The window icon gets drawn pixmaps at four sizes, so each place that shows the icon can use
  // the nearest one.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(DrawProgramIcon(size));
  QApplication::setWindowIcon(icon);
  // Every question of the core procedures is answered in a dialog.
  SetOperator(&TheGuiOperator());
  if (!line->iniPath.empty()) SetToolIniPath(line->iniPath);

  std::unique_ptr<ScreenshotTour> tour;
  if (!line->screenshotDir.empty()) tour = std::make_unique<ScreenshotTour>(line->screenshotDir);

  int status = 0;
  // Status 0 after a normal run, 2 for invalid_argument and 1 for any other std::exception; each
  // failure is first shown in an error box.
  try {
    CKestrelToolApp app(line->start);
    app.InitInstance();
  } catch (const std::invalid_argument& bad) {
    ShowMessageBox(nullptr, bad.what(), "", kMbOk | kMbIconError);
    status = 2;
  } catch (const std::exception& failure) {
    ShowMessageBox(nullptr, failure.what(), "", kMbOk | kMbIconError);
    status = 1;
  }
  // Cleared after the app object in the try block has been destroyed.
  SetOperator(nullptr);
  return status;
}
