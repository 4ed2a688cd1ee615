// The screen that sets the model's options.
#pragma once

void BuildOptionsScreen();
void ShowOptionsScreen();
