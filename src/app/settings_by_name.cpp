/*
 * Sets single fields of the input screens by name and has the screen accept the result. One table
 * ties each name to its screen, its field and the function that accepts that screen; SetByName
 * follows it and puts the old text back after a refusal. Set-ups that arrive early wait in one
 * static queue, filled by QueueSetUp, TakeSetUps and QueueSetUpNotice, until SetQueuedSetUps
 * passes them on, which must happen after the screens are built. ReadAddressSetUps only splits
 * text and leaves the queue alone.
 */
#include "app/settings_by_name.h"

#include <cstdint>
#include <vector>

#include "app/data_screen.h"
#include "app/extras_screen.h"
#include "app/options_screen.h"
#include "app/string_model.h"
#include "toolkit/input_screen_reading.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

// After the options screen the main loop puts the string back into its starting shape.
static bool TakeOptionsAndStart(std::string& refusal) {
  // A refusal returns before StartingShape is called.
  if (!TakeOptionsScreen(refusal)) return false;
  StartingShape();
  return true;
}

// The field number indexes the screen. Several names share a screen, and setting any one of them
// accepts that whole screen.
struct NamedSetting {
  const char* name;
  InputScreen* screen;
  int16_t field;
  bool (*take)(std::string& refusal);  // the screen accepted as it stands
};

// A screen's new value is one line here.
static const NamedSetting namedSettings[] = {
    {"N", &dataScreen, dataFieldN, TakeDataScreen},
    {"dt", &dataScreen, dataFieldDt, TakeDataScreen},
    {"m", &dataScreen, dataFieldM, TakeDataScreen},
    {"k", &dataScreen, dataFieldK, TakeDataScreen},
    {"L0", &dataScreen, dataFieldL0, TakeDataScreen},
    {"amplitude", &dataScreen, dataFieldAmplitude, TakeDataScreen},
    {"harmonic", &dataScreen, dataFieldHarmonic, TakeDataScreen},
    {"method", &optionsScreen, optionsFieldMethod, TakeOptionsAndStart},
    {"graph", &optionsScreen, optionsFieldGraphType, TakeOptionsAndStart},
    {"atom1", &optionsScreen, optionsFieldAtom1, TakeOptionsAndStart},
    {"type1", &optionsScreen, optionsFieldType1, TakeOptionsAndStart},
    {"atom2", &optionsScreen, optionsFieldAtom2, TakeOptionsAndStart},
    {"type2", &optionsScreen, optionsFieldType2, TakeOptionsAndStart},
    {"every", &optionsScreen, optionsFieldDisplayEvery, TakeOptionsAndStart},
    {"shape", &extrasScreen, extrasFieldShape, TakeExtrasScreen},
    {"at", &extrasScreen, extrasFieldP, TakeExtrasScreen},
    {"width", &extrasScreen, extrasFieldW, TakeExtrasScreen},
    {"damping", &extrasScreen, extrasFieldGamma, TakeExtrasScreen},
    {"drive", &extrasScreen, extrasFieldDriveAmplitude, TakeExtrasScreen},
    {"frequency", &extrasScreen, extrasFieldDriveFrequency, TakeExtrasScreen},
    {"sound", &extrasScreen, extrasFieldSound, TakeExtrasScreen},
};

// An option button holds T or F; a set-up names it as a teacher would.
static bool OptionButtonText(const std::string& value, std::string& text) {
  // The match is exact: "on" gives T and "0" gives F, while "On" matches nothing and leaves text
  // untouched.
  for (const char* on : {"on", "1", "T"})
    if (value == on) return (text = "T"), true;
  for (const char* off : {"off", "0", "F"})
    if (value == off) return (text = "F"), true;
  return false;
}

// Upper and lower case differ, so "n" does not find "N". The pointer leads into the static table
// and stays valid; it is null for an unknown name.
static const NamedSetting* FindSetting(const std::string& name) {
  for (const NamedSetting& s : namedSettings)
    if (name == s.name) return &s;
  return nullptr;
}

bool IsSettingName(const std::string& name) { return FindSetting(name) != nullptr; }

static std::string NoSuchSetting(const std::string& name) { return "No setting is named " + name; }

// Returns false in every case, so that a caller can report and fail in one statement.
static bool Refuse(const std::string& message, std::string& error) {
  PutMessage(message);
  Beep();
  error = message;
  return false;
}

bool SetByName(const std::string& name, const std::string& valueText, std::string& error) {
  const NamedSetting* setting = FindSetting(name);
  if (setting == nullptr) return Refuse(NoSuchSetting(name), error);
  // A reference to the screen's own item: the accepting function sees what is written here, which
  // is why each refusal after a write must restore the old text.
  ScreenItem& field = (*setting->screen)[setting->field];
  std::string typed = valueText;
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  const std::string before = field.text;
  // Buttons skip the width and number checks, since only T or F can reach the field.
  if (field.kind == OptionButton || field.kind == OptionButtonCursor) {
    std::string text;
    if (!OptionButtonText(typed, text)) return Refuse(name + " takes on or off", error);
    field.text = text;
    std::string refusal;
    if (setting->take(refusal)) return true;
    field.text = before;
    error = refusal;
    return false;
  }
  // The screen takes no more than its field holds.
  if (typed.size() > field.text.size())
    return Refuse(name + " takes at most " + std::to_string(field.text.size()) + " characters",
                  error);
  // The length of the text is also the field's width, so it must not shrink. In a field of 8,
  // "0.5" gets 5 blanks; unpadded, the next value could have only 3 characters. The check above
  // keeps the subtraction from wrapping below zero.
  field.text = typed + std::string(before.size() - typed.size(), ' ');
  // The screen reads letters as 0 after its report; a set-up that does not read is refused.
  FieldReading reading;
  // Called for the reading alone; the value is dropped, as the screen reads the field again when
  // it is accepted.
  FieldValue(*setting->screen, setting->field, reading);
  std::string refusal;
  if (reading != FieldReading::number)
    refusal = messageLine.text;  // the toolkit's report, beeped already
  else
    setting->take(refusal);
  // Success is judged by the empty refusal and not by what take returns, so an accepting function
  // that refuses must say why.
  if (refusal.empty()) return true;
  field.text = before;
  error = refusal;
  return false;
}

// ---- Set-ups handed over before the program runs --------------------------------------------

struct QueuedSetUp {
  std::string name;
  std::string value;
  std::string notice;  // instead of a set-up, when not empty
};

static std::vector<QueuedSetUp> queuedSetUps;

void QueueSetUp(const std::string& name, const std::string& value) {
  queuedSetUps.push_back({name, value, ""});
}

// On failure refused is the index of the first unknown name: with the second of three unknown it
// is 1 and nothing is queued. On success it equals the number of set-ups. Values are not checked
// until they are set.
bool TakeSetUps(const std::vector<NamedSetUp>& setUps, size_t& refused, std::string& error) {
  for (refused = 0; refused < setUps.size(); ++refused)
    if (!IsSettingName(setUps[refused].name)) {
      error = "no setting is named '" + setUps[refused].name + "'";
      return false;
    }
  for (const NamedSetUp& setUp : setUps) QueueSetUp(setUp.name, setUp.value);
  return true;
}

void QueueSetUpNotice(const std::string& text) { queuedSetUps.push_back({"", "", text}); }

std::string SetQueuedSetUps() {
  std::vector<QueuedSetUp> queued;
  // Swapping empties the queue before anything is set, so no entry is set twice and one queued
  // meanwhile waits for the next call.
  queued.swap(queuedSetUps);
  std::string first;
  for (const QueuedSetUp& q : queued) {
    std::string error;
    if (!q.notice.empty())
      Refuse(q.notice, error);
    else
      SetByName(q.name, q.value, error);
    // A refusal does not stop the rest: later set-ups are still tried, but only the earliest error
    // is returned.
    if (first.empty()) first = error;
  }
  return first;
}

// ---- The page's address ---------------------------------------------------------------------

AddressSetUps ReadAddressSetUps(const std::string& lines) {
  AddressSetUps address;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    // The last line counts even without a line break; start then passes the end and the loop
    // stops.
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    const size_t tab = line.find('\t');
    // Without a tab the position is npos, and substr takes the whole line as the name.
    std::string name = line.substr(0, tab);
    std::string value = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (name == "script")
      address.scripts.push_back(std::move(value));
    else
      address.setUps.emplace_back(std::move(name), std::move(value));
    start = end + 1;
  }
  return address;
}
