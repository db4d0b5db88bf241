#pragma once
// IUnknown written once: the reference count and queryInterface of an object
// that implements the interfaces First, Rest... . Every interface of the
// object answers the same count and the same queries; IUnknown is answered
// as First.
//
//   class SiteObject final : public ComObject<IControlSite, IDispatch> {
//       // getAmbient, onChanged, getIdOfName and invoke only
//   };
//
// An object starts with the one reference its creator holds.

#include <cstdint>

#include <formsrt/ole/abi/guid.h>
#include <formsrt/ole/abi/interfaces.h>

namespace formsrt::ole {

template <class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    HResult queryInterface(const Guid& interfaceId, void** object) noexcept final {
        if (!object)
            return HResult::Pointer;
        *object = find(interfaceId);
        if (!*object)
            return HResult::NoInterface;
        addRef();
        return HResult::Ok;
    }
    std::uint32_t addRef() noexcept final { return ++refs_; }
    std::uint32_t release() noexcept final {
        const std::uint32_t left = --refs_;
        if (left == 0)
            lastReleased();
        return left;
    }

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // The interface of this object that answers interfaceId, or nullptr. An
    // object that answers further ids (a control's default interface) adds
    // them and asks this for the rest.
    virtual void* find(const Guid& interfaceId) noexcept {
        if (interfaceId == IUnknown::iid)
            return static_cast<First*>(this);
        void* found = nullptr;
        (void)(match<First>(interfaceId, found) || ... || match<Rest>(interfaceId, found));
        return found;
    }
    // The last reference went: the object deletes itself. An object lent for
    // the length of one call, which its lender owns, does nothing instead.
    virtual void lastReleased() noexcept { delete this; }

private:
    template <class I>
    bool match(const Guid& interfaceId, void*& found) noexcept {
        if (interfaceId != I::iid)
            return false;
        found = static_cast<I*>(this);
        return true;
    }
    std::uint32_t refs_ = 1;
};

}  // namespace formsrt::ole
