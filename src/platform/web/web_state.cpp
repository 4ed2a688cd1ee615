#include "platform/web/web_state.h"

#include <emscripten.h>

static WebStateSource stateSource = nullptr;

void SetWebStateSource(WebStateSource source) { stateSource = source; }

EM_JS(void, WebPublishState, (const char* json), { Module.talvorinState = UTF8ToString(json); });

// The page's script calls this between two of the program's polls and reads
// Module.talvorinState: one JSON object, reals with 17 digits that read back exactly.
extern "C" EMSCRIPTEN_KEEPALIVE void TalvorinPublishState() {
  WebPublishState(stateSource ? stateSource().c_str() : "");
}
