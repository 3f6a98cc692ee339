/*
 * Turns strings into GL textures and keeps them while they are in use. Get looks for a finished
 * entry first, and only on a miss asks Font for an open font, draws the text with SDL_ttf and
 * uploads it. Each hit stamps the entry with the current frame, and EndFrame, to be called once a
 * frame, advances that count and frees what has gone unused. Get, EndFrame and the destructor make
 * GL calls, so they need the context current.
 */
#include "platform/desktop/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Frames a text may go undrawn before its texture is freed.
constexpr uint64_t kKeepFrames = 120;
}  // namespace

TextCache::TextCache(std::string fontFile) : fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
    // The fonts must be closed before TTF_Quit, and the library is only shut down if Font managed
    // to start it.
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
    // One failure stops every size for good, so the error is logged once and not on each draw.
    // Texts already in the cache are still served, as Get finds them before it comes here.
    if (failed_) return nullptr;
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("texts are not drawn: the font library does not start: ") +
                       TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        ttfStarted_ = true;
    }
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (!font) {
        Log::Error("texts are not drawn: cannot open the font " + fontFile_ + ": " +
                   TTF_GetError() + " (install fonts-dejavu-core)");
        failed_ = true;
        return nullptr;
    }
    fonts_[pixelSize] = font;
    return font;
}

const TextCache::Entry* TextCache::Get(const std::string& textIn, int pixelSize, int wrapWidth,
                                       Text::Align align) {
    if (textIn.empty() || pixelSize <= 0) return nullptr;
    // Limits are applied before the key is made, so requests that differ only beyond them share
    // one entry.
    if (pixelSize > kMaxPixelSize) pixelSize = kMaxPixelSize;
    if (wrapWidth < 0) wrapWidth = 0;
    const std::string text =
        textIn.size() > kMaxTextLength ? textIn.substr(0, kMaxTextLength) : textIn;
    // The key keeps the width asked for, not the one widened below, so a repeated request hits
    // without measuring its words again.
    Key key{text, pixelSize, wrapWidth, static_cast<int>(align)};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    // Lines break between words only: a word wider than the box overflows it whole.
    if (wrapWidth > 0) {
        // Finds the widest word and raises the wrap width to it: with a box of 100 and words of
        // 80, 130 and 90, the whole text wraps at 130. Neighbouring separators give empty words,
        // which are not measured.
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            int w = 0, h = 0;
            if (end > start &&
                TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0 &&
                w > wrapWidth) {
                wrapWidth = w;
            }
            start = end + 1;
        }
    }
    // The font is shared by all texts of this size, so the alignment left by the previous one must
    // be replaced each time.
    TTF_SetFontWrappedAlign(font, align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    // Nothing is stored on failure, so the next request for this text tries again.
    if (!drawn) return nullptr;  // e.g. only spaces
    // Only the coverage is kept: the glyphs are white, so one channel read as alpha (under
    // white) holds the whole text in a quarter of the memory.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return nullptr;
    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    e.lastUsed = frame_;
    std::vector<uint8_t> coverage(static_cast<size_t>(e.width) * static_cast<size_t>(e.height));
    for (int y = 0; y < e.height; ++y) {
        // Rows are stepped by `pitch`, as a surface may pad them. Byte 3 of a pixel is its alpha
        // on a little-endian machine.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < e.width; ++x)
            coverage[static_cast<size_t>(y) * e.width + x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    // The coverage rows are packed without padding. At the default alignment of 4, a text 5 wide
    // would be read 8 bytes to the row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, e.width, e.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 coverage.data());
    // Back to GL's default, for uploads elsewhere that count on it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // Texts are drawn at their own size on whole pixels: the nearest texel is the one a filter
    // would give, for less work per pixel in a software rasteriser.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The map now owns the texture. The pointer is good only as long as the entry, which EndFrame
    // may erase.
    return &entries_.emplace(std::move(key), e).first->second;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last used in frame 10 is still kept at 130 (a difference of 120) and goes at 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
