#pragma once

#include <tambrel/media/mediabutton.h>
#include <tambrel/media/mediaerror.h>
#include <tambrel/media/periodictimer.h>
#include <tambrel/media/wavedevice.h>

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// The command set of the button bar over one wave-audio device, with no
// widget: its settings, its commands, the status notices while a file is
// open and the notice of a play's end. The bar drives one; a program with
// no window (a soak, a benchmark) drives one of its own.
//
// Every command leaves error() and errorMessage() set. What the bar would
// tell the user in a message box (a play that cannot start when its button
// is pressed, a failure while playing) comes as failed(), before the done()
// that ends that play; the owner decides how to show it.
// Every signal is raised on the thread the transport lives on, the
// user-interface thread of a program with a window.
class Transport : public QObject {
    Q_OBJECT

public:
    // Codes of done(): how a play, or with Notify a command, ended.
    enum NotifyCode { Successful = 1, Superseded = 2, Aborted = 4, Failure = 8 };
    Q_ENUM(NotifyCode)

    enum class Command { Open, Close, Play, Pause, Stop, Prev, Next, Back, Step, Seek };

    // How far Back and Step move.
    static constexpr int kSkipMilliseconds = 5000;

    explicit Transport(QObject* parent = nullptr);
    ~Transport() override;

    // Notify: raise done() when a command completes.
    bool notify() const;
    void setNotify(bool notify);
    // Wait: every command but Play completes before command() returns; a
    // play always returns at once and ends with done().
    bool wait() const;
    void setWait(bool wait);
    // Shareable: kept for the host; the device is always this program's alone.
    bool shareable() const;
    void setShareable(bool shareable);
    // "WaveAudio" (any case) or empty; another type fails the next Open.
    QString deviceType() const;
    void setDeviceType(const QString& deviceType);
    QString fileName() const;
    void setFileName(const QString& fileName);
    // What sound servers list the stream of the open file as, until the
    // next Open: by default the file's name without its .wav extension.
    void setStreamName(const QString& name);
    // Where Seek goes, in the time format in force.
    std::int32_t to() const;
    void setTo(std::int32_t to);
    // Milliseconds between statusUpdate() signals while a file is open; 0: none.
    std::uint16_t updateInterval() const;
    void setUpdateInterval(std::uint16_t milliseconds);
    // What times the status notices, by default PeriodicTimer::own(); the
    // notices go on from now in the new timer's time.
    void setStatusTimer(std::unique_ptr<PeriodicTimer> timer);
    // 0 milliseconds (default), 1 samples, 2 bytes; another value is an
    // error and keeps the format in force.
    std::int32_t timeFormat() const;
    void setTimeFormat(std::int32_t format);
    // Sets the output's volume (WaveDevice::setVolume).
    void setVolume(double volume);

    // Performs a command at once. A Play that cannot start ends with
    // done(Failure) whatever Notify says; a Play that starts ends with its
    // done() at the end of play.
    MediaError command(Command command);
    // The command named, in any case and with spaces around ignored; another
    // name is UnknownCommand.
    MediaError command(const QString& name);
    // What a press of the bar's `button` does, once its click event has let
    // it: Pause toggles (pressed while paused, it plays on), and a Play that
    // cannot start says why with failed() and ends with done(Failure).
    // Record and Eject do nothing.
    MediaError press(MediaButton button);
    // Whether the bar's `button` can be pressed in the mode the device is
    // in, or in `mode`.
    bool can(MediaButton button) const;
    static bool can(MediaButton button, DeviceMode mode);

    // In the time format in force, taken as 32-bit signed integers.
    std::int32_t length() const;
    std::int32_t position() const;
    DeviceMode mode() const;
    std::int32_t error() const;
    QString errorMessage() const;
    // Why the last Open failed; empty after one that succeeded and after Close.
    QString openFailure() const;

    // The device, for reading its state.
    const WaveDevice& device() const;

signals:
    // The device went into `mode` (from a command, or at the end of play).
    void modeChanged(tambrel::media::DeviceMode mode);
    // An Open succeeded: `fileName` is open, stopped at its start.
    void opened(const QString& fileName);
    // openFailure() changed.
    void openFailureChanged(const QString& why);
    void done(int notifyCode);
    void statusUpdate();
    // What the user should be told: why a pressed Play cannot start, or
    // why the play failed while playing.
    void failed(const QString& reason);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel::media
