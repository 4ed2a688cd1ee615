// The program's state as the replay's dump writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "app/string_model.h"
#include "app/state_dump.h"
#include "platform/platform.h"
#include "screen_script.h"
#include "test_support.h"
#include "toolkit/message_line.h"

namespace {

// The numbers of one array of the dump, as written.
std::vector<std::string> ArrayEntries(const std::string& dump, const std::string& name) {
  std::smatch match;
  std::vector<std::string> entries;
  if (!std::regex_search(dump, match, std::regex("\"" + name + "\": \\[([^\\]]*)\\]")))
    return entries;
  const std::string list = match[1].str();
  std::regex entry("[^, ]+");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry);
       it != std::sregex_iterator(); ++it)
    entries.push_back(it->str());
  return entries;
}

TEST(StateDump, HoldsTheModelWithArraysFromTheLeftToTheRightEndAndExactReals) {
  StartReplayToolkit();
  model = {};
  SetDefaults();
  model.N = 3;
  DeriveSpacing();
  model.harmonic = 1;
  StartingShape();
  model.time = 0.1 + 0.2;  // not the shortest decimal of any double near it
  model.vy[2] = std::numeric_limits<double>::quiet_NaN();
  model.vx[1] = -std::numeric_limits<double>::infinity();
  messageLine.text = "say \"hi\"\\";
  const std::string dump = StateDumpJson();

  EXPECT_NE(dump.find(R"("message": "say \"hi\"\\",)"), std::string::npos) << dump;
  EXPECT_EQ(JsonField(dump, "N"), "3");
  EXPECT_EQ(JsonField(dump, "sampleCount"), "1");
  EXPECT_EQ(JsonField(dump, "type2"), "2");
  EXPECT_EQ(JsonField(dump, "yScaleBottom"), "-2");
  // Every real reads back as the same double.
  const struct {
    const char* name;
    double stored;
  } reals[] = {{"time", model.time}, {"l", model.l},   {"barSpan", model.barSpan},
               {"dt", model.dt},     {"m", model.m},   {"amplitude", model.amplitude}};
  for (const auto& r : reals) {
    const std::string text = JsonField(dump, r.name);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), r.stored) << r.name << " " << text;
  }
  for (const char* name : {"x", "y", "vx", "vy"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ArrayEntries(dump, name).size(), 5u);  // indices 0 to N+1
  }
  const std::vector<std::string> x = ArrayEntries(dump, "x");
  ASSERT_EQ(x.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::strtod(x[i].c_str(), nullptr), model.x[i]) << i;
  // JSON has no NaN or infinity.
  EXPECT_EQ(ArrayEntries(dump, "vy")[2], "null");
  EXPECT_EQ(ArrayEntries(dump, "vx")[1], "null");
  EXPECT_EQ(dump.back(), '\n');
  EXPECT_EQ(dump[dump.size() - 2], '}');
}

// The energies beside the model: now, at the last start, and in each mode, mode 1 first. A
// start in harmonic 2 of four masses holds m omega_2^2 a^2 (N+1)/4 in mode 2 and nothing
// elsewhere; a push changes the energy now, not the start's.
TEST(StateDump, HoldsTheTotalEnergyTheStartsAndEachModes) {
  StartReplayToolkit();
  model = {};
  SetDefaults();
  model.N = 4;
  DeriveSpacing();
  model.harmonic = 2;
  StartingShape();
  const double omega2 = 2 * std::sqrt(model.k / model.m) * std::sin(2 * std::numbers::pi / 10);
  const double inMode2 = model.m * omega2 * omega2 * model.amplitude * model.amplitude * 5 / 4;
  std::string dump = StateDumpJson();
  const std::vector<std::string> modes = ArrayEntries(dump, "modeEnergy");
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_NEAR(std::strtod(modes[1].c_str(), nullptr), inMode2, 1e-12 * inMode2);
  for (int n : {0, 2, 3}) EXPECT_LT(std::abs(std::strtod(modes[n].c_str(), nullptr)), 1e-26) << n;
  const double start = std::strtod(JsonField(dump, "startEnergy").c_str(), nullptr);
  EXPECT_NEAR(start, inMode2, 1e-12 * inMode2);
  EXPECT_EQ(JsonField(dump, "totalEnergy"), JsonField(dump, "startEnergy"));
  model.vy[1] = 1;
  dump = StateDumpJson();
  EXPECT_NEAR(std::strtod(JsonField(dump, "totalEnergy").c_str(), nullptr),
              start + 0.5 * model.m, 1e-12);
  EXPECT_EQ(std::strtod(JsonField(dump, "startEnergy").c_str(), nullptr), start);
}

}  // namespace
