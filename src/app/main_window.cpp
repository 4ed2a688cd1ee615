// TALVORIN in a window.
#include "app/main_loop.h"

int main() {
  RunProgram();
  return 0;
}
