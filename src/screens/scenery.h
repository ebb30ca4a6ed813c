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

extern std::list<Cloud> CloudList;
extern std::list<LayerTile> LayerList;
extern std::list<Particle> ParticleList;
extern int32_t CloudDrift;  // -1, 0 or 1 added to every cloud's movement (the road's bends set it)

void AddCloud(int sprite, int x, int y, int width, int height, float speed);
void UpdateClouds();  // moves, wraps and draws every cloud with alpha 200; needs an open 3-D block
void ClearClouds();

void AddLayerTile(int sprite, int x, int y, float factor);
void MoveLayers(float dx, float dy);  // moves (scaled by each tile's factor), wraps and draws; open 3-D block
void DrawLayers();                    // draws every tile where it is; open 3-D block

// The twelve values are stored in 16 bits each.
void AddParticle(int x, int y, int life, int width, int height, int alpha, int alphaStep, int widthStep, int heightStep,
                 int vx, int vy, int sprite);
// Ages, moves and draws every particle, then deletes the expired ones (after drawing them);
// a particle added with life n is drawn n + 1 times. Needs an open 3-D block.
void UpdateParticles();
