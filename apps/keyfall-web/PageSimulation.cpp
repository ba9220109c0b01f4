/*
 * Runs one packaged song headless from the page's query and returns a single JSON string. The bot
 * and the seed are checked before the host is made and the song loaded, so bad input ends early.
 * Each failure takes the same way out, an object with an "error" text, and only a run without an
 * error reaches the report writer.
 */
#include "PageSimulation.h"

#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backends/headless/HeadlessHost.h"
#include "data/PackagedConfig.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "simulation/RunReport.h"
#include "simulation/Simulation.h"

namespace vandor::keyfall::web {
namespace {

namespace sim = simulation;

std::string Failure(const std::string& why) {
    return nlohmann::ordered_json{{"error", why}}.dump();
}

std::string Value(const std::map<std::string, std::string>& query, const std::string& name,
                  std::string fallback) {
    // The fallback serves only an absent name; "seed=" yields an empty string, which the seed
    // check then rejects.
    const auto it = query.find(name);
    return it != query.end() ? it->second : fallback;
}

}  // namespace

std::string RunPageSimulation(const std::map<std::string, std::string>& query) {
    const std::string storeId = Value(query, "simulate", "");
    const auto bot = sim::ParseBotKind(Value(query, "bot", "perfect"));
    if (!bot) {
        return Failure(sim::UnknownBotMessage(Value(query, "bot", "")));
    }
    std::uint32_t seed = 1;
    const std::string seedText = Value(query, "seed", "1");
    const auto parsed = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    // from_chars stops at the first character that is not a digit: "12x" parses as 12 with ptr at
    // the 'x', so the end must match too. "-1" and 4294967296 fail through ec.
    if (parsed.ec != std::errc{} || parsed.ptr != seedText.data() + seedText.size()) {
        return Failure("the seed '" + seedText + "' is not a whole number");
    }
    backends::headless::HeadlessHost host;
    auto bundle = SaveBinarySongDataSystem::LoadTileDataFromResource(host.Resources(), storeId);
    if (!bundle) {
        return Failure("\"" + storeId + "\" is not among the packaged songs");
    }
    sim::SimulationOptions run;
    run.bot = *bot;
    run.seed = seed;
    run.config = LoadPackagedConfig(host.Resources());
    const sim::SimulationResult result = sim::RunSimulation(host, *bundle, run);
    if (!result.error.empty()) {
        return Failure("the song cannot be played: " + result.error);
    }
    return sim::RunReportJson(result);
}

}  // namespace vandor::keyfall::web
