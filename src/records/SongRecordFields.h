/*
 * Gives the text reader and writer one shared description of each record. List hands the visitor a
 * key and a reference to its field, and the visitor decides what to do: write the pair, match the
 * key and read into the field, or reset it. A field added to a list is therefore both read and
 * written, and one left out is neither. The record parameter is auto&, so the same list serves a
 * const record being written and a mutable one being filled.
 */
#pragma once

// The field lists of the song, level, tile and catalogue records, in declaration order:
// packaged bundles and caches are written in this key order.

#include "records/LevelDataModel.h"
#include "records/NoteData.h"
#include "records/RecordFields.h"
#include "records/SongDataModel.h"
#include "records/SongTileData.h"
#include "records/StoreDataModel.h"
#include "records/TileData.h"

namespace vandor::keyfall {

template <>
struct RecordFields<NoteData> {
    // The reader finds a field's place by counting the calls, so a list must make the same calls
    // in the same order on each run: here timeAppear is place 0 and volume place 5.
    static void List(auto& note, auto& visit) {
        visit("timeAppear", note.timeAppear);
        visit("nodeID", note.nodeID);
        visit("duration", note.duration);
        visit("durationInTick", note.durationInTick);
        visit("tickAppear", note.tickAppear);
        visit("volume", note.volume);
    }
};

template <>
struct RecordFields<TileData> {
    static void List(auto& tile, auto& visit) {
        visit("notes", tile.notes);
        // Stored as the enumerator's integer, so renumbering TileType would change what existing
        // files mean.
        visit("type", tile.type);
        visit("subType", tile.subType);
        visit("soundDelay", tile.soundDelay);
        visit("startTime", tile.startTime);
        visit("startTimeInTicks", tile.startTimeInTicks);
        visit("durationInTicks", tile.durationInTicks);
        visit("duration", tile.duration);
        visit("score", tile.score);
    }
};

template <>
struct RecordFields<SongDataModel> {
    // Bundles and levels always carry a song, so readers always find one.
    static constexpr bool alwaysPresent = true;

    static void List(auto& song, auto& visit) {
        visit("ID", song.ID);
        visit("name", song.name);
        visit("author", song.author);
        visit("songURL", song.songURL);
        visit("storeID", song.storeID);
        visit("version", song.version);
        visit("pricePrimary", song.pricePrimary);
        visit("starsToUnlock", song.starsToUnlock);
        visit("numNeedViewAd", song.numNeedViewAd);
        visit("maxBPM", song.maxBPM);
        visit("tickPerTile", song.tickPerTile);
        visit("speedModifier", song.speedModifier);
        visit("speedPerStar", song.speedPerStar);
        visit("type", song.type);
    }
};

template <>
struct RecordFields<SongTileData> {
    static void List(auto& bundle, auto& visit) {
        visit("songDataModel", bundle.songDataModel);
        // The key must stay as existing files spell it: the reader skips an unknown key without
        // counting a mismatch, and the tiles would be lost silently.
        visit("titledata", bundle.titledata);
        visit("BPM", bundle.BPM);
        visit("tickPerQuarterNote", bundle.tickPerQuarterNote);
        visit("denominator", bundle.denominator);
    }
};

template <>
struct RecordFields<LevelDataModel> {
    static void List(auto& level, auto& visit) {
        visit("songData", level.songData);
        visit("playbackData", level.playbackData);
        visit("noteData", level.noteData);
        visit("BPM", level.BPM);
        visit("tickPerQuarterNote", level.tickPerQuarterNote);
        visit("denominator", level.denominator);
    }
};

template <>
struct RecordFields<StoreDataModel> {
    static void List(auto& store, auto& visit) {
        visit("version", store.version);
        visit("listAllSongs", store.listAllSongs);
        visit("listHotSongs", store.listHotSongs);
        visit("listNewSongs", store.listNewSongs);
        // Read after the groups when keys come in this order, so sharing has to wait for the whole
        // store.
        visit("allSongs", store.allSongs);
    }
    // A document holds copies: the group lists share allSongs' records again when an equal
    // one is there.
    static void AfterRead(StoreDataModel& store);
};

}  // namespace vandor::keyfall
