// The frame loop. Interim: the run display (cartoon, graph panel, two animation pages) is not
// drawn yet; each frame advances the model and records its sample as the run display will.
#include "app/run_animation.h"

#include "app/integrators.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

void RunAnimation(int startKey) {
  const bool oneStep = startKey == keyEsc;
  if (!oneStep) PutMessage("Press <ESC> to stop animation");
  int key = startKey;
  do {
    for (int i = 0; i < model.displayEvery; ++i) {
      model.time += model.dt;  // the clock advances before the step
      Step();
    }
    RecordSample();
    if (KeyPressed()) key = ReadKey();
  } while (key != keyEsc);
  if (!oneStep) PutMessage("");
}
