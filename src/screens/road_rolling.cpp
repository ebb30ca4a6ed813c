// Stand-in until the screen is built: shows its name and waits for a left click.
#include "screens/screens.h"
#include "screens/stand_in_screen.h"

void RunRoadRolling() {
  RunStandInScreen("ROAD ROLL");
}
