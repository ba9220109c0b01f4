/*
 * Judges touches and scrolling against a list of tile spans. The Judge functions only read the
 * spans and return a Judgement; Apply then writes a played tile back, which moves the next
 * clickable tile to the front for MayPlay. The order of the list matters throughout: the first
 * clickable span is the one in turn, and DueTiles stops at the first unfinished one not yet
 * passed.
 */
#include "gameplay/rules/TouchJudge.h"

#include <algorithm>

namespace vandor::keyfall::touch_judge {

namespace {

bool InRow(const TileSpan& span, float y) {
    // Both edges count, so a height shared by two touching rows lies in both.
    return y >= span.y && y <= span.y + span.height;
}

}  // namespace

bool MayPlay(std::span<const TileSpan> spans, std::size_t tile) {
    const auto first = std::find_if(spans.begin(), spans.end(),
                                    [](const TileSpan& span) { return span.clickable; });
    if (first == spans.end() || tile >= spans.size()) {
        return false;
    }
    const auto k = static_cast<std::size_t>(first - spans.begin());
    if (k == tile) {
        return true;
    }
    // Only a dual tile in turn lets a neighbour be played ahead of it.
    if (!first->dual) {
        return false;
    }
    // Pairs are placed one after the other, so the partner is a neighbour in the list.
    return tile + 1 == k || tile == k + 1;
}

Judgement JudgeTileTouch(std::span<const TileSpan> spans, std::span<const std::size_t> under) {
    // The first playable tile in the order of under wins; stale indices past the list are skipped.
    for (const std::size_t tile : under) {
        if (tile < spans.size() && spans[tile].clickable && MayPlay(spans, tile)) {
            return Judgement::Played(tile);
        }
    }
    return {};
}

Judgement JudgeBackgroundTap(std::span<const TileSpan> spans, engine::Vec2 point, float startY) {
    // Taps up to the top of the start row are ignored, and the negated form ignores NaN as well.
    if (!(point.y > startY + kStartRowHeight)) {
        return {};
    }
    const std::size_t lowest = std::min(kWrongTapRows, spans.size());
    bool wrong = false;
    for (std::size_t i = 0; i < lowest; ++i) {
        // The first row at this height settles the matter, and a tap on the tile's cell, edges
        // included, is not wrong.
        if (InRow(spans[i], point.y)) {
            wrong = point.x < spans[i].x || point.x > spans[i].x + kCellWidth;
            break;
        }
    }
    if (!wrong) {
        return {};
    }
    return Judgement::WrongTap(RowAt(spans, point.y).value_or(0),
                               static_cast<int>(point.x / kCellWidth));
}

std::optional<std::size_t> RowAt(std::span<const TileSpan> spans, float y) {
    std::optional<std::size_t> row;
    // Does not stop at a match, so where rows share an edge the later span is returned.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (InRow(spans[i], y)) {
            row = i;
        }
    }
    return row;
}

float PassLine(const TileSpan& span, bool listen) {
    return listen ? span.y - kListenLead : span.y + span.acceptPass;
}

std::vector<std::size_t> DueTiles(std::span<const TileSpan> spans, float bottom, bool listen) {
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].finished) {
            continue;
        }
        if (bottom <= PassLine(spans[i], listen)) {
            // Later tiles are not looked at, even if their own line has been passed.
            break;
        }
        due.push_back(i);
    }
    return due;
}

Judgement JudgeScroll(std::span<const TileSpan> spans, float bottom, bool listen) {
    if (listen) {
        return {};
    }
    const auto due = DueTiles(spans, bottom, listen);
    // Only the earliest overdue tile is reported as missed.
    return due.empty() ? Judgement{} : Judgement::Missed(due.front());
}

void Apply(std::vector<TileSpan>& spans, const Judgement& judgement) {
    // Other kinds of judgement leave the spans as they are.
    if (judgement.kind == Judgement::Kind::Played && judgement.tile < spans.size()) {
        spans[judgement.tile].clickable = false;
        spans[judgement.tile].finished = true;
    }
}

}  // namespace vandor::keyfall::touch_judge
