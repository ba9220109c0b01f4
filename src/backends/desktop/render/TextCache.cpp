/*
 * Renders a line of text into a white texture, once per rounded size and weight, and measures it
 * for layout. Get and Width both round the size with BucketSize, look up a shared entry through
 * Find and choose a font with FontFor, but each fills its own half of the entry on first need.
 * Fonts are opened on demand and kept until the cache is destroyed, whereas entries are dropped by
 * EndFrame after going unused, or all at once when the language changes.
 */
#include "backends/desktop/render/TextCache.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace vandor::backends::desktop {

using engine::Log;

struct TextCache::Font {
    std::vector<std::uint8_t> bytes;  // SDL_ttf reads the file from here for the font's life
    TTF_Font* handle = nullptr;
    // The destructor body runs before the members are destroyed, so the font is closed while the
    // bytes it reads from still exist.
    ~Font() {
        if (handle != nullptr) {
            TTF_CloseFont(handle);
        }
    }
};

namespace {

// Code points of a UTF-8 string; bad bytes are skipped.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
        // stray continuation byte.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // A sequence cut off by the end of the string is treated like a bad lead byte: one byte is
        // skipped and decoding resumes at the next.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E2 82 AC the length is 3 and the
        // mask 0x0F, leaving 2; adding six bits from each following byte gives 0x82, then 0x20AC.
        auto point = static_cast<char32_t>(length == 1 ? lead : lead & (0x7F >> length));
        for (int k = 1; k < length; ++k) {
            point = (point << 6) |
                    (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

}  // namespace

TextCache::TextCache(SDL_Renderer& renderer, const platform::Resources& resources,
                     std::string language)
    : renderer_(renderer), resources_(resources), language_(std::move(language)) {
    // SDL_ttf has to be running before a font is opened. A failure is logged and the cache is
    // still constructed.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error("Cannot start the font engine: {}", TTF_GetError());
    }
}

// Has to run before SDL_ttf is shut down and while the renderer exists, since it closes fonts and
// destroys textures.
TextCache::~TextCache() {
    for (auto& [text, sizes] : entries_) {
        for (Sized& sized : sizes) {
            SDL_DestroyTexture(sized.value.texture);
        }
    }
    entries_.clear();
    fonts_.clear();
}

void TextCache::SetLanguage(std::string language) {
    if (language == language_) {
        return;
    }
    // Another language may draw the same text in another font.
    for (auto& [text, sizes] : entries_) {
        for (Sized& sized : sizes) {
            SDL_DestroyTexture(sized.value.texture);
        }
    }
    // Pointers from Get end here. The fonts stay open, as they are keyed by file and face rather
    // than by language.
    entries_.clear();
    textures_ = 0;
    language_ = std::move(language);
}

// Fewer distinct sizes mean fewer textures while text is being scaled. For example, 10.4 gives 10,
// and 40 lies nearest to step 63 of 1.06, about 39.3, which gives 39. Callers make up the
// difference by scaling.
int TextCache::BucketSize(float pixelSize) {
    const float size = std::clamp(pixelSize, 4.0f, 512.0f);
    // Exact below 32 px, then steps of about 6%: scaling by at most 3% is invisible.
    if (size < 32.0f) {
        return static_cast<int>(std::lround(size));
    }
    const float step = std::log(1.06f);
    return static_cast<int>(std::lround(std::exp(std::round(std::log(size) / step) * step)));
}

// Never returns null. A font that could not be loaded is cached with a null handle, so it is tried
// and logged once, and callers must check the handle.
TextCache::Font* TextCache::Open(const FontFace& face) {
    const auto key = std::make_pair(face.resource, face.faceIndex);
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second.get();
    }
    auto font = std::make_unique<Font>();
    if (auto bytes = resources_.LoadBytes(face.resource)) {
        font->bytes = std::move(*bytes);
        SDL_RWops* stream =
            SDL_RWFromConstMem(font->bytes.data(), static_cast<int>(font->bytes.size()));
        // The 1 hands the stream to SDL_ttf to close. The size 32 is provisional: callers set the
        // real one before drawing or measuring.
        font->handle = TTF_OpenFontIndexRW(stream, 1, 32, face.faceIndex);
        if (font->handle == nullptr) {
            Log::Error("Cannot open font {} (face {}): {}", face.resource, face.faceIndex,
                       TTF_GetError());
        }
    } else {
        Log::Error("Font {} is missing from the assets; text that needs it is not drawn",
                   face.resource);
    }
    Font* opened = font.get();
    fonts_.emplace(key, std::move(font));
    return opened;
}

// Picks one font for the whole line, so a single glyph missing from the primary font moves all of
// the text to the fallback.
TTF_Font* TextCache::FontFor(const std::string& text, bool bold) {
    const FontChoice primary = FontForLanguage(language_);
    Font* font = Open(bold ? primary.bold : primary.regular);
    if (font->handle != nullptr) {
        const auto points = CodePoints(text);
        const bool covered = std::all_of(points.begin(), points.end(), [&](char32_t point) {
            // Control characters need no glyph and must not force the fallback.
            return point < 0x20 || TTF_GlyphIsProvided32(font->handle, point) != 0;
        });
        if (covered) {
            return font->handle;
        }
    }
    const FontChoice fallback = FallbackFontFor(language_);
    Font* other = Open(bold ? fallback.bold : fallback.regular);
    // The fallback is not checked for coverage. If it did not open, the primary is used even with
    // glyphs missing, and the result is null when neither opened.
    return other->handle != nullptr ? other->handle : font->handle;
}

// Finding an entry also marks it as used, so measuring a text keeps its texture alive too. The
// reference points into a vector and holds only until another size or weight of the same text is
// added, or entries are removed.
TextCache::Sized& TextCache::Find(const std::string& text, int size, bool bold) {
    auto it = entries_.find(text);
    if (it == entries_.end()) {
        it = entries_.emplace(text, std::vector<Sized>{}).first;
    }
    for (Sized& sized : it->second) {
        if (sized.size == size && sized.bold == bold) {
            sized.lastUsed = frame_;
            return sized;
        }
    }
    Sized& added = it->second.emplace_back();
    added.size = size;
    added.bold = bold;
    added.lastUsed = frame_;
    return added;
}

// The result points into the entry Find returned and has the same short life, so use it before
// asking for the same text at another size.
const TextTexture* TextCache::Get(const std::string& text, float pixelSize, bool bold) {
    if (text.empty() || pixelSize < 1.0f) {
        return nullptr;
    }
    const int size = BucketSize(pixelSize);
    Sized& entry = Find(text, size, bold);
    if (!entry.drawn) {
        // Set before the attempt, so a text that fails to draw is not retried on later calls while
        // its entry lasts.
        entry.drawn = true;
        if (TTF_Font* font = FontFor(text, bold)) {
            // One font handle serves many sizes, so the size must be set before each rendering.
            TTF_SetFontSize(font, size);
            if (SDL_Surface* surface =
                    TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                entry.value.texture = SDL_CreateTextureFromSurface(&renderer_, surface);
                entry.value.width = surface->w;
                entry.value.height = surface->h;
                // This is the rounded size, not the requested one, so that a caller can work out
                // the scale to draw at.
                entry.value.pixelSize = static_cast<float>(size);
                SDL_FreeSurface(surface);
                if (entry.value.texture != nullptr) {
                    SDL_SetTextureBlendMode(entry.value.texture, SDL_BLENDMODE_BLEND);
                    ++textures_;
                }
            }
        }
    }
    return entry.value.texture != nullptr ? &entry.value : nullptr;
}

float TextCache::Width(const std::string& text, float pixelSize, bool bold) {
    if (text.empty() || pixelSize < 1.0f) {
        return 0.0f;
    }
    const int size = BucketSize(pixelSize);
    Sized& entry = Find(text, size, bold);
    // A negative width means not measured yet. Zero is a valid cached result, also after a
    // failure, and stops further attempts.
    if (entry.width < 0) {
        // Measuring shapes the text, and setting a font's size empties its glyph cache:
        // both too slow to repeat for every label every frame.
        entry.width = 0;
        int height = 0;
        if (TTF_Font* font = FontFor(text, bold)) {
            TTF_SetFontSize(font, size);
            if (TTF_SizeUTF8(font, text.c_str(), &entry.width, &height) != 0) {
                entry.width = 0;
            }
        }
    }
    // Scales back from the rounded size: 390 pixels measured at 39 become 400 for a requested size
    // of 40.
    return static_cast<float>(entry.width) * pixelSize / static_cast<float>(size);
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The predicate also frees the texture, which works because erase_if calls it exactly once
        // per element; textures_ drops only for entries that had one.
        std::erase_if(it->second, [&](Sized& sized) {
            if (frame_ - sized.lastUsed <= kKeepFrames) {
                return false;
            }
            if (sized.value.texture != nullptr) {
                SDL_DestroyTexture(sized.value.texture);
                --textures_;
            }
            return true;
        });
        // A text with no sizes left is removed too, so strings that are no longer shown do not
        // pile up.
        it = it->second.empty() ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace vandor::backends::desktop
