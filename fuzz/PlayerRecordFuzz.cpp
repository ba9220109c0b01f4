// Arbitrary text as the player's record file: refused with a reason, or read and written
// back to itself. Nothing may crash or throw.

#include <cstddef>
#include <cstdint>

#include "RecordRoundTrip.h"
#include "data/player/UserDataJson.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vandor::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vandor::fuzz::CheckRecordReader<vandor::keyfall::UserDataModel>(
        vandor::fuzz::AsText(data, size));
    return 0;
}
