// TALVORIN in a web page: the same program, its waits yielding to the browser.
#include "app/main_loop.h"
#include "app/state_dump.h"
#include "platform/web/web_state.h"

int main() {
  SetWebStateSource(StateDumpJson);
  RunProgram();
  return 0;
}
