#pragma once
// One scrolling-text control placed on a container, driven through
// zyk::Scroller, its settings kept in a bag file.
//
// The control is created by its programmatic id "Scroller.zykScroller",
// found in the manifest beside the program or in the user's or the system's
// registry; the program never links the control's module.

#include <QString>
#include <memory>

#include <formsrt/forms/container.h>
#include <zykScroller/scroller.h>

class ScrollerHost {
public:
    // Places a new instance filling container. Raises formsrt::RuntimeError
    // (formsrt::ole::CreateError when the class cannot be created).
    explicit ScrollerHost(formsrt::Container* container);
    ~ScrollerHost();
    ScrollerHost(const ScrollerHost&) = delete;
    ScrollerHost& operator=(const ScrollerHost&) = delete;

    // The control itself, typed; a value it refuses raises its error. A
    // load() replaces it.
    zyk::Scroller& scroller();

    // Writes the control's settings to path as a bag file, replacing it
    // whole or not at all.
    void save(const QString& path);
    // Replaces the instance with one created from the bag file at path.
    void load(const QString& path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
