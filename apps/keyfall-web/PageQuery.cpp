/*
 * Splits a query at each '&', then each pair at its first '=', and decodes both halves.
 */
#include "PageQuery.h"

#include "platform/WebRequests.h"

namespace vandor::keyfall::web {

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Without another '&' the view becomes empty, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const auto eq = pair.find('=');
        // Decoding comes after splitting, so an encoded %26 or %3D stays inside its name or value.
        values[platform::PercentDecoded(pair.substr(0, eq), true)] =
            eq == std::string_view::npos ? std::string{}
                                         : platform::PercentDecoded(pair.substr(eq + 1), true);
    }
    return values;
}

}  // namespace vandor::keyfall::web
