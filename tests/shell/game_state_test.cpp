// The reset between games: every record that playing changes goes back as start-up leaves it,
// whichever area owns it, and the scroll texts are in their slots again, rewound.
#include <gtest/gtest.h>

#include <cstddef>

#include "effects/effects.h"
#include "game/clicks.h"
#include "game/results.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace {

TEST(GameStateReset, PutsBackEveryRecordThatPlayingChanges) {
  ResetGameState();
  const EffectState fresh = Effects;
  for (const std::size_t slot : {1u, 2u, 3u, 5u, 9u}) {
    ASSERT_FALSE(fresh.scrollSlots[slot].text.empty()) << "slot " << slot;
    ASSERT_EQ(fresh.scrollSlots[slot].speed, 2) << "slot " << slot;
  }

  // A game played to the end, and one left in the middle of its name entry.
  Results.mountainRounds[2] = 310;
  Results.overall = 1234;
  Shell.sequenceStep = 10;
  Clicks.trackers[0] = ClickState::Held;
  Roller = RollerPlace{.trackIndex = 900, .trackOffset = 120, .lateral = -40, .tilt = 6.0f};
  AddCloud(Scene, 1, 10, 20, 64, 32, 1.5f);
  AddParticle(Scene, DustPuff({.x = 5, .y = 6, .vx = 1, .vy = 1, .life = 30}));
  Scene.cloudDrift = -1;
  Effects.waveCounter = 4000;
  Effects.scrollSlots[1].position = 250;
  Effects.scrollSlots[1].offset = 7;
  Effects.scrollSlots[7].text = "A TEXT NO SCREEN REGISTERS";
  Screens.typewriter.state = InfoState::Shrinking;
  Screens.typewriter.page = 2;
  Screens.typewriter.shownLines[3] = "GREETINGS";
  Screens.introBlink = 1;
  Screens.highScores = HighScoreProgress{.running = true, .typing = true, .name = "HALF"};

  ResetGameState();

  EXPECT_EQ(Results.mountainRounds[2], 0);
  EXPECT_EQ(Results.overall, 0);
  EXPECT_EQ(Shell.sequenceStep, 0);
  EXPECT_EQ(Clicks.trackers[0], ClickState::Idle);
  EXPECT_EQ(Roller.trackIndex, 0);
  EXPECT_EQ(Roller.trackOffset, 0);
  EXPECT_EQ(Roller.lateral, 0);
  EXPECT_EQ(Roller.tilt, 0.0f);
  EXPECT_TRUE(Scene.clouds.empty());
  EXPECT_TRUE(Scene.particles.empty());
  EXPECT_EQ(Scene.cloudDrift, 0);
  EXPECT_EQ(Effects.waveCounter, 0);
  for (std::size_t slot = 0; slot < fresh.scrollSlots.size(); ++slot) {
    EXPECT_EQ(Effects.scrollSlots[slot].text, fresh.scrollSlots[slot].text) << "slot " << slot;
    EXPECT_EQ(Effects.scrollSlots[slot].position, fresh.scrollSlots[slot].position) << "slot " << slot;
    EXPECT_EQ(Effects.scrollSlots[slot].offset, fresh.scrollSlots[slot].offset) << "slot " << slot;
    EXPECT_EQ(Effects.scrollSlots[slot].speed, fresh.scrollSlots[slot].speed) << "slot " << slot;
  }
  EXPECT_EQ(Screens.typewriter.state, InfoState::Typing);
  EXPECT_EQ(Screens.typewriter.page, 0);
  EXPECT_TRUE(Screens.typewriter.shownLines[3].empty());
  EXPECT_EQ(Screens.introBlink, 0);
  EXPECT_FALSE(Screens.highScores.running);
  EXPECT_FALSE(Screens.highScores.typing);
  EXPECT_TRUE(Screens.highScores.name.empty());
  // A quit request now finds no high-score screen under way: nothing is inserted or saved.
  EXPECT_TRUE(SaveHighScores());
}

}  // namespace
