// What every pixel test needs: a fresh screen on the replay, the visual page as readable rows
// of colour digits, and whole-screen comparison with approved reference images.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Starts graphics on the replay as the program does (driver 9, mode 1):
// two blank pages, page 0 active and shown, default drawing settings; an empty keyboard
// buffer, no replay script, and an installed mouse at (0, 0) with its cursor hidden and no
// button down. From then on the process ending inside a test fails it, unless the test's
// suite is a death test ("...DeathTest").
void StartReplayGraphics();

// The visual page's colours in the screen rectangle (x1, y1) to (x2, y2), inclusive: one
// hexadecimal digit a pixel, rows joined by '\n' (none after the last).
std::string PixelRows(int x1, int y1, int x2, int y2);

// Compares the visual page with TEST_DATA_DIR/name.png and fails the test with the number of
// differing pixels, leaving TEST_OUTPUT_DIR/name.actual.png and name.diff.png (differing
// pixels in colour 12 on black). A missing reference fails the same way. With TALVORIN_APPROVE=1
// in the environment the page is written as the new reference instead, and the test fails
// once to say so: look at the image before running again without it.
void ExpectScreenMatchesReference(const std::string& name);

// StartReplayGraphics, then the toolkit as the program opens it: its settings at their
// initial values with the program's driver and mode, the viewport and scale tables all
// zeros, OpenGraphics, and no message on the message line.
void StartReplayToolkit();

// The whole visual page as PixelRows gives it, and two such screens compared: equal, or how
// many pixels differ and where the first one is.
std::string WholeScreen();
testing::AssertionResult SameScreen(const std::string& actual, const std::string& expected);

// A file's whole text; "" when it cannot be read.
std::string ReadTextFile(const std::string& path);
