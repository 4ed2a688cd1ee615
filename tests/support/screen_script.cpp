/*
 * Gives each data-entry test a fresh toolkit and an empty folder, feeds it scripted keys and reads
 * back the dumps. LoadKeys points the script's output at the folder where DumpField later looks,
 * so a dump can be read only once the screen has consumed the keys that write it.
 */
#include "screen_script.h"

#include <regex>

#include "platform/replay/replay.h"
#include "test_support.h"
#include "toolkit/keyboard_mouse.h"

std::filesystem::path FreshTestOutputDir() {
  // Needs a running test: gtest gives null outside one.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir = std::filesystem::path(TEST_OUTPUT_DIR) /
                                    (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string JsonField(const std::string& dump, const std::string& name) {
  std::smatch match;
  // Takes a quoted text, or else everything up to a comma or line end: from "N": 5, it gives 5.
  // The first match counts, and the name goes into the pattern unescaped.
  std::regex pattern("\"" + name + "\": (\"[^\"]*\"|[^,\\n]+)");
  return std::regex_search(dump, match, pattern) ? match[1].str() : "<missing>";
}

void DataEntryScreenTest::SetUp() {
  StartReplayToolkit();
  outputDir = FreshTestOutputDir();
}

void DataEntryScreenTest::TearDown() { UnloadReplayScript(); }

int DataEntryScreenTest::LoadKeys(const std::string& script) {
  std::string error;
  EXPECT_TRUE(LoadReplayScriptText(script, outputDir.string(), error)) << error;
  return BeepsSounded();
}

std::string DataEntryScreenTest::DumpField(const std::string& file,
                                           const std::string& name) const {
  return JsonField(ReadTextFile((outputDir / file).string()), name);
}

void ExpectItems(const InputScreen& screen, const std::vector<ExpectedItem>& items) {
  for (const ExpectedItem& e : items) {
    SCOPED_TRACE(std::string("item ") + std::to_string(e.item) + ": " + e.text);
    EXPECT_EQ(screen[e.item].kind, e.kind);
    EXPECT_EQ(screen[e.item].row, e.row);
    EXPECT_EQ(screen[e.item].col, e.col);
    EXPECT_EQ(screen[e.item].text, e.text);
  }
}
