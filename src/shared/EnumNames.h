#pragma once
// Member names of the game's enumerations. The names are stored (preference keys, control scheme
// text) and sent (room names), so each enumeration declares its members once, through
// ZELTO_NAMED_ENUM, and its name table comes from the same list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zelto {

template <class E>
struct EnumNames;  // specialised by ZELTO_NAMED_ENUM: `names`, one per member, in value order

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

#define ZELTO_ENUM_MEMBER_(m) m,
#define ZELTO_ENUM_NAME_(m) std::string_view(#m),
// Members are numbered 0, 1, 2, ... in list order.
#define ZELTO_NAMED_ENUM(Type, LIST)                                        \
    enum class Type : int32_t { LIST(ZELTO_ENUM_MEMBER_) };                 \
    template <>                                                             \
    struct EnumNames<Type> {                                                \
        static constexpr std::string_view names[] = {LIST(ZELTO_ENUM_NAME_)}; \
    };

template <NamedEnum E>
constexpr int EnumCount() {
    return static_cast<int>(std::size(EnumNames<E>::names));
}

template <NamedEnum E>
constexpr bool IsDefined(E e) {
    auto v = static_cast<int64_t>(e);
    return v >= 0 && v < EnumCount<E>();
}

// The member's name; empty for a value that names no member.
template <NamedEnum E>
constexpr std::string_view EnumName(E e) {
    return IsDefined(e) ? EnumNames<E>::names[static_cast<size_t>(e)] : std::string_view{};
}

// The member's name, or the decimal value for a value that names no member.
template <NamedEnum E>
std::string EnumToString(E e) {
    return IsDefined(e) ? std::string(EnumName(e)) : std::to_string(static_cast<int64_t>(e));
}

namespace detail {
// Index of the member named `text` (surrounding blanks ignored), or of the member whose value is
// the decimal number `text`; nothing when neither matches a member.
std::optional<int> ParseEnumIndex(std::string_view text, std::span<const std::string_view> names, bool ignoreCase);
}  // namespace detail

// A member by name, letter case ignored, or by its decimal value. Values that are no member fail.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    auto i = detail::ParseEnumIndex(text, EnumNames<E>::names, true);
    if (!i) return std::nullopt;
    return static_cast<E>(*i);
}

// As ParseEnum, but the name must match in letter case as well.
template <NamedEnum E>
std::optional<E> ParseEnumExact(std::string_view text) {
    auto i = detail::ParseEnumIndex(text, EnumNames<E>::names, false);
    if (!i) return std::nullopt;
    return static_cast<E>(*i);
}

}  // namespace zelto
