#include "platform/web/web_session.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/platform_core.h"
#include "platform/script/script_player.h"

// The text fetched, or why not, waits in Module.talvorinFetched for WebTakeFetched; the result
// is its length in bytes with its terminating zero, negative when the fetch failed.
EM_ASYNC_JS(int, WebFetch, (const char* name), {
  var ok = false;
  try {
    var response = await fetch(new URL(UTF8ToString(name), document.baseURI));
    ok = response.ok;
    Module.talvorinFetched = ok ? await response.text() : 'the server answers ' + response.status;
  } catch (e) {
    Module.talvorinFetched = 'the browser does not fetch it here';
  }
  var bytes = lengthBytesUTF8(Module.talvorinFetched) + 1;
  return ok ? bytes : -bytes;
});

EM_JS(void, WebTakeFetched, (char* buffer, int size), {
  stringToUTF8(Module.talvorinFetched, buffer, size);
  Module.talvorinFetched = null;
});

// Letters, digits, '.', '-' and '_', not starting with a dot: a file of the page's own folder.
static bool IsPlainName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

bool WebFetchPageFile(const std::string& name, std::string& text, std::string& error) {
  if (!IsPlainName(name)) {
    error = "not a file name of the page's folder";
    return false;
  }
  const int result = WebFetch(name.c_str());
  std::string fetched(static_cast<size_t>(result < 0 ? -result : result), '\0');
  WebTakeFetched(fetched.data(), static_cast<int>(fetched.size()));
  fetched.resize(std::strlen(fetched.c_str()));
  if (result < 0) {
    error = fetched;
    return false;
  }
  text = fetched;
  return true;
}

bool WebPlayScript(const std::string& text, std::string& error) {
  return StartPlayingText(text, error);
}

static int64_t lastPlayStepNs = 0;

// A nap ends at the user's input, so while nothing on the screen changes a wait may nap this
// long; but a played script's steps come at polls and end no nap.
constexpr int64_t stillNapNs = 1'000'000'000;

// A played script's keys and clicks at the window's pace; meanwhile the page has its turns, in
// which the user's first key or click takes over (web_backend.cpp).
void BackendSessionPoll(PollKind kind) {
  platform.pace.stillNapNs = Playing() ? 0 : stillNapNs;
  if (!Playing()) return;
  if (PlayStepDue(kind)) {
    const int64_t due = lastPlayStepNs + playStepGapNs;
    for (int64_t now = NowNs(); Playing() && now < due; now = NowNs()) {
      if (platform.graphicsOn) PresentIfChanged(now);
      const int64_t ns = std::min(due - now, platform.shown.refreshNs);
      emscripten_sleep(static_cast<unsigned>((ns + 999'999) / 1'000'000));
    }
    lastPlayStepNs = NowNs();
  }
  PlayPoll(kind);
}
