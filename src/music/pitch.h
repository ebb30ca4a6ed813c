// Pitch: the period of a note in either frequency mode, the frequency a period plays at, and the
// instrument's automatic vibrato, which bends the period a little every tick.
#pragma once

#include "music/channel.h"
#include "music/song.h"

// Period of a 0-based real note; linear mode: 64 units per semitone, 7680 at C-0.
int NotePeriod(int note, int finetune, bool linear);
// Voice frequency in Hz for a period (with delta already added), exact, limited to 100 Hz and
// above and to the fastest step the mixer takes.
double PeriodFrequency(int period, bool linear);
// Adds this tick's automatic vibrato to the channel's period delta and advances its position.
void ApplyAutoVibrato(Channel& channel, const Instrument& instrument);
