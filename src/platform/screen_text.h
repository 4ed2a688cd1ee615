// The screen's words as text, for a screen reader: the pages' text drawing notes each
// character it puts on a page, where and in which colours, and what still shows of them on
// the visual page reads back as lines. Off until a backend turns it on.
#pragma once

#include <cstdint>
#include <string>

void KeepScreenText(bool on);
bool ScreenTextKept();

// One character just drawn on a page: the top-left corner of its box of 8 x 8 font pixels of
// `size` screen pixels, its glyph rows, its colour, and whether it was drawn alone.
void NoteTextCell(int page, int x, int y, int size, bool vertical, unsigned char character,
                  const uint8_t glyph[8], uint8_t ink, bool alone);
void ForgetScreenText();  // both pages cleared

// The visual page's text in UTF-8: a line for each row of text, top to bottom, its pieces left
// to right with single spaces between; "(highlighted)" after a piece in inverse colours among
// pieces in the plain ones (the menu's choice), "(cursor)" after the piece holding a blinking
// cursor. Characters drawn over since, or no longer visible, are left out.
std::string ScreenText();
