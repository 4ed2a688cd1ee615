// Runs the string on the screen: continuous until Esc, or one frame.
#pragma once

// A blank (32) for an animation, Esc (27) for one step.
void RunAnimation(int startKey);
