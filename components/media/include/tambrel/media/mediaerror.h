#pragma once

#include <QString>

namespace tambrel::media {

// Every failure of the wave-audio device and of the button bar. The values are
// stable: the bar reports them as its Error number.
enum class MediaError {
    None = 0,
    NoFileName = 1,           // Open with no file name set
    FileNotFound = 2,         // the path names no file
    FileUnreadable = 3,       // the file exists but cannot be read (permissions, a folder, ...)
    EmptyFile = 4,            // the file holds no bytes at all
    NotWave = 5,              // not a RIFF/WAVE, WAVE-extensible, RF64 or Wave64 file
    MalformedFile = 6,        // a WAV file whose header cannot be made sense of
    UnsupportedEncoding = 7,  // a WAV file in an encoding nothing here decodes
    BadFormat = 8,            // a header with no channels or no sample rate
    NoFrames = 9,             // a valid header with no sound in it
    NoOutput = 10,            // no audio output could be opened
    ReadFailed = 11,          // the file vanished, shrank or failed to read while playing
    NotOpen = 12,             // a command that needs an open file, with none open
    UnknownCommand = 13,      // a Command text the bar does not know
    UnknownDeviceType = 14,   // a DeviceType other than "WaveAudio"
    BadTimeFormat = 15,       // a time format the device does not keep
    SeekFailed = 16,          // the file could not be moved to the asked position
    FormatBeyondOutput = 17,  // more channels, or a rate higher or lower, than the output plays
    FileChanged = 18,         // the file open was written over with another while playing
    DecoderMissing = 19,      // the library that decodes sound files could not be loaded
};

// The user-facing text of an error. `file` is the file concerned (may be
// empty), `detail` what the decoder or the output said (may be empty).
QString mediaErrorText(MediaError error, const QString& file = {}, const QString& detail = {});

}  // namespace tambrel::media
