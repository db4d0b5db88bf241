#include <tambrel/media/mmcontrol.h>

#include "mediaicons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <limits>

#include <formsrt/forms/focusframe.h>

namespace tambrel::media {

namespace {

using ClickSignal = void (MMControl::*)(bool&);

// A button's name for screen readers, and its tool tip, which is also its
// description for them.
struct ButtonInfo {
    MediaButton button;
    const char* objectName;
    QString name;
    QString toolTip;
    ClickSignal click;
};

const std::array<ButtonInfo, kMediaButtonCount>& buttonTable() {
    constexpr int skip = MMControl::kSkipMilliseconds / 1000;
    static const std::array<ButtonInfo, kMediaButtonCount> table{{
        {MediaButton::Prev, "prevButton", QStringLiteral("Previous"),
         QStringLiteral("Go to the start"), &MMControl::prevClick},
        {MediaButton::Next, "nextButton", QStringLiteral("Next"), QStringLiteral("Go to the end"),
         &MMControl::nextClick},
        {MediaButton::Play, "playButton", QStringLiteral("Play"),
         QStringLiteral("Play from the current place"), &MMControl::playClick},
        {MediaButton::Pause, "pauseButton", QStringLiteral("Pause"),
         QStringLiteral("Pause; press again to play on"), &MMControl::pauseClick},
        {MediaButton::Back, "backButton", QStringLiteral("Back"),
         QStringLiteral("Back %1 seconds").arg(skip), &MMControl::backClick},
        {MediaButton::Step, "stepButton", QStringLiteral("Step"),
         QStringLiteral("Forward %1 seconds").arg(skip), &MMControl::stepClick},
        {MediaButton::Stop, "stopButton", QStringLiteral("Stop"),
         QStringLiteral("Stop where the song is"), &MMControl::stopClick},
        {MediaButton::Record, "recordButton", QStringLiteral("Record"),
         QStringLiteral("Record (not available)"), &MMControl::recordClick},
        {MediaButton::Eject, "ejectButton", QStringLiteral("Eject"),
         QStringLiteral("Eject (not available)"), &MMControl::ejectClick},
    }};
    return table;
}

// A button of the bar: it frames its keyboard focus, and leaves the keys
// that move along the bar, and Enter, to the bar.
class BarButton : public formsrt::FocusFramed<QToolButton> {
public:
    using FocusFramed::FocusFramed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                event->ignore();  // on to the bar
                return;
            default:
                FocusFramed::keyPressEvent(event);
        }
    }
};

std::int32_t clampToInt32(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

struct MMControl::Private {
    MMControl* q;
    WaveDevice device;
    std::array<QToolButton*, kMediaButtonCount> buttons{};
    QTimer statusTimer;
    QTimer pollTimer;

    bool notify = false;
    bool wait = false;
    bool shareable = false;
    QString deviceType;
    QString fileName;
    QString command;
    std::int32_t to = 0;
    TimeFormat timeFormat = TimeFormat::Milliseconds;
    MediaError error = MediaError::None;
    QString errorMessage;
    // Why the last Open failed; shown as the tool tip and when Play is pressed.
    QString openFailure;

    explicit Private(MMControl* owner) : q(owner) {}

    void buildButtons();
    void paintGlyphs();
    void connectTimers();
    void refresh();
    void focusEnabled(int from, int step);

    void record(MediaError e, const QString& text) {
        error = e;
        errorMessage = text;
    }
    void recordDevice() { record(device.error(), device.errorText()); }

    void clicked(int index);
    bool perform(MediaButton button);
    bool openFile();
    void closeFile();
    bool startPlay();
    void endPlayIfPlaying();
    void skip(std::int64_t milliseconds);
    void polled();
    void report(const QString& text);
};

void MMControl::Private::buildButtons() {
    auto* layout = new QHBoxLayout(q);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kMediaButtonCount; ++i) {
        const ButtonInfo& info = buttonTable()[std::size_t(i)];
        auto* button = new BarButton(q);
        button->setObjectName(QLatin1String(info.objectName));
        button->setToolTip(info.toolTip);
        button->setAccessibleName(info.name);
        button->setAccessibleDescription(info.toolTip);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumSize(1, 1);
        // Pause stays down while paused.
        button->setCheckable(info.button == MediaButton::Pause);
        layout->addWidget(button, 1);
        QObject::connect(button, &QToolButton::clicked, q, [this, i] { clicked(i); });
        buttons[std::size_t(i)] = button;
    }
    paintGlyphs();
}

void MMControl::Private::paintGlyphs() {
    for (const ButtonInfo& info : buttonTable())
        buttons[std::size_t(info.button)]->setIcon(mediaIcon(info.button, q->palette()));
}

void MMControl::Private::connectTimers() {
    QObject::connect(&pollTimer, &QTimer::timeout, q, [this] { polled(); });
    QObject::connect(&statusTimer, &QTimer::timeout, q, &MMControl::statusUpdate);
}

void MMControl::Private::refresh() {
    const DeviceMode mode = device.mode();
    const bool open = mode != DeviceMode::NotOpen;
    const bool active = mode == DeviceMode::Playing || mode == DeviceMode::Paused;
    std::array<bool, kMediaButtonCount> enabled{};
    auto set = [&enabled](MediaButton b, bool on) { enabled[std::size_t(b)] = on; };
    set(MediaButton::Prev, open);
    set(MediaButton::Next, open);
    set(MediaButton::Play, true);
    set(MediaButton::Pause, active);
    set(MediaButton::Back, open);
    set(MediaButton::Step, open);
    set(MediaButton::Stop, active);
    set(MediaButton::Record, false);
    set(MediaButton::Eject, false);
    // A focused button about to be disabled hands the focus to Play, which
    // never is, so the focus stays on the bar (Qt would move it on to the
    // window's next control).
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!enabled[i] && q->window()->focusWidget() == buttons[i])
            buttons[std::size_t(MediaButton::Play)]->setFocus(Qt::OtherFocusReason);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(enabled[i]);
    buttons[std::size_t(MediaButton::Pause)]->setChecked(mode == DeviceMode::Paused);

    // The failure names a file from outside: shown as written, never as markup.
    q->setToolTip(openFailure.isEmpty() ? QString() : Qt::convertFromPlainText(openFailure));
    const QString playTip = buttonTable()[std::size_t(MediaButton::Play)].toolTip;
    buttons[std::size_t(MediaButton::Play)]->setToolTip(
        openFailure.isEmpty()
            ? playTip
            : Qt::convertFromPlainText(playTip + QLatin1Char('\n') + openFailure));

    if (mode == DeviceMode::Playing)
        pollTimer.start(device.pollInterval());
    else
        pollTimer.stop();
    if (open && statusTimer.interval() > 0) {
        if (!statusTimer.isActive())
            statusTimer.start();
    } else {
        statusTimer.stop();
    }
}

// Gives the focus to the first enabled button from `from` on, going by
// `step`; with none, the focus stays where it is.
void MMControl::Private::focusEnabled(int from, int step) {
    for (int i = from; i >= 0 && i < kMediaButtonCount; i += step) {
        if (buttons[std::size_t(i)]->isEnabled()) {
            buttons[std::size_t(i)]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void MMControl::Private::clicked(int index) {
    const ButtonInfo& info = buttonTable()[std::size_t(index)];
    bool cancel = false;
    (q->*info.click)(cancel);
    if (cancel) {
        refresh();  // a checkable button has already changed its look
        return;
    }
    if (info.button == MediaButton::Play && device.mode() == DeviceMode::NotOpen) {
        // Nothing playable: say why (when an Open failed) and let the host's
        // display come down again.
        record(MediaError::NotOpen, mediaErrorText(MediaError::NotOpen));
        if (!openFailure.isEmpty())
            report(openFailure);
        emit q->done(Failure);
        return;
    }
    // Pause toggles: pressed while paused, it plays on.
    const MediaButton action =
        info.button == MediaButton::Pause && device.mode() == DeviceMode::Paused ? MediaButton::Play
                                                                                 : info.button;
    const bool ok = perform(action);
    if (!ok && action == MediaButton::Play) {
        report(errorMessage);
        emit q->done(Failure);
    }
}

// Runs one transport action on the open device; false when it failed.
bool MMControl::Private::perform(MediaButton button) {
    switch (button) {
        case MediaButton::Prev:
            device.seek(0, TimeFormat::Milliseconds);
            break;
        case MediaButton::Next:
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
            endPlayIfPlaying();
            device.stop();
            break;
        case MediaButton::Record:
        case MediaButton::Eject:
            break;
    }
    recordDevice();
    refresh();
    return error == MediaError::None;
}

bool MMControl::Private::startPlay() {
    device.play();
    recordDevice();
    refresh();
    return error == MediaError::None;
}

void MMControl::Private::skip(std::int64_t milliseconds) {
    device.seek(device.position(TimeFormat::Milliseconds) + milliseconds, TimeFormat::Milliseconds);
}

// A play cut short by the host or the user still ends with done().
void MMControl::Private::endPlayIfPlaying() {
    const DeviceMode mode = device.mode();
    if (mode == DeviceMode::Playing || mode == DeviceMode::Paused) {
        pollTimer.stop();
        emit q->done(Aborted);
    }
}

bool MMControl::Private::openFile() {
    endPlayIfPlaying();
    if (!deviceType.isEmpty() &&
        deviceType.compare(QLatin1String("WaveAudio"), Qt::CaseInsensitive) != 0) {
        device.close();
        record(MediaError::UnknownDeviceType, mediaErrorText(MediaError::UnknownDeviceType));
        openFailure = errorMessage;
        refresh();
        return false;
    }
    device.open(fileName);
    recordDevice();
    openFailure = errorMessage;
    refresh();
    return error == MediaError::None;
}

void MMControl::Private::closeFile() {
    endPlayIfPlaying();
    device.close();
    recordDevice();
    openFailure.clear();
    refresh();
}

void MMControl::Private::polled() {
    const WaveDevice::Event event = device.poll();
    if (event == WaveDevice::Event::None) {
        pollTimer.setInterval(device.pollInterval());
        return;
    }
    refresh();
    if (event == WaveDevice::Event::Failed) {
        recordDevice();
        openFailure = errorMessage;
        refresh();
        report(errorMessage);
        emit q->done(Failure);
        return;
    }
    emit q->done(Successful);
}

void MMControl::Private::report(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, q);
    box.setTextFormat(Qt::PlainText);  // a file name shown as written, never as markup
    box.exec();
}

MMControl::MMControl(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this)) {
    setAccessibleName(QStringLiteral("Media controls"));
    d->buildButtons();
    d->connectTimers();
    d->refresh();
}

MMControl::~MMControl() = default;

bool MMControl::notify() const {
    return d->notify;
}
void MMControl::setNotify(bool notify) {
    d->notify = notify;
}
bool MMControl::wait() const {
    return d->wait;
}
void MMControl::setWait(bool wait) {
    d->wait = wait;
}
bool MMControl::shareable() const {
    return d->shareable;
}
void MMControl::setShareable(bool shareable) {
    d->shareable = shareable;
}
QString MMControl::deviceType() const {
    return d->deviceType;
}
void MMControl::setDeviceType(const QString& deviceType) {
    d->deviceType = deviceType;
}
QString MMControl::fileName() const {
    return d->fileName;
}
void MMControl::setFileName(const QString& fileName) {
    d->fileName = fileName;
}

void MMControl::setStreamName(const QString& name) {
    d->device.setStreamName(name);
}
QString MMControl::command() const {
    return d->command;
}
std::int32_t MMControl::to() const {
    return d->to;
}
void MMControl::setTo(std::int32_t to) {
    d->to = to;
}
std::uint16_t MMControl::updateInterval() const {
    return std::uint16_t(d->statusTimer.interval());
}

void MMControl::setUpdateInterval(std::uint16_t milliseconds) {
    d->statusTimer.setInterval(milliseconds);
    d->statusTimer.stop();
    d->refresh();
}

std::int32_t MMControl::timeFormat() const {
    return std::int32_t(d->timeFormat);
}

void MMControl::setTimeFormat(std::int32_t format) {
    switch (format) {
        case std::int32_t(TimeFormat::Milliseconds):
        case std::int32_t(TimeFormat::Samples):
        case std::int32_t(TimeFormat::Bytes):
            d->timeFormat = TimeFormat(format);
            d->record(MediaError::None, {});
            return;
        default:
            d->record(MediaError::BadTimeFormat, mediaErrorText(MediaError::BadTimeFormat));
    }
}

std::int32_t MMControl::length() const {
    return clampToInt32(d->device.length(d->timeFormat));
}
std::int32_t MMControl::position() const {
    return clampToInt32(d->device.position(d->timeFormat));
}
DeviceMode MMControl::mode() const {
    return d->device.mode();
}
std::int32_t MMControl::error() const {
    return std::int32_t(d->error);
}
QString MMControl::errorMessage() const {
    return d->errorMessage;
}
const WaveDevice& MMControl::device() const {
    return d->device;
}
void MMControl::setVolume(double volume) {
    d->device.setVolume(volume);
}

bool MMControl::press(MediaButton button) {
    if (!isEnabled(button))
        return false;
    d->buttons[std::size_t(button)]->click();
    return true;
}

bool MMControl::isEnabled(MediaButton button) const {
    return d->buttons[std::size_t(button)]->isEnabled();
}

void MMControl::keyPressEvent(QKeyEvent* event) {
    const auto focused = std::find_if(d->buttons.begin(), d->buttons.end(),
                                      [](const QToolButton* b) { return b->hasFocus(); });
    if (focused == d->buttons.end()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int index = int(focused - d->buttons.begin());
    switch (event->key()) {
        case Qt::Key_Left:
            d->focusEnabled(index - 1, -1);
            break;
        case Qt::Key_Right:
            d->focusEnabled(index + 1, 1);
            break;
        case Qt::Key_Home:
            d->focusEnabled(0, 1);
            break;
        case Qt::Key_End:
            d->focusEnabled(kMediaButtonCount - 1, -1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            (*focused)->click();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void MMControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        d->paintGlyphs();
}

void MMControl::setCommand(const QString& command) {
    d->command = command;
    const QString name = command.trimmed().toLower();
    bool ok = false;
    if (name == QLatin1String("open")) {
        ok = d->openFile();
    } else if (name == QLatin1String("close")) {
        d->closeFile();
        ok = true;
    } else if (name == QLatin1String("play")) {
        if (!d->startPlay()) {
            // A play that cannot start ends at once, whatever Notify says.
            emit done(Failure);
            return;
        }
        // The play's own completion is its done() at the end.
        return;
    } else if (name == QLatin1String("seek")) {
        d->device.seek(d->to, d->timeFormat);
        d->recordDevice();
        d->refresh();
        ok = d->error == MediaError::None;
    } else {
        static const QHash<QString, MediaButton> transport{
            {QStringLiteral("pause"), MediaButton::Pause},
            {QStringLiteral("stop"), MediaButton::Stop},
            {QStringLiteral("prev"), MediaButton::Prev},
            {QStringLiteral("next"), MediaButton::Next},
            {QStringLiteral("back"), MediaButton::Back},
            {QStringLiteral("step"), MediaButton::Step},
        };
        const auto it = transport.constFind(name);
        if (it == transport.constEnd()) {
            d->record(MediaError::UnknownCommand,
                      mediaErrorText(MediaError::UnknownCommand, {},
                                     QStringLiteral("Command: \"%1\".").arg(command)));
        } else {
            ok = d->perform(*it);
        }
    }
    if (d->notify)
        emit done(ok ? Successful : Failure);
}

}  // namespace tambrel::media
