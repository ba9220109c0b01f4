#pragma once

// A record's field list: the one place that names its keys. The text writer, the text reader
// and the object form are each one template over these lists, so a new record costs its list
// and nothing else:
//
//     struct PlayerProfile {
//         std::string name;
//         double lastSeen = 0.0;  // Unix seconds
//         std::vector<int> stars;
//     };
//
//     template <>
//     struct RecordFields<PlayerProfile> {
//         static void List(auto& profile, auto& visit) {
//             visit("name", profile.name);
//             visit("lastSeen", profile.lastSeen);
//             visit("stars", profile.stars);
//         }
//     };
//
// after which WriteRecord, ReadRecord<PlayerProfile>, ToJson and FromJson take it, also
// inside other records and lists. Keys are written in list order, so the order is part of the
// file format. A field is an int, std::int64_t, float, double, bool, std::string, an
// enumeration (an integer in the text), a listed record, a std::shared_ptr to one (null when
// absent) or a std::vector of these. Two optional members:
//     static void AfterRead(Record&);               the last step of every read
//     static constexpr bool alwaysPresent = true;   a shared_ptr to it is never null: written
//                                                   as a new record, read as one from any value

#include <memory>
#include <type_traits>

namespace vandor::keyfall {

template <typename Record>
struct RecordFields;

namespace record_fields {

// Any visitor, for the concept below.
struct AnyVisit {
    template <typename Field>
    void operator()(const char*, Field&) const {}
};

}  // namespace record_fields

template <typename Record>
concept ListedRecord = requires(Record& record, const Record& constant,
                                record_fields::AnyVisit& visit) {
    RecordFields<Record>::List(record, visit);
    RecordFields<Record>::List(constant, visit);
};

namespace record_fields {

template <typename Record>
constexpr bool AlwaysPresent() {
    if constexpr (requires { RecordFields<Record>::alwaysPresent; }) {
        return RecordFields<Record>::alwaysPresent;
    } else {
        return false;
    }
}

template <typename Field>
struct SharedRecord : std::false_type {};
template <ListedRecord Record>
struct SharedRecord<std::shared_ptr<Record>> : std::true_type {
    using Type = Record;
};

// The last step of every read of a record, whatever the value it was read from.
template <ListedRecord Record>
void FinishRead(Record& record) {
    auto fill = [](const char*, auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (SharedRecord<Field>::value) {
            using Shared = typename SharedRecord<Field>::Type;
            if (AlwaysPresent<Shared>() && !field) {
                field = std::make_shared<Shared>();
            }
        }
    };
    RecordFields<Record>::List(record, fill);
    if constexpr (requires { RecordFields<Record>::AfterRead(record); }) {
        RecordFields<Record>::AfterRead(record);
    }
}

}  // namespace record_fields

}  // namespace vandor::keyfall
