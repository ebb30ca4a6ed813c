// The shared game state's storage and its reset.
#include "shell/game_state.h"

std::array<int32_t, 5> MountainRoundScores{};
int32_t RollingScore = 0;
std::array<int32_t, 5> JumpResults{};
int32_t OverallScore = 0;

Rgb RoadColour1;
Rgb RoadColour2;
Rgb RoadColour3;
Rgb RoadColour4;

int IntroAthleteSprite = 0;
int IntroFaceSprite = 0;
int RollingSkySprite3D = 0;
int RollingHillsSprite3D = 0;
int RollingCitySprite3D = 0;
std::array<int, 4> RollerFrames3D{};
int RoadPostSprite3D = 0;
int StreetSprite = 0;
int MountainBackdropSprite = 0;
int AirshipSprite = 0;
int EmptyChairSprite = 0;
int PowerBarSprite = 0;
std::array<int, 4> RunnerFrames{};
std::array<int, 12> JumperFrames{};
std::array<std::array<int, 10>, 2> TumbleFrames{};
int RollingCloudSprite3D = 0;
int JumpCloudSprite3D = 0;
int MirrorBallSprite3D = 0;

std::array<ClickState, 3> ClickTrackers{};

void ResetGameState() {
  MountainRoundScores = {};
  RollingScore = 0;
  JumpResults = {};
  OverallScore = 0;
  ClickTrackers = {};
}
