// The program's state as one JSON object, for the replay's dump. Reals are written with 17
// significant digits so that they read back exactly.
#include "app/state_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/main_loop.h"
#include "app/normal_modes.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

static std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// JSON has no infinities nor NaN; a blown-up simulation writes null there.
static std::string JsonReal(double v) {
  if (!std::isfinite(v)) return "null";
  char text[32];
  // The longest result, such as -1.7976931348623157e+308, has 24 characters and fits the buffer.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A count of 0 gives an empty array, "[]".
static std::string JsonArray(const double* values, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += (i ? ", " : "") + JsonReal(values[i]);
  return out + "]";
}

std::string StateDumpJson() {
  const StringModel& s = model;
  // The N masses and the two fixed indices at the ends, 0 and N+1: an N of 3 gives 5 points. The
  // clamp keeps the reads inside the arrays whatever N holds.
  const int points = std::clamp(s.N + 2, 0, static_cast<int>(pointCapacity));
  std::string out = "{\n";
  // Takes a value that is already JSON, so text has to go through JsonText first. It ends each
  // entry with a comma, which is why the last one is not written with it.
  auto field = [&out](const char* name, const std::string& value) {
    out += std::string("  \"") + name + "\": " + value + ",\n";
  };
  auto integer = [](int v) { return std::to_string(v); };
  field("message", JsonText(messageLine.text));
  field("beeps", integer(BeepsSounded()));
  field("mainChoice", integer(mainMenu.choice));
  field("runChoice", integer(runMenu.choice));
  field("N", integer(s.N));
  field("dt", JsonReal(s.dt));
  field("m", JsonReal(s.m));
  field("k", JsonReal(s.k));
  field("L0", JsonReal(s.L0));
  field("amplitude", JsonReal(s.amplitude));
  field("harmonic", JsonReal(s.harmonic));
  field("l", JsonReal(s.l));
  field("barSpan", JsonReal(s.barSpan));
  field("time", JsonReal(s.time));
  field("sampleCount", integer(s.sampleCount));
  field("method", integer(s.method));
  field("graphType", integer(s.graphType));
  field("atom1", integer(s.atom1));
  field("type1", integer(s.type1));
  field("atom2", integer(s.atom2));
  field("type2", integer(s.type2));
  field("displayEvery", integer(s.displayEvery));
  field("shape", integer(s.shape));
  field("at", integer(s.p));
  field("width", JsonReal(s.w));
  field("damping", JsonReal(s.gamma));
  field("drive", JsonReal(s.driveAmplitude));
  field("frequency", JsonReal(s.driveFrequency));
  field("sound", s.sound ? "true" : "false");
  field("yScaleTop", JsonReal(s.yScaleTop));
  field("yScaleBottom", JsonReal(s.yScaleBottom));
  field("overflowed", s.overflowed ? "true" : "false");
  field("totalEnergy", JsonReal(TotalEnergy()));
  field("startEnergy", JsonReal(StartEnergy()));
  // Mode n is stored at index n, so the array is written from E + 1 and entry 0 is left out; an N
  // of 3 writes E[1] to E[3].
  ModeValues E;
  ModeEnergies(s, E);
  field("modeEnergy", JsonArray(E + 1, std::clamp<int>(s.N, 0, maxMasses)));
  field("x", JsonArray(s.x, points));
  field("y", JsonArray(s.y, points));
  field("vx", JsonArray(s.vx, points));
  // Written by hand because JSON allows no comma after the last entry; new fields belong above it.
  out += "  \"vy\": " + JsonArray(s.vy, points) + "\n}\n";
  return out;
}
