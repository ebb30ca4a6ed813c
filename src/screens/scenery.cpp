// Clouds, parallax backdrop tiles and particles: adding, moving and drawing them.
#include "screens/scenery.h"

#include "effects/effects.h"
#include "platform/platform.h"
#include "shell/game_state.h"

SceneryLists Scene;

namespace {

// A particle of the given looks with the start's place, movement and life.
Particle Started(Particle looks, const ParticleStart& start) {
  looks.x = int16_t(start.x);
  looks.y = int16_t(start.y);
  looks.vx = int16_t(start.vx);
  looks.vy = int16_t(start.vy);
  looks.life = int16_t(start.life);
  return looks;
}

}  // namespace

Particle DustPuff(const ParticleStart& start) {
  constexpr Particle Looks{.sprite = DustCloudSprite3D,
                           .width = 4,
                           .height = 4,
                           .alpha = 155,
                           .alphaStep = -5,
                           .widthStep = 2,
                           .heightStep = 2};
  return Started(Looks, start);
}

Particle SandGrain(const ParticleStart& start) {
  constexpr Particle Looks{.sprite = DustCloudSprite3D,
                           .width = 4,
                           .height = 4,
                           .alpha = 255,
                           .alphaStep = -3,
                           .widthStep = -2,
                           .heightStep = -2};
  return Started(Looks, start);
}

void AddCloud(SceneryLists& scenery, int sprite, int x, int y, int width, int height, float speed) {
  scenery.clouds.push_back(Cloud{float(x), float(y), float(width), float(height), sprite, speed});
}

void UpdateClouds(SceneryLists& scenery) {
  for (Cloud& cloud : scenery.clouds) {
    cloud.x += cloud.speed + float(scenery.cloudDrift);
    if (cloud.x < -cloud.width) cloud.x = 640.0f;
    if (cloud.x > 640.0f) cloud.x = -cloud.width;
    Size3DSprite(cloud.sprite, RoundHalfEven(cloud.width), RoundHalfEven(cloud.height));
    Draw3DSprite(cloud.sprite, RoundHalfEven(cloud.x), RoundHalfEven(cloud.y), 200);
  }
}

void ClearClouds(SceneryLists& scenery) {
  scenery.clouds.clear();
}

void AddLayerTile(SceneryLists& scenery, int sprite, int x, int y, float factor) {
  scenery.layers.push_back(LayerTile{float(x), float(y), sprite, factor});
}

void MoveLayers(SceneryLists& scenery, float dx, float dy) {
  for (LayerTile& tile : scenery.layers) {
    tile.x += dx * tile.factor;
    // A tile leaving one end jumps three tile widths to the other; the factor term keeps
    // the three tiles of a layer seamless at that layer's speed.
    if (tile.x < -320.0f) tile.x = 640.0f - tile.factor;
    if (tile.x > 640.0f) tile.x = tile.factor - 320.0f;
    tile.y += dy * tile.factor;
    Draw3DSprite(tile.sprite, RoundHalfEven(tile.x), RoundHalfEven(tile.y), 255);
  }
}

void DrawLayers(const SceneryLists& scenery) {
  for (const LayerTile& tile : scenery.layers) {
    Draw3DSprite(tile.sprite, RoundHalfEven(tile.x), RoundHalfEven(tile.y), 255);
  }
}

void AddParticle(SceneryLists& scenery, const Particle& particle) {
  scenery.particles.push_back(particle);
}

void UpdateParticles(SceneryLists& scenery) {
  for (auto it = scenery.particles.begin(); it != scenery.particles.end();) {
    Particle& p = *it;
    // The limits look at the position before this frame's move.
    bool expired = p.y < -50 || p.y > 600 || p.x < -50 || p.x > 800;
    p.life = int16_t(p.life - 1);
    if (p.life < 0) expired = true;
    p.x = int16_t(p.x + p.vx);
    p.y = int16_t(p.y + p.vy);
    p.width = int16_t(p.width + p.widthStep);
    p.height = int16_t(p.height + p.heightStep);
    p.alpha = int16_t(p.alpha + p.alphaStep);
    Size3DSprite(p.sprite, p.width, p.height);
    Draw3DSprite(p.sprite, p.x - p.width / 2, p.y - p.height / 2, p.alpha);
    it = expired ? scenery.particles.erase(it) : std::next(it);
  }
}
