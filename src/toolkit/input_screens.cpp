/*
 * Turns lines of text into the records that the drawing and editing code work on. The parser scans
 * each line from left to right, and the first character of an item decides its kind and how its
 * end is found. Items are gathered in the order found, then regrouped with fields first and copied
 * behind a header that holds their number.
 */
#include "toolkit/input_screens.h"

#include <algorithm>
#include <vector>

// Parsing does not clear these lines, so text from a longer earlier definition may remain;
// lineCount keeps it out.
std::array<std::string, definitionLineCount + 1> DefinitionLines;

void UpperCase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

static int16_t KindBegunBy(char c) {
  if (c == '"') return Label;
  if (c == '#') return OptionButton;
  // In ASCII this range also takes in the comma, minus, point and slash.
  if (c >= '+' && c <= '9') return NumberField;
  if (c >= '@' && c <= 'z') return TextField;
  return -1;
}

void ParseInputScreen(InputScreen& screen, int16_t lineCount) {
  std::vector<ScreenItem> found;
  int lines = std::min<int>(lineCount, definitionLineCount);
  for (int i = 1; i <= lines; ++i) {
    const std::string line = DefinitionLines[i].substr(0, screenTextLength);
    const size_t L = line.size();
    size_t j = 0;  // 0-based here; columns count from 1
    while (j < L) {
      int16_t kind = KindBegunBy(line[j]);
      if (kind < 0) {
        ++j;
        continue;
      }
      ScreenItem item;
      item.row = static_cast<int16_t>(i);
      item.kind = kind;
      if (kind == Label) {
        size_t close = line.find('"', j + 1);
        size_t end = close == std::string::npos ? L : close;
        // The column is that of the first character after the quote. The line "Age" ++5, quotes
        // included, gives a label at column 2 and a number field at column 7 holding two blanks
        // and a 5.
        item.col = static_cast<int16_t>(j + 2);
        item.text = line.substr(j + 1, end - j - 1);
        j = end + 1;
      } else {
        size_t blank = line.find(' ', j);
        size_t end = blank == std::string::npos ? L : blank;
        item.col = static_cast<int16_t>(j + 1);
        item.text = line.substr(j, end - j);
        j = end + 1;
      }
      item.text.resize(std::min<size_t>(item.text.size(), screenTextLength));
      if (kind == NumberField) std::replace(item.text.begin(), item.text.end(), '+', ' ');
      if (kind == TextField) std::replace(item.text.begin(), item.text.end(), '@', ' ');
      if (kind == OptionButton) {
        // Only the character after the # is kept, so "#t" becomes "T" and a lone # gives an empty
        // text.
        item.text = item.text.substr(1, 1);
        UpperCase(item.text);
      }
      // Later items have no room in the record; the first ones found are kept.
      if (found.size() < static_cast<size_t>(inputScreenCapacity)) found.push_back(item);
    }
  }
  // Fields are numbered in definition order, so they come before every label.
  std::stable_partition(found.begin(), found.end(),
                        [](const ScreenItem& item) { return item.kind != Label; });
  screen.fill(ScreenItem{});
  for (size_t i = 0; i < found.size(); ++i) screen[i + 1] = found[i];
  screen[0] = ScreenItem{static_cast<int16_t>(found.size()), 0, 0, " "};
}
