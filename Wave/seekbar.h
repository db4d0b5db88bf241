#pragma once
// The position bar as a way through the song: while a song is open on the
// button bar (playing, paused or stopped), a click in the bar's trough, a
// drag of its thumb, the wheel, the arrow keys, Home, End, Page Up and Page
// Down, and a screen reader's setting of its value move the song to that
// percentage through the button bar's Seek command. With no song open the
// bar behaves as the plain scroll bar it is, and nothing follows from
// moving it.

#include <QObject>
#include <QPointer>
#include <cstdint>

namespace formsrt {
class ScrollBar;
}

namespace tambrel {
namespace media {
class MMControl;
}

class SeekBar : public QObject {
    Q_OBJECT
public:
    // How far Page Up and Page Down move, in percent of the song.
    static constexpr int kPagePercent = 10;

    // `bar` owns this object.
    SeekBar(formsrt::ScrollBar& bar, media::MMControl& device);

    // Shows `percent` played, unless the user holds the thumb: what the
    // window itself writes never moves the song.
    void show(std::int16_t percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool songOpen() const;
    void valueChanged();
    bool pressInTrough(QEvent* event);
    bool stepKey(QEvent* event);

    formsrt::ScrollBar& bar_;
    // The window's controls go in no set order when it unloads.
    QPointer<media::MMControl> device_;
    bool writing_ = false;
};

}  // namespace tambrel
