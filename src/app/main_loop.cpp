#include "app/main_loop.h"

#include <cstdlib>
#include <initializer_list>

#include "app/coordinate_tool.h"
#include "app/data_screen.h"
#include "app/extras_screen.h"
#include "app/help_screens.h"
#include "app/mouse_pluck.h"
#include "app/options_screen.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/run_start.h"
#include "app/settings_by_name.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/toolkit_startup.h"

Menu mainMenu;
Menu runMenu;

// The main menu's choice is the program's state.
constexpr int stateSetData = 1;
constexpr int stateGraphs = 2;
constexpr int stateOptions = 3;
constexpr int stateHelp = 4;
constexpr int stateQuit = 5;
constexpr int stateExtras = 6;  // after the five the menu always had

constexpr int runGo = 1;
constexpr int runOneStep = 2;
constexpr int runValues = 3;
constexpr int runSetData = 4;
constexpr int runHelp = 5;
constexpr int runMainMenu = 6;

static void BuildMenu(Menu& menu, std::initializer_list<const char*> texts) {
  menu.choice = 1;
  menu.count = 0;
  for (const char* text : texts) menu.items[++menu.count] = text;
}

void BuildStartState() {
  // A run chosen before the data screen was ever accepted shows the standing wave the data
  // screen first offers, not a string collapsed onto x = 0.
  StartUpValues();
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  BuildMenu(mainMenu, {"Set data", "Graphs", "Options", "Help", "Quit", "Extras"});
  BuildMenu(runMenu, {"Go", "One step", "Values", "Set data", "Help", "Main Menu"});
  BuildMenuHelpScreen();
  BuildIntroScreen();
  BuildRunHelpScreen();
  BuildDataScreen();
  BuildOptionsScreen();
  BuildExtrasScreen();
}

void StartUp() {
  BuildStartState();
  // Set-ups handed over before the start go through the screens just built.
  const std::string refusal = SetQueuedSetUps();
  ShowIntro(refusal);
  ClearScreen();
  ShowOptionsScreen();
}

// The run state: a continuous run, then the run menu until "Set data" or "Main Menu".
static int RunState() {
  RunAnimation(keySpace);
  for (;;) {
    RunMenuSelect();
    switch (runMenu.choice) {
      case runGo: RunAnimation(keySpace); break;
      case runOneStep: RunAnimation(keyEsc); break;
      case runValues: MeasureValues(); break;
      case runHelp: ShowRunHelp(); break;
      case runSetData:
      case runMainMenu: return runMenu.choice;
      default: break;
    }
  }
}

void MainLoop() {
  do {
    int16_t& state = mainMenu.choice;
    if (state == stateSetData) {
      ShowDataScreen();
      state = stateGraphs;
    }
    if (state == stateGraphs && RunState() == runSetData) {
      state = stateSetData;
      continue;  // straight to the data screen, without the main menu
    }
    if (state == stateOptions) {
      ShowOptionsScreen();
      StartingShape();
    }
    if (state == stateExtras) ShowExtrasScreen();
    if (state == stateHelp) {
      ShowMenuHelp();
      ClearScreen();
    }
    if (state != stateQuit) MenuSelect(mainMenu);
  } while (mainMenu.choice != stateQuit);
}

void RunProgram() {
  settings.graphDriver = vgaDriver;
  settings.graphMode = vgaMedMode;
  OpenToolkit();
  StartUp();
  MainLoop();
  CloseGraphics();
  std::exit(0);
}
