#pragma once
// The player on the desktop's session bus as org.mpris.MediaPlayer2.tambrel,
// so media keys and the desktop's media panel drive it: their calls press
// the bar's own buttons, or move it through its Seek command, and what they
// show follows the bar. With no session bus the player runs as before and
// nothing is said.

#include <QObject>
#include <QString>
#include <memory>

namespace tambrel {

class frmTambrelMM;

class MprisService : public QObject {
    Q_OBJECT
public:
    static const char* const kServiceName;
    static const char* const kObjectPath;

    // `serviceName`: another instance's name (the session's player has the
    // first; see OnePlayer).
    explicit MprisService(frmTambrelMM& window,
                          const QString& serviceName = QLatin1String(kServiceName));
    ~MprisService() override;

    // Whether the name was taken on the session bus.
    bool isRegistered() const;

private:
    void leaveTheBus();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel
