// Screens driven by replay scripts: a scratch folder of the running test's own for the dumps
// and snaps its scripts write, the fields of a dump, and the fixture that the tests of the two
// data-entry screens share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/input_screens.h"

// TEST_OUTPUT_DIR/<suite>.<test>, emptied: ctest runs the tests of one suite at the same
// time, and a shared folder would let one test read, or delete, another's files.
std::filesystem::path FreshTestOutputDir();

// The value of one top-level field of a dump's text, as written (a text keeps its quotes);
// "<missing>" when there is none.
std::string JsonField(const std::string& dump, const std::string& name);

// A fresh toolkit and output folder for each case; each test gives its script every key that
// the screen reads.
class DataEntryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the keys of the next visit; the beeps sounded so far, so that the caller can count
  // those of the visit.
  int LoadKeys(const std::string& script);
  // The value of one field of a dump that the script wrote.
  std::string DumpField(const std::string& file, const std::string& name) const;

  std::filesystem::path outputDir;
};

// One item of a parsed screen as the definition lines should give it.
struct ExpectedItem {
  int item;
  int kind;
  int row;
  int col;
  const char* text;
};

void ExpectItems(const InputScreen& screen, const std::vector<ExpectedItem>& items);
