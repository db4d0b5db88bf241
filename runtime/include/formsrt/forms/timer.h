#pragma once
// A timer that ticks every Interval milliseconds while Enabled. It accepts
// 0 to 65535 ms (0 never ticks) and has the platform's resolution: an
// interval below 16 ms ticks every 16 ms. Another interval raises "Invalid
// property value" (380). Ticks at that resolution also carry the thread's
// paced timers (<formsrt/forms/pacedtimer.h>), whose due timeouts come just
// before them.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT Timer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint32 interval READ interval WRITE setInterval)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
public:
    static constexpr std::int32_t kMaxInterval = 65535;
    static constexpr int kResolutionMilliseconds = 16;

    explicit Timer(const QString& name = {}, QObject* parent = nullptr);
    ~Timer() override;

    QString name() const;
    std::int32_t interval() const;
    void setInterval(std::int32_t milliseconds);  // restarts a running timer
    bool enabled() const;
    void setEnabled(bool enabled);
    // Whether ticks come: enabled with a non-zero interval.
    bool isRunning() const;
    // The period ticks come at: the interval, at least the resolution.
    int effectiveInterval() const;

signals:
    void tick();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
