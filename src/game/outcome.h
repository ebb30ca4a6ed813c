// How a screen ends: what each screen procedure returns to the sequence, and what the checks
// inside a screen's frame loop return (the loop goes on while they say Continue).
#pragma once

enum class Outcome {
  Continue,       // nothing ends the loop
  Finished,       // the screen's own end: a click, Space, the button down, Escape on the table
  Escaped,        // Escape in a contest's play: the program ends at once and saves nothing
  QuitRequested,  // the window was closed or went away, or SIGTERM, SIGINT or SIGHUP came
};
