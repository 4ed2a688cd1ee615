// The program's state as the replay's dump writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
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

}  // namespace
