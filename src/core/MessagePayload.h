#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "core/MessageBusType.h"

namespace vandor::keyfall {

// A friend of the invite list. The social features are not built, so no such
// record exists yet and the only friend a message can carry is none.
struct FriendRecord;
using FriendRecordRef = std::shared_ptr<const FriendRecord>;

// What a message may carry: nothing, a flag, a number, a text or a friend.
using MessageData = std::variant<std::monostate, bool, int, std::string, FriendRecordRef>;

template <typename T, typename Variant>
struct VariantIndexOf;
template <typename T, typename... Alternatives>
struct VariantIndexOf<T, std::variant<Alternatives...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<T, Alternatives>...};
        for (std::size_t i = 0; i < sizeof...(Alternatives); ++i) {
            if (matches[i]) {
                return i;
            }
        }
        return sizeof...(Alternatives);
    }();
    static_assert(value < sizeof...(Alternatives), "not a payload a message can carry");
};

template <typename T>
inline constexpr std::size_t kPayloadIndex = VariantIndexOf<T, MessageData>::value;

// The one place that says which payload each kind carries; every other kind
// carries nothing. Used at compile time (PayloadOf) and to check type-erased
// payloads at run time.
constexpr std::size_t PayloadIndex(MessageBusType kind) {
    switch (kind) {
        case MessageBusType::TimeLifeCountDown:     // seconds left
        case MessageBusType::TimePlay:              // whole minutes
        case MessageBusType::DiamonChangeAtResult:  // the result screen's diamond total
            return kPayloadIndex<int>;
        case MessageBusType::LanguageChanged:                   // the new language's name
        case MessageBusType::CompletedPostStatusShareFacebook:  // what the player typed
            return kPayloadIndex<std::string>;
        case MessageBusType::RewardVideoDiamond:  // watched to the end
            return kPayloadIndex<bool>;
        case MessageBusType::OnSelectedOrUnselectedInviteFriend:
            return kPayloadIndex<FriendRecordRef>;
        default:
            return kPayloadIndex<std::monostate>;
    }
}

template <MessageBusType Kind>
using PayloadOf = std::variant_alternative_t<PayloadIndex(Kind), MessageData>;

template <MessageBusType Kind>
inline constexpr bool kCarriesPayload = PayloadIndex(Kind) != kPayloadIndex<std::monostate>;

// For log lines: "no payload", "a number", ...
const char* PayloadDescription(std::size_t index);

}  // namespace vandor::keyfall
