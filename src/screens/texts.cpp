// The game's fixed texts: the scroll texts and the title screen's info pages.
#include "screens/texts.h"

#include "effects/effects.h"

// Each scroll text starts with spaces and ends with spaces, the end marker "x" and one or two spaces.
const std::string_view ScrollText1 =
    "                  WELCOME TO EVENT NUMBER ONE: THE MOUNTAIN RUN! GRAB YOUR JOYSTICK.....ER"
    "R, NO JOYSTICK HERE. MOVE YOUR MOUSE FROM LEFT TO RIGHT AS FAST AS YOU CAN AND HELP OUR HE"
    "RO TO MAKE SOME POINTS!!!!                 x ";

// The adjacent literals join into one string with nothing put between them, so the space at a
// break has to be inside one of the pieces. Here it ends the first piece, after "TRY TO"; without
// it the scroller would show "TOPLAY".
const std::string_view ScrollText2 =
    "                  NOW LETZ GO TO THE NEXT EVENT....IF YOU THINK ITS TOO DIFFICULT, TRY TO "
    "PLAY IT DRUNK......THERE .WILL BE NO TRAINER OR WHATEVER YOU NORMALLY USE........BUT HERE "
    "IS A LITTLE HINT: USE YOUR CURSOR KEYS ! AAAAND DRIVE DRIVE DRIEVE DRIVE NOOOOWWW     x ";

// The space at the first break opens the second piece this time, because the first stops right at
// "WELL.". When rewrapping the text, keep exactly one of the two.
const std::string_view ScrollText3 =
    "                  AT THE NEXT EVENT YOU CAN PROOF HOW SKILLED YOU REALLY ARE...ERR...WELL."
    " DA FUCKIN LONGJUMP  .AT LEAST GIVE IT A TRY.....YOU HAD THE NERVES TO COME THIS FAR - SO "
    "DONT GIVE UP........ERM..AND DO NOT BREAK YOUR NECK HAHAHAAAAAA               x  ";

// The number in the name is the slot that RegisterScrollTexts fills with this text, so the names
// go from 3 to 5 and then to 9.
const std::string_view ScrollText5 =
    "                  FINE FINE ...DA MEGA SPORTEVENT IS OVER ...IS TIME FOR DA SCORES .. HERE"
    " COMES THE RESULT OF THE PROBABLY GREATEST THING YOU EVER DID IN YOUR LIFE....    x ";

// Breaks may also fall inside a word: "Y" and "EAR!" join to "YEAR!", so no space belongs there.
// The capital X in "BOXES" is a different character from the lower-case end marker, which appears
// once, at the end.
const std::string_view ScrollText9 =
    "                       LADIES AND GENTLEMEN, WELCOME TO THE GREATEST SPORTS EVENT OF THE Y"
    "EAR! THIS LITTLE GAME IS A REMAKE OF AN OLD CLASSIC, WITH NO SPACE MARINES, NO ZOMBIES AND"
    " NO LOOT BOXES, JUST ONE BRAVE HERO IN A WHEELCHAIR. TO CLIMB THE MOUNTAIN, MOVE YOUR MOUS"
    "E FROM LEFT TO RIGHT AND BACK, FASTER AND FASTER... THE FASTER YOU SHAKE, THE MORE POINTS "
    "YOU MAKE. AND NOW THE TRUTH: WE LOVE YOU, DEAR PLAYER!    x ";

// Fifteen lines of thirty characters per page: greetings, credits, and the controls for the
// mouse, the keyboard and the pad. The small font's "," is a block, so the pages have none.
const std::array<std::string_view, 75> InfoPageLines = {
    // greetings
    "==============================",
    "=                            =",
    "=  GREETZ TO                 =",
    "=                            =",
    "=  ACME BLT DMZ FLUX GRR HEX =",
    "=                            =",
    "=  JAM KRL LOOP MOJO NOVA OZ =",
    "=                            =",
    "=  PIX QED RAD SYNC TNT UFO  =",
    "=                            =",
    "=  VEX WAX YAK ZAP BOOM CAT  =",
    "=                            =",
    "=  .... AND OTHER LETTERS    =",
    "=                            =",
    "==============================",
    // credits
    "==============================",
    "=                            =",
    "=   IDEA        ROLLO        =",
    "=   MSX         SYNTHIA      =",
    "=   TEXT        QUILL        =",
    "=   LOGO        CHROMA       =",
    "=                            =",
    "=   CODE        BYTEWHEEL    =",
    "=   GFX         DOTPAINT     =",
    "=               AND LINEWORK =",
    "=                            =",
    "=   REPAINTED   THE ZUB CREW =",
    "=               IN 2026      =",
    "=                            =",
    "==============================",
    // controls
    "==============================",
    "=                            =",
    "=  CONTROLS                  =",
    "=                            =",
    "=  PART1 : MOUNTAIN RUNNING  =",
    "=       SHAKE YOUR MOUSE     =",
    "=                            =",
    "=  PART2 : ROADROLLING       =",
    "=       USE CURSORKEYS       =",
    "=                            =",
    "=  PART3 : LONGJUMP          =",
    "=       SHAKE YOUR MOUSE     =",
    "=                            =",
    "=                            =",
    "==============================",
    // controls, keyboard
    "==============================",
    "=                            =",
    "=  CONTROLS: KEYBOARD        =",
    "=                            =",
    "=  PART1 : MOUNTAIN RUNNING  =",
    "=       TAP RIGHT LEFT RIGHT =",
    "=                            =",
    "=  PART2 : ROADROLLING       =",
    "=       USE CURSORKEYS       =",
    "=                            =",
    "=  PART3 : LONGJUMP          =",
    "=       TAP RIGHT LEFT RIGHT =",
    "=                            =",
    "=  SPACE : GO ON  P : PAUSE  =",
    "==============================",
    // controls, pad
    "==============================",
    "=                            =",
    "=  CONTROLS: GAMEPAD         =",
    "=                            =",
    "=  PART1 : MOUNTAIN RUNNING  =",
    "=       SWING THE LEFT STICK =",
    "=                            =",
    "=  PART2 : ROADROLLING       =",
    "=       USE STICK OR D-PAD   =",
    "=                            =",
    "=  PART3 : LONGJUMP          =",
    "=       SWING THE LEFT STICK =",
    "=                            =",
    "=  A : GO ON  GUIDE : PAUSE  =",
    "==============================",
};

// Gives the index in InfoPageLines of the first of the fifteen lines that explain the controls for
// `device`. The results are multiples of 15 and depend on the order of the pages in the array:
// inserting or moving a page means changing these numbers too.
int ControlsPageStart(InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard:
      // Greetings, credits and the mouse page come first, 3 x 15 = 45 lines, so this page is
      // entries 45 to 59.
      return 45;
    case InputDevice::Pad:
      // The last page, entries 60 to 74. The array has 75 entries, so fifteen lines read from any
      // later start would run past its end.
      return 60;
    case InputDevice::Mouse:
      // Leaves the switch for the return below it, which also serves a value that matches no case.
      // With no default label, a compiler that checks switches over enums can report an enumerator
      // added later.
      break;
  }
  return 30;
}

// Picks one of the three wordings, with the mouse's as the fallback, as in ControlsPageStart. The
// returned view owns no characters, so whatever holds the wording must outlive it.
std::string_view ForDevice(const DeviceText& text, InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard:
      return text.keyboard;
    case InputDevice::Pad:
      return text.pad;
    case InputDevice::Mouse:
      break;
  }
  return text.mouse;
}

// Asks for the device on each call and remembers nothing, so a text kept from an earlier call does
// not follow a later change of device.
std::string_view ForDeviceInHand(const DeviceText& text) {
  return ForDevice(text, DeviceInHand());
}

// ResetScreens runs this to fill the slots again. The views passed on point at string literals,
// which last as long as the program. A new scroll text needs its own line here as well as its
// definition above.
void RegisterScrollTexts() {
  SetScrollText(1, 2, ScrollText1);
  SetScrollText(2, 2, ScrollText2);
  SetScrollText(3, 2, ScrollText3);
  SetScrollText(5, 2, ScrollText5);
  SetScrollText(9, 2, ScrollText9);
}
