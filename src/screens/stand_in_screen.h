// A plain screen that shows its own name and waits for a left click; it holds the
// place of a screen in the sequence until that screen is built.
#pragma once

int RunStandInScreen(const char* name);
