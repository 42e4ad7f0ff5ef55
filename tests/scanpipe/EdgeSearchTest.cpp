#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "adjust/CheckRange.h"
#include "adjust/EdgeSearch.h"
#include "app/Log.h"

namespace {

// Captures what the common log receives during a test.
class LogCapture {
public:
  LogCapture() : path_(std::filesystem::temp_directory_path() / ("edge-log-" + std::to_string(::getpid()))) {
    std::filesystem::remove(path_);
    SetLogPath(path_);
  }
  ~LogCapture() {
    SetLogPath({});
    std::filesystem::remove(path_);
  }
  std::string Text() const {
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

private:
  std::filesystem::path path_;
};

// A dark run, then a bright run from `edge` on.
std::vector<uint8_t> Step(size_t n, size_t edge, uint8_t dark = 10, uint8_t bright = 200) {
  std::vector<uint8_t> p(n, dark);
  for (size_t i = edge; i < n; ++i) p[i] = bright;
  return p;
}

}  // namespace

TEST(EdgeSearch, FindsRisesFromEitherEnd) {
  LogCapture log;
  const std::vector<uint8_t> rise = Step(100, 40);
  // From the top: the first i with p[i+2] - p[i-2] > 50 is 38; the answer is i + d.
  EXPECT_EQ(SearchTopEdge(rise, 0, 50, 3, 2), 40);
  // Direction 1 looks for a fall: there is none.
  EXPECT_EQ(SearchTopEdge(rise, 1, 50, 3, 2), 0);
  // From the bottom, direction 1 compares p[i-d] - p[i+d] reversed: a rise seen from below.
  EXPECT_EQ(SearchBtmEdge(rise, 1, 50, 3, 2), 100 - 41);
  const std::vector<uint8_t> fall = Step(100, 60, 200, 10);
  EXPECT_EQ(SearchBtmEdge(fall, 0, 50, 3, 2), 100 - 61);
  EXPECT_EQ(SearchTopEdgePair(rise, Step(100, 45), 0, 50, 3, 2), (40 + 45) / 2);
  const std::string text = log.Text();
  EXPECT_NE(text.find("SearchTopEdge found an edge 38(diff = 190)."), std::string::npos) << text;
  EXPECT_NE(text.find("SearchTopEdge failed"), std::string::npos);
}

TEST(EdgeSearch, GuardsAndUnknownDirections) {
  LogCapture log;
  // Shorter than 2 x distance + 1: nothing is looked at, nothing logged.
  const std::vector<uint8_t> tiny = Step(8, 4);
  EXPECT_EQ(SearchTopEdge(tiny, 0, 10, 0, 4), 0);
  EXPECT_EQ(SearchBtmEdge(tiny, 0, 10, 0, 4), 0);
  EXPECT_EQ(log.Text(), "");
  // Any other direction finds nothing and says so.
  EXPECT_EQ(SearchTopEdge(Step(100, 40), 2, 10, 3, 2), 0);
  EXPECT_NE(log.Text().find("SearchTopEdge failed"), std::string::npos);
  EXPECT_EQ(SearchBtmEdge(Step(100, 40), -1, 10, 3, 2), 0);
  EXPECT_NE(log.Text().find("SearchBtmEdge failed"), std::string::npos);
  // A margin smaller than the distance never compares outside the profile: an edge right
  // at the start is found at the first position where both samples exist.
  EXPECT_EQ(SearchTopEdge(Step(30, 1), 0, 50, 0, 6), 12);
  EXPECT_EQ(SearchBtmEdge(Step(30, 29, 200, 10), 0, 50, 0, 6), 30 - 23);
  // A negative margin is no licence to leave the profile either.
  EXPECT_EQ(SearchTopEdge(Step(30, 1), 0, 50, -20, 6), 12);
}

TEST(CheckRange, MaximumIsCheckedFirst) {
  LogCapture log;
  const CSumBuf profile(std::vector<uint32_t>{50, 60, 300, 5, 70}, 1);
  EXPECT_TRUE(CheckRange(profile, 40, 100, 0, 2));
  EXPECT_FALSE(CheckRange(profile, 40, 100, 0, -1));
  EXPECT_FALSE(CheckRange(profile, 40, 400, 3, 2));
  const std::string text = log.Text();
  EXPECT_NE(text.find("Check Range Min = 40, Max = 100, Start = 0, Length = -1"), std::string::npos) << text;
  EXPECT_NE(text.find("Check Range - Max Error = 300"), std::string::npos);
  EXPECT_NE(text.find("Check Range - Min Error = 5"), std::string::npos);
}
