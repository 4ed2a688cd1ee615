// The window backend's input mapping, and the program's start without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/letterbox.h"
#include "platform/pc_keys.h"
#include "platform/window/window_keys.h"
#include "test_support.h"

TEST(WindowKeys, GivesThePcCodesOfTheKeyTable) {
  struct Row {
    SDL_Keycode key;
    uint16_t modifiers;
    bool extended;
    int code;
  };
  const Row rows[] = {
      {SDLK_RETURN, KMOD_NONE, false, 13},
      {SDLK_KP_ENTER, KMOD_NUM, false, 13},
      {SDLK_ESCAPE, KMOD_NONE, false, 27},
      {SDLK_BACKSPACE, KMOD_NONE, false, 8},
      {SDLK_TAB, KMOD_NONE, false, 9},
      {SDLK_TAB, KMOD_LSHIFT, true, 15},
      {SDLK_TAB, KMOD_RSHIFT, true, 15},
      {SDLK_F1, KMOD_NONE, true, 59},
      {SDLK_F5, KMOD_NONE, true, 63},
      {SDLK_F10, KMOD_NONE, true, 68},
      {SDLK_F1, KMOD_LSHIFT, true, 84},
      {SDLK_F10, KMOD_LCTRL, true, 103},
      {SDLK_F2, KMOD_LALT, true, 105},
      {SDLK_HOME, KMOD_NONE, true, 71},
      {SDLK_UP, KMOD_NONE, true, 72},
      {SDLK_PAGEUP, KMOD_NONE, true, 73},
      {SDLK_LEFT, KMOD_NONE, true, 75},
      {SDLK_RIGHT, KMOD_LSHIFT, true, 77},
      {SDLK_END, KMOD_NONE, true, 79},
      {SDLK_DOWN, KMOD_NONE, true, 80},
      {SDLK_PAGEDOWN, KMOD_NONE, true, 81},
      {SDLK_INSERT, KMOD_NONE, true, 82},
      {SDLK_DELETE, KMOD_NONE, true, 83},
      // The keypad with Num Lock off.
      {SDLK_KP_7, KMOD_NONE, true, 71},
      {SDLK_KP_8, KMOD_NONE, true, 72},
      {SDLK_KP_3, KMOD_NONE, true, 81},
      {SDLK_KP_0, KMOD_NONE, true, 82},
      {SDLK_KP_PERIOD, KMOD_NONE, true, 83},
      // Alt and a letter: the scan code of the letter's key, rows Q..P, A..L, Z..M.
      {SDLK_q, KMOD_LALT, true, 16},
      {SDLK_p, KMOD_LALT, true, 25},
      {SDLK_a, KMOD_LALT, true, 30},
      {SDLK_l, KMOD_LALT, true, 38},
      {SDLK_z, KMOD_LALT, true, 44},
      {SDLK_m, KMOD_LALT, true, 50},
      {SDLK_g, KMOD_LALT | KMOD_LSHIFT, true, 34},
      {SDLK_s, KMOD_LALT | KMOD_CAPS, true, 31},
      // Ctrl and a letter: the control codes 1 to 26, as on the PC; Ctrl+[ is Esc.
      {SDLK_a, KMOD_LCTRL, false, 1},
      {SDLK_h, KMOD_LCTRL, false, 8},
      {SDLK_i, KMOD_RCTRL, false, 9},
      {SDLK_m, KMOD_LCTRL, false, 13},
      {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, false, 26},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, false, 27},
      {SDLK_BACKSLASH, KMOD_LCTRL, false, 28},
      {SDLK_RIGHTBRACKET, KMOD_LCTRL, false, 29},
  };
  for (const Row& row : rows) {
    PcKey key = PcKeyFromSdl(row.key, row.modifiers);
    SCOPED_TRACE(std::string(SDL_GetKeyName(row.key)) + " modifiers " +
                 std::to_string(row.modifiers));
    EXPECT_TRUE(key.present);
    EXPECT_EQ(key.extended, row.extended);
    EXPECT_EQ(key.code, row.code);
  }
}

// These keys type characters, which come from text input: from the key-down too, they would
// arrive twice.
TEST(WindowKeys, LeavesCharacterKeysToTextInput) {
  struct Row {
    SDL_Keycode key;
    uint16_t modifiers;
  };
  const Row rows[] = {
      {SDLK_SPACE, KMOD_NONE},
      {SDLK_a, KMOD_NONE},
      {SDLK_a, KMOD_LSHIFT},
      {SDLK_1, KMOD_NONE},
      {SDLK_PERIOD, KMOD_NONE},
      {SDLK_KP_7, KMOD_NUM},
      {SDLK_KP_PERIOD, KMOD_NUM},
      {SDLK_q, KMOD_RALT},  // AltGr+Q types @ on some layouts
      {SDLK_e, KMOD_LCTRL | KMOD_LALT},
      {SDLK_LSHIFT, KMOD_LSHIFT},
      {SDLK_F11, KMOD_NONE},
      {SDLK_LEFTBRACKET, KMOD_NONE},
      {SDLK_KP_5, KMOD_NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(row.key)) + " modifiers " +
                 std::to_string(row.modifiers));
    EXPECT_FALSE(PcKeyFromSdl(row.key, row.modifiers).present);
  }
}

// Printable ASCII as it is, and what code page 850 has as its code there: the PC's font draws
// it under that code.
TEST(WindowKeys, TakesThePrintableAsciiAndTheCodePagesCharactersOfTextInput) {
  struct Row {
    const char* text;
    std::string codes;
  };
  const Row rows[] = {
      {" ", " "},
      {"a", "a"},
      {"Hi 5!", "Hi 5!"},
      {"~}{", "~}{"},
      {"x\x7F\t", "x"},           // Delete and Tab are not printable
      {"\xE2\x82\xAC\x33", "3"},  // a euro sign, which the code page lacks, then 3
      {"\xC3\xA9", "\x82"},        // e acute
      {"\xC3\xBC\xC3\xB1", "\x81\xA4"},  // u diaeresis, n tilde
      {"\xC3\x87\xC3\x9F", "\x80\xE1"},  // C cedilla, sharp s
      {"\xC2\xA3\xC2\xB0", "\x9C\xF8"},  // pound sign, degree sign
      {"\xE2\x96\x91", "\xB0"},    // a light shade block
      {"\xD0\xB6", ""},            // a Cyrillic letter
      {"\xC3", ""},                 // a character cut short
      {"\xC3(b", "(b"},             // a lead byte without its follower is skipped alone
      {"\xC1\x81", ""},            // A written in two bytes is no character
      {"\xE0\x81\x81", ""},        // nor in three
  };
  for (const Row& row : rows) EXPECT_EQ(PcCodesFromText(row.text), row.codes) << row.text;
}

// A key's letter by its place on a Latin layout, whatever its layout types there.
TEST(WindowKeys, NameTheLatinLetterAtAKeysPlace) {
  const struct {
    SDL_Scancode scancode;
    uint16_t modifiers;
    int letter;
  } rows[] = {
      {SDL_SCANCODE_A, KMOD_NONE, 'a'},
      {SDL_SCANCODE_H, KMOD_NONE, 'h'},
      {SDL_SCANCODE_Z, KMOD_NUM, 'z'},
      {SDL_SCANCODE_Q, KMOD_LSHIFT, 'Q'},
      {SDL_SCANCODE_O, KMOD_CAPS, 'O'},
      {SDL_SCANCODE_O, KMOD_CAPS | KMOD_RSHIFT, 'o'},
      {SDL_SCANCODE_1, KMOD_NONE, 0},
      {SDL_SCANCODE_SEMICOLON, KMOD_NONE, 0},
      {SDL_SCANCODE_G, KMOD_LCTRL, 0},
      {SDL_SCANCODE_G, KMOD_LALT, 0},
      {SDL_SCANCODE_E, KMOD_MODE, 0},   // AltGr
      {SDL_SCANCODE_E, KMOD_RALT, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(LatinLetterAt(row.scancode, row.modifiers), row.letter)
        << SDL_GetScancodeName(row.scancode) << " modifiers " << row.modifiers;
}

TEST(WindowLetterbox, CentresTheLargest4By3Rectangle) {
  struct Row {
    int windowWidth;
    int windowHeight;
    WindowRect expected;
  };
  const Row rows[] = {
      {960, 720, {0, 0, 960, 720}},    {1280, 720, {160, 0, 960, 720}},
      {960, 1000, {0, 140, 960, 720}}, {640, 350, {86, 0, 467, 350}},
      {641, 480, {0, 0, 640, 480}},    {0, 0, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    WindowRect r = LetterboxRect(row.windowWidth, row.windowHeight);
    SCOPED_TRACE(std::to_string(row.windowWidth) + " x " + std::to_string(row.windowHeight));
    EXPECT_EQ(r.x, row.expected.x);
    EXPECT_EQ(r.y, row.expected.y);
    EXPECT_EQ(r.w, row.expected.w);
    EXPECT_EQ(r.h, row.expected.h);
  }
}

TEST(WindowMouse, MapsWindowPointsToScreenPixelsThroughTheLetterbox) {
  struct Row {
    int windowWidth;
    int windowHeight;
    int windowX;
    int windowY;
    int screenX;
    int screenY;
  };
  const Row rows[] = {
      // The default window: 1.5 window pixels a screen pixel across, about 2.06 down.
      {960, 720, 0, 0, 0, 0},
      {960, 720, 959, 719, 639, 349},
      {960, 720, 480, 360, 320, 175},
      {960, 720, 1, 1, 1, 0},
      {960, 720, 2, 3, 1, 1},
      {960, 720, -50, -50, 0, 0},  // outside the window while a button is held
      {960, 720, 5000, 5000, 639, 349},
      // A wide window: bars left and right of an 800 x 600 picture at x 240.
      {1280, 600, 240, 0, 0, 0},
      {1280, 600, 239, 0, 0, 0},
      {1280, 600, 100, 300, 0, 175},
      {1280, 600, 1039, 599, 639, 349},
      {1280, 600, 1040, 300, 639, 175},
      {1280, 600, 640, 300, 320, 175},
      // A tall window: bars above and below a 960 x 720 picture at y 140.
      {960, 1000, 480, 139, 320, 0},
      {960, 1000, 480, 140, 320, 0},
      {960, 1000, 480, 859, 320, 349},
      {960, 1000, 480, 860, 320, 349},
      // A window with no area.
      {0, 0, 10, 10, 0, 0},
  };
  for (const Row& row : rows) {
    int x = -1;
    int y = -1;
    WindowToScreen(row.windowX, row.windowY, row.windowWidth, row.windowHeight, x, y);
    SCOPED_TRACE(std::to_string(row.windowWidth) + " x " + std::to_string(row.windowHeight) +
                 " at " + std::to_string(row.windowX) + ", " + std::to_string(row.windowY));
    EXPECT_EQ(x, row.screenX);
    EXPECT_EQ(y, row.screenY);
  }
}

// The window and the web page hand their button events to the platform and poll as they do:
// the held releases first, the events, then the mark of a mouse read. In events, d and u are
// the left button going down and up, k a poll for a key, m a poll for a mouse read, whose
// buttons are written down in turn.
TEST(WindowMouse, AClickBetweenTwoReadsIsSeenPressedOnce) {
  struct Row {
    const char* events;
    const char* reads;
  };
  const Row rows[] = {
      {"dumm", "10"},    // a click between two reads: pressed at the first, up at the next
      {"dmum", "10"},    // a press already read is released at once
      {"dmmum", "110"},  // held across reads
      {"dukkmm", "10"},  // polls for keys do not use up the press
      {"dudmm", "11"},   // clicked, then pressed again and held: down at both reads
      {"dudumm", "10"},  // a double click between two reads is one press seen
      {"um", "0"},       // a release with no press seen
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.events);
    StartReplayGraphics();
    std::string reads;
    for (const char* e = row.events; *e != 0; ++e) {
      if (*e == 'd') MouseButtonDown(1);
      if (*e == 'u') MouseButtonUp(1);
      if (*e == 'k' || *e == 'm') {
        ReleaseSeenButtons();
        NoteButtonsRead(*e == 'm' ? PollKind::mouseRead : PollKind::keyTest);
      }
      if (*e == 'm') reads += static_cast<char>('0' + platform.mouse.buttons);
    }
    EXPECT_EQ(reads, row.reads);
  }
}

// With no display SDL would fall back to a driver that shows nothing; the program must report
// the graphics error instead, read its one key (standard input at its end) and exit with 0.
// XDG_RUNTIME_DIR goes too, or a Wayland desktop's default socket would still be found.
TEST(WindowBackend, WithoutADisplayReportsTheGraphicsErrorAndExitsWithZero) {
  std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout 30 '" +
      std::string(WINDOW_EXECUTABLE) + "' </dev/null 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.substr(0, output.find('\n')), "Graphics Error: " + GraphErrorMsg(grNotDetected));
}
