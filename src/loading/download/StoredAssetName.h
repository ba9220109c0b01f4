#pragma once

// Names of downloaded files in the writable folder. A name made here is always one plain file
// name, never a path: whatever the URL holds, the file lands inside the folder.

#include <cstdint>
#include <string>
#include <string_view>

namespace vandor::keyfall {

// The part of `url` from its last "/" to the end, the "/" included; the empty text for an
// empty URL and the whole URL when it has no "/".
std::string ExtractFileNameFromURL(std::string_view url);

// A deterministic 32-bit hash (FNV-1a) of the bytes, as a signed number.
std::int32_t HashText(std::string_view text);

// The hash of the source URL followed by the hash of its extracted name, both in decimal
// (a negative hash starts with "-").
std::string HiddenFileName(std::string_view source);

// The name a download from `source` is stored under: the hidden name, or the extracted name
// without its leading "/", with diacritics folded and every "%" removed. Characters no file
// name may hold (separators included) become "_". A name that would still be no usable file
// name ("", ".", "..", too long, or `reserved`, the index's own file) becomes the hidden name.
std::string StoredAssetName(std::string_view source, bool hideRealFileName,
                            std::string_view reserved);

}  // namespace vandor::keyfall
