/*
 * Shows a scroller control above a form for its text, direction, interval and step, with buttons
 * to save and load those settings as a property bag. The control itself holds the values: an edit
 * goes from the widget's signal straight to a setter on the control, and showSettings() copies the
 * values back into the fields at start-up, after a refused edit and after a load.
 */
#include "hostwindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>

#include <formsrt/core/error.h>
#include <formsrt/forms/container.h>
#include "scrollerhost.h"

namespace {

using zyk::ScrollType;

// The combo box lists the directions in this order. Each entry carries its ScrollType as item
// data, so rows can be reordered without regard to the enum's values.
constexpr struct {
    const char* label;
    ScrollType direction;
} kDirections[] = {
    {"Up", ScrollType::Up},
    {"Down", ScrollType::Down},
    {"Left", ScrollType::Left},
    {"Right", ScrollType::Right},
};

const QString kBagFilter = QStringLiteral("Property bags (*.bag)");

// Modal: the caller resumes only once the user has dismissed the message.
void warn(QWidget* window, const formsrt::RuntimeError& e) {
    QMessageBox::warning(window, window->windowTitle(),
                         QStringLiteral("%1 (error %2)").arg(e.description()).arg(e.number()));
}

}  // namespace

struct HostWindow::Private {
    // The container outlives the host: a control site must go before it.
    formsrt::Container container;
    std::unique_ptr<ScrollerHost> host;
    // Not owned here: the window's layouts make these widgets children of the window, which
    // deletes them.
    QLineEdit* text = nullptr;
    QComboBox* direction = nullptr;
    QSpinBox* interval = nullptr;
    QSpinBox* amount = nullptr;
    QPushButton* save = nullptr;
    QPushButton* load = nullptr;

    explicit Private(QWidget* window) : container(window) {}
};

HostWindow::HostWindow() : d(std::make_unique<Private>(this)) {
    setWindowTitle(QStringLiteral("Scroller host"));
    // The control fills the surface at the size it is placed with.
    d->container.surface()->setFixedSize(480, 96);
    d->host = std::make_unique<ScrollerHost>(&d->container);
    // The fields must exist before they are connected, and showSettings() also reads from the host
    // created above.
    createFields();
    connectFields();
    showSettings();
}

HostWindow::~HostWindow() {
    // Destroys the control while the container and the window's widgets still exist. From here on
    // host() has nothing to return.
    d->host.reset();
}

ScrollerHost& HostWindow::host() {
    return *d->host;
}

void HostWindow::createFields() {
    d->text = new QLineEdit;
    d->direction = new QComboBox;
    for (const auto& entry : kDirections)
        d->direction->addItem(QString::fromLatin1(entry.label), static_cast<int>(entry.direction));
    // The control's timer accepts 0 to 65,535 ms; 0 would never step.
    d->interval = new QSpinBox;
    d->interval->setRange(1, 65535);
    d->interval->setSuffix(QStringLiteral(" ms"));
    d->amount = new QSpinBox;
    // 1440 twips are one inch, so a step is at most that long.
    d->amount->setRange(1, 1440);
    d->amount->setSuffix(QStringLiteral(" twips"));
    d->save = new QPushButton(QStringLiteral("Save…"));
    d->load = new QPushButton(QStringLiteral("Load…"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Text:"), d->text);
    form->addRow(QStringLiteral("&Direction:"), d->direction);
    form->addRow(QStringLiteral("&Interval:"), d->interval);
    form->addRow(QStringLiteral("&Step:"), d->amount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(d->load);
    buttons->addWidget(d->save);

    // Installing the layout on the window also gives the widgets created without a parent,
    // including those in the nested layouts, their parent.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(d->container.surface());
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void HostWindow::connectFields() {
    // A value the control refuses is shown, and the fields show what it kept.
    const auto apply = [this](const std::function<void()>& change) {
        // Caught here because an exception must not escape from a slot into Qt's event loop.
        try {
            change();
        } catch (const formsrt::RuntimeError& e) {
            warn(this, e);
            showSettings();
        }
    };
    // Each connection keeps its own copy of `apply`, which is gone as a local once this method
    // returns. The inner lambdas may capture by reference because `apply` runs them before it
    // returns.
    connect(d->text, &QLineEdit::textEdited, this, [this, apply](const QString& text) {
        apply([&] { d->host->scroller().setText(text); });
    });
    connect(d->direction, &QComboBox::currentIndexChanged, this, [this, apply](int index) {
        const auto direction = static_cast<ScrollType>(d->direction->itemData(index).toInt());
        apply([&] { d->host->scroller().setScrollType(direction); });
    });
    connect(d->interval, &QSpinBox::valueChanged, this,
            [this, apply](int ms) { apply([&] { d->host->scroller().setInterval(ms); }); });
    connect(d->amount, &QSpinBox::valueChanged, this, [this, apply](int twips) {
        apply([&] { d->host->scroller().setAmount(std::int32_t{twips}); });
    });
    connect(d->save, &QPushButton::clicked, this, &HostWindow::saveAs);
    connect(d->load, &QPushButton::clicked, this, &HostWindow::open);
}

void HostWindow::showSettings() {
    // Showing a value is not the user changing it.
    const QSignalBlocker text(d->text), direction(d->direction), interval(d->interval),
        amount(d->amount);
    const zyk::Scroller& scroller = d->host->scroller();
    d->text->setText(scroller.text());
    // A direction missing from kDirections gives index -1, which leaves the box with no selection.
    d->direction->setCurrentIndex(d->direction->findData(static_cast<int>(scroller.scrollType())));
    d->interval->setValue(scroller.interval());
    d->amount->setValue(scroller.amount().toInt32());
}

void HostWindow::saveAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save settings"), {}, kBagFilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        d->host->save(path);
    } catch (const formsrt::RuntimeError& e) {
        warn(this, e);
    }
}

void HostWindow::open() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load settings"), {}, kBagFilter);
    if (path.isEmpty())
        return;
    try {
        d->host->load(path);
    } catch (const formsrt::RuntimeError& e) {
        warn(this, e);
    }
    // Done after a failed load too, so that the fields match whatever the control holds by then.
    showSettings();
}
