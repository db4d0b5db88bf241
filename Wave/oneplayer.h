#pragma once
// One player per login session. The first player takes the name
// org.mpris.MediaPlayer2.tambrel on the session bus; a later launch hands
// what its command line asks (a file to play, or only to see the player) to
// the player with the name and ends. The name is the lock: of two launches
// at the same moment, the one the bus gives it to is the player.
//
// A launch with --new-instance, or one whose player does not answer within
// a second, is a player of its own under the name
// org.mpris.MediaPlayer2.tambrel.instance<pid>. With no session bus every
// launch is a player of its own, as the bus never existed.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

namespace tambrel {

class frmTambrelMM;

class OnePlayer : public QObject {
    Q_OBJECT
public:
    // Where the session's player takes what later launches hand it.
    static const char* const kObjectPath;
    static const char* const kInterface;

    // Takes the session's name, or hands `file` (empty: none) to the player
    // that has it; `separate`: a player of its own whatever runs. `bus`: the
    // session bus, or another connection to it.
    OnePlayer(const QString& file, bool separate,
              const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~OnePlayer() override;

    // Whether the session's player took the command line: this launch ends.
    bool handedOver() const;
    // The name this player's MPRIS service takes; empty with no session bus.
    QString serviceName() const;

    // What later launches hand in goes to `window` (shown and raised, the
    // file chosen and played) until the window unloads, from the first
    // event-loop pass after this call on: what came before waits till then,
    // behind whatever was queued before this call.
    void serve(frmTambrelMM& window);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel
