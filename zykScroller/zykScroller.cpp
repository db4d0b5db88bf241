#include "zykScroller.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include <formsrt/core/color.h>
#include <formsrt/core/error.h>
#include <formsrt/core/font.h>
#include <formsrt/core/regularfile.h>
#include <formsrt/core/textcodec.h>
#include <formsrt/forms/accessible.h>
#include <formsrt/forms/textbox.h>
#include <formsrt/forms/timer.h>
#include "subpixeltext.h"
#include "zykscroller_members.h"

namespace zyk {

using formsrt::ErrorNumber;
using formsrt::Font;
using formsrt::OleColor;
using formsrt::RuntimeError;
using formsrt::TextBox;
using formsrt::Variant;
namespace dispid = ids::dispid;

namespace {

constexpr double kInitialWidth = 5475;
constexpr double kInitialHeight = 2400;
const QString kLineBreak = QStringLiteral("\r\n");
// The most LoadTextFromFile reads: as much as the run time lets a stored
// property bag hold.
constexpr qint64 kMaxTextFileSize = 16 * 1024 * 1024;

// Colours travel as 32-bit integers; system colours have the top bit set.
Variant colorValue(OleColor color) {
    // A system colour comes out negative: 0x8000000F becomes -2147483633. toColor casts it back to
    // the same bits.
    return static_cast<std::int32_t>(color);
}
OleColor toColor(const Variant& value) {
    return static_cast<OleColor>(value.toInt32());
}

// The upcast shares ownership, so the host receives the same Font object and not a copy.
Variant fontValue(std::shared_ptr<Font> font) {
    return Variant(std::static_pointer_cast<formsrt::Object>(std::move(font)));
}

// A font object, or the conversion error an object of another kind gives.
std::shared_ptr<Font> toFont(const Variant& value) {
    // A null reference and an object of another class both give null here, so both raise the
    // mismatch.
    auto font = std::dynamic_pointer_cast<Font>(value.toObject());
    if (!font)
        formsrt::raise(ErrorNumber::TypeMismatch);
    return font;
}

// Values outside the four directions count as not horizontal, so a caller that needs a real
// vertical direction has to test for it.
bool isHorizontal(std::int32_t direction) {
    return direction == ids::zykScrollLeft || direction == ids::zykScrollright;
}

// coordinate + step (or minus), formed with the types the run time would
// use: a single-precision coordinate stays single with a 16-bit integer, a
// Boolean, empty or a single, and widens to double with anything else.
double moved(float coordinate, const Variant& step, int sign) {
    using T = Variant::Type;
    switch (step.type()) {
        case T::Empty:
        case T::Int16:
        case T::Boolean:
        case T::Single:
            // With the default 16-bit step of 25 and sign -1, a coordinate of 2400 gives 2375,
            // summed in single precision and widened only on return.
            return coordinate + static_cast<float>(sign) * step.toSingle();
        default:
            return static_cast<double>(coordinate) + sign * step.toDouble();
    }
}

// The whole content of a file, or the error of the step that failed; the
// file is closed on every path. Only a regular file of at most
// kMaxTextFileSize bytes is read, as the run time reads a property bag: a
// FIFO, a device or a runaway file can neither hang nor exhaust the host.
QByteArray readWholeFile(const QString& path) {
    const auto fail = [&path](ErrorNumber number, const QString& why) {
        throw RuntimeError(static_cast<int>(number),
                           QStringLiteral("%1: %2%3")
                               .arg(formsrt::errorText(static_cast<int>(number)), path, why));
    };
    const auto file = formsrt::RegularFile::open(path);  // raises 75 naming the path
    if (!file) {
        const QFileInfo info(path);
        fail(info.absoluteDir().exists() ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound,
             {});
    }
    if (file->size() > kMaxTextFileSize) {
        fail(ErrorNumber::InvalidFileFormat,
             QStringLiteral(" is %1 bytes, more than the %2 the text may hold")
                 .arg(file->size())
                 .arg(kMaxTextFileSize));
    }
    return file->read(0, file->size());
}

// A text file's line ends as the layout counts them: files written here end
// their lines in LF, older ones in a lone CR, and each is read as CR LF.
QString withCrLfLineEnds(const QString& text) {
    QString out;
    // Room for one more character per LF. Lone CRs can outgrow it, which costs a reallocation and
    // nothing else.
    out.reserve(text.size() + text.count(u'\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR takes the LF right after it along, so an existing pair stays one break: a CR LF b
        // CR c LF d becomes four lines. An LF followed by a CR counts as two breaks.
        if (c == u'\r' || c == u'\n') {
            out += kLineBreak;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

struct zykScroller::Private {
    explicit Private(zykScroller* owner);

    void ResizeCredits();
    void PositionCredits(bool reset);
    void tmrScroll_Timer();
    void StartScroll();
    void StopScroll();
    void LoadTextFromFile(const QString& sFile);
    void txtCredits_GotFocus();
    formsrt::ole::member::Access access(formsrt::ole::DispId id);

    zykScroller* q;
    TextBox* txtGotFocus;
    TextBox* txtCredits;
    // The timer and the painter are also QObject children of the surface and of txtCredits. They
    // are deleted with Private, before the control's base class goes, and so detach from their
    // parents; a parent going first would delete them a second time.
    std::unique_ptr<formsrt::Timer> tmrScroll;
    std::unique_ptr<SubpixelText> painter;

    // The four values the control keeps itself; everything else is read
    // back from its parts.
    std::int32_t scrollType = ids::zykScrollup;
    // Read after OnCompleteScroll is raised, so a handler can still set it for the pass that just
    // ended.
    bool stopAfterOneScroll = false;
    // Looked at only in Show; a later change acts the next time the control is shown.
    bool autoStart = true;
    // Kept in the type the host wrote, because moved picks its arithmetic by that type. A value
    // that is not a number is accepted here and makes the tick leave the box in place.
    Variant amount = std::int16_t{25};
};

zykScroller::Private::Private(zykScroller* owner)
    : q(owner),
      // Created first, so it is first in the tab order.
      txtGotFocus(new TextBox(owner, QStringLiteral("txtGotFocus"))),
      txtCredits(new TextBox(owner, QStringLiteral("txtCredits"), true)),
      // A child of the surface, so a host finds it there by name.
      tmrScroll(std::make_unique<formsrt::Timer>(QStringLiteral("tmrScroll"), owner->surface())) {
    q->setBackColor(formsrt::color::kButtonFace);
    q->setBorderStyle(0);

    txtCredits->setLocked(true);
    txtCredits->setBorderStyle(0);
    txtCredits->setMousePointer(TextBox::Arrow);
    txtCredits->setBackColor(formsrt::color::kButtonFace);
    txtCredits->setForeColor(formsrt::color::kWindowText);
    txtCredits->setAlignment(TextBox::LeftJustify);
    txtCredits->setText(QStringLiteral("Text1"));
    txtCredits->move(1800, 600, 1935, 1215);
    painter = std::make_unique<SubpixelText>(txtCredits);

    txtGotFocus->setLocked(true);
    txtGotFocus->setText(QStringLiteral("Text1"));
    txtGotFocus->move(-4000, 1680, 375, 375);
    // The box holds the focus where nobody sees it: the control shows the
    // focus around itself and is read as the text it shows, by the name its
    // host gives it.
    QObject::connect(txtGotFocus, &formsrt::Control::gotFocus, txtGotFocus,
                     [this] { q->setShowsFocus(true); });
    QObject::connect(txtGotFocus, &formsrt::Control::lostFocus, txtGotFocus,
                     [this] { q->setShowsFocus(false); });
    formsrt::accessible::readAs(txtGotFocus->widget(), q->surface(),
                                [this] { return txtCredits->text(); });

    tmrScroll->setEnabled(false);
    tmrScroll->setInterval(50);

    QObject::connect(tmrScroll.get(), &formsrt::Timer::tick, tmrScroll.get(),
                     [this] { tmrScroll_Timer(); });
    QObject::connect(txtCredits, &formsrt::Control::gotFocus, txtCredits,
                     [this] { txtCredits_GotFocus(); });
}

// Takes the width from the text or the surface and the height from line count times line height.
// Both sizes are worked out before either is applied, so an overflow leaves the old size standing.
void zykScroller::Private::ResizeCredits() {
    QString text = txtCredits->text();
    const bool horizontal = isHorizontal(scrollType);
    const float surfaceWidth = static_cast<float>(q->width());
    std::int32_t lines = 0;
    float boxWidth = 0;
    if (text.contains(kLineBreak)) {
        // One trailing pair goes per layout, from the text box itself.
        if (text.endsWith(kLineBreak)) {
            text.chop(kLineBreak.size());
            txtCredits->setText(text);
        }
        // The split gives at least one piece, even when the chop left the text empty, so front()
        // is valid and lines stays 0 only for text without a break.
        const QStringList pieces = text.split(kLineBreak);
        lines = static_cast<std::int32_t>(pieces.size());
        const QString* longest = &pieces.front();
        // Length is counted in characters and the first of equals wins; only that piece is then
        // measured.
        for (const QString& piece : pieces) {
            if (piece.size() > longest->size())
                longest = &piece;
        }
        const float measured = q->textWidth(*longest);
        // Sideways on a surface 5475 wide, a piece measuring 3000 gives 3000 and one measuring
        // 7000 gives 5475. Up or down, the box takes the full 5475.
        boxWidth = measured < surfaceWidth && horizontal ? measured : surfaceWidth;
    } else {
        // A single line is not capped: 7000 sideways stays 7000, and the whole line travels past.
        boxWidth = horizontal ? q->textWidth(text) : surfaceWidth;
    }
    const std::int32_t width = formsrt::roundToInt32(boxWidth);
    // Asked before the new width is applied: the answer is for the old one.
    if (lines == 0)
        lines = txtCredits->lineCount();
    // The control measures the text, not the box, which is why the Font accessors copy the box's
    // font to the control.
    const std::int32_t lineHeight = formsrt::roundToInt32(q->textHeight(QStringLiteral("TEST")));
    // Multiplied in 64 bits so that the range test sees the true product: at a line height of 240,
    // 8947848 lines still fit and one more raises the overflow.
    const std::int64_t height = std::int64_t{lineHeight} * lines;
    if (height > INT32_MAX)
        formsrt::raise(ErrorNumber::Overflow);
    txtCredits->setWidth(width);
    txtCredits->setHeight(static_cast<double>(height));
}

// The coordinate across the direction of travel is set on each call; the one along it changes only
// with reset, so a layout during a run does not restart it. For a scroll type outside the four,
// only the size changes.
void zykScroller::Private::PositionCredits(bool reset) {
    // Has to come first: the starting edges and the centring below use the new width and height.
    ResizeCredits();
    switch (scrollType) {
        case ids::zykScrollup:
        case ids::zykScrolldown:
            txtCredits->setLeft(0);
            if (reset) {
                // Just out of sight: going up, the top starts at the surface height; going down, a
                // box 2340 high starts at -2340.
                txtCredits->setTop(scrollType == ids::zykScrollup ? q->height()
                                                                  : -txtCredits->height());
            }
            break;
        case ids::zykScrollLeft:
        case ids::zykScrollright: {
            const float surfaceHeight = static_cast<float>(q->height());
            const float boxHeight = static_cast<float>(txtCredits->height());
            // Centred across the surface: 2400 / 2 - 195 / 2 = 1102.5. A box taller than the
            // surface is held at 0, so its first lines show.
            txtCredits->setTop(boxHeight > surfaceHeight ? 0.0f
                                                         : surfaceHeight / 2 - boxHeight / 2);
            if (reset) {
                txtCredits->setLeft(scrollType == ids::zykScrollLeft ? q->width()
                                                                     : -txtCredits->width());
            }
            break;
        }
        default:
            break;
    }
}

// Tests the present place before stepping, so the box wraps on the tick after it has left. Going
// up with surface height 2400, box height 2340 and step 25, the top runs from 2400 to -2350 in 190
// ticks; the next tick finds -2350 + 2340 <= 0, raises the event and puts it back at 2400.
void zykScroller::Private::tmrScroll_Timer() {
    const bool vertical = scrollType == ids::zykScrollup || scrollType == ids::zykScrolldown;
    if (!vertical && !isHorizontal(scrollType))
        return;
    bool complete = false;
    std::int32_t next = 0;
    // A step without a numeric value, or a coordinate outside the 32-bit
    // range, would fail on every tick: the box then stays where it is.
    try {
        const float top = static_cast<float>(txtCredits->top());
        const float left = static_cast<float>(txtCredits->left());
        const float boxHeight = static_cast<float>(txtCredits->height());
        const float boxWidth = static_cast<float>(txtCredits->width());
        const float surfaceHeight = static_cast<float>(q->height());
        const float surfaceWidth = static_cast<float>(q->width());
        switch (scrollType) {
            case ids::zykScrollup:
                complete = top + boxHeight <= 0;
                next = formsrt::roundToInt32(complete ? surfaceHeight : moved(top, amount, -1));
                break;
            case ids::zykScrolldown:
                // On completion the step is not added: the box goes exactly to the edge a reset
                // would give it.
                complete = top >= surfaceHeight;
                next = formsrt::roundToInt32(complete ? -boxHeight : moved(top, amount, 1));
                break;
            case ids::zykScrollLeft:
                complete = left <= -boxWidth;
                next = formsrt::roundToInt32(complete ? surfaceWidth : moved(left, amount, -1));
                break;
            default:  // zykScrollright
                complete = left >= surfaceWidth;
                next = formsrt::roundToInt32(complete ? -boxWidth : moved(left, amount, 1));
                break;
        }
    } catch (const RuntimeError&) {
        return;
    }
    if (complete) {
        // The axis and the next coordinate are already fixed, so a scroll type changed by a
        // handler takes effect from the following tick.
        q->RaiseEvent(dispid::kOnCompleteScroll);
        // The write below still runs after a stop, so the box waits at its entry edge for the next
        // start.
        if (stopAfterOneScroll)
            StopScroll();
    }
    // Set after the events: a handler's move along this axis is replaced.
    if (vertical)
        txtCredits->setTop(next);
    else
        txtCredits->setLeft(next);
}

// Starting twice raises OnStart once. The timer is switched on before the event, so a handler
// already finds the control scrolling and may stop it. The box goes on from where it stands.
void zykScroller::Private::StartScroll() {
    if (tmrScroll->enabled())
        return;
    tmrScroll->setEnabled(true);
    q->RaiseEvent(dispid::kOnStart);
}

void zykScroller::Private::StopScroll() {
    if (!tmrScroll->enabled())
        return;
    tmrScroll->setEnabled(false);
    q->RaiseEvent(dispid::kOnStop);
}

void zykScroller::Private::LoadTextFromFile(const QString& sFile) {
    // Reading comes before any change, so a file that fails to load leaves the old text in place.
    const QString text = withCrLfLineEnds(formsrt::decodeText(readWholeFile(sFile)));
    txtCredits->setText(text);
    PositionCredits(false);
}

// A click on the text ends here too: SubpixelText gives the box the focus, and this passes it on.
void zykScroller::Private::txtCredits_GotFocus() {
    // The text never shows a caret or a selection; when the other box cannot
    // take the focus just now, nothing is lost by leaving it.
    try {
        txtGotFocus->setFocus();
    } catch (const RuntimeError&) {
    }
}

// Builds the reader, writer or call for one id; a third function, where present, reads the value
// for the property bag. Writers convert before they assign, so a failed conversion keeps the old
// setting.
formsrt::ole::member::Access zykScroller::Private::access(formsrt::ole::DispId id) {
    const auto method = [](auto body) {
        return [body](std::span<const Variant>) {
            body();
            return Variant();
        };
    };
    switch (id) {
        case dispid::kStartScroll:
            return {.call = method([this] { StartScroll(); })};
        case dispid::kStopScroll:
            return {.call = method([this] { StopScroll(); })};
        case dispid::kReset:
            return {.call = method([this] { PositionCredits(true); })};
        case dispid::kLoadTextFromFile:
            return {.call = [this](std::span<const Variant> args) {
                LoadTextFromFile(args[0].toString());
                // False is returned after a successful load as well; a failure reaches the caller
                // as an error.
                return Variant::fromBool(false);
            }};
        case dispid::kText:
            return {[this] { return Variant(txtCredits->text()); },
                    [this](const Variant& New_Text) { txtCredits->setText(New_Text.toString()); }};
        case dispid::kStopAfterOneScroll:
            return {[this] { return Variant::fromBool(stopAfterOneScroll); },
                    [this](const Variant& New_StopAfterOneScroll) {
                        stopAfterOneScroll = New_StopAfterOneScroll.toBool();
                    }};
        case dispid::kAutoStart:
            return {[this] { return Variant::fromBool(autoStart); },
                    [this](const Variant& New_AutoStart) { autoStart = New_AutoStart.toBool(); }};
        case dispid::kScrollType:
            // Any 32-bit number is stored. With one outside the four directions the ticks do
            // nothing until a valid one is written.
            return {
                [this] { return Variant(scrollType); },
                [this](const Variant& New_ScrollType) { scrollType = New_ScrollType.toInt32(); }};
        case dispid::kBackColor:
            return {[this] { return colorValue(q->backColor()); },
                    [this](const Variant& New_BackColor) {
                        q->setBackColor(toColor(New_BackColor));
                        txtCredits->setBackColor(toColor(New_BackColor));
                    }};
        case dispid::kForeColor:
            return {[this] { return colorValue(txtCredits->foreColor()); },
                    [this](const Variant& New_ForeColor) {
                        txtCredits->setForeColor(toColor(New_ForeColor));
                    }};
        case dispid::kInterval:
            return {[this] { return Variant(tmrScroll->interval()); },
                    [this](const Variant& New_Interval) {
                        tmrScroll->setInterval(New_Interval.toInt32());
                    }};
        case dispid::kAmount:
            return {[this] { return amount; },
                    [this](const Variant& New_Amount) { amount = New_Amount; }};
        // The bag keeps the alignment and the border as 16-bit integers.
        case dispid::kAlignment:
            return {[this] { return Variant(static_cast<std::int32_t>(txtCredits->alignment())); },
                    [this](const Variant& New_Alignment) {
                        txtCredits->setAlignment(New_Alignment.toInt16());
                    },
                    [this] { return Variant(static_cast<std::int16_t>(txtCredits->alignment())); }};
        case dispid::kBorder:
            return {[this] { return Variant(static_cast<std::int32_t>(q->borderStyle())); },
                    [this](const Variant& New_Border) { q->setBorderStyle(New_Border.toInt16()); },
                    [this] { return Variant(static_cast<std::int16_t>(q->borderStyle())); }};
        case dispid::kFont:
            // Reading lays the text out as a side effect, and the font has to reach the control
            // before that layout measures with it. The bag's reader below returns the font alone.
            return {[this] {
                        // Every reading re-measures: the font may have been
                        // changed through the object since.
                        q->setFont(txtCredits->font());
                        PositionCredits(false);
                        return fontValue(txtCredits->font());
                    },
                    [this](const Variant& New_Font) {
                        txtCredits->setFont(toFont(New_Font));
                        q->setFont(txtCredits->font());
                    },
                    [this] { return fontValue(txtCredits->font()); }};
        case dispid::kScrolling:
            return {[this] { return Variant::fromBool(tmrScroll->enabled()); },
                    [this](const Variant& New_Scrolling) {
                        // Switches the timer directly, so unlike StartScroll and StopScroll it
                        // raises no event.
                        tmrScroll->setEnabled(New_Scrolling.toBool());
                    }};
        default:
            return {};
    }
}

zykScroller::zykScroller()
    : UserControl(QStringLiteral("zykScroller"), ids::kInterface, ids::kEvents) {
    // The size of a newly placed instance, given before the parts exist so
    // that it lays nothing out (Resize finds no parts yet).
    setExtent(kInitialWidth, kInitialHeight, nullptr);
    d = std::make_unique<Private>(this);
    declare(
        members::kMembers, [this](formsrt::ole::DispId id) { return d->access(id); },
        [this] { d->PositionCredits(false); });
}

// Defined here, where Private is complete, as the unique_ptr needs in order to delete it.
zykScroller::~zykScroller() = default;

// Lays out again without a reset, so a resize during a run keeps the text's place along its path.
void zykScroller::Resize() {
    if (d)
        d->PositionCredits(false);
}

// Each showing begins at the entry edge, and the placing comes before the start so that the first
// tick steps from there.
void zykScroller::Show() {
    d->PositionCredits(true);
    if (d->autoStart)
        d->StartScroll();
}

}  // namespace zyk
