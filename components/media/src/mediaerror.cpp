/*
 * Turns a MediaError, the file it concerns and an optional detail into the text shown to the user:
 * reason() picks the sentence, and mediaErrorText() puts the file name in and adds the detail on a
 * second line.
 */
#include <tambrel/media/mediaerror.h>

namespace tambrel::media {

namespace {

// Sentences about a file carry the place marker %1, which the caller fills; the others must be
// usable as they stand. The switch has no default, so a compiler that checks enum switches can
// point out an enumerator left without a sentence.
QString reason(MediaError error) {
    switch (error) {
        case MediaError::None:
            return QStringLiteral("No error.");
        case MediaError::NoFileName:
            return QStringLiteral("No file name was given to open.");
        case MediaError::FileNotFound:
            return QStringLiteral("The file %1 does not exist.");
        case MediaError::FileUnreadable:
            return QStringLiteral("The file %1 cannot be read.");
        case MediaError::EmptyFile:
            return QStringLiteral("The file %1 is empty.");
        case MediaError::NotWave:
            return QStringLiteral("The file %1 is not a WAV file.");
        case MediaError::MalformedFile:
            return QStringLiteral("The file %1 is a damaged WAV file.");
        case MediaError::UnsupportedEncoding:
            return QStringLiteral("The file %1 uses a sound encoding that cannot be decoded.");
        case MediaError::BadFormat:
            return QStringLiteral("The file %1 declares no channels or no sample rate.");
        case MediaError::NoFrames:
            return QStringLiteral("The file %1 contains no sound.");
        case MediaError::NoOutput:
            return QStringLiteral("No audio output is available to play %1.");
        case MediaError::ReadFailed:
            return QStringLiteral("The file %1 could not be read to its end while playing.");
        case MediaError::NotOpen:
            return QStringLiteral("No file is open on the device.");
        case MediaError::UnknownCommand:
            return QStringLiteral("The device does not know the command.");
        case MediaError::UnknownDeviceType:
            return QStringLiteral("The device type is not known; only WaveAudio is.");
        case MediaError::BadTimeFormat:
            return QStringLiteral("The device does not keep that time format.");
        case MediaError::SeekFailed:
            return QStringLiteral("The file %1 could not be moved to the asked position.");
        case MediaError::FormatBeyondOutput:
            return QStringLiteral(
                "The file %1 has more channels, or a higher or lower sample rate, than "
                "the audio output can play.");
        case MediaError::FileChanged:
            return QStringLiteral("The file %1 changed on disk while playing.");
        case MediaError::DecoderMissing:
            return QStringLiteral("The sound decoder needed to open %1 is not available.");
    }
    // Reached by a value that matches no case, such as a number cast to MediaError.
    return QStringLiteral("Unknown error.");
}

}  // namespace

// For FileNotFound with the file a.wav and no detail, the result is: The file "a.wav" does not
// exist.
QString mediaErrorText(MediaError error, const QString& file, const QString& detail) {
    QString text = reason(error);
    // QString::arg() warns at run time when the text has no marker, so sentences such as the one
    // for NotOpen skip it.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(file.isEmpty() ? QStringLiteral("(no name)")
                                       : QStringLiteral("\"%1\"").arg(file));
    // Added after the marker is filled, so a %1 inside the detail stays as written.
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    // Without a detail the text is a single line.
    return text;
}

}  // namespace tambrel::media
