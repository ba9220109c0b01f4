#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vandor::samples {

// Renders the 88 piano keys from a soundfont with the synthesiser's command
// line and turns each into a packaged sample: leading silence trimmed, faded
// out, one gain for the whole keyboard.
struct RenderSettings {
    std::string fluidsynth = "fluidsynth";
    std::string soundfont;
    std::string outputDirectory;
    std::string workDirectory;
    int jobs = 4;
    int firstKey = 21;
    int lastKey = 108;
    int velocity = 100;
    int sampleRate = 48000;
    // Kept as rendered, then a raised-cosine fade to silence.
    double holdSeconds = 2.0;
    double fadeSeconds = 1.0;
    // The loudest key's peak after normalising; headroom for chords.
    float targetPeak = 0.5f;
    // The attack starts at the first value this far below the key's own peak.
    float onsetDecibels = -50.0f;
    double oggQuality = 0.6;
};

struct KeyAudio {
    int key = 0;
    std::vector<float> frames;  // interleaved stereo
    float peak = 0.0f;
};

// A one-track MIDI file that strikes each key in turn, `spacingSeconds` apart.
std::vector<std::uint8_t> KeySequenceMidi(const std::vector<int>& keys, int velocity,
                                          double spacingSeconds, double holdSeconds);

// Cuts a key's stretch to its attack and fades it out (in place).
void TrimAndFade(KeyAudio& key, const RenderSettings& settings);

// Renders, shapes and writes every key. Returns false (after printing why) on failure.
bool RenderPianoSamples(const RenderSettings& settings);

}  // namespace vandor::samples
