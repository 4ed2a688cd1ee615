// Input screens as records: the item kinds, the shared buffer of definition lines, and the
// parser that turns those lines into a screen once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Item kinds. The cursor kinds are the field kinds plus 3; PlainText is drawn by the
// message line.
constexpr int16_t Label = 0;
constexpr int16_t TextField = 1;
constexpr int16_t NumberField = 2;
constexpr int16_t OptionButton = 3;
constexpr int16_t TextFieldCursor = 4;
constexpr int16_t NumberFieldCursor = 5;
constexpr int16_t OptionButtonCursor = 6;
constexpr int16_t PlainText = 7;

constexpr int inputScreenCapacity = 50;  // items of one screen
constexpr int definitionLineCount = 25;  // rows of one definition
constexpr int screenTextLength = 80;     // characters of a label, field or line

struct ScreenItem {
  int16_t row = 0;   // header: number of items
  int16_t col = 0;   // header: 0
  int16_t kind = 0;  // header: field that held the cursor when the screen was left
  std::string text;  // header: name of the key that left the screen
};

// Entry 0 is the header; items 1 to header.row, every field before every label.
using InputScreen = std::array<ScreenItem, inputScreenCapacity + 1>;

// Lines 1 to 25; entry 0 is not used. A builder writes lines 1 to n and parses n of them.
extern std::array<std::string, definitionLineCount + 1> DefinitionLines;

// Overwrites the whole screen from DefinitionLines 1 to lineCount. Input that does not fit
// the record is cut, never refused: at most 25 lines are read, only the first 80 characters
// of a line are scanned, and items beyond the 50th are dropped (the first 50 found are kept,
// then ordered fields first).
void ParseInputScreen(InputScreen& screen, int16_t lineCount);

void UpperCase(std::string& text);  // a to z only
