#pragma once

// Reads our song notation, one text file per song (assets/songs/src/*.song).
//
//   title: Frère Jacques             header lines first: title, author, tempo (quarter
//   tempo: 112                       notes a minute), time (4/4), tile (the tile's length as
//   time: 4/4                        a fraction of a whole note, 1/8), division (ticks per
//   tile: 1/4                        quarter note, 480 unless given)
//
//   [A]                              a section; voice lines inside it
//   tune:  C4 D4 E4 C4 | C4 D4 E4 C4 tune: sounds in track 0 and makes the tiles of track 1
//   bass:  C3*2 G2*2 | C3*4          melody, bass, harmony, inner: track 0 only
//   harmony: E3+G3*4 | r*4           tiles: track 1 only
//
//   play: A A                        the order the sections play in (all once if absent)
//
// A note is a pitch (C4 is middle C, sharps #, flats b), chords join pitches with "+", r is a
// rest; "*N" and "/D" scale the length, counted in tiles. "!N" sets the voice's velocity, "|"
// is only for the eye, and "#" after a space starts a comment. The voices of a section must
// be equally long. Tile notes last whole tiles, with at most three keys at once.

#include <stdexcept>
#include <string>
#include <string_view>

#include "authoring/SongNotation.h"

namespace vandor::keyfall::authoring {

// What is wrong with a song text; what() begins "<file>:<line>: ".
class NotationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The song `text` describes; `fileName` names it in errors. Throws NotationError.
SongNotation ReadSongNotation(std::string_view text, const std::string& fileName);

}  // namespace vandor::keyfall::authoring
