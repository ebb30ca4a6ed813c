// The game's fixed texts: scroll texts for slots 1, 2, 3, 5 and 9, and the info pages.
#pragma once

#include <array>
#include <string_view>

extern const std::string_view ScrollText1;  // introduction of the mountain run
extern const std::string_view ScrollText2;  // introduction of the road roll
extern const std::string_view ScrollText3;  // introduction of the long jump
extern const std::string_view ScrollText5;  // introduction of the results
extern const std::string_view ScrollText9;  // the long welcome shown during the mountain run

// The info pages of the title screen, 15 lines of 30 characters each, in the order
// greetings (lines 0..14), credits (15..29), controls (30..44).
extern const std::array<std::string_view, 45> InfoPageLines;

// Puts the five scroll texts into their slots (the introductions show slots 1, 2, 3 and 5,
// the mountain run slot 9), each at 2 pixels a frame, rewound.
void RegisterScrollTexts();
