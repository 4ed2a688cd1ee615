#include "app/help_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/mode_table.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "platform/png_image.h"
#include "platform/replay/replay.h"
#include "png_reading.h"
#include "toolkit/input_screen_drawing.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"
#include "toolkit/message_line.h"
#include "screen_script.h"
#include "test_support.h"

namespace {

// Rows y1 to y2 of a snap, as PixelRows writes the screen.
std::string SnapRows(const std::filesystem::path& file, int y1, int y2) {
  IndexedImage image;
  std::string error;
  EXPECT_TRUE(ReadIndexedPng(file.string(), image, error)) << error;
  static const char digits[] = "0123456789abcdef";
  std::string rows;
  for (int y = y1; y <= y2 && y < image.height; ++y) {
    if (y != y1) rows += '\n';
    for (int x = 0; x < image.width; ++x) rows += digits[image.pixels[y * image.width + x] & 15];
  }
  return rows;
}

std::string BlankBand() {
  std::string rows;
  for (int y = 0; y <= 20; ++y) rows += (y ? "\n" : "") + std::string(640, '0');
  return rows;
}

class HelpScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReplayToolkit();
    BuildMenuHelpScreen();
    BuildIntroScreen();
    BuildRunHelpScreen();
    mainMenu.choice = 1;
    mainMenu.count = 5;
    const char* texts[] = {"Set data", "Graphs", "Options", "Help", "Quit"};
    for (int i = 1; i <= 5; ++i) mainMenu.items[i] = texts[i - 1];
    outputDir = FreshTestOutputDir();
  }
  void TearDown() override { UnloadReplayScript(); }

  void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(LoadReplayScriptText(script, outputDir.string(), error)) << error;
  }

  std::filesystem::path outputDir;
};

// One label a line that is not empty, in the row of its line, from column 3, the dashed rule
// from column 4.
void ExpectLabelsInTheirRows(const InputScreen& screen, const std::vector<int>& rows,
                             int ruleItem) {
  ASSERT_EQ(screen[0].row, static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(screen[i + 1].kind, Label);
    EXPECT_EQ(screen[i + 1].row, rows[i]);
    EXPECT_EQ(screen[i + 1].col, static_cast<int>(i + 1) == ruleItem ? 4 : 3);
  }
}

TEST_F(HelpScreens, TheStartUpScreenHoldsOneLabelForEachLineThatIsNotEmpty) {
  ExpectLabelsInTheirRows(introScreen, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16}, 9);
  EXPECT_EQ(introScreen[1].text, std::string(19, ' ') + "TALVORIN");
  EXPECT_EQ(introScreen[2].text.substr(0, 21), std::string(20, ' ') + "b");
  EXPECT_EQ(introScreen[6].text,
            "or to plot positions or velocities of specfic masses as functions of time.");
  EXPECT_EQ(introScreen[9].text, std::string(72, '-'));
  EXPECT_EQ(introScreen[9].row, 10);
  EXPECT_EQ(introScreen[9].col, 4);
  EXPECT_EQ(introScreen[12].text, "activate your choice by pressing <Enter>.  ");
  EXPECT_EQ(introScreen[14].text, "and press <Enter>.");
}

TEST_F(HelpScreens, TheMenuHelpScreenHoldsOneLabelForEachLineThatIsNotEmpty) {
  // Extras takes the blank row above the pointer to the run menu's help.
  ExpectLabelsInTheirRows(menuHelpScreen, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                          0);
  EXPECT_EQ(menuHelpScreen[1].text,
            "  The menu selections on the main menu have the following meanings:");
  EXPECT_EQ(menuHelpScreen[5].text,
            "         to toggle option buttons. (Filled = selected)       ");
  EXPECT_EQ(menuHelpScreen[8].text,
            "  OPTIONS: Available ony when the graphs or phase plot are displayed.");
  EXPECT_EQ(menuHelpScreen[12].text,
            "  QUIT:  Ends the program and returns to DOS or to Zarvo.   ");
  // The sixth item, below the five the menu always had.
  EXPECT_EQ(menuHelpScreen[13].text,
            "  EXTRAS: A pluck or a pulse to start, damping, a driven end, and sound.");
  // Below the lines it has always had, where the run menu's help tells more.
  EXPECT_EQ(menuHelpScreen[14].text,
            "  During a run, the run menu's Help tells of the four methods, the phase");
}

TEST_F(HelpScreens, TheFirstChoiceIsMadeOverTheStartUpScreen) {
  Load("snap waiting.png\nkey g\n");
  ShowIntro();
  EXPECT_EQ(mainMenu.choice, 2);
  EXPECT_EQ(messageLine.text, "");
  EXPECT_EQ(PixelRows(0, 0, 639, 20), BlankBand());
  // Below the band the screen is the one the menu waited over.
  EXPECT_EQ(SnapRows(outputDir / "waiting.png", 21, 349), PixelRows(0, 21, 639, 349));
  // As a person sees it, with the menu and the date covered, which changes every day.
  DrawMenu(mainMenu);
  SetFillStyle(solidFill, settings.menuBarColor);
  Bar(540, 5, 618, 19);
  ExpectScreenMatchesReference("intro_screen");
}

TEST_F(HelpScreens, TheMenuHelpScreenWaitsForAnyKeyUnderItsMessage) {
  for (const char* key : {"Enter", "Esc", "F1", "Space", "x"}) {
    SCOPED_TRACE(key);
    SetUp();
    int beeps = BeepsSounded();
    Load(std::string("dump waiting.json\nsnap waiting.png\nkey ") + key + "\n");
    ShowMenuHelp();
    EXPECT_EQ(JsonField(ReadTextFile((outputDir / "waiting.json").string()), "message"),
              "\"Press <Enter> to return to the menu.\"");
    EXPECT_EQ(messageLine.text, "");
    EXPECT_EQ(PixelRows(0, 0, 639, 20), BlankBand());
    EXPECT_EQ(SnapRows(outputDir / "waiting.png", 21, 349), PixelRows(0, 21, 639, 349));
    EXPECT_EQ(BeepsSounded(), beeps);
    TearDown();
  }
}

TEST_F(HelpScreens, TheMenuHelpScreenAsAPersonSeesIt) {
  Load("snap waiting.png\nkey Enter\n");
  ShowMenuHelp();
  // The message is put back over the band, as it stood while the screen waited.
  PutMessage("Press <Enter> to return to the menu.");
  EXPECT_EQ(SnapRows(outputDir / "waiting.png", 0, 349), WholeScreen());
  ExpectScreenMatchesReference("menu_help_screen");
}

TEST_F(HelpScreens, TheRunHelpScreensHoldOneLabelForEachLineThatIsNotEmpty) {
  ExpectLabelsInTheirRows(runHelpScreen, {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16}, 0);
  ExpectLabelsInTheirRows(runMethodsHelpScreen, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}, 0);
  ExpectLabelsInTheirRows(runDisplaysHelpScreen, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16},
                          0);
  ExpectLabelsInTheirRows(runExtrasHelpScreen, {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}, 0);
  // Every label ends inside the 80 columns of the text grid.
  for (const InputScreen* screen :
       {&runHelpScreen, &runMethodsHelpScreen, &runDisplaysHelpScreen, &runExtrasHelpScreen})
    for (int i = 1; i <= (*screen)[0].row; ++i)
      EXPECT_LE((*screen)[i].col + static_cast<int>((*screen)[i].text.size()) - 1, 80) << i;
  EXPECT_EQ(runHelpScreen[12].text,
            "  The x graph shows each mass's displacement from its rest position.");
  EXPECT_EQ(runHelpScreen[13].text,
            "  PgDn: the methods and the displays.   M: the table of the string's modes.");
}

TEST_F(HelpScreens, TheRunHelpScreenWaitsForAKeyThenShowsTheScreenAsItWas) {
  // Extended keys included: nothing of the key is left for the run menu that follows.
  for (const char* key : {"Enter", "Esc", "x", "F1", "Up", "Home", "End", "Del", "Right"}) {
    SCOPED_TRACE(key);
    SetUp();
    // Something to come back to, the band already blank as the run menu leaves it.
    SetColor(12);
    FillEllipse(320, 200, 100, 60);
    Line(0, 349, 639, 21);
    const std::string before = WholeScreen();
    Load(std::string("dump waiting.json\nsnap waiting.png\nkey ") + key + "\nkey x\n");
    ShowRunHelp();
    EXPECT_EQ(JsonField(ReadTextFile((outputDir / "waiting.json").string()), "message"),
              "\"Press <Enter> to return to the menu.\"");
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_EQ(VisualPage(), 0);
    EXPECT_TRUE(SameScreen(WholeScreen(), before));
    EXPECT_EQ(messageLine.text, "");
    TearDown();
  }
}

TEST_F(HelpScreens, TheRunHelpScreenAsAPersonSeesIt) {
  Load("snap waiting.png\nkey Enter\n");
  ShowRunHelp();
  // The screen that waited, drawn again on page 0.
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  DrawInputScreen(runHelpScreen);
  EXPECT_EQ(SnapRows(outputDir / "waiting.png", 0, 349), WholeScreen());
  ExpectScreenMatchesReference("run_help_screen");
}

// PgDn and PgUp turn the run menu's help from page to page and stay at either end; M shows the
// table of the modes, and the key after it leaves, nothing of either reaching the menu.
TEST_F(HelpScreens, PgDnAndPgUpTurnTheRunHelpsPagesAndMShowsTheTableOfTheModes) {
  model = {};
  SetDefaults();
  DeriveSpacing();
  model.harmonic = 3;
  StartingShape();
  Load("snap p1.png\nkey PgUp\nsnap p1again.png\nkey PgDn\nsnap p2.png\nkey PgDn\n"
       "snap p3.png\nkey PgDn\nsnap p4.png\nkey PgDn\nsnap p4again.png\nkey PgUp\n"
       "snap p3again.png\nkey PgUp\nsnap p2again.png\nkey m\n"
       "snap table.png\nkey Home\nkey x\n");
  ShowRunHelp();
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(messageLine.text, "");
  struct Shown {
    const char* snap;
    const InputScreen* page;  // nullptr: the table of the modes
    const char* reference;
  };
  const Shown shown[] = {{"p1.png", &runHelpScreen, nullptr},
                         {"p1again.png", &runHelpScreen, nullptr},
                         {"p2.png", &runMethodsHelpScreen, "run_help_methods"},
                         {"p3.png", &runDisplaysHelpScreen, "run_help_displays"},
                         {"p4.png", &runExtrasHelpScreen, "run_help_extras"},
                         {"p4again.png", &runExtrasHelpScreen, nullptr},
                         {"p3again.png", &runDisplaysHelpScreen, nullptr},
                         {"p2again.png", &runMethodsHelpScreen, nullptr},
                         {"table.png", nullptr, "mode_table"}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.snap);
    if (s.page == nullptr) {
      DrawModeTable();
    } else {
      ClearScreen();
      PutMessage("Press <Enter> to return to the menu.");
      DrawInputScreen(*s.page);
    }
    EXPECT_EQ(SnapRows(outputDir / s.snap, 0, 349), WholeScreen());
    if (s.reference != nullptr) ExpectScreenMatchesReference(s.reference);
  }
}

}  // namespace
