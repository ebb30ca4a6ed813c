// Drifting scenery of the contests: clouds, the parallax backdrop tiles of the road and
// short-lived particles (dust and sand), each kept in a list in the order of addition.
#pragma once

#include <cstdint>
#include <list>

struct Cloud {
  float x = 0.0f;  // top-left corner on the screen
  float y = 0.0f;
  float width = 0.0f;  // drawn size
  float height = 0.0f;
  int sprite = 0;      // 3-D sprite
  float speed = 0.0f;  // pixels per frame to the right
};

struct LayerTile {
  float x = 0.0f;  // top-left corner on the screen
  float y = 0.0f;
  int sprite = 0;       // 3-D sprite: a 320-pixel-wide strip of the backdrop
  float factor = 0.0f;  // how strongly the tile follows the scenery's movement
};

// Every field is 16 bits wide on purpose: sizes and alphas wrap and go negative exactly as
// the stored values do.
struct Particle {
  int16_t x = 0;  // centre on the screen
  int16_t y = 0;
  int16_t sprite = 0;  // 3-D sprite
  int16_t vx = 0;      // movement per frame
  int16_t vy = 0;
  int16_t life = 0;   // frames left
  int16_t width = 0;  // drawn size; negative draws the image turned half a turn
  int16_t height = 0;
  int16_t alpha = 0;
  int16_t alphaStep = 0;  // change per frame
  int16_t widthStep = 0;
  int16_t heightStep = 0;
};

// Where a new particle starts and how it moves; its kind gives its looks.
struct ParticleStart {
  int x = 0;  // centre on the screen
  int y = 0;
  int vx = 0;  // movement per frame
  int vy = 0;
  int life = 0;  // frames left
};
// The two kinds of particle, both drawn with DustCloudSprite3D from a 4 x 4 start; each value
// is kept in its low 16 bits. A dust puff grows by 2 a frame and fades from 155 by 5. A sand
// grain shrinks by 2 a frame, through zero, so it grows again turned half a turn, and fades
// from 255 by 3.
Particle DustPuff(const ParticleStart& start);
Particle SandGrain(const ParticleStart& start);

struct SceneryLists {
  std::list<Cloud> clouds;
  std::list<LayerTile> layers;
  std::list<Particle> particles;
  int32_t cloudDrift = 0;  // -1, 0 or 1 added to every cloud's movement (the road's bends set it)
};
extern SceneryLists Scene;  // the contests' clouds, backdrop tiles and particles; empty at start-up

void AddCloud(SceneryLists& scenery, int sprite, int x, int y, int width, int height, float speed);
void UpdateClouds(SceneryLists& scenery);  // moves, wraps and draws every cloud with alpha 200; open 3-D block

void AddLayerTile(SceneryLists& scenery, int sprite, int x, int y, float factor);
// Moves every tile (scaled by its factor), wraps and draws it; needs an open 3-D block.
void MoveLayers(SceneryLists& scenery, float dx, float dy);
void DrawLayers(const SceneryLists& scenery);  // draws every tile where it is; open 3-D block

void AddParticle(SceneryLists& scenery, const Particle& particle);
// Ages, moves and draws every particle, then deletes the expired ones (after drawing them);
// a particle added with life n is drawn n + 1 times. Needs an open 3-D block.
void UpdateParticles(SceneryLists& scenery);
