/*
 * Ties the windowed game to the browser host and reports on it to scripted pages. The constructor
 * gives the host the game's screens and a key lookup before starting the game, and the destructor
 * takes both back. The const queries read the live game and its context on each call and keep
 * nothing themselves.
 */
#include "WebGame.h"

#include <nlohmann/json.hpp>

#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"

namespace vandor::keyfall::web {

namespace {

const char* KindName(Judgement::Kind kind) {
    switch (kind) {
        case Judgement::Kind::Played:
            return "played";
        case Judgement::Kind::WrongTap:
            return "wrongtap";
        case Judgement::Kind::Missed:
            return "missed";
        case Judgement::Kind::Nothing:
            break;
    }
    return "nothing";
}

}  // namespace

WebGame::WebGame(backends::web::WebHost& host)
    : host_(host), context_(host.Context()), game_(context_, {}, "tab") {
    host_.SetScreens(&game_.Screens());
    // The callback captures this, so it must not outlive the object.
    host_.SetKeyTarget([this](std::optional<int> column) { return game_.KeyPoint(column); });
    game_.Start();
}

WebGame::~WebGame() {
    // The destructor's body runs before game_ is destroyed, so the host lets go of the screens and
    // the callback while both still exist.
    host_.SetKeyTarget(nullptr);
    host_.SetScreens(nullptr);
}

std::optional<engine::Vec2> WebGame::NextTapOnPage() const {
    const auto point = game_.NextTap();
    if (!point) {
        return std::nullopt;
    }
    // Screen pixels (origin lower-left of the letterbox) back to the page.
    const auto& area = host_.Screen().Area();
    // The page's y runs downward, so y is flipped within the area: with an area at (100, 0) of
    // height 800, point (50, 200) becomes (150, 600), and at 0.5 CSS pixels per pixel (75, 300).
    const engine::Vec2 canvas{static_cast<float>(area.x) + point->x,
                              static_cast<float>(area.y + area.height) - point->y};
    return engine::Vec2{canvas.x * host_.CssPerPixel(), canvas.y * host_.CssPerPixel()};
}

std::string WebGame::RunState() const {
    nlohmann::ordered_json state;
    state["scene"] = game_.Screens().TopScene();
    const auto* board = context_.Find<InGameUIController>();
    // Without a board that is set up, the state is 0 and the judgements stay an empty array, so
    // both keys are present either way.
    const bool setUp = board != nullptr && board->IsSetUp();
    state["state"] = setUp ? static_cast<int>(board->Gameplay().CurrentGameStage()) : 0;
    nlohmann::ordered_json judgements = nlohmann::ordered_json::array();
    if (setUp) {
        for (const auto& entry : board->Judgements().Entries()) {
            judgements.push_back({{"frame", entry.frame},
                                  {"kind", KindName(entry.kind)},
                                  {"tile", entry.tile},
                                  {"column", entry.column}});
        }
    }
    state["judgements"] = std::move(judgements);
    const auto* texts = context_.Find<engine::Localization>();
    state["language"] = texts != nullptr ? texts->CurrentLanguage() : std::string{};
    const auto* ui = context_.Find<engine::UiSystem>();
    const engine::InputField* field = ui != nullptr ? ui->Focused() : nullptr;
    // Null means no field has focus; a focused but empty field gives "" instead.
    state["typing"] = field != nullptr ? nlohmann::ordered_json(field->GetText()) : nullptr;
    return state.dump();
}

}  // namespace vandor::keyfall::web
