// Clouds, parallax backdrop tiles and particles: adding, moving and drawing them.
#include "screens/scenery.h"

#include "effects/effects.h"
#include "platform/platform.h"

std::list<Cloud> CloudList;
std::list<LayerTile> LayerList;
std::list<Particle> ParticleList;
int32_t CloudDrift = 0;

void AddCloud(int sprite, int x, int y, int width, int height, float speed) {
  CloudList.push_back(Cloud{float(x), float(y), float(width), float(height), sprite, speed});
}

void UpdateClouds() {
  for (Cloud& cloud : CloudList) {
    cloud.x += cloud.speed + float(CloudDrift);
    if (cloud.x < -cloud.width) cloud.x = 640.0f;
    if (cloud.x > 640.0f) cloud.x = -cloud.width;
    Size3DSprite(cloud.sprite, RoundHalfEven(cloud.width), RoundHalfEven(cloud.height));
    Draw3DSprite(cloud.sprite, RoundHalfEven(cloud.x), RoundHalfEven(cloud.y), 200);
  }
}

void ClearClouds() {
  CloudList.clear();
}

void AddLayerTile(int sprite, int x, int y, float factor) {
  LayerList.push_back(LayerTile{float(x), float(y), sprite, factor});
}

void MoveLayers(float dx, float dy) {
  for (LayerTile& tile : LayerList) {
    tile.x += dx * tile.factor;
    // A tile leaving one end jumps three tile widths to the other; the factor term keeps
    // the three tiles of a layer seamless at that layer's speed.
    if (tile.x < -320.0f) tile.x = 640.0f - tile.factor;
    if (tile.x > 640.0f) tile.x = tile.factor - 320.0f;
    tile.y += dy * tile.factor;
    Draw3DSprite(tile.sprite, RoundHalfEven(tile.x), RoundHalfEven(tile.y), 255);
  }
}

void DrawLayers() {
  for (const LayerTile& tile : LayerList) {
    Draw3DSprite(tile.sprite, RoundHalfEven(tile.x), RoundHalfEven(tile.y), 255);
  }
}

void AddParticle(int x, int y, int life, int width, int height, int alpha, int alphaStep, int widthStep, int heightStep,
                 int vx, int vy, int sprite) {
  Particle particle;
  particle.x = int16_t(x);
  particle.y = int16_t(y);
  particle.life = int16_t(life);
  particle.width = int16_t(width);
  particle.height = int16_t(height);
  particle.alpha = int16_t(alpha);
  particle.alphaStep = int16_t(alphaStep);
  particle.widthStep = int16_t(widthStep);
  particle.heightStep = int16_t(heightStep);
  particle.vx = int16_t(vx);
  particle.vy = int16_t(vy);
  particle.sprite = int16_t(sprite);
  ParticleList.push_back(particle);
}

void UpdateParticles() {
  for (auto it = ParticleList.begin(); it != ParticleList.end();) {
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
    it = expired ? ParticleList.erase(it) : std::next(it);
  }
}
