#pragma once
// Effect sounds, spoken cell names and the rain.
//
// Effect sounds are the program's own recordings at :/sounds/<Name>.wav and
// spoken cell names the recordings /speech/<Name>.wav of the voice container
// "FynBSpeech2.rcc". Both share one channel that plays one sound at a time:
// starting a sound cuts off the one still playing. The waiting variant
// returns when its sound has ended; like a synchronous sound it holds the
// calling thread meanwhile, so no timer or input of the window runs in between
// (the sounds play on an audio thread of their own). The rain (:/sounds/SRain.wav) loops on a
// channel of its own at three tenths of full volume and, stopped and started again, goes on from
// where it stopped.
//
// With no audio output on the system nothing is played and every call
// returns at once. The functions are called from the user-interface thread.

#include <QString>
#include <QStringList>

namespace talvern {

// True when the system offers at least one audio output.
bool audioOutputAvailable();

// Opens the channels and prepares the rain (which does not play yet). Safe to
// call more than once; the other calls open the channels on first use too.
void StartAudio();
// Stops every sound and releases the channels.
void StopAudio();

// Plays :/sounds/<name>.wav when enabled (callers pass the Sound setting).
// With wait the call returns when the sound has ended. A recording that is
// not there plays nothing and reports nothing.
void PlayEffect(const QString& name, bool wait, bool enabled = true);

// The voice container's file name, and the folders searched for it: the
// program's folder, one folder up, then the installed data folder.
QString voiceContainerName();
QStringList voiceSearchFolders();
// Registers the first voice container found in folders; false when none is
// found or it cannot be read. The caller then tells the player and switches
// the Voice setting off.
bool loadVoice(const QStringList& folders = voiceSearchFolders());
void unloadVoice();
bool voiceAvailable();
// The container in use, empty when none is loaded.
QString voiceContainerPath();

// The recording name of a spoken cell: the language's voice prefix, 1 for the
// cell a piece leaves or 2 for the cell it reaches, then the cell ("C3").
QString voiceName(int language, int which, const QString& cell);
// Plays /speech/<name>.wav of the voice container when voiceOn (callers pass
// the Voice setting) and a container is loaded; with wait, to its end.
void SayResource(const QString& name, bool wait, bool voiceOn = true);

// Starts or stops the rain.
void SetRain(bool on);
bool rainPlaying();
// Byte position inside the rain recording where it plays on (for checks).
qint64 rainOffset();
// True while the one-at-a-time channel plays a sound.
bool effectPlaying();

// Sounds the channel has started, and those it played to their end (a sound
// cut off by the next one does not count as ended). Zero without output.
struct SoundCounters {
    int started = 0;
    int finished = 0;
};
SoundCounters soundCounters();

} // namespace talvern
