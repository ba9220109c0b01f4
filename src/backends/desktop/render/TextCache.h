#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/desktop/render/FontCatalog.h"
#include "platform/Resources.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace vandor::backends::desktop {

// A line of text drawn once in white, tinted when it is shown.
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    float pixelSize = 0.0f;  // the size it was drawn at
};

// Text through SDL2_ttf: picks the font by language (with a CJK fallback for
// characters the language's font lacks), draws each distinct line once at a
// few sizes and keeps the textures while they are in use.
class TextCache {
  public:
    static constexpr int kKeepFrames = 240;

    TextCache(SDL_Renderer& renderer, const platform::Resources& resources, std::string language);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    void SetLanguage(std::string language);
    const std::string& Language() const { return language_; }

    // The texture for the text near `pixelSize`; draw it scaled by
    // pixelSize / result.pixelSize. Nothing for empty text or without fonts.
    const TextTexture* Get(const std::string& text, float pixelSize, bool bold);
    // How wide the text is drawn at `pixelSize`, in pixels, without drawing it.
    float Width(const std::string& text, float pixelSize, bool bold);
    // Frees the textures not used for kKeepFrames frames.
    void EndFrame();
    // Textures held.
    std::size_t Size() const { return textures_; }

    // The size a request is drawn at: sizes near each other share one texture.
    static int BucketSize(float pixelSize);

  private:
    struct Font;
    // One size of a line: its width, measured once, and its texture, drawn when first
    // shown.
    struct Sized {
        int size = 0;
        bool bold = false;
        bool drawn = false;
        int width = -1;
        TextTexture value;
        int lastUsed = 0;
    };

    Font* Open(const FontFace& face);
    TTF_Font* FontFor(const std::string& text, bool bold);
    // Looked up by the text itself, so a line shown every frame costs no new string.
    Sized& Find(const std::string& text, int size, bool bold);

    SDL_Renderer& renderer_;
    const platform::Resources& resources_;
    std::string language_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
    std::unordered_map<std::string, std::vector<Sized>> entries_;
    std::size_t textures_ = 0;
    int frame_ = 0;
};

}  // namespace vandor::backends::desktop
