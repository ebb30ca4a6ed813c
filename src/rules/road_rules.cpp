// The road roll's rules: speed on Up, steering on Left and Right, bends that push outwards, the
// chair stopped dead off the road, and points for keeping up speed.
#include "rules/road_rules.h"

namespace {

void AnimateRoller(RoadState& state) {
  if (CountPast(state.animationCounter, 5)) {
    state.rollerFrame += 1;
    if (state.rollerFrame > 2) state.rollerFrame = 0;
  }
}

void Steer(RoadState& state, RollerPlace& roller, const ContestInput& input) {
  roller.tilt = 0.0f;
  state.rollerX = 280;
  if (input.left) {
    roller.lateral -= state.speed / 43;
    roller.tilt = -30.0f;
    state.rollerX = 260;
  }
  if (input.right) {
    roller.lateral += state.speed / 43;
    roller.tilt = 30.0f;
    state.rollerX = 300;
  }
  if (input.up) state.speed += 3;
  if (input.f12) state.timeLeft = 0;
  state.speed -= 1;
  if (state.speed > 100) state.speed = 100;
  if (state.speed < 0) state.speed = 0;
}

void MoveAlongTrack(RollerPlace& roller, int speed) {
  // The speed is never negative, so the roller only ever moves forwards: landing exactly on a
  // segment boundary is offset 0 of the next segment, and neither moves it back nor stops it.
  roller.trackOffset += speed;
  while (roller.trackOffset >= SegmentLength) {
    roller.trackOffset -= SegmentLength;
    roller.trackIndex += 1;
  }
}

// The bend under the roller pushes it outwards; the result is which way the clouds drift. The
// push depends only on which way the road bends, not how sharply.
int32_t PushOutwards(RollerPlace& roller, const RoadTrack& track, int speed) {
  const int curve = track[roller.trackIndex].curve;
  if (curve < 0) {
    roller.lateral += speed / 33;
    return 1;
  }
  if (curve > 0) {
    roller.lateral -= speed / 33;
    return -1;
  }
  return 0;
}

// Earns half the speed every 31st frame; the shown score counts up towards it by one a frame.
void Score(RoadState& state, int32_t& shownScore) {
  if (CountPast(state.scoreTick, 30) && state.speed > 1) state.earnedScore += state.speed / 2;
  if (shownScore < state.earnedScore) shownScore += 1;
}

void StopOffTheRoad(RoadState& state, RollerPlace& roller) {
  if (roller.lateral > 120) {
    state.speed = 0;
    roller.lateral -= 15;
  }
  if (roller.lateral < -120) {
    state.speed = 0;
    roller.lateral += 15;
  }
}

}  // namespace

void BuildTrack(RoadTrack& track, RandomSource random) {
  int curve = 0;
  int hill = 0;
  int8_t hillSum = 0;
  int stripeSign = -1;
  for (int i = 0; i < TrackSegments; ++i) {
    if (curve != 0) {
      if (random(20) < 2) curve = 0;
    } else if (random(20) == 0) {
      curve = random(20) - 10;
    }
    if (hill != 0) {
      if (random(6) < 3) hill = 0;
    } else if (random(6) == 0) {
      hill = random(6) - 3;
    }
    // Keeps the road from climbing or falling without end.
    if (hillSum + hill > 10 || hillSum + hill < -10) hill = 0;
    hillSum = int8_t(hillSum + hill);
    stripeSign = -stripeSign;
    track[i] = TrackSegment{curve, hill, 1200, uint8_t(stripeSign == 1 ? 1 : 0), 0};
  }
  for (int i = 0; i <= 50; ++i) {
    track[i].curve = 0;
    track[i].hill = 0;
  }
  for (int i = 0; i < TrackSegments; i += 10) track[i].post = 1;
}

void SetUpRoadRoll(RoadState& state, RollerPlace& roller) {
  state = RoadState{};
  roller = RollerPlace{.trackIndex = 1};
}

RoadFrame StepRoadFrame(RoadState& state, RollerPlace& roller, const RoadTrack& track, int32_t& shownScore,
                        const ContestInput& input) {
  RoadFrame frame;
  if (CountPast(state.secondCounter, 59)) state.timeLeft -= 1;
  Steer(state, roller, input);
  MoveAlongTrack(roller, state.speed);
  frame.cloudDrift = PushOutwards(roller, track, state.speed);
  frame.rolled = state.speed;
  Score(state, shownScore);
  StopOffTheRoad(state, roller);
  if (state.speed > 0) AnimateRoller(state);
  return frame;
}

bool StepRoadFinalFrame(RoadState& state) {
  AnimateRoller(state);
  if (state.finalSize <= 4) return false;
  state.finalCounter += 2;
  if (state.finalCounter > 2) {
    state.finalCounter = 0;
    state.finalSize -= 1;
    state.finalRise += 0.5f;
  }
  return true;
}
