// Texts rendered with SDL2_ttf into OpenGL textures, white on clear so any colour can tint them,
// kept per text, pixel size, wrap width and alignment while they are drawn. A missing or broken
// font is reported once and texts are then skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/ui/Text.h"
#include "platform/desktop/Gl.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextCache {
  public:
    explicit TextCache(std::string fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    // Null for an empty text or when no font could be opened.
    const Entry* Get(const std::string& text, int pixelSize, int wrapWidth, Text::Align align);
    // Frees the textures not drawn for a while (counters and timers change every second).
    void EndFrame();
    size_t Size() const { return entries_.size(); }

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kMaxPixelSize = 400;
    static constexpr size_t kMaxTextLength = 2000;

  private:
    TTF_Font* Font(int pixelSize);

    using Key = std::tuple<std::string, int, int, int>;
    std::string fontFile_;
    bool failed_ = false;
    bool ttfStarted_ = false;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::map<Key, Entry> entries_;
    uint64_t frame_ = 0;
};

}  // namespace engine
