/*
 * Turns commands, button presses and settings into calls on one WaveDevice and reports the outcome
 * through signals. command() and press() lead to methods of Private that act on the device, copy
 * its error and then call follow(), which brings the timers in line with the device's mode and
 * announces a change of mode. While the device plays, the poll timer drives polled(), which turns
 * the end or the failure of the sound into done(). A second, replaceable timer sends the status
 * notices while a file is open.
 */
#include <tambrel/media/transport.h>

#include <QHash>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace tambrel::media {

namespace {

// Saturates instead of wrapping: a length of 3,000,000,000 bytes is reported as 2,147,483,647, not
// as a negative number.
std::int32_t clampToInt32(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// The default timer of the status notices.
class OwnTimer final : public PeriodicTimer {
public:
    OwnTimer() { connect(&timer_, &QTimer::timeout, this, &PeriodicTimer::timeout); }
    void start(int milliseconds) override { timer_.start(milliseconds); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<PeriodicTimer> PeriodicTimer::own() {
    return std::make_unique<OwnTimer>();
}

struct Transport::Private {
    Transport* q;
    WaveDevice device;
    // Must not be null: follow() uses it unchecked.
    std::unique_ptr<PeriodicTimer> statusTimer = PeriodicTimer::own();
    // 0 turns the status notices off.
    std::uint16_t statusInterval = 0;
    QTimer pollTimer;
    // The mode last announced by modeChanged().
    DeviceMode shownMode = DeviceMode::NotOpen;

    bool notify = false;
    bool wait = false;
    bool shareable = false;
    QString deviceType;
    // The file the next Open takes. Setting it leaves the file already open in the device
    // untouched.
    QString fileName;
    // Kept without a unit: seek() reads it in the time format in force at that moment, so 1000 is
    // one second in milliseconds but frame 1000 in samples.
    std::int32_t to = 0;
    TimeFormat timeFormat = TimeFormat::Milliseconds;
    MediaError error = MediaError::None;
    QString errorMessage;
    // Why the last open, or a play that broke off, failed; empty again after a good open or a
    // close. press() passes it on when Play finds nothing open.
    QString openFailure;

    explicit Private(Transport* owner) : q(owner) {}

    void record(MediaError e, const QString& text) {
        error = e;
        errorMessage = text;
    }
    void recordDevice() { record(device.error(), device.errorText()); }
    // Stored before the signal, so a slot reads the new text. The same reason twice in a row is
    // announced once.
    void setOpenFailure(const QString& why) {
        if (why == openFailure)
            return;
        openFailure = why;
        emit q->openFailureChanged(why);
    }

    void follow();
    bool perform(MediaButton button);
    bool openFile();
    void closeFile();
    bool startPlay();
    void endPlayIfPlaying();
    void skip(std::int64_t milliseconds);
    void seek();
    void polled();
};

// Runs the timers the mode asks for and announces a new mode.
void Transport::Private::follow() {
    const DeviceMode mode = device.mode();
    if (mode == DeviceMode::Playing)
        pollTimer.start(device.pollInterval());
    else
        pollTimer.stop();
    if (mode != DeviceMode::NotOpen && statusInterval > 0) {
        // A running timer is left alone: restarting it here would put the next notice off with
        // each action, and actions closer together than the interval would hold it back for good.
        if (!statusTimer->isActive())
            statusTimer->start(statusInterval);
    } else {
        statusTimer->stop();
    }
    if (mode != shownMode) {
        // Set before the signal, so a slot that leads back into follow() does not announce the
        // same mode twice.
        shownMode = mode;
        emit q->modeChanged(mode);
    }
}

// Runs one transport action on the open device; false when it failed.
bool Transport::Private::perform(MediaButton button) {
    switch (button) {
        case MediaButton::Prev:
            device.seek(0, TimeFormat::Milliseconds);
            break;
        case MediaButton::Next:
            // In samples the end is hit exactly. Through milliseconds it would round down: 1001
            // frames at 44100 Hz make 22 ms, which lead back to frame 970.
            device.seek(device.length(TimeFormat::Samples), TimeFormat::Samples);
            break;
        case MediaButton::Play:
            return startPlay();
        case MediaButton::Pause:
            device.pause();
            break;
        case MediaButton::Back:
            skip(-kSkipMilliseconds);
            break;
        case MediaButton::Step:
            skip(kSkipMilliseconds);
            break;
        case MediaButton::Stop:
            // Has to come before stop(), after which the mode no longer tells that a play was
            // under way.
            endPlayIfPlaying();
            device.stop();
            break;
        case MediaButton::Record:
        case MediaButton::Eject:
            break;
    }
    recordDevice();
    follow();
    return error == MediaError::None;
}

// Reports a failure only by its result; the callers emit the signals, as press() sends failed()
// besides done().
bool Transport::Private::startPlay() {
    device.play();
    recordDevice();
    follow();
    return error == MediaError::None;
}

void Transport::Private::skip(std::int64_t milliseconds) {
    // The sum may fall below zero or past the end; the device clamps it to the file.
    device.seek(device.position(TimeFormat::Milliseconds) + milliseconds, TimeFormat::Milliseconds);
}

void Transport::Private::seek() {
    device.seek(to, timeFormat);
    recordDevice();
    follow();
}

// A play cut short by the host or the user still ends with done().
void Transport::Private::endPlayIfPlaying() {
    const DeviceMode mode = device.mode();
    // A paused play counts too, as its done() is still owed.
    if (mode == DeviceMode::Playing || mode == DeviceMode::Paused) {
        // Stopped before the signal, so that a slot running an event loop cannot let polled()
        // report a second end.
        pollTimer.stop();
        emit q->done(Aborted);
    }
}

bool Transport::Private::openFile() {
    // device.open() closes the current file even when the new one then fails, so the running play
    // is ended while the mode still shows it.
    endPlayIfPlaying();
    // An empty type is accepted, and case does not matter: "waveaudio" passes.
    if (!deviceType.isEmpty() &&
        deviceType.compare(QLatin1String("WaveAudio"), Qt::CaseInsensitive) != 0) {
        device.close();
        record(MediaError::UnknownDeviceType, mediaErrorText(MediaError::UnknownDeviceType));
        setOpenFailure(errorMessage);
        follow();
        return false;
    }
    device.open(fileName);
    recordDevice();
    // After a good open the message is empty, which clears the earlier failure.
    setOpenFailure(errorMessage);
    follow();
    if (error != MediaError::None)
        return false;
    emit q->opened(device.fileName());
    return true;
}

void Transport::Private::closeFile() {
    endPlayIfPlaying();
    device.close();
    recordDevice();
    setOpenFailure({});
    follow();
}

void Transport::Private::polled() {
    const WaveDevice::Event event = device.poll();
    if (event == WaveDevice::Event::None) {
        // The device shortens the interval as the end nears: with 13230 frames left at 44100 Hz
        // the next poll comes in 300 ms, not after the full second.
        pollTimer.setInterval(device.pollInterval());
        return;
    }
    if (event == WaveDevice::Event::Failed) {
        recordDevice();
        setOpenFailure(errorMessage);
        // The device has already left Playing, so this stops the poll timer and announces the mode
        // before the listeners hear of the failure.
        follow();
        emit q->failed(errorMessage);
        emit q->done(Failure);
        return;
    }
    // Comes before done(): if a slot of done() plays again, Stopped has been announced by then and
    // the new Playing counts as a change.
    follow();
    emit q->done(Successful);
}

Transport::Transport(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {
    connect(&d->pollTimer, &QTimer::timeout, this, [this] { d->polled(); });
    connect(d->statusTimer.get(), &PeriodicTimer::timeout, this, &Transport::statusUpdate);
}

// Defined here, where Private is complete, as its unique_ptr needs. A play still running ends
// without done().
Transport::~Transport() = default;

bool Transport::notify() const {
    return d->notify;
}
void Transport::setNotify(bool notify) {
    d->notify = notify;
}
bool Transport::wait() const {
    return d->wait;
}
void Transport::setWait(bool wait) {
    d->wait = wait;
}
bool Transport::shareable() const {
    return d->shareable;
}
void Transport::setShareable(bool shareable) {
    d->shareable = shareable;
}
QString Transport::deviceType() const {
    return d->deviceType;
}
void Transport::setDeviceType(const QString& deviceType) {
    d->deviceType = deviceType;
}
QString Transport::fileName() const {
    return d->fileName;
}
void Transport::setFileName(const QString& fileName) {
    d->fileName = fileName;
}
void Transport::setStreamName(const QString& name) {
    // A successful open clears the name in the device, so set it after opening and before the play
    // that is to show it.
    d->device.setStreamName(name);
}
std::int32_t Transport::to() const {
    return d->to;
}
void Transport::setTo(std::int32_t to) {
    d->to = to;
}
std::uint16_t Transport::updateInterval() const {
    return d->statusInterval;
}

void Transport::setUpdateInterval(std::uint16_t milliseconds) {
    d->statusInterval = milliseconds;
    // follow() does not touch a running timer, so it is stopped first to take the new interval.
    d->statusTimer->stop();
    d->follow();
}

void Transport::setStatusTimer(std::unique_ptr<PeriodicTimer> timer) {
    // The old timer goes, and its connection with it; the new one is connected afresh and started
    // by follow() if a file is open and an interval is set.
    d->statusTimer = std::move(timer);
    connect(d->statusTimer.get(), &PeriodicTimer::timeout, this, &Transport::statusUpdate);
    d->follow();
}

std::int32_t Transport::timeFormat() const {
    return std::int32_t(d->timeFormat);
}

void Transport::setTimeFormat(std::int32_t format) {
    switch (format) {
        case std::int32_t(TimeFormat::Milliseconds):
        case std::int32_t(TimeFormat::Samples):
        case std::int32_t(TimeFormat::Bytes):
            d->timeFormat = TimeFormat(format);
            d->record(MediaError::None, {});
            return;
        default:
            // The format in force stays; only the error tells of the refusal.
            d->record(MediaError::BadTimeFormat, mediaErrorText(MediaError::BadTimeFormat));
    }
}

void Transport::setVolume(double volume) {
    // The device clamps the value to 0..1 and ignores NaN, neither of which sets an error.
    d->device.setVolume(volume);
}

MediaError Transport::command(Command command) {
    bool ok = false;
    switch (command) {
        case Command::Open:
            ok = d->openFile();
            break;
        case Command::Close:
            d->closeFile();
            ok = true;
            break;
        case Command::Play:
            // A play that cannot start ends at once, whatever Notify says;
            // one that starts ends with its own done() at the end.
            if (!d->startPlay())
                emit done(Failure);
            return d->error;
        case Command::Seek:
            d->seek();
            ok = d->error == MediaError::None;
            break;
        case Command::Pause:
            ok = d->perform(MediaButton::Pause);
            break;
        case Command::Stop:
            ok = d->perform(MediaButton::Stop);
            break;
        case Command::Prev:
            ok = d->perform(MediaButton::Prev);
            break;
        case Command::Next:
            ok = d->perform(MediaButton::Next);
            break;
        case Command::Back:
            ok = d->perform(MediaButton::Back);
            break;
        case Command::Step:
            ok = d->perform(MediaButton::Step);
            break;
    }
    // Stop during a play with notify set thus sends two: done(Aborted) for the play, then
    // done(Successful) for the command.
    if (d->notify)
        emit done(ok ? Successful : Failure);
    return d->error;
}

MediaError Transport::command(const QString& name) {
    static const QHash<QString, Command> commands{
        {QStringLiteral("open"), Command::Open}, {QStringLiteral("close"), Command::Close},
        {QStringLiteral("play"), Command::Play}, {QStringLiteral("pause"), Command::Pause},
        {QStringLiteral("stop"), Command::Stop}, {QStringLiteral("prev"), Command::Prev},
        {QStringLiteral("next"), Command::Next}, {QStringLiteral("back"), Command::Back},
        {QStringLiteral("step"), Command::Step}, {QStringLiteral("seek"), Command::Seek},
    };
    // Case and outer blanks do not matter: " Play " finds Command::Play.
    const auto it = commands.constFind(name.trimmed().toLower());
    if (it != commands.constEnd())
        return command(*it);
    d->record(MediaError::UnknownCommand,
              mediaErrorText(MediaError::UnknownCommand, {},
                             QStringLiteral("Command: \"%1\".").arg(name)));
    if (d->notify)
        emit done(Failure);
    return d->error;
}

MediaError Transport::press(MediaButton button) {
    if (button == MediaButton::Play && d->device.mode() == DeviceMode::NotOpen) {
        // Nothing playable: say why (when an Open failed) and let the host's
        // display come down again.
        d->record(MediaError::NotOpen, mediaErrorText(MediaError::NotOpen));
        if (!d->openFailure.isEmpty())
            emit failed(d->openFailure);
        emit done(Failure);
        return d->error;
    }
    // The Pause button toggles, resuming a paused play; Command::Pause does not and leaves it
    // paused.
    const MediaButton action =
        button == MediaButton::Pause && d->device.mode() == DeviceMode::Paused ? MediaButton::Play
                                                                               : button;
    // Only a failed Play is signalled; for other buttons the caller has the returned error. Notify
    // plays no part here.
    if (!d->perform(action) && action == MediaButton::Play) {
        emit failed(d->errorMessage);
        emit done(Failure);
    }
    return d->error;
}

bool Transport::can(MediaButton button) const {
    return can(button, d->device.mode());
}

bool Transport::can(MediaButton button, DeviceMode mode) {
    const bool open = mode != DeviceMode::NotOpen;
    const bool active = mode == DeviceMode::Playing || mode == DeviceMode::Paused;
    switch (button) {
        case MediaButton::Prev:
        case MediaButton::Next:
        case MediaButton::Back:
        case MediaButton::Step:
            return open;
        case MediaButton::Play:
            // Offered even with nothing open, since press() then answers with the reason.
            return true;
        case MediaButton::Pause:
        case MediaButton::Stop:
            return active;
        case MediaButton::Record:
        case MediaButton::Eject:
            break;
    }
    return false;
}

std::int32_t Transport::length() const {
    return clampToInt32(d->device.length(d->timeFormat));
}
std::int32_t Transport::position() const {
    return clampToInt32(d->device.position(d->timeFormat));
}
DeviceMode Transport::mode() const {
    return d->device.mode();
}
std::int32_t Transport::error() const {
    return std::int32_t(d->error);
}
QString Transport::errorMessage() const {
    return d->errorMessage;
}
QString Transport::openFailure() const {
    return d->openFailure;
}
const WaveDevice& Transport::device() const {
    return d->device;
}

}  // namespace tambrel::media
