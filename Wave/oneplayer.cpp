#include "oneplayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWidget>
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
    explicit Private(const QDBusConnection& connection) : bus(connection) {}

    QDBusConnection bus;
    QString serviceName;
    bool handedOver = false;
    QThread thread;
    std::unique_ptr<Door> door;
    frmTambrelMM* window = nullptr;
    // Set once events run after serve(): what came before waits till then.
    bool serving = false;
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

    // The door is there before the name is claimed, so that a launch that
    // finds the name taken always finds someone to answer it.
    // What it is handed is taken on the thread of `context`.
    bool openDoor(QObject* context) {
        door = std::make_unique<Door>(bus);
        QObject::connect(door.get(), &Door::handed, context,
                         [this](const QString& file) { take(file); });
        door->moveToThread(&thread);
        thread.start();
        if (bus.registerObject(QLatin1String(kObjectPath), door.get(),
                               QDBusConnection::ExportAllSlots))
            return true;
        shutDoor();
        return false;
    }

    void shutDoor() {
        if (!door)
            return;
        door->open = false;
        bus.unregisterObject(QLatin1String(kObjectPath));
        thread.quit();
        thread.wait();
        door.reset();
    }

    // Whether the name is this player's; otherwise `handedOver` says
    // whether the player that has it took `file`.
    bool claim(const QString& file) {
        for (int attempt = 0; attempt < kClaims; ++attempt) {
            switch (requestName(bus, QLatin1String(MprisService::kServiceName))) {
                case Claim::Taken:
                    return true;
                case Claim::Failed:
                    return false;
                case Claim::Held: {
                    bool retry = false;
                    handedOver = handOver(file, retry);
                    if (handedOver || !retry)
                        return false;
                    break;
                }
            }
        }
        return false;
    }

    void take(const QString& file) {
        if (!serving) {
            waiting.push_back(file);
            return;
        }
        if (!window->isLoaded())
            return;
        // Shown, a minimised window too, and raised.
        QWidget* const shown = window->window();
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
        window->show();
        if (!file.isEmpty())
            window->chooseAndPlay(file);
    }
};

OnePlayer::OnePlayer(const QString& file, bool separate, const QDBusConnection& bus)
    : d(std::make_unique<Private>(bus)) {
    if (!d->bus.isConnected())
        return;
    if (!separate && d->openDoor(this)) {
        if (d->claim(file)) {
            d->serviceName = QLatin1String(MprisService::kServiceName);
            // Qt holds calls to the session connection back until events are
            // first processed; from then on the door answers whatever the
            // window's thread is doing.
            QCoreApplication::processEvents();
            return;
        }
        d->shutDoor();
    }
    if (!d->handedOver)
        d->serviceName = QStringLiteral("%1.instance%2")
                             .arg(QLatin1String(MprisService::kServiceName))
                             .arg(QCoreApplication::applicationPid());
}

OnePlayer::~OnePlayer() {
    d->shutDoor();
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
        d->serving = true;
        for (const QString& file : std::exchange(d->waiting, {}))
            d->take(file);
    });
}

}  // namespace tambrel

#include "oneplayer.moc"
