// The 2D pass: coloured rectangles and texts in window pixels (y down), and the shown canvases'
// elements in drawing order: images (filled from the left when their fill is below 1), texts,
// and buttons greyed while they are not interactable; an element whose component draws a vector
// picture (the minimap) gets that picture over its image, clipped to its rectangle.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/VectorPicture.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/UiLayout.h"

namespace engine {

class TextCache;

class UiPainter {
  public:
    explicit UiPainter(TextCache& texts) : texts_(texts) {}
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool Init();
    void Begin(int width, int height);
    void FillRect(const UiLayout::Rect& r, const Color& c);
    // A frame of `thickness` just outside `r`.
    void Outline(const UiLayout::Rect& r, float thickness, const Color& c);
    // The text inside `r`: aligned across as asked, centred up and down, wrapped at r's width.
    void DrawText(const UiLayout::Rect& r, const std::string& text, int pixelSize, const Color& c,
                  Text::Align align = Text::Align::Center);
    // A vector picture stretched over `r` and clipped to it.
    void DrawPicture(const UiLayout::Rect& r, const VectorPicture& picture);
    // A texture stretched over `r`, tinted by `c`; nothing for an empty texture.
    void DrawTexture(const UiLayout::Rect& r, const std::shared_ptr<const Texture>& texture,
                     const Color& c);
    void PaintElements(const std::vector<UiLayout::Element>& elements);
    // Draws what was painted since Begin().
    void End();
    size_t DrawCalls() const { return draws_; }
    // Forgets what was painted since Begin() without drawing it.
    void Discard();
    // Of what was painted since Begin(): equal for frames that draw the same.
    uint64_t Fingerprint() const;

    // Colour of something drawn inside a button that cannot be pressed.
    static Color Greyed(const Color& c);

  private:
    void Quad(const UiLayout::Rect& r, const Color& c, GLuint texture);
    // The texture's columns 0..u1 over `r`.
    void QuadUv(const UiLayout::Rect& r, const Color& c, GLuint texture, float u1);
    // The GL texture of a downloaded picture, uploaded on first use.
    GLuint PictureTexture(const std::shared_ptr<const Texture>& texture);

    struct Uploaded {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, Uploaded> pictures_;
    // Triangles in window pixels, two floats a corner.
    void Triangles(const std::vector<float>& corners, const Color& c);
    // Corners of four floats (x, y, u, v) recorded for End().
    void Emit(const float* corners, size_t count, const Color& c, GLuint texture);

    // Triangle `t` (three corners of two floats) cut to the clip box, as a fan into scratch_.
    void ClipTriangle(const float* t);

    struct Command {
        GLuint texture;
        bool blend;
        GLint first;
        GLsizei count;
    };
    static constexpr int kFloats = 8;  // x, y, u, v, r, g, b, a

    TextCache& texts_;
    GlProgram program_, fill_;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;  // bytes in vbo_
    std::vector<float> scratch_;
    std::vector<float> vertices_;
    std::vector<Command> commands_;
    // Pictures are cut to their box on the CPU: a scissor change per picture would end a run of
    // draws, and a software rasteriser pays for every draw.
    bool clipped_ = false;
    float clip_[4] = {};  // left, top, right, bottom in window pixels
    size_t draws_ = 0;
    GLint screen_ = -1, fillScreen_ = -1;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
