#include "platform/screen_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/platform_core.h"

namespace {

// Where a character was drawn: the top-left corner of its box on the screen, its size and
// direction, and what it was.
struct TextSpot {
  int x = 0, y = 0;
  int size = 1;
  bool vertical = false;
  unsigned char character = 0;
  bool operator==(const TextSpot&) const = default;
};

struct TextCell {
  TextSpot spot;
  uint8_t glyph[8];
  uint8_t ink, paper;
  // The colours it was first drawn in: a blinking cursor swaps ink and paper, and its piece
  // must read the same in both phases.
  uint8_t plainInk, plainPaper;
};

// A character drawn alone, and the other colours it was drawn in there: a cursor blinking.
struct Drawn {
  bool present = false;
  TextSpot spot;
  uint8_t ink = 0, paper = 0;
};

// More characters than a page can show side by side (80 x 43): those drawn over since are
// pruned when the room is full, so that drawing never takes memory.
constexpr size_t cellRoom = 4096;

struct PageText {
  // Characters with something to show, at most one a box corner, by top, then left. Those
  // drawn over since stay until the page is pruned: the page's pixels say what shows.
  std::vector<TextCell> cells;
  Drawn lastAlone;
  Drawn cursor;
};

struct ScreenTextState {
  bool kept = false;
  PageText pages[pageCount];
};

ScreenTextState screenText;

bool GlyphBit(const uint8_t glyph[8], int gx, int gy) { return (glyph[gy] >> (7 - gx)) & 1; }

bool Blank(const uint8_t glyph[8]) {
  return std::all_of(glyph, glyph + 8, [](uint8_t row) { return row == 0; });
}

// The colours under the 8 x 8 font pixels, as blocks[gy][gx]: each block's top-left pixel.
// Vertical text is the horizontal text turned a quarter turn anticlockwise.
void ReadBlocks(int page, const TextSpot& s, uint8_t blocks[8][8]) {
  for (int i = 0; i < 8; ++i) {
    if (s.vertical) {
      const uint8_t* row = PageRow(page, s.y + (7 - i) * s.size);  // font column i
      for (int gy = 0; gy < 8; ++gy) blocks[gy][i] = row[s.x + gy * s.size] & 15;
    } else {
      const uint8_t* row = PageRow(page, s.y + i * s.size);  // font row i
      for (int gx = 0; gx < 8; ++gx) blocks[i][gx] = row[s.x + gx * s.size] & 15;
    }
  }
}

// The colour most of the glyph's blank pixels have, or the ink when it has none.
uint8_t PaperUnder(const uint8_t blocks[8][8], const uint8_t glyph[8], uint8_t ink) {
  std::array<int, 16> counts{};
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      if (!GlyphBit(glyph, gx, gy)) ++counts[blocks[gy][gx]];
  int best = ink;
  for (int i = 0; i < 16; ++i)
    if (counts[i] > counts[best]) best = i;
  return static_cast<uint8_t>(best);
}

// Still on the page as drawn: every glyph pixel in its ink, and most of the rest in the paper
// it had (a bar in the ink's colour with other text on it has not kept it).
bool StillShown(int page, const TextCell& c) {
  uint8_t blocks[8][8];
  ReadBlocks(page, c.spot, blocks);
  int blanks = 0, onPaper = 0;
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < 8; ++gx) {
      if (GlyphBit(c.glyph, gx, gy)) {
        if (blocks[gy][gx] != c.ink) return false;
      } else {
        ++blanks;
        onPaper += blocks[gy][gx] == c.paper;
      }
    }
  return 2 * onPaper > blanks || blanks == 0;
}

bool SameCorner(const TextCell& c, int y, int x) { return c.spot.y == y && c.spot.x == x; }

bool CornerBefore(const TextCell& c, int y, int x) {
  return c.spot.y != y ? c.spot.y < y : c.spot.x < x;
}

// The code page's upper half, which the font draws.
constexpr const char* upperHalf[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "ø", "£", "Ø", "×", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "®", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "Á", "Â", "À", "©", "╣", "║", "╗", "╝", "¢", "¥", "┐",
    "└", "┴", "┬", "├", "─", "┼", "ã", "Ã", "╚", "╔", "╩", "╦", "╠", "═", "╬", "¤",
    "ð", "Ð", "Ê", "Ë", "È", "ı", "Í", "Î", "Ï", "┘", "┌", "█", "▄", "¦", "Ì", "▀",
    "Ó", "ß", "Ô", "Ò", "õ", "Õ", "µ", "þ", "Þ", "Ú", "Û", "Ù", "ý", "Ý", "¯", "´",
    "\u00AD", "±", "‗", "¾", "¶", "§", "÷", "¸", "°", "¨", "·", "¹", "³", "²", "■", " ",
};

void AppendCharacter(std::string& out, unsigned char c) {
  if (c >= 128)
    out += upperHalf[c - 128];
  else if (c >= 32 && c < 127)
    out += static_cast<char>(c);
  else
    out += '?';  // the font's pictures of control codes have no words
}

// Characters of one drawing colour next to each other along a reading line.
struct Piece {
  int top, left;  // where the line sorts: by its top, then from the left
  std::string text;
  uint8_t ink, paper;
  bool vertical;
  bool cursor;
};

// The next character along the reading line, a blank apart at most: to the right, or upwards
// for vertical text.
bool Follows(const TextCell& next, const TextCell& previous) {
  const TextSpot &n = next.spot, &p = previous.spot;
  if (n.size != p.size || n.vertical != p.vertical) return false;
  if (next.plainInk != previous.plainInk || next.plainPaper != previous.plainPaper) return false;
  int step = 8 * p.size;
  return p.vertical ? n.x == p.x && (n.y == p.y - step || n.y == p.y - 2 * step)
                    : n.y == p.y && (n.x == p.x + step || n.x == p.x + 2 * step);
}

}  // namespace

void KeepScreenText(bool on) {
  screenText.kept = on;
  ForgetScreenText();
}

bool ScreenTextKept() { return screenText.kept; }

void ForgetScreenText() {
  for (PageText& page : screenText.pages) {
    page.cells.clear();
    if (screenText.kept) page.cells.reserve(cellRoom);
    page.lastAlone = page.cursor = Drawn{};
  }
}

void NoteTextCell(int page, int x, int y, int size, bool vertical, unsigned char character,
                  const uint8_t glyph[8], uint8_t ink, bool alone) {
  if (!screenText.kept || page < 0 || page >= pageCount) return;
  PageText& text = screenText.pages[page];
  const TextSpot spot = {x, y, size, vertical, character};
  // Any other drawing of text ends the cursor until it blinks again.
  if (!alone || !(text.cursor.present && text.cursor.spot == spot)) text.cursor.present = false;
  const int extent = 8 * size;
  if (x < 0 || y < 0 || x + extent > screenWidth || y + extent > screenHeight) return;
  // A blank in a drawing of several shows nothing and cannot blink.
  const bool blank = Blank(glyph);
  if (blank && !alone) return;

  TextCell cell = {spot, {}, ink, 0, ink, 0};
  std::copy(glyph, glyph + 8, cell.glyph);
  uint8_t blocks[8][8];
  ReadBlocks(page, spot, blocks);
  cell.paper = cell.plainPaper = PaperUnder(blocks, glyph, ink);

  std::vector<TextCell>& cells = text.cells;
  auto cornerBefore = [](const TextCell& c, const TextSpot& s) {
    return CornerBefore(c, s.y, s.x);
  };
  auto at = std::lower_bound(cells.begin(), cells.end(), spot, cornerBefore);
  const bool standing = at != cells.end() && SameCorner(*at, y, x);
  if (standing && at->spot == spot && at->ink == ink && at->paper == cell.paper) return;

  // A character drawn alone again where it stands in swapped colours is a blinking cursor: it
  // keeps its first colours, and the cursor is there. A whole label redrawn in swapped colours
  // (a menu item losing the highlight) starts afresh.
  if (alone) {
    const Drawn& last = text.lastAlone;
    bool swappedCell = standing && at->spot == spot && at->ink == cell.paper &&
                       at->paper == ink;
    bool swappedAlone = last.present && last.spot == spot && last.ink == cell.paper &&
                        last.paper == ink;
    if (swappedCell) {
      cell.plainInk = at->plainInk;
      cell.plainPaper = at->plainPaper;
    }
    if (swappedCell || swappedAlone) text.cursor = {true, spot, ink, cell.paper};
    text.lastAlone = {true, spot, ink, cell.paper};
  }

  // A blank shows nothing new: what stood there shows on. Nor does ink on its own colour.
  bool solid = std::all_of(glyph, glyph + 8, [](uint8_t row) { return row == 0xFF; });
  if (blank || (cell.paper == ink && !solid)) return;
  if (standing) {
    *at = cell;
    return;
  }
  if (cells.size() == cellRoom) {
    std::erase_if(cells, [&](const TextCell& c) { return !StillShown(page, c); });
    if (cells.size() == cellRoom) return;
    at = std::lower_bound(cells.begin(), cells.end(), spot, cornerBefore);
  }
  cells.insert(at, cell);
}

std::string ScreenText() {
  const int page = VisualPage();
  const PageText& text = screenText.pages[page];
  std::vector<const TextCell*> shown;
  for (const TextCell& c : text.cells)
    if (StillShown(page, c)) shown.push_back(&c);
  // Reading order: horizontal text by rows then columns; vertical text by columns, bottom up.
  std::stable_sort(shown.begin(), shown.end(), [](const TextCell* a, const TextCell* b) {
    if (a->spot.vertical != b->spot.vertical) return b->spot.vertical;
    if (a->spot.vertical)
      return a->spot.x != b->spot.x ? a->spot.x < b->spot.x : a->spot.y > b->spot.y;
    return false;  // already by rows, then columns
  });

  const TextSpot& cursor = text.cursor.spot;
  bool cursorPlaced = !text.cursor.present;
  std::vector<Piece> pieces;
  std::array<std::array<int, 16>, 16> colourCount{};  // characters by plain ink and paper
  for (size_t i = 0; i < shown.size(); ++i) {
    const TextCell& c = *shown[i];
    ++colourCount[c.plainInk][c.plainPaper];
    bool cursorHere = !cursorPlaced && c.spot == cursor;
    cursorPlaced |= cursorHere;
    if (i > 0 && Follows(c, *shown[i - 1])) {
      Piece& piece = pieces.back();
      piece.cursor |= cursorHere;
      if (c.spot.vertical ? c.spot.y != shown[i - 1]->spot.y - 8 * c.spot.size
                          : c.spot.x != shown[i - 1]->spot.x + 8 * c.spot.size)
        piece.text += ' ';
      AppendCharacter(piece.text, c.spot.character);
      if (c.spot.vertical) piece.top = c.spot.y;
      continue;
    }
    Piece piece = {c.spot.y, c.spot.x, "", c.plainInk, c.plainPaper, c.spot.vertical,
                   cursorHere};
    AppendCharacter(piece.text, c.spot.character);
    pieces.push_back(piece);
  }
  // A cursor on a blank is a piece of its own.
  if (!cursorPlaced)
    pieces.push_back({cursor.y, cursor.x, "", text.cursor.ink, text.cursor.paper,
                      cursor.vertical, true});
  // Vertical pieces take their place among the rows by their top.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });

  std::string out, line;
  int lineTop = -1;
  bool lineVertical = false;
  auto endLine = [&] {
    if (!line.empty()) out += line + "\n";
    line.clear();
  };
  for (const Piece& p : pieces) {
    // Vertical text is a line of its own.
    if (p.top != lineTop || p.vertical || lineVertical) endLine();
    lineTop = p.top;
    lineVertical = p.vertical;
    std::string words = p.text;
    // Inverse colours are a highlight where the plain colours are the rule.
    if (!words.empty() && colourCount[p.paper][p.ink] > colourCount[p.ink][p.paper])
      words += " (highlighted)";
    if (p.cursor) words += words.empty() ? "(cursor)" : " (cursor)";
    line += line.empty() ? words : " " + words;
  }
  endLine();
  return out;
}
