#pragma once

namespace vandor::keyfall {

// Stored as integers in every file; the values are part of the formats.
enum class SongItemType : int { Normal = 0, Hot = 1, New = 2 };

enum class TileType : int {
    Empty = 0,
    Normal = 1,
    Tapped = 2,
    Bonus = 3,
    Heart = 4,
    Error = 5,
    LongNoteHead = 6,
    LongNote = 7,
    LongNoteTapped = 8,
    Dual = 9,
    Big = 10,
};

enum class BonusType : int { Diamond = 0, Life = 1 };

enum class ScoreType : int { Score = 0, Star = 1 };

}  // namespace vandor::keyfall
