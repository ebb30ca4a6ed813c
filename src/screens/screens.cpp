// The storage of the state the screens keep between their runs.
#include "screens/screens.h"

ScreenState Screens;
