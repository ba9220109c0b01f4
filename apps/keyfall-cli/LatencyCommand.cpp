// keyfall-cli latency: tap to sound on simulated time, through the game's scheduler,
// note player, audio manager and mixer, at a chosen logic rate and sound buffer.

#include <iostream>
#include <memory>
#include <string>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "engine/audio/AudioFormat.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"
#include "simulation/TapLatency.h"

namespace vandor::cli {

namespace {

// Runs one tap-latency measurement from command-line options and prints its figures as a text
// table or as one JSON record. AddLatencyCommand binds the options to a shared object; after
// parsing, RunLatency hands them to MeasureTapLatency and passes the sample lists it gets back to
// PrintText or PrintJson. Both printers reduce the lists with Summarize, but the text shows three
// separate waits where the JSON adds two of them together. The JSON keys come from the
// RecordFields specialization, which has to stand before the first WriteRecord of a LatencyReport.
constexpr std::string_view kCommand = "latency";

struct LatencyReport {
    double minMs = 0.0;
    double meanMs = 0.0;
    double maxMs = 0.0;
    int logicHz = 0;
    int bufferFrames = 0;
    int taps = 0;
    double frameWaitMeanMs = 0.0;
    double handOverMeanMs = 0.0;
};

}  // namespace
}  // namespace vandor::cli

// A specialization must be declared in a namespace that encloses its template, and vandor::cli
// does not enclose vandor::keyfall. That is why the namespaces are closed above this and opened
// again below.
template <>
struct vandor::keyfall::RecordFields<vandor::cli::LatencyReport> {
    // Both parameters are deduced, so one list can serve a const report as well as one being
    // filled. A new field of LatencyReport stays out of the JSON until it is visited here.
    static void List(auto& report, auto& visit) {
        visit("minMs", report.minMs);
        visit("meanMs", report.meanMs);
        visit("maxMs", report.maxMs);
        visit("logicHz", report.logicHz);
        visit("bufferFrames", report.bufferFrames);
        visit("taps", report.taps);
        visit("frameWaitMeanMs", report.frameWaitMeanMs);
        visit("handOverMeanMs", report.handOverMeanMs);
    }
};

namespace vandor::cli {
namespace {

struct LatencyOptions {
    keyfall::TapLatencyOptions measure;
    bool json = false;
    bool verbose = false;
};

void PrintText(const LatencyOptions& options, const keyfall::TapLatencyFigures& figures) {
    const auto line = [](const char* what, const std::vector<double>& values) {
        const auto s = keyfall::Summarize(values);
        std::cout << fmt::format("  {:<22} min {:6.2f}  mean {:6.2f}  max {:6.2f} ms\n", what,
                                 s.minMs, s.meanMs, s.maxMs);
    };
    // 1000.0 makes the product floating point before the division: 128 frames at 48 kHz give 1000
    // * 128 / 48000 = 2.67 ms.
    const double bufferMs =
        1000.0 * options.measure.bufferFrames / static_cast<double>(engine::audio::kSampleRate);
    std::cout << fmt::format("{} taps, logic {} Hz, sound buffers of {} frames ({:.2f} ms)\n",
                             figures.total.size(), options.measure.logicHz,
                             options.measure.bufferFrames, bufferMs);
    line("tap to first sample", figures.total);
    line("  wait for the frame", figures.inputWait);
    line("  wait to be played", figures.frameWait);
    line("  wait for the card", figures.handOver);
    std::cout << "Not counted: the input device, the operating system's mixer and the sound "
                 "card's own play-out buffer (keyfall --audio-info shows what SDL tells of it).\n";
}

void PrintJson(const LatencyOptions& options, const keyfall::TapLatencyFigures& figures) {
    const auto total = keyfall::Summarize(figures.total);
    LatencyReport report;
    report.minMs = total.minMs;
    report.meanMs = total.meanMs;
    report.maxMs = total.maxMs;
    report.logicHz = options.measure.logicHz;
    report.bufferFrames = options.measure.bufferFrames;
    report.taps = static_cast<int>(figures.total.size());
    // The JSON's frame wait is the wait for the logic frame plus the wait to be played, which
    // PrintText lists apart: means of 0.5 and 0.2 ms are reported as 0.7.
    report.frameWaitMeanMs =
        keyfall::Summarize(figures.inputWait).meanMs + keyfall::Summarize(figures.frameWait).meanMs;
    report.handOverMeanMs = keyfall::Summarize(figures.handOver).meanMs;
    std::cout << keyfall::WriteRecord(report) << "\n";
}

void RunLatency(const LatencyOptions& options) {
    engine::Log::SetConsoleEnabled(options.verbose);
    std::string error;
    const auto figures = keyfall::MeasureTapLatency(options.measure, &error);
    // The dereferences below rely on Fail ending the command, since figures is empty here.
    if (!figures) {
        Fail(kCommand, error);
    }
    if (options.json) {
        PrintJson(options, *figures);
    } else {
        PrintText(options, *figures);
    }
}

}  // namespace

void AddLatencyCommand(CLI::App& app) {
    // The parser keeps references to these fields and fills them after this function has returned.
    // The callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<LatencyOptions>();
    CLI::App* command = app.add_subcommand(
        "latency",
        "Measure tap to sound: many taps at random moments, each from the touch to the note's "
        "first sample leaving the mixer, on simulated time with the game's own scheduler, note "
        "player and mixer.");
    // The defaults quoted in the help texts are plain words; the values come from
    // TapLatencyOptions, so a change there has to be repeated here.
    command
        ->add_option("--logic-hz", options->measure.logicHz,
                     "logic frames per second (default 1000)")
        ->check(CLI::Range(keyfall::kMinLogicHz, keyfall::kMaxLogicHz));
    command
        ->add_option("--buffer", options->measure.bufferFrames,
                     "frames of one sound card buffer at 48 kHz (default 128)")
        ->check(CLI::Range(keyfall::kMinBufferFrames, keyfall::kMaxBufferFrames));
    command->add_option("--taps", options->measure.taps, "taps to measure (default 2000)")
        ->check(CLI::Range(1, 100000));
    command->add_option("--seed", options->measure.seed, "seed of the taps' moments (default 7)");
    command->add_flag("--json", options->json,
                      "print minMs, meanMs, maxMs, logicHz and bufferFrames as JSON");
    command->add_flag("-v,--verbose", options->verbose,
                      "show the game's log lines on standard error");
    command->callback([options] { RunLatency(*options); });
}

}  // namespace vandor::cli
