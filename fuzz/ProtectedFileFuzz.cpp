// Arbitrary text as a protected file: Base64, then the cipher. Text that is not Base64 or
// does not decrypt gives nothing; text that does decrypts to a content that protects and
// reads back to itself. The key is derived once: the derivation is slow on purpose and the
// same for every file of the store.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "data/files/Base64.h"
#include "data/files/EncryptionHelper.h"
#include "data/files/FileStoreSettings.h"

namespace {

using vandor::fuzz::Require;
using vandor::utils::Base64;
using vandor::utils::CipherKey;
using vandor::utils::EncryptionHelper;

const CipherKey& StoreKey() {
    static const CipherKey key = [] {
        const vandor::utils::FileStoreSettings settings;
        auto derived = EncryptionHelper::DeriveKey("fuzz-password", settings.salt);
        Require(derived.has_value());
        return std::move(*derived);
    }();
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vandor::fuzz::Quiet();
    StoreKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto cipher = Base64::Decode(vandor::fuzz::AsText(data, size));
    if (!cipher) {
        return 0;
    }
    Require(Base64::Decode(Base64::Encode(*cipher)) == cipher);
    const std::string content = EncryptionHelper::Decrypt(*cipher, StoreKey());
    if (content.empty()) {
        return 0;
    }
    const auto again = EncryptionHelper::Encrypt(content, StoreKey());
    Require(again.has_value());
    Require(EncryptionHelper::Decrypt(*again, StoreKey()) == content);
    return 0;
}
