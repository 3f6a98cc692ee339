#include "platform/desktop/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VectorPictureSource.h"
#include "platform/desktop/TextCache.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)";

// Fills get a shader of their own: a software rasteriser runs what a shader says for every
// pixel, a branch on a uniform included.
const char* kFillFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// A picture whose pixels match its size.
bool Drawable(const Texture& t) {
    return t.width > 0 && t.height > 0 &&
           t.rgba.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}

// Whether an element sits in (or is) a button that cannot be pressed.
bool InDisabledButton(const SceneObject* o) {
    for (; o; o = o->Parent()) {
        if (auto* b = o->GetComponent<Button>(); b && b->Enabled() && !b->Interactable())
            return true;
    }
    return false;
}

}  // namespace

UiPainter::~UiPainter() {
    for (auto& [key, u] : pictures_) glDeleteTextures(1, &u.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPainter::Init() {
    if (!program_.Build("ui", kVertex, kFragment) ||
        !fill_.Build("ui fill", kVertex, kFillFragment)) {
        return false;
    }
    screen_ = program_.Uniform("uScreen");
    fillScreen_ = fill_.Uniform("uScreen");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kFloats * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

Color UiPainter::Greyed(const Color& c) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float g = 0.35f + grey * 0.3f;
    return {g, g, g, c.a * 0.75f};
}

void UiPainter::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    commands_.clear();
    clipped_ = false;
}

void UiPainter::Emit(const float* corners, size_t count, const Color& c, GLuint texture) {
    const GLint first = static_cast<GLint>(vertices_.size() / kFloats);
    for (size_t i = 0; i < count; ++i) {
        const float* p = corners + i * 4;
        vertices_.insert(vertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
    }
    // Opaque fills need no blending, which costs a read of every pixel under them.
    const bool blend = texture != 0 || c.a < 0.999f;
    // Runs that share a texture go to the GPU as one draw; a run blends if any part of it does
    // (an opaque pixel blended gives the same colour), as a draw costs more than the blending.
    if (!commands_.empty() && commands_.back().texture == texture) {
        Command& last = commands_.back();
        last.blend = last.blend || blend;
        last.count += static_cast<GLsizei>(count);
        return;
    }
    commands_.push_back({texture, blend, first, static_cast<GLsizei>(count)});
}

void UiPainter::Quad(const UiLayout::Rect& r, const Color& c, GLuint texture) {
    QuadUv(r, c, texture, 1);
}

void UiPainter::QuadUv(const UiLayout::Rect& r, const Color& c, GLuint texture, float u1) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    const float v[] = {x0, y0, 0, 0, x1, y0, u1, 0, x1, y1, u1, 1,
                       x0, y0, 0, 0, x1, y1, u1, 1, x0, y1, 0,  1};
    Emit(v, 6, c, texture);
}

GLuint UiPainter::PictureTexture(const std::shared_ptr<const Texture>& texture) {
    // Fewer pixels than the size says would be read past their end: a plain fill instead.
    if (!Drawable(*texture)) return 0;
    auto it = pictures_.find(texture.get());
    // A freed picture's address can come back for a new one: the weak handle tells them apart.
    if (it != pictures_.end() && it->second.source.lock() == texture) return it->second.id;
    // The old name is kept for the new picture: a draw recorded earlier this frame may use it.
    Uploaded u{texture, 0};
    if (it != pictures_.end()) {
        u.id = it->second.id;
        pictures_.erase(it);
    } else {
        glGenTextures(1, &u.id);
    }
    glBindTexture(GL_TEXTURE_2D, u.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pictures_.emplace(texture.get(), u);
    return u.id;
}

void UiPainter::ClipTriangle(const float* t) {
    float a[7 * 2], b[7 * 2];
    int n = 3;
    std::copy(t, t + 6, a);
    float* in = a;
    float* out = b;
    // Against each side in turn: x >= left, y >= top, x <= right, y <= bottom.
    for (int side = 0; side < 4 && n >= 3; ++side) {
        const int axis = side % 2;
        const float edge = clip_[side];
        const bool low = side < 2;
        auto inside = [&](const float* p) { return low ? p[axis] >= edge : p[axis] <= edge; };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const float* p = in + 2 * i;
            const float* q = in + 2 * ((i + 1) % n);
            const bool pin = inside(p), qin = inside(q);
            if (pin) {
                out[2 * m] = p[0];
                out[2 * m + 1] = p[1];
                ++m;
            }
            if (pin != qin) {
                const float k = (edge - p[axis]) / (q[axis] - p[axis]);
                out[2 * m] = p[0] + (q[0] - p[0]) * k;
                out[2 * m + 1] = p[1] + (q[1] - p[1]) * k;
                out[2 * m + axis] = edge;
                ++m;
            }
        }
        n = m;
        std::swap(in, out);
    }
    for (int i = 1; i + 1 < n; ++i) {
        for (int k : {0, i, i + 1})
            scratch_.insert(scratch_.end(), {in[2 * k], in[2 * k + 1], 0, 0});
    }
}

void UiPainter::Triangles(const std::vector<float>& corners, const Color& c) {
    const size_t n = corners.size() / 2 / 3 * 3;
    if (n < 3 || c.a <= 0) return;
    scratch_.clear();
    for (size_t i = 0; i < n; i += 3) {
        const float* t = &corners[2 * i];
        if (clipped_) {
            const float x0 = std::min({t[0], t[2], t[4]}), x1 = std::max({t[0], t[2], t[4]});
            const float y0 = std::min({t[1], t[3], t[5]}), y1 = std::max({t[1], t[3], t[5]});
            if (x1 <= clip_[0] || y1 <= clip_[1] || x0 >= clip_[2] || y0 >= clip_[3]) continue;
            if (x0 < clip_[0] || y0 < clip_[1] || x1 > clip_[2] || y1 > clip_[3]) {
                ClipTriangle(t);
                continue;
            }
        }
        for (int k = 0; k < 3; ++k) scratch_.insert(scratch_.end(), {t[2 * k], t[2 * k + 1], 0, 0});
    }
    if (!scratch_.empty()) Emit(scratch_.data(), scratch_.size() / 4, c, 0);
}

namespace {

// A thick segment with square ends, as two triangles.
void AddLine(std::vector<float>& out, Vector2 a, Vector2 b, float halfWidth) {
    Vector2 d = b - a;
    const float len = std::hypot(d.x, d.y);
    if (len < 1e-4f || halfWidth <= 0) return;
    d = d * (halfWidth / len);
    const Vector2 n{-d.y, d.x};
    a = a - d;
    b = b + d;
    const Vector2 q[4] = {a + n, b + n, b - n, a - n};
    for (int i : {0, 1, 2, 0, 2, 3}) out.insert(out.end(), {q[i].x, q[i].y});
}

// A marker of `size` pixels across; an arrow points along `heading` (clockwise from up).
void AddMarker(std::vector<float>& out, const VectorPicture::Marker& m, Vector2 c, float size) {
    if (m.shape == VectorPicture::Shape::Disc) {
        constexpr int kSides = 24;
        const float radius = size * 0.5f;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 6.2831853f * i / kSides, a1 = 6.2831853f * (i + 1) / kSides;
            out.insert(out.end(),
                       {c.x, c.y, c.x + radius * std::cos(a0), c.y + radius * std::sin(a0),
                        c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)});
        }
        return;
    }
    const float h = m.heading * 3.14159265f / 180.0f;
    const Vector2 f{std::sin(h) * size, -std::cos(h) * size};  // window y grows down
    const Vector2 r{-f.y, f.x};
    const Vector2 tip = c + f * 0.55f, notch = c - f * 0.2f;
    const Vector2 left = c - f * 0.45f - r * 0.4f, right = c - f * 0.45f + r * 0.4f;
    out.insert(out.end(), {tip.x, tip.y, left.x, left.y, notch.x, notch.y, tip.x, tip.y, notch.x,
                           notch.y, right.x, right.y});
}

}  // namespace

void UiPainter::DrawPicture(const UiLayout::Rect& r, const VectorPicture& picture) {
    if (r.w <= 0 || r.h <= 0) return;
    FillRect(r, picture.background);
    // The box on whole pixels, as a scissor box would cut it.
    clipped_ = true;
    const float bottom = std::floor(static_cast<float>(height_) - r.y - r.h);
    clip_[0] = std::floor(r.x);
    clip_[2] = clip_[0] + std::ceil(r.w);
    clip_[3] = static_cast<float>(height_) - bottom;
    clip_[1] = clip_[3] - std::ceil(r.h);
    auto at = [&r](Vector2 p) { return Vector2{r.x + p.x * r.w, r.y + p.y * r.h}; };
    // Runs of one colour go to the GPU together.
    std::vector<float> batch;
    Color batchColor;
    auto flush = [&] {
        Triangles(batch, batchColor);
        batch.clear();
    };
    for (const auto& line : picture.lines) {
        if (!batch.empty() && !(line.color == batchColor)) flush();
        batchColor = line.color;
        AddLine(batch, at(line.from), at(line.to), line.width * r.w * 0.5f);
    }
    flush();
    for (const auto& m : picture.markers) {
        const float size = m.size * r.w;
        // A dark rim keeps a marker readable over a line of its own colour.
        AddMarker(batch, m, at(m.at), size * 1.3f);
        Triangles(batch, {0, 0, 0, 0.6f * m.color.a});
        batch.clear();
        AddMarker(batch, m, at(m.at), size);
        Triangles(batch, m.color);
        batch.clear();
    }
    clipped_ = false;
}

void UiPainter::FillRect(const UiLayout::Rect& r, const Color& c) { Quad(r, c, 0); }

void UiPainter::DrawTexture(const UiLayout::Rect& r, const std::shared_ptr<const Texture>& texture,
                            const Color& c) {
    if (texture && texture->width > 0 && texture->height > 0) Quad(r, c, PictureTexture(texture));
}

void UiPainter::Outline(const UiLayout::Rect& r, float t, const Color& c) {
    FillRect({r.x - t, r.y - t, r.w + 2 * t, t}, c);
    FillRect({r.x - t, r.y + r.h, r.w + 2 * t, t}, c);
    FillRect({r.x - t, r.y, t, r.h}, c);
    FillRect({r.x + r.w, r.y, t, r.h}, c);
}

void UiPainter::DrawText(const UiLayout::Rect& r, const std::string& text, int pixelSize,
                         const Color& c, Text::Align align) {
    const TextCache::Entry* e =
        texts_.Get(text, pixelSize, static_cast<int>(std::floor(r.w)), align);
    if (!e) return;
    float x = r.x;
    if (align == Text::Align::Center) x = r.x + (r.w - e->width) * 0.5f;
    if (align == Text::Align::Right) x = r.x + r.w - e->width;
    // Whole pixels keep the glyphs sharp.
    UiLayout::Rect at{std::round(x), std::round(r.y + (r.h - e->height) * 0.5f),
                      static_cast<float>(e->width), static_cast<float>(e->height)};
    Quad(at, c, e->texture);
}

void UiPainter::PaintElements(const std::vector<UiLayout::Element>& elements) {
    for (const auto& e : elements) {
        const bool greyed = InDisabledButton(e.object);
        if (auto* img = e.object->GetComponent<Image>(); img && img->Enabled()) {
            UiLayout::Rect r = e.rect;
            if (img->FillAmount() < 1) r.w *= img->FillAmount();
            const Color tint = greyed ? Greyed(img->color) : img->color;
            std::shared_ptr<const Texture> named;
            if (img->picture && img->picture->texture && img->picture->texture->width > 0) {
                Quad(r, tint, PictureTexture(img->picture->texture));
            } else if ((named = SpriteLibrary::Find(img->sprite)) && Drawable(*named)) {
                // A picture filled from the left shows its left part, not a squeezed whole.
                const float fill = img->FillAmount();
                QuadUv(r, tint, PictureTexture(named), fill < 1 ? fill : 1);
            } else {
                FillRect(r, tint);
            }
            // A slider's knob shows where its value is.
            if (auto* s = e.object->GetComponent<Slider>(); s && s->maxValue > s->minValue) {
                float t = (s->Value() - s->minValue) / (s->maxValue - s->minValue);
                float knob = e.rect.h;
                FillRect({e.rect.x + t * (e.rect.w - knob), e.rect.y, knob, e.rect.h},
                         {0.2f, 0.45f, 0.9f, 1});
            }
        }
        for (const auto& component : e.object->AllComponents()) {
            Component* c = component.get();
            auto* source = dynamic_cast<VectorPictureSource*>(c);
            if (!source || c->IsDestroyed() || !c->Enabled()) continue;
            VectorPicture picture;
            if (source->DrawPicture(picture)) DrawPicture(e.rect, picture);
        }
        if (auto* t = e.object->GetComponent<Text>(); t && t->Enabled()) {
            int px = static_cast<int>(std::lround(t->fontSize * e.scale));
            DrawText(e.rect, t->text, px, greyed ? Greyed(t->color) : t->color, t->align);
        }
    }
}

void UiPainter::Discard() {
    vertices_.clear();
    commands_.clear();
}

uint64_t UiPainter::Fingerprint() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (float f : vertices_) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        mix(u);
    }
    for (const Command& c : commands_) {
        mix(c.texture * 2 + (c.blend ? 1 : 0));
        mix(static_cast<uint64_t>(c.first) << 32 | static_cast<uint32_t>(c.count));
    }
    return h;
}

void UiPainter::End() {
    // Everything of the frame in one upload: a buffer rewritten between draws would make a
    // software rasteriser finish the queued draws first.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(fill_.Id());
    glUniform2f(fillScreen_, static_cast<float>(width_), static_cast<float>(height_));
    glUseProgram(program_.Id());
    glUniform2f(screen_, static_cast<float>(width_), static_cast<float>(height_));
    bool textured = true;
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The buffer is made anew only when the frame needs more room: a new store each frame
    // was a fresh mapping, faulted in and unmapped again, on every frame.
    const size_t bytes = vertices_.size() * sizeof(float);
    if (bytes > capacity_) {
        capacity_ = std::max(bytes + bytes / 2, size_t{64} * 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    bool blending = true;
    for (const Command& c : commands_) {
        if (c.blend != blending) {
            blending = c.blend;
            if (blending) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
        }
        if ((c.texture != 0) != textured) {
            textured = c.texture != 0;
            glUseProgram(textured ? program_.Id() : fill_.Id());
        }
        if (c.texture) glBindTexture(GL_TEXTURE_2D, c.texture);
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
    }
    draws_ = commands_.size();
    // Pictures no image holds any more give their GL memory back.
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine
