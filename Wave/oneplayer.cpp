#include "oneplayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <vector>

#include "frmTambrelMM.h"
#include "mpris.h"

namespace tambrel {

const char* const OnePlayer::kObjectPath = "/org/tambrel/TambrelMM";
const char* const OnePlayer::kInterface = "org.tambrel.TambrelMM.Session";

namespace {

constexpr int kAnswerMilliseconds = 1000;
// A player whose name has just gone, or which is closing, leaves the name
// to the next claim; claims beyond these go their own way.
constexpr int kClaims = 10;
constexpr unsigned long kClosingPauseMilliseconds = 20;
constexpr const char* kClosingError = "org.tambrel.TambrelMM.Error.Closing";

// The bus daemon's RequestName: no queueing, so the answer is final.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

enum class Claim { Taken, Held, Failed };

Claim requestName(const QDBusConnection& bus, const QString& name) {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << name << kDoNotQueue;
    const QDBusMessage reply = bus.call(request, QDBus::Block);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Claim::Failed;
    const uint code = reply.arguments().first().toUInt();
    return code == kPrimaryOwner || code == kAlreadyOwner ? Claim::Taken : Claim::Held;
}

// Answers later launches from a thread of its own, so that they hear back
// at once while the window is still being built or busy.
class Door : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tambrel.TambrelMM.Session")
public:
    explicit Door(const QDBusConnection& bus) : bus_(bus) {}

    // Shut once the window has unloaded: a launch then plays on its own.
    std::atomic<bool> open{true};

public slots:
    // `file`: the bytes of a local path, as the file system has them; empty:
    // only show the player.
    void Activate(const QByteArray& file, const QDBusMessage& message) {
        if (!open.load()) {
            message.setDelayedReply(true);
            bus_.send(message.createErrorReply(QLatin1String(kClosingError),
                                               QStringLiteral("The player is closing.")));
            return;
        }
        emit handed(QFile::decodeName(file));
    }

signals:
    void handed(const QString& file);

private:
    QDBusConnection bus_;
};

}  // namespace

struct OnePlayer::Private {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString serviceName;
    bool handedOver = false;
    QThread thread;
    std::unique_ptr<Door> door;
    frmTambrelMM* window = nullptr;
    std::vector<QString> waiting;

    // Hands `file` to the session's player: true once it has taken it.
    // `retry` is set when the player has gone or is going, so that the name
    // is free to claim again.
    bool handOver(const QString& file, bool& retry) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(MprisService::kServiceName), QLatin1String(kObjectPath),
            QLatin1String(kInterface), QStringLiteral("Activate"));
        call << QFile::encodeName(file);
        const QDBusMessage answer = bus.call(call, QDBus::Block, kAnswerMilliseconds);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return true;
        const QString error = answer.errorName();
        retry = error == QDBusError::errorString(QDBusError::ServiceUnknown) ||
                error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
                error == QLatin1String(kClosingError);
        if (error == QLatin1String(kClosingError))
            QThread::msleep(kClosingPauseMilliseconds);
        return false;
    }

    void take(const QString& file) {
        if (!window) {
            waiting.push_back(file);
            return;
        }
        if (!window->isLoaded())
            return;
        window->show();
        if (!file.isEmpty())
            window->chooseAndPlay(file);
    }
};

OnePlayer::OnePlayer(const QString& file, bool separate) : d(std::make_unique<Private>()) {
    if (!d->bus.isConnected())
        return;
    if (!separate) {
        // The door is there before the name, so a launch that finds the name
        // taken always finds someone to answer it.
        d->door = std::make_unique<Door>(d->bus);
        connect(d->door.get(), &Door::handed, this, [this](const QString& f) { d->take(f); });
        d->door->moveToThread(&d->thread);
        d->thread.start();
        d->bus.registerObject(QLatin1String(kObjectPath), d->door.get(),
                              QDBusConnection::ExportAllSlots);
        for (int claim = 0; claim < kClaims; ++claim) {
            switch (requestName(d->bus, QLatin1String(MprisService::kServiceName))) {
                case Claim::Taken:
                    d->serviceName = QLatin1String(MprisService::kServiceName);
                    return;
                case Claim::Failed:
                    claim = kClaims;
                    break;
                case Claim::Held: {
                    bool retry = false;
                    d->handedOver = d->handOver(file, retry);
                    if (d->handedOver || !retry)
                        claim = kClaims;
                    break;
                }
            }
        }
        d->bus.unregisterObject(QLatin1String(kObjectPath));
        d->thread.quit();
        d->thread.wait();
        d->door.reset();
    }
    if (!d->handedOver)
        d->serviceName = QStringLiteral("%1.instance%2")
                             .arg(QLatin1String(MprisService::kServiceName))
                             .arg(QCoreApplication::applicationPid());
}

OnePlayer::~OnePlayer() {
    if (!d->door)
        return;
    d->door->open = false;
    d->bus.unregisterObject(QLatin1String(kObjectPath));
    d->thread.quit();
    d->thread.wait();
}

bool OnePlayer::handedOver() const {
    return d->handedOver;
}

QString OnePlayer::serviceName() const {
    return d->serviceName;
}

void OnePlayer::serve(frmTambrelMM& window) {
    d->window = &window;
    if (d->door)
        connect(&window, &formsrt::Form::unloaded, this, [this] { d->door->open = false; });
    QTimer::singleShot(0, this, [this] {
        for (const QString& file : std::exchange(d->waiting, {}))
            d->take(file);
    });
}

}  // namespace tambrel

#include "oneplayer.moc"
