#include "platform/desktop/UiPainter.h"

#include <cmath>

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "platform/desktop/TextCache.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = uTextured != 0 ? texture(uTexture, vUv) * uColor : uColor;
}
)";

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
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPainter::Init() {
    if (!program_.Build("ui", kVertex, kFragment)) return false;
    screen_ = program_.Uniform("uScreen");
    color_ = program_.Uniform("uColor");
    textured_ = program_.Uniform("uTextured");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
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
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.Id());
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void UiPainter::Quad(const UiLayout::Rect& r, const Color& c, GLuint texture) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    const float v[] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1,
                       x0, y0, 0, 0, x1, y1, 1, 1, x0, y1, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    glUniform4f(color_, c.r, c.g, c.b, c.a);
    glUniform1i(textured_, texture ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void UiPainter::FillRect(const UiLayout::Rect& r, const Color& c) { Quad(r, c, 0); }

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
            FillRect(r, greyed ? Greyed(img->color) : img->color);
            // A slider's knob shows where its value is.
            if (auto* s = e.object->GetComponent<Slider>(); s && s->maxValue > s->minValue) {
                float t = (s->Value() - s->minValue) / (s->maxValue - s->minValue);
                float knob = e.rect.h;
                FillRect({e.rect.x + t * (e.rect.w - knob), e.rect.y, knob, e.rect.h},
                         {0.2f, 0.45f, 0.9f, 1});
            }
        }
        if (auto* t = e.object->GetComponent<Text>(); t && t->Enabled()) {
            int px = static_cast<int>(std::lround(t->fontSize * e.scale));
            DrawText(e.rect, t->text, px, greyed ? Greyed(t->color) : t->color, t->align);
        }
    }
}

void UiPainter::End() {
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine
