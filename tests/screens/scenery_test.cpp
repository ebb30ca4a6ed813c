// Clouds, backdrop tiles and particles: movement, wrapping, drawing and deletion.
#include "screens/scenery.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/assets.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/game_harness.h"

namespace {

class Scenery : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessGame(); }
  // One frame of the particles on a black back buffer.
  static void StepParticles() {
    ClearScreen(0);
    Begin3D();
    UpdateParticles(Scene);
    End3D();
  }
  static void StepClouds() {
    Begin3D();
    UpdateClouds(Scene);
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
    Scene.clouds.clear();
    AddCloud(Scene, Sprites.jumpCloud3D, 0, 90, 150, 60, c.speed);
    Scene.clouds.back().x = c.x;
    Scene.cloudDrift = c.drift;
    StepClouds();
    EXPECT_FLOAT_EQ(Scene.clouds.back().x, c.expected) << "from x " << c.x << " speed " << c.speed;
  }
}

TEST_F(Scenery, EveryCloudIsDrawnAtItsOwnRoundedSize) {
  AddCloud(Scene, Sprites.jumpCloud3D, 10, 90, 150, 60, 1.0f);
  AddCloud(Scene, Sprites.jumpCloud3D, 10, 90, 101, 41, 1.0f);
  Begin3D();
  UpdateClouds(Scene);
  End3D();
  // The shared sprite keeps the size of the last cloud drawn.
  EXPECT_EQ(Sprite3DWidth(Sprites.jumpCloud3D), 101);
  EXPECT_EQ(Sprite3DHeight(Sprites.jumpCloud3D), 41);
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
    Scene.layers.clear();
    AddLayerTile(Scene, Sprites.rollingHills3D, 0, 120, c.factor);
    Scene.layers.back().x = c.x;
    Begin3D();
    MoveLayers(Scene, c.dx, 0.0f);
    End3D();
    EXPECT_FLOAT_EQ(Scene.layers.back().x, c.expected) << "from " << c.x << " factor " << c.factor;
  }
}

TEST_F(Scenery, LayerTilesRiseAndFallByTheirFactor) {
  AddLayerTile(Scene, Sprites.rollingSky3D, 0, 100, 0.5f);
  AddLayerTile(Scene, Sprites.rollingCity3D, 0, 140, 1.5f);
  Begin3D();
  MoveLayers(Scene, 0.0f, -2.0f);
  DrawLayers(Scene);  // draws where they are, moves nothing
  End3D();
  EXPECT_FLOAT_EQ(Scene.layers.front().y, 99.0f);
  EXPECT_FLOAT_EQ(Scene.layers.back().y, 137.0f);
}

TEST_F(Scenery, AParticleIsDrawnLifePlusOneTimes) {
  for (int life : {0, 1, 5, 30}) {
    Scene.particles.clear();
    // Big and bright enough to be seen at its centre on every drawing.
    AddParticle(Scene, Particle{.x = 320,
                                .y = 240,
                                .sprite = DustCloudSprite3D,
                                .life = int16_t(life),
                                .width = 60,
                                .height = 60,
                                .alpha = 255});
    int drawings = 0;
    while (!Scene.particles.empty() && drawings < 100) {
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
    Scene.particles.clear();
    AddParticle(Scene, Particle{.x = int16_t(c.x),
                                .y = int16_t(c.y),
                                .sprite = DustCloudSprite3D,
                                .vx = 3,
                                .vy = 1,
                                .life = 50,
                                .width = 4,
                                .height = 4,
                                .alpha = 255});
    StepParticles();
    EXPECT_EQ(Scene.particles.empty(), c.expires) << "at " << c.x << ", " << c.y;
  }
  // The limit looks at the position before the move, and the last frame still draws it.
  Scene.particles.clear();
  AddParticle(Scene, Particle{.x = 801,
                              .y = 240,
                              .sprite = DustCloudSprite3D,
                              .vx = -500,
                              .life = 50,
                              .width = 40,
                              .height = 40,
                              .alpha = 255});
  StepParticles();
  EXPECT_TRUE(Scene.particles.empty());
  EXPECT_NE(ReadScreenPixel(301, 240), 0u);
}

TEST_F(Scenery, DeletingDuringTheWalkSkipsNoParticle) {
  // Lives 0 expire in the first frame: the first, two in a row, and the last.
  const std::vector<int> lives = {0, 5, 0, 0, 5, 0};
  for (std::size_t i = 0; i < lives.size(); ++i) {
    AddParticle(Scene, Particle{.x = int16_t(i * 10),
                                .y = 100,
                                .sprite = DustCloudSprite3D,
                                .vx = 1,
                                .life = int16_t(lives[i]),
                                .width = 4,
                                .height = 4,
                                .alpha = 255});
  }
  StepParticles();
  ASSERT_EQ(Scene.particles.size(), 2u);
  std::vector<int> xs;
  for (const Particle& p : Scene.particles) {
    EXPECT_EQ(p.life, 4);
    xs.push_back(p.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{11, 41}));
}

TEST_F(Scenery, ParticlesAgeMoveAndChangeEveryFrame) {
  AddParticle(Scene, Particle{.x = 100,
                              .y = 200,
                              .sprite = DustCloudSprite3D,
                              .vx = -1,
                              .vy = -2,
                              .life = 10,
                              .width = 4,
                              .height = 6,
                              .alpha = 155,
                              .alphaStep = -5,
                              .widthStep = 2,
                              .heightStep = 3});
  StepParticles();
  StepParticles();
  const Particle& p = Scene.particles.front();
  EXPECT_EQ(p.life, 8);
  EXPECT_EQ(p.x, 98);
  EXPECT_EQ(p.y, 196);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 12);
  EXPECT_EQ(p.alpha, 145);
}

TEST_F(Scenery, AShrinkingParticleTurnsHalfATurnFromItsThirdDrawing) {
  // The first particle of each sand-splash pair.
  AddParticle(Scene, SandGrain({.x = 320, .y = 240, .life = 70}));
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
  AddParticle(Scene, DustPuff({.x = 70000, .y = 100, .life = 1}));
  EXPECT_EQ(Scene.particles.back().x, int16_t(70000 - 65536));
}

}  // namespace
