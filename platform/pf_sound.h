// WAV playback (the start sound). No sound device, a missing or unreadable file or length 0
// means no sound; nothing is reported.
#pragma once

#include "platform/pf_types.h"

namespace pf {

bool SoundAvailable();                       // a sound output can be started
int  SoundLoad(const Text& wavPath);         // 0 when missing/unreadable/not a PCM WAV
int  SoundLengthMs(int sound);               // from the WAV header (data bytes * 1000 / byte rate)
void SoundSetVolume(int sound, int percent);
void SoundPlay(int sound);                   // once
void SoundStop(int sound);
void SoundFree(int sound);

}  // namespace pf
