// The replay: TALVORIN without a window, driven by a script. talvorin-replay SCRIPT [OUTDIR].
#include <iostream>
#include <string>

#include "app/main_loop.h"
#include "app/run_animation.h"
#include "app/state_dump.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: talvorin-replay SCRIPT [OUTDIR]\n";
    return 2;
  }
  SetReplayStateSource(StateDumpJson);
  SetReplayWorkSource(IntegrationSteps);
  std::string error;
  if (!LoadReplayScript(argv[1], argc == 3 ? argv[2] : ".", error)) {
    std::cerr << MessageExcerpt(argv[1], 4096) << ": " << error << "\n";
    return 2;
  }
  RunProgram();
  return 0;
}
