/*
 * Sends log lines through one process-wide spdlog logger. Its first sink is the console; each
 * LogCapture appends a sink of its own and takes it out again when destroyed. A capture therefore
 * holds the lines logged since it was made or last cleared, and its queries search a copy of them.
 */
#include "engine/core/Log.h"

#include <algorithm>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace vandor::engine {

namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Critical counts as Error, and trace and debug as Info.
LogLevel FromSpdlog(spdlog::level::level_enum level) {
    if (level >= spdlog::level::err) {
        return LogLevel::Error;
    }
    return level == spdlog::level::warn ? LogLevel::Warning : LogLevel::Info;
}

// Console output goes to standard error so tools can keep standard output for data.
std::shared_ptr<spdlog::logger>& Logger() {
    // Built on first use, and only once even if several threads arrive together.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%l] %v");
        auto created = std::make_shared<spdlog::logger>("keyfall", console);
        created->set_level(spdlog::level::info);
        return created;
    }();
    return logger;
}

}  // namespace

// base_sink already holds mutex_ when it calls sink_it_, so that must not lock again. Snapshot and
// Reset are called from outside and must.
struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogLine> Snapshot() {
        std::lock_guard lock(mutex_);
        return lines;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        lines.clear();
    }

  protected:
    std::vector<LogLine> lines;

    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view, so the text is copied.
        lines.push_back(
            {FromSpdlog(msg.level), std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}
};

void Log::Write(LogLevel level, std::string_view line) {
    // Passing the line as an argument keeps braces in it from being read as format fields.
    Logger()->log(ToSpdlog(level), "{}", line);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& sinks = Logger()->sinks();
    if (!sinks.empty()) {
        // Captures are appended behind the console, so the front sink stays the console and
        // captures keep recording while it is off.
        sinks.front()->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
    }
}

// spdlog does not guard the sink list, so no other thread may log while a capture is made or
// destroyed.
LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    return sink_->Snapshot();
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

// Counts matching lines, not matches: a line holding the fragment twice adds one.
std::size_t LogCapture::Count(std::string_view fragment) const {
    auto lines = Lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(),
        [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; }));
}

void LogCapture::Clear() {
    sink_->Reset();
}

}  // namespace vandor::engine
