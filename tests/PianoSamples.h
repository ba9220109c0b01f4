#pragma once

// The packaged piano samples are rendered at build time when fluidsynth and the
// soundfont are there; a build without the desktop game may go without them. Tests
// that listen to the real samples (their sound, their lengths) skip in such a build.

#include <gtest/gtest.h>

namespace vandor::tests {

inline constexpr bool kPianoSamplesBuilt = KEYFALL_PIANO_SAMPLES_BUILT;

}  // namespace vandor::tests

#define KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES()                                                \
    do {                                                                                    \
        if (!::vandor::tests::kPianoSamplesBuilt) {                                         \
            GTEST_SKIP() << "this build has no piano samples (no fluidsynth or soundfont)"; \
        }                                                                                   \
    } while (false)
