// The window's keys: SDL's key events and text input turned into the PC's key codes.
#include "platform/window/window_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/pc_keys.h"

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
