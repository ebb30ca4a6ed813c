// The contest results' storage.
#include "game/results.h"

ContestResults Results;
