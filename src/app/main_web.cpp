// TALVORIN in a web page: the same program, its waits yielding to the browser.
#include "app/main_loop.h"

int main() {
  RunProgram();
  return 0;
}
