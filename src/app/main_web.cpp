// TALVORIN in a web page: the same program, its waits yielding to the browser. The page's
// address may set it up: ?N=20&dt=0.05&method=2 sets values as the window's --set does, and
// ?script=NAME plays a script from the page's own folder as the window's --play does.
#include <emscripten.h>

#include <string>

#include "app/main_loop.h"
#include "app/settings_by_name.h"
#include "app/state_dump.h"
#include "platform/set_ups.h"
#include "platform/web/web_session.h"
#include "platform/web/web_state.h"

// The address's parameters, decoded, as lines of a name, a tab and a value; the characters
// that part them are dropped from both. The length in bytes with the terminating zero.
EM_JS(int, WebAddressParameters, (), {
  var tab = String.fromCharCode(9);
  var newline = String.fromCharCode(10);
  function Clean(text) { return text.split(tab).join("").split(newline).join(""); }
  var lines = [];
  new URLSearchParams(location.search).forEach(function(value, name) {
    lines.push(Clean(name) + tab + Clean(value));
  });
  Module.talvorinParameters = lines.join(newline);
  return lengthBytesUTF8(Module.talvorinParameters) + 1;
});

EM_JS(void, WebTakeParameters, (char* buffer, int size), {
  stringToUTF8(Module.talvorinParameters, buffer, size);
  Module.talvorinParameters = null;
});

static AddressSetUps AddressParameters() {
  std::string text(static_cast<size_t>(WebAddressParameters()), '\0');
  WebTakeParameters(text.data(), static_cast<int>(text.size()));
  text.pop_back();
  return ReadAddressSetUps(text);
}

int main() {
  SetWebStateSource(StateDumpJson);
  SetSetUpTaker(TakeSetUps);
  const AddressSetUps address = AddressParameters();
  // The script's own set-ups first, so that the address has the last word, as the window's
  // command line has.
  for (const std::string& name : address.scripts) {
    std::string text, error;
    if (!WebFetchPageFile(name, text, error) || !WebPlayScript(text, error))
      QueueSetUpNotice("Cannot play " + name + ": " + error);
  }
  for (const auto& [name, value] : address.setUps) QueueSetUp(name, value);
  RunProgram();
  return 0;
}
