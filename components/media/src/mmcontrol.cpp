/*
 * Shows a bar of media buttons over a Transport, which holds the device's state and carries out
 * the presses. A mouse click, a key or press() ends in Private::clicked(), which emits the
 * button's own click signal and then hands the press to the transport unless a handler cancelled
 * it. In the other direction the transport's signals lead to refresh(), which derives the look of
 * the buttons from the transport, or to report(), which shows a failure. Text commands and
 * properties go straight to the transport.
 */
#include <tambrel/media/mmcontrol.h>

#include "mediaicons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <array>

#include <formsrt/forms/focusframe.h>
#include <formsrt/forms/pacedtimer.h>

namespace tambrel::media {

namespace {

using ClickSignal = void (MMControl::*)(bool&);

// A button's name for screen readers, and its tool tip, which is also its
// description for them.
struct ButtonInfo {
    // Also the row's own index in buttonTable().
    MediaButton button;
    const char* objectName;
    QString name;
    QString toolTip;
    // The signal emitted before the press takes effect; its bool lets a handler cancel the press.
    ClickSignal click;
};

// Rows must stand in the order of the MediaButton values: buildButtons() stores the button of row
// i at index i, while paintGlyphs() and refresh() look buttons up by the enum's value. A row out
// of place would give a button another one's icon and enabled state.
const std::array<ButtonInfo, kMediaButtonCount>& buttonTable() {
    // Whole seconds for the tool tips; the division drops any remainder, so 2500 ms would read as
    // 2.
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
    // Ignoring the event makes Qt offer it to the parent widget, where MMControl::keyPressEvent()
    // handles it. Other keys, Space among them, keep the tool button's own behaviour.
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

// The status notices on the run time's paced timer: while a control of the
// window animates, they come on its ticks instead of waking on their own.
class PacedStatusTimer final : public PeriodicTimer {
public:
    // Signal connected to signal: whoever listens to PeriodicTimer::timeout needs to know nothing
    // of the paced timer behind it.
    PacedStatusTimer() {
        connect(&timer_, &formsrt::PacedTimer::timeout, this, &PeriodicTimer::timeout);
    }
    void start(int milliseconds) override { timer_.start(milliseconds); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    formsrt::PacedTimer timer_;
};

}  // namespace

// The buttons are children of q, which deletes them, so the array owns nothing; it is indexed by
// MediaButton value and stays null until buildButtons() has run.
struct MMControl::Private {
    MMControl* q;
    Transport transport;
    std::array<QToolButton*, kMediaButtonCount> buttons{};
    // The last command set, kept as given whatever became of it.
    QString command;

    explicit Private(MMControl* owner) : q(owner) {
        transport.setStatusTimer(std::make_unique<PacedStatusTimer>());
    }

    void buildButtons();
    void paintGlyphs();
    void followTransport();
    void refresh();
    void focusEnabled(int from, int step);
    void clicked(int index);
    void report(const QString& text);
};

// Must run before anything calls refresh() or paintGlyphs(), as both use the button pointers
// unchecked.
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
        // Lets the bar shrink below the buttons' size hints; with equal stretch and expanding
        // policies they share whatever room there is.
        button->setMinimumSize(1, 1);
        // Pause stays down while paused.
        button->setCheckable(info.button == MediaButton::Pause);
        layout->addWidget(button, 1);
        // The index is captured by value and serves both the table and the array. The signal comes
        // from a user's click or click(), not from setChecked().
        QObject::connect(button, &QToolButton::clicked, q, [this, i] { clicked(i); });
        buttons[std::size_t(i)] = button;
    }
    paintGlyphs();
}

// The icons are drawn in the palette's colours, so this runs again whenever the palette changes.
void MMControl::Private::paintGlyphs() {
    for (const ButtonInfo& info : buttonTable())
        buttons[std::size_t(info.button)]->setIcon(mediaIcon(info.button, q->palette()));
}

// The last two connections pass the transport's signals on as the control's own; q as the context
// ends the lambda connections with the control.
void MMControl::Private::followTransport() {
    QObject::connect(&transport, &Transport::modeChanged, q, [this] { refresh(); });
    QObject::connect(&transport, &Transport::openFailureChanged, q, [this] { refresh(); });
    QObject::connect(&transport, &Transport::failed, q,
                     [this](const QString& why) { report(why); });
    QObject::connect(&transport, &Transport::done, q, &MMControl::done);
    QObject::connect(&transport, &Transport::statusUpdate, q, &MMControl::statusUpdate);
}

// Works from the transport's present state alone, so it can be called at any time and as often as
// needed. The order matters: work out what will be enabled, move the focus, and only then disable.
void MMControl::Private::refresh() {
    std::array<bool, kMediaButtonCount> enabled{};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        enabled[i] = transport.can(MediaButton(i));
    // A focused button about to be disabled hands the focus to Play, which
    // never is, so the focus stays on the bar (Qt would move it on to the
    // window's next control).
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Asks the window for its focus widget instead of using hasFocus(), which is false while
        // the window is inactive.
        if (!enabled[i] && q->window()->focusWidget() == buttons[i])
            buttons[std::size_t(MediaButton::Play)]->setFocus(Qt::OtherFocusReason);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(enabled[i]);
    // Emits no clicked(), so setting the look here does not start another press.
    buttons[std::size_t(MediaButton::Pause)]->setChecked(transport.mode() == DeviceMode::Paused);

    // The failure names a file from outside: shown as written, never as markup.
    const QString openFailure = transport.openFailure();
    // An empty failure clears the tip left by an earlier one.
    q->setToolTip(openFailure.isEmpty() ? QString() : Qt::convertFromPlainText(openFailure));
    const QString playTip = buttonTable()[std::size_t(MediaButton::Play)].toolTip;
    // Play's tip is rebuilt from the table each time, so failures do not pile up and the plain tip
    // returns once the failure is gone.
    buttons[std::size_t(MediaButton::Play)]->setToolTip(
        openFailure.isEmpty()
            ? playTip
            : Qt::convertFromPlainText(playTip + QLatin1Char('\n') + openFailure));
}

// Gives the focus to the first enabled button from `from` on, going by
// `step`; with none, the focus stays where it is.
void MMControl::Private::focusEnabled(int from, int step) {
    // There is no wrapping: Left on the first button starts at -1, the loop never runs, and the
    // focus stays. Right on Play (index 2) tries Pause at 3 and, if that is disabled, Back at 4.
    for (int i = from; i >= 0 && i < kMediaButtonCount; i += step) {
        if (buttons[std::size_t(i)]->isEnabled()) {
            buttons[std::size_t(i)]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Qt has already toggled Pause when this runs. If a handler cancels a Pause pressed during play,
// the mode is unchanged and refresh() has unchecked the button again.
void MMControl::Private::clicked(int index) {
    const ButtonInfo& info = buttonTable()[std::size_t(index)];
    bool cancel = false;
    (q->*info.click)(cancel);
    // A checkable button has already changed its look: the mode sets it,
    // and a press that changes the mode sets it again.
    refresh();
    // Read as soon as the signal returns, so a handler must set it during the call.
    if (!cancel)
        transport.press(info.button);
}

void MMControl::Private::report(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, q);
    box.setTextFormat(Qt::PlainText);  // a file name shown as written, never as markup
    // Blocks in a nested event loop until dismissed, so the transport's other signals can still
    // arrive and refresh the bar meanwhile.
    box.exec();
}

// The buttons come first because the transport's signals lead to refresh(); the final call gives
// them their initial state.
MMControl::MMControl(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this)) {
    setAccessibleName(QStringLiteral("Media controls"));
    d->buildButtons();
    d->followTransport();
    d->refresh();
}

// Defined here because destroying the unique_ptr needs the complete Private type.
MMControl::~MMControl() = default;

// These accessors keep no copy: apart from the command text, the transport is the one holder of
// the values.
bool MMControl::notify() const {
    return d->transport.notify();
}
void MMControl::setNotify(bool notify) {
    d->transport.setNotify(notify);
}
bool MMControl::wait() const {
    return d->transport.wait();
}
void MMControl::setWait(bool wait) {
    d->transport.setWait(wait);
}
bool MMControl::shareable() const {
    return d->transport.shareable();
}
void MMControl::setShareable(bool shareable) {
    d->transport.setShareable(shareable);
}
QString MMControl::deviceType() const {
    return d->transport.deviceType();
}
void MMControl::setDeviceType(const QString& deviceType) {
    d->transport.setDeviceType(deviceType);
}
QString MMControl::fileName() const {
    return d->transport.fileName();
}
void MMControl::setFileName(const QString& fileName) {
    d->transport.setFileName(fileName);
}

void MMControl::setStreamName(const QString& name) {
    d->transport.setStreamName(name);
}
QString MMControl::command() const {
    return d->command;
}
// Stored before it runs, so a handler called meanwhile already reads the new text. It bypasses
// clicked(): no click signal is emitted and nothing can cancel it.
void MMControl::setCommand(const QString& command) {
    d->command = command;
    d->transport.command(command);
}
std::int32_t MMControl::to() const {
    return d->transport.to();
}
void MMControl::setTo(std::int32_t to) {
    d->transport.setTo(to);
}
std::uint16_t MMControl::updateInterval() const {
    return d->transport.updateInterval();
}
void MMControl::setUpdateInterval(std::uint16_t milliseconds) {
    d->transport.setUpdateInterval(milliseconds);
}
std::int32_t MMControl::timeFormat() const {
    return d->transport.timeFormat();
}
void MMControl::setTimeFormat(std::int32_t format) {
    d->transport.setTimeFormat(format);
}
std::int32_t MMControl::length() const {
    return d->transport.length();
}
std::int32_t MMControl::position() const {
    return d->transport.position();
}
DeviceMode MMControl::mode() const {
    return d->transport.mode();
}
std::int32_t MMControl::error() const {
    return d->transport.error();
}
QString MMControl::errorMessage() const {
    return d->transport.errorMessage();
}
// The reference is valid only as long as the control.
const Transport& MMControl::transport() const {
    return d->transport;
}
void MMControl::setVolume(double volume) {
    d->transport.setVolume(volume);
}

// Takes the same path as a mouse click, cancelling included. True means the click was delivered,
// even if a handler then cancelled it.
bool MMControl::press(MediaButton button) {
    if (!isEnabled(button))
        return false;
    d->buttons[std::size_t(button)]->click();
    return true;
}

// Qt's effective state: with the whole bar disabled this is false for each button, whatever the
// transport could do.
bool MMControl::isEnabled(MediaButton button) const {
    return d->buttons[std::size_t(button)]->isEnabled();
}

// Receives the keys that BarButton ignores, and finds the button they came from by its focus.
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
        // Goes through click(), so Enter emits the click signal and can be cancelled too.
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

}  // namespace tambrel::media
