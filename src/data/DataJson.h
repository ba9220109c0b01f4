#pragma once

// JSON forms of the configuration, version, game state and session records: compact
// objects, keys in declaration order. Reading starts from a new record, so a key the document
// lacks (or holds with the wrong type) keeps the record's initial value; keys the record
// does not have are ignored. Read text with ReadRecord<T> and write it with WriteRecord.

#include "data/GameConfigModel.h"
#include "data/GameDataModel.h"
#include "data/GameVersionModel.h"
#include "data/SessionDataModel.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

RecordJson ToJson(const GameVersionModel& versions);
RecordJson ToJson(const GameDataModel& gameData);
RecordJson ToJson(const GameConfigModel& config);
// Levels that are not there are written as null.
RecordJson ToJson(const SessionDataModel& session);

void FromJson(const RecordJson& json, GameVersionModel& out);
void FromJson(const RecordJson& json, GameDataModel& out);
void FromJson(const RecordJson& json, GameConfigModel& out);
void FromJson(const RecordJson& json, SessionDataModel& out);

}  // namespace vandor::keyfall
