// Clouds, backdrop tiles and particles: movement, wrapping, drawing and deletion.
#include "screens/scenery.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "shell/game_state.h"
#include "support/game_harness.h"

namespace {

class Scenery : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    ClearClouds();
    LayerList.clear();
    ParticleList.clear();
    CloudDrift = 0;
  }
  void TearDown() override {
    ClearClouds();
    LayerList.clear();
    ParticleList.clear();
    CloudDrift = 0;
  }
  // One frame of the particles on a black back buffer.
  static void StepParticles() {
    ClearScreen(0);
    Begin3D();
    UpdateParticles();
    End3D();
  }
  static void StepClouds() {
    Begin3D();
    UpdateClouds();
    End3D();
  }
};

struct CloudCase {
  float x;
  float speed;
  int drift;
  float expected;
};

TEST_F(Scenery, CloudsMoveAndReenterAtTheOtherSide) {
  const std::vector<CloudCase> cases = {
      {-150.5f, 0.0f, 0, 640.0f},                                // fully off the left: back at the right
      {640.5f, 0.0f, 0, -150.0f},                                // off the right: back at the left, one width out
      {-150.0f, 0.0f, 0, -150.0f},                               // exactly one width out stays
      {640.0f, 0.0f, 0, 640.0f},   {100.0f, 1.5f, -1, 100.5f},   // the road's bend slows a cloud to half a pixel
      {100.0f, 1.5f, 1, 102.5f},   {-149.0f, -1.5f, 0, 640.0f},  // moving left past the edge wraps in the same frame
  };
  for (const CloudCase& c : cases) {
    ClearClouds();
    AddCloud(JumpCloudSprite3D, 0, 90, 150, 60, c.speed);
    CloudList.back().x = c.x;
    CloudDrift = c.drift;
    StepClouds();
    EXPECT_FLOAT_EQ(CloudList.back().x, c.expected) << "from x " << c.x << " speed " << c.speed;
  }
}

TEST_F(Scenery, EveryCloudIsDrawnAtItsOwnRoundedSize) {
  AddCloud(JumpCloudSprite3D, 10, 90, 150, 60, 1.0f);
  AddCloud(JumpCloudSprite3D, 10, 90, 101, 41, 1.0f);
  Begin3D();
  UpdateClouds();
  End3D();
  // The shared sprite keeps the size of the last cloud drawn.
  EXPECT_EQ(Sprite3DWidth(JumpCloudSprite3D), 101);
  EXPECT_EQ(Sprite3DHeight(JumpCloudSprite3D), 41);
}

TEST_F(Scenery, ClearCloudsEmptiesTheList) {
  for (int i = 0; i < 5; ++i) AddCloud(JumpCloudSprite3D, i, 1, 100, 50, 1.0f);
  ClearClouds();
  EXPECT_TRUE(CloudList.empty());
}

struct TileCase {
  float x;
  float factor;
  float dx;
  float expected;
};

TEST_F(Scenery, LayerTilesJumpThreeWidthsWhenTheyLeaveAnEnd) {
  const std::vector<TileCase> cases = {
      {-320.0f, 1.0f, -1.0f, 639.0f},  // leaves the left: 640 - factor
      {640.0f, 1.0f, 1.0f, -319.0f},   // leaves the right: factor - 320
      {-320.0f, 1.5f, -1.0f, 638.5f},  {640.0f, 0.5f, 1.0f, -319.5f},
      {-319.0f, 1.0f, -1.0f, -320.0f},  // on the limit: stays
      {0.0f, 1.5f, 1.0f, 1.5f},
  };
  for (const TileCase& c : cases) {
    LayerList.clear();
    AddLayerTile(RollingHillsSprite3D, 0, 120, c.factor);
    LayerList.back().x = c.x;
    Begin3D();
    MoveLayers(c.dx, 0.0f);
    End3D();
    EXPECT_FLOAT_EQ(LayerList.back().x, c.expected) << "from " << c.x << " factor " << c.factor;
  }
}

TEST_F(Scenery, LayerTilesRiseAndFallByTheirFactor) {
  AddLayerTile(RollingSkySprite3D, 0, 100, 0.5f);
  AddLayerTile(RollingCitySprite3D, 0, 140, 1.5f);
  Begin3D();
  MoveLayers(0.0f, -2.0f);
  DrawLayers();  // draws where they are, moves nothing
  End3D();
  EXPECT_FLOAT_EQ(LayerList.front().y, 99.0f);
  EXPECT_FLOAT_EQ(LayerList.back().y, 137.0f);
}

TEST_F(Scenery, AParticleIsDrawnLifePlusOneTimes) {
  for (int life : {0, 1, 5, 30}) {
    ParticleList.clear();
    // Big and bright enough to be seen at its centre on every drawing.
    AddParticle(320, 240, life, 60, 60, 255, 0, 0, 0, 0, 0, DustCloudSprite3D);
    int drawings = 0;
    while (!ParticleList.empty() && drawings < 100) {
      StepParticles();
      if (ReadScreenPixel(320, 240) != 0) ++drawings;
    }
    EXPECT_EQ(drawings, life + 1) << "life " << life;
    StepParticles();
    EXPECT_EQ(ReadScreenPixel(320, 240), 0u) << "drawn after deletion, life " << life;
  }
}

TEST_F(Scenery, ParticlesOutsideTheLimitsAreMovedDrawnAndThenDeleted) {
  struct Case {
    int x;
    int y;
    bool expires;
  };
  const std::vector<Case> cases = {
      {-50, 100, false}, {-51, 100, true}, {800, 100, false}, {801, 100, true},
      {100, -50, false}, {100, -51, true}, {100, 600, false}, {100, 601, true},
  };
  for (const Case& c : cases) {
    ParticleList.clear();
    AddParticle(c.x, c.y, 50, 4, 4, 255, 0, 0, 0, 3, 1, DustCloudSprite3D);
    StepParticles();
    EXPECT_EQ(ParticleList.empty(), c.expires) << "at " << c.x << ", " << c.y;
  }
  // The limit looks at the position before the move, and the last frame still draws it.
  ParticleList.clear();
  AddParticle(801, 240, 50, 40, 40, 255, 0, 0, 0, -500, 0, DustCloudSprite3D);
  StepParticles();
  EXPECT_TRUE(ParticleList.empty());
  EXPECT_NE(ReadScreenPixel(301, 240), 0u);
}

TEST_F(Scenery, DeletingDuringTheWalkSkipsNoParticle) {
  // Lives 0 expire in the first frame: the first, two in a row, and the last.
  const std::vector<int> lives = {0, 5, 0, 0, 5, 0};
  for (std::size_t i = 0; i < lives.size(); ++i) {
    AddParticle(int(i) * 10, 100, lives[i], 4, 4, 255, 0, 0, 0, 1, 0, DustCloudSprite3D);
  }
  StepParticles();
  ASSERT_EQ(ParticleList.size(), 2u);
  std::vector<int> xs;
  for (const Particle& p : ParticleList) {
    EXPECT_EQ(p.life, 4);
    xs.push_back(p.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{11, 41}));
}

TEST_F(Scenery, ParticlesAgeMoveAndChangeEveryFrame) {
  AddParticle(100, 200, 10, 4, 6, 155, -5, 2, 3, -1, -2, DustCloudSprite3D);
  StepParticles();
  StepParticles();
  const Particle& p = ParticleList.front();
  EXPECT_EQ(p.life, 8);
  EXPECT_EQ(p.x, 98);
  EXPECT_EQ(p.y, 196);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 12);
  EXPECT_EQ(p.alpha, 145);
}

TEST_F(Scenery, AShrinkingParticleTurnsHalfATurnFromItsThirdDrawing) {
  // The first particle of each sand-splash pair.
  AddParticle(320, 240, 70, 4, 4, 255, -3, -2, -2, 0, 0, DustCloudSprite3D);
  const std::vector<int> widths = {2, 0, -2, -4, -6};
  for (std::size_t drawing = 0; drawing < widths.size(); ++drawing) {
    StepParticles();
    EXPECT_EQ(Sprite3DWidth(DustCloudSprite3D), widths[drawing]) << "drawing " << drawing + 1;
    EXPECT_EQ(Sprite3DHeight(DustCloudSprite3D), widths[drawing]) << "drawing " << drawing + 1;
  }
  // Turned half a turn it still lies centred on its position.
  for (int i = 0; i < 20; ++i) StepParticles();
  ASSERT_EQ(Sprite3DWidth(DustCloudSprite3D), -46);
  EXPECT_NE(ReadScreenPixel(320, 240), 0u);
  EXPECT_EQ(ReadScreenPixel(320 + 30, 240), 0u);
  EXPECT_EQ(ReadScreenPixel(320 - 30, 240), 0u);
}

TEST_F(Scenery, ParticleFieldsAreSixteenBits) {
  AddParticle(70000, 100, 1, 4, 4, 255, 0, 0, 0, 0, 0, DustCloudSprite3D);
  EXPECT_EQ(ParticleList.back().x, int16_t(70000 - 65536));
}

}  // namespace
