/*
 * A push button whose caption and picture are kept in the wrapped QPushButton itself. Qt reads a
 * single & as a mnemonic mark, so setCaption doubles it and caption undoes this: "A & B" is stored
 * as "A && B".
 */
#include <formsrt/forms/commandbutton.h>

#include <QPushButton>

#include <formsrt/forms/focusframe.h>

namespace formsrt {

namespace {
QPushButton* button(const Control* control) {
    return static_cast<QPushButton*>(control->widget());
}
}  // namespace

CommandButton::CommandButton(Container* container, const QString& name)
    : Control(container, name, new FocusFramed<QPushButton>) {
    connect(button(this), &QPushButton::clicked, this, &CommandButton::clicked);
}

QString CommandButton::caption() const {
    return button(this)->text().replace(QLatin1String("&&"), QLatin1String("&"));
}

void CommandButton::setCaption(const QString& caption) {
    button(this)->setText(QString(caption).replace(u'&', QLatin1String("&&")));
}

QPixmap CommandButton::picture() const {
    return button(this)->icon().pixmap(button(this)->iconSize());
}

void CommandButton::setPicture(const QPixmap& picture) {
    button(this)->setIcon(QIcon(picture));
    // Without this a larger picture would be shrunk to the default icon size, both on the button
    // and in what picture returns.
    button(this)->setIconSize(picture.size());
}

}  // namespace formsrt
