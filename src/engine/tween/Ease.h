#pragma once

namespace vandor::engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

// Maps progress 0..1 to eased progress (OutBack overshoots a little past 1).
float ApplyEase(Ease ease, float t);

}  // namespace vandor::engine
