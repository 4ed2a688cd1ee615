/*
 * Carries the extras between one entry screen and the model. Building the screen writes the
 * model's present values into its fields; a visit then edits, reads and stores until the entries
 * are taken or Esc is pressed. A reading goes into a local Extras first, and the model is written
 * only when no field was refused, so a refused screen changes nothing. The model's N must be set
 * before a reading, because the mass p is checked against it.
 */
#include "app/extras_screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/data_entry_visit.h"
#include "app/option_codes.h"
#include "app/string_model.h"
#include "graphics/numbers.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/message_line.h"

InputScreen extrasScreen;

// A const at namespace scope is private to its file unless declared extern, so the declaration in
// the header included above is what lets other files link to it.
const char* const extrasPrompt = "Shape, damping, drive and sound: press <ENTER> to accept";

constexpr int16_t fieldShape = extrasFieldShape;
constexpr int16_t fieldP = extrasFieldP;
constexpr int16_t fieldW = extrasFieldW;
constexpr int16_t fieldGamma = extrasFieldGamma;
constexpr int16_t fieldDriveAmplitude = extrasFieldDriveAmplitude;
constexpr int16_t fieldDriveFrequency = extrasFieldDriveFrequency;
constexpr int16_t fieldSound = extrasFieldSound;

// The fields take their first texts from the model, so its defaults must be set by then; a later
// change of the model does not reach the fields by itself. Fields count in the order they stand
// here, which the numbers in the header must follow: the sound button comes last and is 7.
void BuildExtrasScreen() {
  DefinitionLines[1] = R"|("BRISENTA:          EXTRAS")|";
  DefinitionLines[2] = R"|("A.  You may start the string in one of the following shapes:")|";
  DefinitionLines[3] = R"|("           1.  Standing wave"   "3.  Pulse at rest")|";
  DefinitionLines[4] = R"|("           2.  Pluck"           "4.  Pulse moving right")|";
  DefinitionLines[5] = R"|(    "Enter the code for the one you want")|" + FormatReal(model.shape, 1, 0);
  DefinitionLines[6] = R"|(    "Peak at mass p =")|" + FormatReal(model.p, 1, 0) +
                       R"|(+ "(1 to N)"       "Pulse width w =")|" + FormatReal(model.w, 1, 0) +
                       R"|(++ "masses")|";
  DefinitionLines[7] = "";
  DefinitionLines[8] = R"|("B.  You may damp the motion of every mass.")|";
  DefinitionLines[9] = R"|(    "Damping gamma =")|" + FormatReal(model.gamma, 1, 0) +
                       R"|(+++ "1/s   (0 for none)")|";
  DefinitionLines[10] = "";
  DefinitionLines[11] = R"|("C.  You may drive the left end up and down:  y = A sin(2 pi f t).")|";
  DefinitionLines[12] = R"|(    "Amplitude A =")|" + FormatReal(model.driveAmplitude, 1, 0) +
                        R"|(+++ "mm"     "Frequency f =")|" + FormatReal(model.driveFrequency, 1, 0) +
                        R"|(+++ "Hz   (0 for a fixed end)")|";
  DefinitionLines[13] = "";
  DefinitionLines[14] = R"|("D.  You may hear the string while it moves.")|";
  DefinitionLines[15] = std::string(R"|(    "Sound on" #)|") + (model.sound ? "T" : "F");
  ParseInputScreen(extrasScreen, 15);
}

struct Extras {
  int16_t shape, p;
  double w, gamma, driveAmplitude, driveFrequency;
  bool sound;
};

// Rounded with halves to even; what lies beyond the 16-bit range takes its nearest end.
static int16_t WholeEntry(int16_t field, std::string& refusal, bool& read) {
  // The limits are int, not int16_t, so that the clamp works on the rounded value before it is
  // narrowed: 40000 becomes 32767, where a bare cast would wrap it to -25536.
  constexpr int low = std::numeric_limits<int16_t>::min();
  constexpr int high = std::numeric_limits<int16_t>::max();
  double value = 0;
  // False tells the caller to skip its own range check, since the failed reading has already left
  // its report in refusal.
  read = ReadEntry(extrasScreen, field, value, refusal);
  return static_cast<int16_t>(std::clamp(Round(value), low, high));
}

static double NotNegativeEntry(int16_t field, const char* what, std::string& refusal) {
  double value = 0;
  // Written as a negated comparison so that a NaN is refused too; value < 0 would let it through.
  // A failed reading stops at the && and is not reported twice.
  if (ReadEntry(extrasScreen, field, value, refusal) && !(value >= 0))
    RefuseEntry(std::string(what) + " must be 0 or more", refusal);
  return value;
}

// Reads the fields in the order in which their errors are reported; refusal is left empty
// when every value can be taken, and otherwise names the first value refused.
static Extras ReadExtrasScreen(std::string& refusal) {
  Extras e;
  // On a second visit this still holds the text just shown to the user. Left in place, it would
  // make good entries look refused and the loop in ShowExtrasScreen could end only with Esc.
  refusal.clear();
  bool read = false;
  e.shape = WholeEntry(fieldShape, refusal, read);
  if (read && FindCode(shapeCodes, e.shape) == nullptr)
    RefuseEntry("The starting shape must be " + CodeList(shapeCodes), refusal);
  // p and w are checked whatever shape was chosen, so even a standing wave needs both to be valid.
  e.p = WholeEntry(fieldP, refusal, read);
  if (read && (e.p < 1 || e.p > model.N))
    RefuseEntry("The mass p must be from 1 to " + std::to_string(model.N), refusal);
  read = ReadEntry(extrasScreen, fieldW, e.w, refusal);
  // The pulse exp(-((j-p)/w)^2) divides by w, so 0 is refused along with negative widths.
  if (read && !(e.w > 0)) RefuseEntry("The width w must be positive", refusal);
  e.gamma = NotNegativeEntry(fieldGamma, "The damping gamma", refusal);
  e.driveAmplitude = NotNegativeEntry(fieldDriveAmplitude, "The drive amplitude A", refusal);
  e.driveFrequency = NotNegativeEntry(fieldDriveFrequency, "The drive frequency f", refusal);
  // An option button holds T or F, and nothing else can be typed into it.
  e.sound = extrasScreen[fieldSound].text == "T";
  return e;
}

static void StoreExtras(const Extras& e) {
  model.shape = e.shape;
  model.p = e.p;
  model.w = e.w;
  model.gamma = e.gamma;
  model.driveAmplitude = e.driveAmplitude;
  model.driveFrequency = e.driveFrequency;
  model.sound = e.sound;
  // Comes last because it builds the string from the values stored above; called earlier, it would
  // use the old ones.
  StartingShape();
}

void ShowExtrasScreen() {
  std::string refusal;
  while (VisitDataEntryScreen(extrasScreen, refusal, extrasPrompt)) {
    Extras e = ReadExtrasScreen(refusal);
    if (refusal.empty()) {
      StoreExtras(e);
      break;
    }
  }
  PutMessage("");
}

bool TakeExtrasScreen(std::string& refusal) {
  Extras e = ReadExtrasScreen(refusal);
  if (!refusal.empty()) return false;
  StoreExtras(e);
  return true;
}
