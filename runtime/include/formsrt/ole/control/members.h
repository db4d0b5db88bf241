#pragma once
// A control's members as one table. Each row names a member once: the type
// library is made from the rows, dispatch answers them, and the property bag
// reads and writes the stored ones. The control adds only what is its own,
// how each member reads and keeps its value (Access).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <formsrt/core/variant.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/abi/moduleinfo.h>

namespace formsrt::ole::member {

// A property's entry in the property bag: the default it is compared with
// when written and that stands in for it when the bag holds none.
struct Stored {
    enum class Kind : std::uint8_t { None, Int16, Int32, Boolean, Text, AmbientFont };
    Kind kind = Kind::None;  // None: not kept in the bag
    std::int32_t number = 0;
    const char* text = "";
    // Whether a new instance (one without stored settings) takes the
    // default; one that does not keeps the value it was built with.
    bool initialises = true;

    static constexpr Stored int16(std::int16_t value) { return {Kind::Int16, value}; }
    static constexpr Stored int32(std::int32_t value) { return {Kind::Int32, value}; }
    static constexpr Stored boolean(bool value) { return {Kind::Boolean, value ? 1 : 0}; }
    static constexpr Stored string(const char* value) { return {Kind::Text, 0, value}; }
    // A copy of the host's ambient font, asked when it is needed.
    static constexpr Stored ambientFont() { return {Kind::AmbientFont}; }
    constexpr Stored notInitialised() const {
        Stored s = *this;
        s.initialises = false;
        return s;
    }
    constexpr bool isStored() const { return kind != Kind::None; }
};

// What a property's writer does after keeping the value, besides telling
// the host: lay the control out again, before or after the notice.
enum class Layout : std::uint8_t { None, BeforeNotice, AfterNotice };
// Whether the writer tells the host that the property changed.
enum class Notice : std::uint8_t { Changed, None };

struct Row {
    const char* name;
    DispId id;
    MemberKind kind;
    // A property's value type for dispatch; Empty takes any variant as it
    // comes. Not used by methods.
    Variant::Type type;
    const char* typeName;  // as the type library names the type
    const char* argument;  // the writer's value argument, or a method's arguments
    const char* description = "";
    std::span<const Variant::Type> parameters = {};  // a method's, in order
    Stored stored = {};
    Layout layout = Layout::None;
    Notice notice = Notice::Changed;
};

// How one member reaches the control's state. A property has get and, unless
// it is read-only, store; a method has call. Each raises RuntimeError.
struct Access {
    std::function<Variant()> get = {};
    // Keeps a new value; the row says what follows it in a writer.
    std::function<void(const Variant&)> store = {};
    // The value the bag keeps, where it is not what get answers.
    std::function<Variant()> save = {};
    std::function<Variant(std::span<const Variant>)> call = {};
};

// The type library's description of the rows, in their order.
template <std::size_t N>
constexpr std::array<MemberInfo, N> typeLibrary(const Row (&rows)[N]) {
    std::array<MemberInfo, N> info{};
    for (std::size_t i = 0; i < N; ++i) {
        const Row& r = rows[i];
        info[i] = {r.name, r.id, r.kind, r.typeName, r.argument, r.description};
    }
    return info;
}

}  // namespace formsrt::ole::member
