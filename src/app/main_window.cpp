// TALVORIN in a window.
#include "app/main_loop.h"
#include "platform/platform.h"

int main() {
  SelectBackend(Backend::window);
  RunProgram();
  return 0;
}
