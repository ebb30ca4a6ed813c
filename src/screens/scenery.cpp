// Clouds, parallax backdrop tiles and particles: adding, moving and drawing them.
#include "screens/scenery.h"

#include "effects/effects.h"
#include "game/assets.h"
#include "maths/maths.h"
#include "platform/platform.h"

SceneryLists Scene;

namespace {

// How a kind of particle fades and grows (or, with a negative step, shrinks) each frame.
struct ParticleLooks {
  int16_t alpha = 0;
  int16_t alphaStep = 0;
  int16_t sizeStep = 0;
};
constexpr ParticleLooks DustPuffLooks{.alpha = 155, .alphaStep = -5, .sizeStep = 2};
constexpr ParticleLooks SandGrainLooks{.alpha = 255, .alphaStep = -3, .sizeStep = -2};

// A particle of the dust cloud picture, 4 x 4 at first, with the start's place, movement and
// life, each kept in its low 16 bits.
Particle Started(const ParticleLooks& looks, const ParticleStart& start) {
  return Particle{.x = int16_t(start.x),
                  .y = int16_t(start.y),
                  .sprite = DustCloudSprite3D,
                  .vx = int16_t(start.vx),
                  .vy = int16_t(start.vy),
                  .life = int16_t(start.life),
                  .width = 4,
                  .height = 4,
                  .alpha = looks.alpha,
                  .alphaStep = looks.alphaStep,
                  .widthStep = looks.sizeStep,
                  .heightStep = looks.sizeStep};
}

}  // namespace

Particle DustPuff(const ParticleStart& start) {
  return Started(DustPuffLooks, start);
}

Particle SandGrain(const ParticleStart& start) {
  return Started(SandGrainLooks, start);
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
