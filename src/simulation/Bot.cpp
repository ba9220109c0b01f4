/*
 * Plays the board through touches alone. Each call of NextTouches first ends or holds the fingers
 * already down, then taps the start tile or the song and bonus tiles that are due. How a tile is
 * treated is drawn once from the seeded generator and kept in plans_ by tile index, so its timing
 * stays put from frame to frame. Tap records a new finger in fingers_, and LiftAndHold picks it up
 * on the next call. Positions are worked out in board units and become pixels only in Tap.
 */
#include "simulation/Bot.h"

#include <algorithm>
#include <array>

#include "engine/math/RandomDraw.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall::simulation {

namespace {

constexpr int kMaxFingers = 10;
// Taps stay this far inside the screen's edges.
constexpr float kEdgeMargin = 8.0f;
// Added to the x of a tile or column to get the x of a tap, before jitter.
constexpr float kColumnCentre = 136.0f;

bool IsSameRow(const NoteSimple& a, const NoteSimple& b) {
    // An exact float comparison with no tolerance, so tiles even slightly apart are separate rows.
    return a.BoardY() == b.BoardY();
}

}  // namespace

// The match is exact and case-sensitive; other names, the empty one included, give nullopt.
std::optional<BotKind> ParseBotKind(std::string_view name) {
    if (name == "perfect") {
        return BotKind::Perfect;
    }
    if (name == "random") {
        return BotKind::Random;
    }
    if (name == "sloppy") {
        return BotKind::Sloppy;
    }
    return std::nullopt;
}

std::string_view BotKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Perfect:
            return "perfect";
        case BotKind::Random:
            return "random";
        case BotKind::Sloppy:
            return "sloppy";
    }
    return "perfect";
}

std::string UnknownBotMessage(std::string_view name) {
    return "unknown bot '" + std::string(name) + "' (perfect, random or sloppy)";
}

Bot::Bot(BotKind kind, std::uint32_t seed) : kind_(kind), random_(seed) {}

float Bot::Uniform(float low, float high) {
    return engine::DrawFloat(random_, low, high);
}

bool Bot::Chance(float probability) {
    return Uniform(0.0f, 1.0f) < probability;
}

// A tile already seen gets its stored plan back, so longTile and viewHeight count only at first
// sight. The draws come from one generator in a fixed order: adding, dropping or moving one
// changes the later plans of the same seed.
Bot::Plan Bot::PlanFor(int tileIndex, bool longTile, float viewHeight) {
    if (auto found = plans_.find(tileIndex); found != plans_.end()) {
        return found->second;
    }
    const float pass = longTile ? 700.0f : 480.0f;
    Plan plan;
    switch (kind_) {
        case BotKind::Perfect:
            // In a view 1000 units high the tile is tapped once its bottom edge is 300 units or
            // less above the screen's.
            plan.strikeLine = 0.3f * viewHeight;
            break;
        case BotKind::Random:
            plan.strikeLine = Uniform(0.15f, 0.45f) * viewHeight;
            // For a short tile the late line lies 0 to 672 units below the edge (1.4 * 480). Draws
            // above 1.0 put it more than one pass below, which is 0.4 / 1.4 or about 29 percent of
            // them.
            if (Chance(0.05f)) {
                // Late: about a third of these come too late for the tile.
                plan.strikeLine = -Uniform(0.0f, 1.4f) * pass;
            }
            plan.wrongCell = Chance(0.03f);
            // longTile is tested first, so a short tile uses no draw here and keeps releaseAt at
            // 1.
            if (longTile && Chance(0.1f)) {
                plan.releaseAt = Uniform(0.2f, 0.9f);
            }
            // Braces evaluate left to right, so x is drawn before y. The y part is not negative:
            // it only moves the tap up from TilePoint's base height.
            plan.jitter = {Uniform(-50.0f, 50.0f), Uniform(0.0f, 200.0f)};
            break;
        case BotKind::Sloppy:
            // For a short tile in a view 1000 units high this runs from 240 units below the edge
            // to 500 above it.
            plan.strikeLine = Uniform(-0.5f * pass, 0.5f * viewHeight);
            if (Chance(0.02f)) {
                plan.strikeLine = -Uniform(0.8f, 1.5f) * pass;
            }
            plan.wrongCell = Chance(0.005f);
            if (longTile && Chance(0.25f)) {
                plan.releaseAt = Uniform(0.3f, 0.95f);
            }
            plan.jitter = {Uniform(-80.0f, 80.0f), Uniform(0.0f, 320.0f)};
            break;
    }
    plans_.emplace(tileIndex, plan);
    // Plans of tiles long gone are of no use.
    if (plans_.size() > 64) {
        // At tile 100, plans below index 68 go. A tile whose plan was dropped would get a freshly
        // drawn one if it were met again.
        std::erase_if(plans_,
                      [tileIndex](const auto& entry) { return entry.first < tileIndex - 32; });
    }
    return plan;
}

// Gives the lowest free id, or -1 when all ten are busy. The frame's touches are searched too,
// because a finger lifted in this frame has already left fingers_; reusing its id would put an
// Ended and a Began for one finger in the same frame.
int Bot::FreeFinger(const std::vector<platform::Touch>& touches) const {
    for (int id = 0; id < kMaxFingers; ++id) {
        const bool busy = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.id == id; }) ||
                          std::any_of(touches.begin(), touches.end(),
                                      [id](const platform::Touch& t) { return t.fingerId == id; });
        if (!busy) {
            return id;
        }
    }
    return -1;
}

void Bot::LiftAndHold(InGameUIController& board, std::vector<platform::Touch>& touches) {
    const GameState state = board.Gameplay().CurrentGameStage();
    const bool runOver = state == GameState::GameOver || state == GameState::WinGame;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        // A plain tap holds no tile, so this default ends it on the call after its Began.
        bool release = true;
        if (it->holding != nullptr && !runOver) {
            const NoteMulti& tile = *it->holding;
            // A recycled tile object is a different tile now.
            const bool same = tile.tileIndex == it->tileIndex && tile.isFinish;
            // With releaseAt 0.5 and a tile 1000 high, the finger lifts once cacheYHeight reaches
            // 500. isMoveComplete ends the hold whatever the fraction.
            const bool filled =
                tile.isMoveComplete ||
                tile.cacheYHeight >= it->releaseAt * static_cast<float>(tile.height);
            release = !same || filled;
        }
        // Repeats the pixel of the Began, so a held finger does not move. It is pushed before the
        // erase below, which invalidates the iterator.
        touches.push_back({it->id,
                           release ? platform::TouchPhase::Ended : platform::TouchPhase::Stationary,
                           it->pixel.x, it->pixel.y});
        it = release ? fingers_.erase(it) : std::next(it);
    }
}

// Returns false, adding nothing, when no finger is free. NextTouches ignores the result: a tile
// still clickable and due on the next call is tried again.
bool Bot::Tap(InGameUIController& board, std::vector<platform::Touch>& touches,
              engine::Vec2 boardPoint, const NoteMulti* hold, int tileIndex, float releaseAt) {
    const int finger = FreeFinger(touches);
    if (finger < 0) {
        return false;
    }
    const engine::Vec2 pixel = board.BoardToScreen(boardPoint);
    touches.push_back({finger, platform::TouchPhase::Began, pixel.x, pixel.y});
    fingers_.push_back({finger, pixel, hold, tileIndex, releaseAt});
    return true;
}

std::optional<engine::Vec2> Bot::TilePoint(const NoteSimple& tile, const View& view,
                                           engine::Vec2 jitter) const {
    // Cuts the tile down to the visible band inside the margins. In a view from 0 to 1000, a tile
    // at 300 with height 480 leaves 300 to 780 and is tapped at 400 without jitter; at -400 it
    // leaves 8 to 80, and the cap below brings the tap from 108 down to 80.
    const float low = std::max(tile.BoardY(), view.bottom + kEdgeMargin);
    const float high =
        std::min(tile.BoardY() + static_cast<float>(tile.height), view.top - kEdgeMargin);
    if (low > high) {
        return std::nullopt;
    }
    // Near the bottom of what is visible of the tile, where a finger meets it first.
    const float y = std::min(low + 100.0f + jitter.y, high);
    return engine::Vec2{tile.BoardX() + kColumnCentre + jitter.x, y};
}

// Finds an empty cell at the height where the tile itself would be tapped without jitter. It gives
// nullopt when the tile is out of view or the other columns are all occupied at that height.
std::optional<engine::Vec2> Bot::WrongCellPoint(InGameUIController& board, const NoteSimple& tile,
                                                const View& view) const {
    const auto point = TilePoint(tile, view, {});
    if (!point) {
        return std::nullopt;
    }
    const float y = point->y;
    // One flag per column, indexed by indexColumn, which must therefore lie between 0 and kColumns
    // - 1.
    std::array<bool, tile_layout::kColumns> taken{};
    const auto mark = [&](const NoteSimple& note) {
        if (y >= note.BoardY() && y <= note.BoardY() + static_cast<float>(note.height)) {
            taken[static_cast<std::size_t>(note.indexColumn)] = true;
        }
    };
    for (const NoteSimple* note : board.ListNoteActive()) {
        mark(*note);
    }
    for (const auto& bonus : board.ListBonusTiles()) {
        mark(*bonus);
    }
    // Starts at 1, so the tile's own column is never chosen, and wraps round: from the last column
    // the first one tried is column 0.
    for (int step = 1; step < tile_layout::kColumns; ++step) {
        const int column = (tile.indexColumn + step) % tile_layout::kColumns;
        if (!taken[static_cast<std::size_t>(column)]) {
            return engine::Vec2{tile_layout::ColumnX(column) + kColumnCentre, y};
        }
    }
    return std::nullopt;
}

std::vector<platform::Touch> Bot::NextTouches(InGameUIController& board) {
    std::vector<platform::Touch> touches;
    if (!board.IsSetUp()) {
        return touches;
    }
    // Runs before new taps are added; otherwise a finger put down in this call would be ended in
    // the same frame.
    LiftAndHold(board, touches);

    KeyfallGamePlay& gameplay = board.Gameplay();
    const GameState state = gameplay.CurrentGameStage();
    NoteStart& start = board.StartObj();
    // The start tile is tapped alone: the return keeps song tiles out of this frame. With no held
    // tile, the finger lifts on the next call.
    if (start.ActiveInHierarchy() && start.isClickable && state != GameState::Playing) {
        Tap(board, touches, {start.BoardX() + kColumnCentre, start.BoardY() + 240.0f}, nullptr, -1,
            1.0f);
        return touches;
    }
    if (state != GameState::Playing && state != GameState::Continue) {
        return touches;
    }

    View view;
    view.bottom = board.GetBottomPosition().y;
    const auto& camera = board.NoteCamera();
    // Twice the orthographic size is the camera's full height, and dividing by the scale turns it
    // into board units: size 5 at scale 0.01 gives 1000.
    view.top = view.bottom + 2.0f * camera.OrthographicSize() / board.Scale();
    const float viewHeight = view.top - view.bottom;

    const auto& active = board.ListNoteActive();
    // Takes the first clickable tile in list order. Tiles after its row wait until it is no longer
    // clickable.
    const auto lowest = std::find_if(active.begin(), active.end(),
                                     [](const NoteSimple* n) { return n->isClickable; });
    if (lowest != active.end()) {
        std::vector<const NoteSimple*> row{*lowest};
        if ((*lowest)->Data().subType == TileType::Dual && std::next(lowest) != active.end()) {
            const NoteSimple* partner = *std::next(lowest);
            // The same-row test matters once one tile of a pair is taken: the remaining tile's
            // neighbour may then be a Dual tile of another row.
            if (partner->isClickable && partner->Data().subType == TileType::Dual &&
                IsSameRow(**lowest, *partner)) {
                row.push_back(partner);
            }
        }
        for (const NoteSimple* tile : row) {
            const Plan plan = PlanFor(tile->tileIndex, tile->isLongNote, viewHeight);
            // A resumed run waits for the player's tap, so the tile is taken where it stands.
            const bool due =
                state == GameState::Continue || tile->BoardY() <= view.bottom + plan.strikeLine;
            if (!due) {
                continue;
            }
            // On a resumed run the planned wrong tap is dropped, and the tile itself is touched.
            const bool wrong = plan.wrongCell && state == GameState::Playing;
            const auto point =
                wrong ? WrongCellPoint(board, *tile, view) : TilePoint(*tile, view, plan.jitter);
            if (!point) {
                continue;
            }
            // isLongNote is what permits the downcast. A wrong-cell tap holds no tile, so it lifts
            // on the next call even when the tile is long.
            const auto* multi =
                tile->isLongNote && !wrong ? static_cast<const NoteMulti*>(tile) : nullptr;
            Tap(board, touches, *point, multi, tile->tileIndex, plan.releaseAt);
        }
    }
    if (state == GameState::Playing) {
        for (const auto& bonus : board.ListBonusTiles()) {
            // Bonus tiles have no plan: bots of each kind tap them at the perfect bot's line,
            // without jitter. They come after the song tiles, which thus get the free fingers
            // first.
            if (bonus->isClickable && bonus->BoardY() <= view.bottom + 0.3f * viewHeight) {
                if (auto point = TilePoint(*bonus, view, {})) {
                    Tap(board, touches, *point, nullptr, -1, 1.0f);
                }
            }
        }
    }
    return touches;
}

}  // namespace vandor::keyfall::simulation
