// The factory line's log records and the start of the next station's application.
#include <gtest/gtest.h>

#include "app/ApplicationLauncher.h"
#include "app/FactoryLogs.h"

TEST(FactoryLogsTest, RecordsCarryTheSerialAndTheValuesInTheirUnits) {
  EXPECT_EQ(ScaleAdjustLogRecord("KES12345", 32768), "KES12345\t0.000000\n");
  EXPECT_EQ(ScaleAdjustLogRecord("KES12345", 33096), "KES12345\t1.000977\n");
  // 600-dpi dots as millimetres: 60 dots are 2.54 mm.
  const std::vector<int16_t> values = {60, -60, 0, 6, -6, 600, 12};
  EXPECT_EQ(RegistAdjustLogRecord("S1", "KX-M410", values),
            "S1\tL=(2.540,-2.540) C=(0.000,0.254) R=(-0.254,25.400) FB=0.508\n");
  EXPECT_EQ(RegistAdjustLogRecord("S1", "KX-X100", values), "S1\tC=(2.540,-2.540) FB=0.000\n");
}

TEST(ApplicationLauncherTest, TheCaptureApplicationGetsItsDriverName) {
  // The sixteen characters from byte 8 of an INQUIRY reply, blanks and hyphens left out.
  const std::string inquiry = std::string(8, '\0') + "OSTRA   KX-M410 Duplex  1.05";
  EXPECT_EQ(DriverNameFromInquiry(inquiry), "OSTRAKXM410.pxn");
  EXPECT_EQ(DriverNameFromInquiry("short"), std::nullopt);
  EXPECT_EQ(ApplicationCommand("/opt/capture/LUMOX3", inquiry),
            (std::vector<std::string>{"/opt/capture/LUMOX3", "/ISISDriverName:OSTRAKXM410.pxn"}));
  EXPECT_EQ(ApplicationCommand("/opt/capture/lumox3", "short"), (std::vector<std::string>{"/opt/capture/lumox3"}));
  EXPECT_EQ(ApplicationCommand("/usr/bin/viewer", inquiry), (std::vector<std::string>{"/usr/bin/viewer"}));
}

TEST(ApplicationLauncherTest, RunsWithoutAShellAndWaits) {
  EXPECT_EQ(RunApplicationAndWait({"/bin/sh", "-c", "exit 3"}), 3);
  // A name with shell characters is a file name, not a command line.
  EXPECT_EQ(RunApplicationAndWait({"/bin/true; touch /tmp/never"}), -1);
  EXPECT_EQ(RunApplicationAndWait({}), -1);
}
