// The traced histories as the CSV that F12 saves beside the screen.
#include "app/history_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/integrators.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "platform/platform_core.h"
#include "test_support.h"

namespace {

std::vector<std::string> CsvLines() {
  std::vector<std::string> lines;
  std::istringstream in(HistoriesCsvText());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// frames frames of a run as the run loop makes them.
void RunFrames(int frames) {
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < model.displayEvery; ++i) {
      model.time += model.dt;
      Step();
    }
    RecordSample();
  }
}

}  // namespace

// One row per sample of the sweep in use, oldest first: the clock of each sample as the run
// loop had it, bit for bit, and the two histories' values; after a wrap the sweep starts with
// the last point of the one before.
TEST(HistoriesCsv, RowsHoldEachSamplesClockAndBothHistories) {
  StartReplayToolkit();
  SetDefaults();
  model.harmonic = 1;
  model.type2 = 3;  // vx of mass 10
  model.dt = 0.03;
  model.displayEvery = 7;
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  std::vector<double> clocks = {model.time};
  for (int f = 0; f < 250; ++f) {
    RunFrames(1);
    clocks.push_back(model.time);
  }
  // 251 samples: the second sweep holds the first's last point and the 50 since.
  ASSERT_EQ(model.sampleCount, 51);
  std::vector<std::string> lines = CsvLines();
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], "time (s),y of mass 2 (mm),vx of mass 10 (m/s)");
  for (int j = 1; j <= model.sampleCount; ++j) {
    std::istringstream row(lines[j]);
    std::string t, a, b;
    std::getline(row, t, ',');
    std::getline(row, a, ',');
    std::getline(row, b);
    SCOPED_TRACE("row " + std::to_string(j));
    EXPECT_EQ(std::stod(t), clocks[clocks.size() - 1 - (model.sampleCount - j)]);
    EXPECT_EQ(std::stod(a), history1[j]);
    EXPECT_EQ(std::stod(b), history2[j]);
  }
  // Only the run display with its time graphs on the visible page has histories to save.
  ClearPages();
  EXPECT_EQ(HistoriesCsv(), "");
}

// x is traced as the displacement from rest, and the header says so.
TEST(HistoriesCsv, NamesTheXTraceAsTheDisplacementFromRest) {
  StartReplayToolkit();
  SetDefaults();
  model.type1 = 1;
  model.type2 = 4;
  model.atom2 = 7;
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  EXPECT_EQ(CsvLines()[0], "time (s),x from rest of mass 2 (m),vy of mass 7 (mm/s)");
  ASSERT_EQ(CsvLines().size(), 2u);
  EXPECT_EQ(CsvLines()[1].substr(0, 2), "0,");
}
