/*
 * Writes each event as one line of JSON at the end of a file. The logging methods differ only in
 * the kind, name and parameters they hand to Append, which adds the time, builds the line and
 * writes it. A failed write is logged once and does not disturb the caller.
 */
#include "backends/desktop/device/JsonLinesAnalyticsSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vandor::backends::desktop {

namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // Fills our own struct, where plain gmtime would use one shared between threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path) : path_(std::move(path)) {}

void JsonLinesAnalyticsSink::LogCustomEvent(const std::string& name,
                                            const platform::AnalyticsParameters& parameters) {
    Append("custom", name, parameters);
}

void JsonLinesAnalyticsSink::LogNamedEvent(const std::string& name) {
    Append("click", name, {});
}

void JsonLinesAnalyticsSink::InitializeSocial(std::function<void()> onInitialized) {
    // Set before the callback, which runs within this call and may already ask
    // IsSocialInitialized.
    socialInitialized_ = true;
    if (onInitialized) {
        onInitialized();
    }
}

void JsonLinesAnalyticsSink::ReportAppActive() {
    Append("activation", "App active", {});
}

void JsonLinesAnalyticsSink::Append(const std::string& kind, const std::string& name,
                                    const platform::AnalyticsParameters& parameters) {
    // The ordered kind keeps the keys as inserted, so every line starts with time, kind and name.
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["kind"] = kind;
    line["name"] = name;
    // Made an object explicitly, so an event without parameters writes {} and not null.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) {
        std::visit([&values, &key](const auto& v) { values[key] = v; }, value);
    }
    line["parameters"] = std::move(values);
    // Opened anew for each event, so a file deleted in between is simply created again.
    std::ofstream file(path_, std::ios::app | std::ios::binary);
    // Invalid UTF-8 in a name is replaced rather than failing the event.
    file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // The flag changes only when a write has failed, so the first failure warns and later ones
    // stay quiet.
    if (!file && !std::exchange(failureLogged_, true)) {
        engine::Log::Warning("Cannot write the analytics file {}", path_);
    }
}

}  // namespace vandor::backends::desktop
