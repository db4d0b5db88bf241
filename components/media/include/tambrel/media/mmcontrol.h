#pragma once

#include <tambrel/media/mediaerror.h>
#include <tambrel/media/wavedevice.h>

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// The bar's buttons, left to right.
enum class MediaButton { Prev, Next, Play, Pause, Back, Step, Stop, Record, Eject };
inline constexpr int kMediaButtonCount = 9;

// The multimedia button bar: nine equal buttons in a row (previous, next,
// play, pause, back, step, stop, record, eject) over one wave-audio device.
//
// The host drives it through plain properties and Command; every command
// leaves Error and ErrorMessage set. Each button raises its click signal
// before the bar acts; a handler that sets `cancel` stops the bar acting.
// The Pause button toggles, and stays down while paused; the Pause command
// only pauses.
//
// The bar is one stop in its window's tab order. With the focus on it,
// Left and Right (Home and End) move among its enabled buttons, and Space
// or Enter press the focused one as a click does. Its glyphs take the
// palette's button-text colour, and the focused button is framed in the
// highlight colour.
// Every signal is raised on the user-interface thread.
class MMControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool notify READ notify WRITE setNotify)
    Q_PROPERTY(bool wait READ wait WRITE setWait)
    Q_PROPERTY(bool shareable READ shareable WRITE setShareable)
    Q_PROPERTY(QString deviceType READ deviceType WRITE setDeviceType)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(quint16 updateInterval READ updateInterval WRITE setUpdateInterval)
    Q_PROPERTY(qint32 timeFormat READ timeFormat WRITE setTimeFormat)
    Q_PROPERTY(qint32 length READ length)
    Q_PROPERTY(qint32 position READ position)

public:
    // Codes of done(): how a play, or with Notify a command, ended.
    enum NotifyCode { Successful = 1, Superseded = 2, Aborted = 4, Failure = 8 };
    Q_ENUM(NotifyCode)

    // How far Back and Step move.
    static constexpr int kSkipMilliseconds = 5000;

    explicit MMControl(QWidget* parent = nullptr);
    ~MMControl() override;

    // Notify: raise done() when a command sent through Command completes.
    bool notify() const;
    void setNotify(bool notify);
    // Wait: every command but Play completes before setCommand() returns;
    // a play always returns at once and ends with done().
    bool wait() const;
    void setWait(bool wait);
    // Shareable: kept for the host; the device is always this program's alone.
    bool shareable() const;
    void setShareable(bool shareable);
    QString deviceType() const;
    void setDeviceType(const QString& deviceType);
    QString fileName() const;
    void setFileName(const QString& fileName);
    // What sound servers list the stream of the open file as, until the
    // next Open: by default the file's name without its .wav extension.
    void setStreamName(const QString& name);
    // Performs the command at once: Open, Close, Play, Pause, Stop, Prev,
    // Next, Back, Step or Seek (to To), in any case.
    QString command() const;
    void setCommand(const QString& command);
    std::int32_t to() const;
    void setTo(std::int32_t to);
    // Milliseconds between statusUpdate() signals while a file is open; 0: none.
    std::uint16_t updateInterval() const;
    void setUpdateInterval(std::uint16_t milliseconds);
    // 0 milliseconds (default), 1 samples, 2 bytes; another value is an error.
    std::int32_t timeFormat() const;
    void setTimeFormat(std::int32_t format);
    std::int32_t length() const;
    std::int32_t position() const;
    DeviceMode mode() const;
    std::int32_t error() const;
    QString errorMessage() const;

    // The device behind the bar, for reading its state.
    const WaveDevice& device() const;
    // Sets the output's volume (WaveDevice::setVolume), for the host.
    void setVolume(double volume);

    // Presses `button` as a click does: its click event, then the bar's
    // action. False, and nothing happens, when the button is disabled.
    bool press(MediaButton button);
    // Whether `button` can be pressed now.
    bool isEnabled(MediaButton button) const;

signals:
    void prevClick(bool& cancel);
    void nextClick(bool& cancel);
    void playClick(bool& cancel);
    void pauseClick(bool& cancel);
    void backClick(bool& cancel);
    void stepClick(bool& cancel);
    void stopClick(bool& cancel);
    void recordClick(bool& cancel);
    void ejectClick(bool& cancel);
    void done(int notifyCode);
    void statusUpdate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel::media
