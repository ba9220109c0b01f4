// Arbitrary text as the configuration document (packaged, downloaded or kept on the
// device): refused with a reason, or read and written back to itself.

#include <cstddef>
#include <cstdint>

#include "RecordRoundTrip.h"
#include "data/DataJson.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vandor::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vandor::fuzz::CheckRecordReader<vandor::keyfall::GameConfigModel>(
        vandor::fuzz::AsText(data, size));
    return 0;
}
