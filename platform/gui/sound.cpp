// WAV playback with QSoundEffect; the length comes from the WAV header parser. In test mode
// a fake device records what would be played.
#include <QMediaDevices>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QUrl>

#include "platform/gui/gui_internal.h"

namespace pf::gui {
namespace {
struct SoundEntry {
    QSoundEffect* effect = nullptr;   // null with the fake device or once freed
    Text path;                        // the file
    int lengthMs = 0;                 // from the header
    bool live = false;                // loaded and not freed
};
std::vector<SoundEntry> sounds(1);
bool fakeDevice = false;       // test mode: the fake decides availability
bool fakeAvailable = false;
std::vector<Text> soundLog;

SoundEntry* SoundAt(int sound) {
    if (sound <= 0 || sound >= int(sounds.size()) || !sounds[size_t(sound)].live) return nullptr;
    return &sounds[size_t(sound)];
}
}  // namespace
}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

bool SoundAvailable() {
    if (testMode) return fakeDevice && fakeAvailable;   // tests never touch a real device
    return !QMediaDevices::defaultAudioOutput().isNull();
}

int SoundLoad(const Text& wavPath) {
    const WavInfo info = WavRead(wavPath);
    if (!info.valid || info.lengthMs <= 0) return 0;
    SoundEntry e;
    e.path = wavPath;
    e.lengthMs = info.lengthMs;
    e.live = true;
    if (!testMode) {
        e.effect = new QSoundEffect;
        e.effect->setSource(QUrl::fromLocalFile(Q(wavPath)));   // loads asynchronously; play() waits for it
        e.effect->setLoopCount(1);
        e.effect->setVolume(1.0);
    } else {
        soundLog.push_back("load " + wavPath);
    }
    sounds.push_back(e);
    return int(sounds.size()) - 1;
}

int SoundLengthMs(int sound) {
    SoundEntry* s = SoundAt(sound);
    return s ? s->lengthMs : 0;
}

void SoundSetVolume(int sound, int percent) {
    SoundEntry* s = SoundAt(sound);
    if (!s) return;
    if (s->effect) s->effect->setVolume(qBound(0, percent, 100) / 100.0);
    else soundLog.push_back("volume " + std::to_string(percent));
}

void SoundPlay(int sound) {
    SoundEntry* s = SoundAt(sound);
    if (!s) return;
    if (s->effect) s->effect->play();
    else soundLog.push_back("play " + s->path);
}

void SoundStop(int sound) {
    SoundEntry* s = SoundAt(sound);
    if (!s) return;
    if (s->effect) s->effect->stop();
    else soundLog.push_back("stop");
}

void SoundFree(int sound) {
    SoundEntry* s = SoundAt(sound);
    if (!s) return;
    if (s->effect) {
        s->effect->stop();
        delete s->effect;
        s->effect = nullptr;
    } else {
        soundLog.push_back("free");
    }
    s->live = false;
}

void TestSetSoundDevice(bool available) {
    fakeDevice = true;
    fakeAvailable = available;
}

std::vector<Text> TestSoundLog() { return soundLog; }

}  // namespace pf

namespace pf::gui {
void ResetSoundFake() {
    fakeDevice = fakeAvailable = false;
    soundLog.clear();
}
}  // namespace pf::gui
