// Program entry: start up, run the screens in their fixed order, shut down.
#include "shell/game_state.h"

int main() {
  StartUp();
  ShutDown(RunScreenSequence());
}
