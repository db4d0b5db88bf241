#include "mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>
#include <limits>
#include <optional>
#include <vector>

#include <formsrt/core/filename.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/menu.h>
#include <tambrel/media/mmcontrol.h>
#include <tambrel/media/wavedevice.h>
#include "frmTambrelMM.h"
#include "identity.h"

namespace tambrel {

const char* const MprisService::kServiceName = "org.mpris.MediaPlayer2.tambrel";
const char* const MprisService::kObjectPath = "/org/mpris/MediaPlayer2";

namespace {

using media::DeviceMode;
using media::MediaButton;
using media::TimeFormat;

constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr qlonglong kMicrosecondsPerMillisecond = 1000;
// Longer than any local path percent-encoded (4,096 bytes, each as %XX).
constexpr qsizetype kMaxUriLength = 16384;

qlonglong saturatingAdd(qlonglong a, qlonglong b) {
    qlonglong sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qlonglong>::max()
                     : std::numeric_limits<qlonglong>::min();
    return sum;
}

// What the bus shows of the player: every property that PropertiesChanged
// announces, read from the bar and the window as they are now.
struct Shown {
    QString playbackStatus;
    QVariantMap metadata;
    double volume = 1.0;
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canSeek = false;

    QVariantMap differences(const Shown& before) const {
        QVariantMap changed;
        const auto note = [&](const char* name, const auto& now, const auto& was) {
            if (now != was)
                changed.insert(QLatin1String(name), QVariant::fromValue(now));
        };
        note("PlaybackStatus", playbackStatus, before.playbackStatus);
        note("Metadata", metadata, before.metadata);
        note("Volume", volume, before.volume);
        note("CanPlay", canPlay, before.canPlay);
        note("CanPause", canPause, before.canPause);
        note("CanGoNext", canGoNext, before.canGoNext);
        note("CanGoPrevious", canGoPrevious, before.canGoPrevious);
        note("CanSeek", canSeek, before.canSeek);
        return changed;
    }
};

QString statusText(DeviceMode mode) {
    switch (mode) {
        case DeviceMode::Playing:
            return QStringLiteral("Playing");
        case DeviceMode::Paused:
            return QStringLiteral("Paused");
        // The interface knows three states only, so a player with no song open also reports
        // Stopped.
        case DeviceMode::NotOpen:
        case DeviceMode::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

// The player as the bus sees it, and the announcing of its changes.
struct PlayerState {
    frmTambrelMM& window;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool registered = false;
    // A new id for every song opened, so a panel sees a new track.
    int track = 0;
    Shown shown;
    bool checkQueued = false;
    // The bar moved the song by a jump since the last check.
    bool jumped = false;

    explicit PlayerState(frmTambrelMM& w) : window(w) {}

    // The bar goes with the window's other controls when it unloads; from
    // then on the bus has nothing to drive.
    bool loaded() const { return window.ui.MMControl1 != nullptr; }
    media::MMControl& bar() const { return *window.ui.MMControl1; }
    const media::WaveDevice& device() const { return bar().device(); }
    bool open() const { return device().mode() != DeviceMode::NotOpen; }

    // The interface reserves the NoTrack path for having no current track. With a song open the
    // counter makes the path distinct: the second song chosen gives a path ending in track/2.
    QDBusObjectPath trackId() const {
        if (!open())
            return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        return QDBusObjectPath(QStringLiteral("/org/tambrel/TambrelMM/track/%1").arg(track));
    }

    Shown now() const {
        Shown s;
        s.playbackStatus = statusText(device().mode());
        s.metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId()));
        s.volume = device().volume();
        if (open()) {
            // The file's own tags where it has them.
            const media::WaveDevice::Tags tags = device().tags();
            s.metadata.insert(QStringLiteral("xesam:title"),
                              tags.title.isEmpty() ? window.SongTitle : tags.title);
            if (!tags.artist.isEmpty())
                s.metadata.insert(QStringLiteral("xesam:artist"), QStringList{tags.artist});
            if (!tags.album.isEmpty())
                s.metadata.insert(QStringLiteral("xesam:album"), tags.album);
            s.metadata.insert(
                QStringLiteral("mpris:length"),
                qlonglong(device().length(TimeFormat::Milliseconds)) * kMicrosecondsPerMillisecond);
            s.metadata.insert(
                QStringLiteral("xesam:url"),
                QUrl::fromLocalFile(QFileInfo(device().fileName()).absoluteFilePath()).toString());
        }
        s.canPlay = bar().isEnabled(MediaButton::Play);
        s.canPause = bar().isEnabled(MediaButton::Pause);
        s.canGoNext = bar().isEnabled(MediaButton::Next);
        s.canGoPrevious = bar().isEnabled(MediaButton::Prev);
        s.canSeek = open();
        return s;
    }

    void announceJump(QObject* context) {
        jumped = true;
        queueCheck(context);
    }

    // The bar changes its state after its signals; look once events have run.
    void queueCheck(QObject* context) {
        // Several signals arriving before the timer fires share one check, and so cause at most
        // one PropertiesChanged message.
        if (checkQueued)
            return;
        checkQueued = true;
        QTimer::singleShot(0, context, [this] { check(); });
    }

    void check() {
        checkQueued = false;
        if (!loaded())
            return;
        const Shown current = now();
        const QVariantMap changed = current.differences(shown);
        shown = current;
        if (std::exchange(jumped, false) && registered) {
            QDBusMessage seeked = QDBusMessage::createSignal(
                QLatin1String(MprisService::kObjectPath), QLatin1String(kPlayerInterface),
                QStringLiteral("Seeked"));
            seeked << positionMicroseconds();
            bus.send(seeked);
        }
        if (changed.isEmpty() || !registered)
            return;
        QDBusMessage signal = QDBusMessage::createSignal(
            QLatin1String(MprisService::kObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        signal << QLatin1String(kPlayerInterface) << changed << QStringList();
        bus.send(signal);
    }

    qlonglong positionMicroseconds() const {
        return qlonglong(device().position(TimeFormat::Milliseconds)) * kMicrosecondsPerMillisecond;
    }

    qlonglong lengthMicroseconds() const {
        return qlonglong(device().length(TimeFormat::Milliseconds)) * kMicrosecondsPerMillisecond;
    }

    // Moves the bar through its own Seek command, to a place inside the song;
    // at or past its length, to its last sample as Next does.
    void seekTo(qlonglong microseconds) {
        const qlonglong length = device().length(TimeFormat::Milliseconds);
        qlonglong target = std::max(microseconds / kMicrosecondsPerMillisecond, qlonglong(0));
        if (target >= length)
            target = std::min(length + 1, qlonglong(std::numeric_limits<std::int32_t>::max()));
        bar().setTimeFormat(std::int32_t(TimeFormat::Milliseconds));
        bar().setTo(std::int32_t(target));
        bar().setCommand(QStringLiteral("Seek"));
    }
};

// Calls of the bus press the bar after the call has been answered: a press
// may open a modal message box, and the caller must not wait on it. By then
// the window may have unloaded.
void later(QObject* context, const PlayerState& state, std::function<void()> action) {
    // The state is captured by reference and must live as long as the context object. Qt drops the
    // pending call if the context is destroyed first; here the context is the service, which owns
    // the state.
    QTimer::singleShot(0, context, [&state, action = std::move(action)] {
        if (state.loaded())
            action();
    });
}

class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    RootAdaptor(QObject* service, const PlayerState& d)
        : QDBusAbstractAdaptor(service), d_(d), window_(d.window) {}

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QLatin1String(kDisplayName); }
    QString desktopEntry() const { return QLatin1String(kDesktopFileName); }
    // Matches OpenUri(), which ignores any address that is not a local file.
    QStringList supportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList supportedMimeTypes() const {
        return {QStringLiteral("audio/x-wav"), QStringLiteral("audio/wav"),
                QStringLiteral("audio/vnd.wave")};
    }

public slots:
    void Raise() {
        later(parent(), d_, [this] {
            window_.show();
            window_.window()->raise();
            window_.window()->activateWindow();
        });
    }
    // The program's end, as a quit signal's: File, Exit, whatever modal
    // loop runs or other window shows.
    void Quit() {
        formsrt::endProgram([&window = window_] { window.ui.MyExit->action()->trigger(); });
    }

private:
    const PlayerState& d_;
    frmTambrelMM& window_;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    PlayerAdaptor(QObject* service, PlayerState& d) : QDBusAbstractAdaptor(service), d_(d) {}

    QString playbackStatus() const { return d_.now().playbackStatus; }
    double rate() const { return 1.0; }
    double volume() const { return d_.now().volume; }
    void setVolume(double volume) {
        if (!d_.loaded())
            return;
        d_.bar().setVolume(volume);
        d_.queueCheck(parent());
    }
    QVariantMap metadata() const { return d_.now().metadata; }
    qlonglong position() const { return d_.positionMicroseconds(); }
    bool canGoNext() const { return d_.now().canGoNext; }
    bool canGoPrevious() const { return d_.now().canGoPrevious; }
    bool canPlay() const { return d_.now().canPlay; }
    bool canPause() const { return d_.now().canPause; }
    bool canSeek() const { return d_.now().canSeek; }
    bool canControl() const { return true; }

public slots:
    void Next() { move({.button = MediaButton::Next}); }
    void Previous() { move({.button = MediaButton::Prev}); }
    // The bar's Pause toggles: pressed only to pause.
    void Pause() {
        queue(Kind::Pause, [this] {
            if (d_.device().mode() == DeviceMode::Playing)
                d_.bar().press(MediaButton::Pause);
        });
    }
    void PlayPause() {
        queue(Kind::PlayPause, [this] {
            d_.bar().press(d_.device().mode() == DeviceMode::Playing ? MediaButton::Pause
                                                                     : MediaButton::Play);
        });
    }
    void Stop() {
        queue(Kind::Stop, [this] { d_.bar().press(MediaButton::Stop); });
    }
    void Play() {
        queue(Kind::Play, [this] {
            if (d_.device().mode() != DeviceMode::Playing)
                d_.bar().press(MediaButton::Play);
        });
    }
    void Seek(qlonglong offset) {
        if (d_.open())
            move({.by = offset});
    }
    // Only for the track now open and a place inside it, as the interface
    // asks; anything else is ignored.
    void SetPosition(const QDBusObjectPath& track, qlonglong position) {
        if (d_.open() && track == d_.trackId() && position >= 0 &&
            position <= d_.lengthMicroseconds())
            move({.to = position, .track = track});
    }
    // A local file, taken as if chosen in the Open dialog and played. A
    // NUL (%00) would cut the name short where the file is opened, and a
    // name that is no text in the system's encoding could not be opened by
    // its text: either would play another file than the one shown.
    void OpenUri(const QString& uri, const QDBusMessage& message) {
        const auto refuse = [&](const QString& why) {
            message.setDelayedReply(true);
            d_.bus.send(message.createErrorReply(QDBusError::InvalidArgs, why));
        };
        if (uri.size() > kMaxUriLength)
            return refuse(
                QStringLiteral("The URI is longer than %1 characters.").arg(kMaxUriLength));
        const QUrl url(uri);
        if (!url.isLocalFile())
            return;
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (bytes.contains('\0'))
            return refuse(QStringLiteral("The file name holds a NUL."));
        if (!formsrt::decodeFileName(bytes))
            return refuse(formsrt::unrepresentableFileName(bytes));
        queue(Kind::Open, [this, file = url.toLocalFile()] { d_.window.chooseAndPlay(file); });
    }

signals:
    // Sent by the player's state on every jump of the song (see check()).
    void Seeked(qlonglong position);

private:
    // Calls are answered at once and their presses wait here for the bar:
    // one press of each kind, a newer one of a kind in place of the older
    // and behind the others, each in an event-loop pass of its own, so that
    // a flood of calls costs the bar a few presses and reads are answered
    // between them.
    enum class Kind { Move, Play, Pause, PlayPause, Stop, Open };
    // The jumps waiting, as one: Next or Previous, or a place in a track,
    // then an offset from there (or from where the song is).
    struct Move {
        std::optional<MediaButton> button = std::nullopt;
        std::optional<qlonglong> to = std::nullopt;
        qlonglong by = 0;
        QDBusObjectPath track = {};
    };

    void move(const Move& m) {
        if (m.button || m.to)
            moving_ = m;
        else
            moving_.by = saturatingAdd(moving_.by, m.by);
        queue(Kind::Move, [this] { jump(std::exchange(moving_, {})); });
    }

    void jump(const Move& m) {
        if (!d_.open() || (m.to && m.track != d_.trackId()))
            return;
        if (m.button && m.by == 0) {
            d_.bar().press(*m.button);
            return;
        }
        qlonglong from = d_.positionMicroseconds();
        if (m.button)
            from = *m.button == MediaButton::Next ? d_.lengthMicroseconds() : 0;
        else if (m.to)
            from = *m.to;
        d_.seekTo(saturatingAdd(from, m.by));
        d_.announceJump(parent());
    }

    void queue(Kind kind, std::function<void()> action) {
        std::erase_if(pending_, [kind](const auto& p) { return p.first == kind; });
        pending_.emplace_back(kind, std::move(action));
        if (pending_.size() == 1)
            later(parent(), d_, [this] { pressNext(); });
    }

    void pressNext() {
        if (pending_.empty())
            return;
        const std::function<void()> action = std::move(pending_.front().second);
        pending_.erase(pending_.begin());
        if (!pending_.empty())
            later(parent(), d_, [this] { pressNext(); });
        action();
    }

    std::vector<std::pair<Kind, std::function<void()>>> pending_;
    Move moving_;
    PlayerState& d_;
};

}  // namespace

struct MprisService::Private : PlayerState {
    Private(frmTambrelMM& w, const QString& name) : PlayerState(w), serviceName(name) {}
    QString serviceName;
};

MprisService::MprisService(frmTambrelMM& window, const QString& serviceName)
    : QObject(&window), d(std::make_unique<Private>(window, serviceName)) {
    new RootAdaptor(this, *d);
    new PlayerAdaptor(this, *d);

    connect(&window, &formsrt::Form::unloaded, this, [this] { leaveTheBus(); });
    media::MMControl* bar = window.ui.MMControl1;
    const auto check = [this] { d->queueCheck(this); };
    for (auto click :
         {&media::MMControl::prevClick, &media::MMControl::nextClick, &media::MMControl::playClick,
          &media::MMControl::pauseClick, &media::MMControl::backClick, &media::MMControl::stepClick,
          &media::MMControl::stopClick})
        connect(bar, click, this, check);
    for (auto jump : {&media::MMControl::prevClick, &media::MMControl::nextClick,
                      &media::MMControl::backClick, &media::MMControl::stepClick})
        connect(bar, jump, this, [this] { d->announceJump(this); });
    connect(bar, &media::MMControl::done, this, check);
    connect(&window, &frmTambrelMM::songChosen, this, [this] {
        ++d->track;
        d->queueCheck(this);
    });
    d->shown = d->now();

    if (!d->bus.isConnected())
        return;
    d->registered =
        d->bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors) &&
        d->bus.registerService(d->serviceName);
    if (!d->registered)
        d->bus.unregisterObject(QLatin1String(kObjectPath));
}

MprisService::~MprisService() {
    leaveTheBus();
}

void MprisService::leaveTheBus() {
    if (!d->registered)
        return;
    d->registered = false;
    d->bus.unregisterService(d->serviceName);
    d->bus.unregisterObject(QLatin1String(kObjectPath));
}

bool MprisService::isRegistered() const {
    return d->registered;
}

}  // namespace tambrel

#include "mpris.moc"
