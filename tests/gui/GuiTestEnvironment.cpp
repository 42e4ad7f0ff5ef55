// The QApplication every GUI test needs, on the offscreen platform so that the tests run
// without a display.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Operator.h"
#include "app/ToolIni.h"
#include "gui/framework/CGuiOperator.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Settings, run-time files and the log of the tests stay in a folder of their own.
    folder_ = QDir::tempPath().toStdString() + "/kestrel-gui-tests-" + std::to_string(getpid());
    QDir().mkpath(QString::fromStdString(folder_ + "/profile"));
    QDir().mkpath(QString::fromStdString(folder_ + "/runtime"));
    setenv("KESTREL_PROFILE_DIR", (folder_ + "/profile").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder_ + "/runtime").c_str(), 1);
    chmod((folder_ + "/runtime").c_str(), 0700);
    SetToolIniPath(KESTREL_SOURCE_DIR "/config/KestrelTool.ini");
    SetOperator(&TheGuiOperator());
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }
  void TearDown() override {
    SetOperator(nullptr);
    delete app_;
    app_ = nullptr;
    QDir(QString::fromStdString(folder_)).removeRecursively();
  }

private:
  QApplication* app_ = nullptr;
  std::string folder_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
