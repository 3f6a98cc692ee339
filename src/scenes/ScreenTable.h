// A screen as a table of rows: each row names an object, places it, says what it shows, what a
// press calls and which controller field holds it. One builder (ScreenBuilder) walks the rows.
//
// Adding a button is one row in its screen's table:
//     Button("OnShopButtonClick", "Shop", At(0.14f, 0.41f, 240, 60), Op(&MainMenu::Shop)),
// plus `.Into(Field(&MainMenu::ShopButton))` when a field holds it. The controller a binding
// names is found on the row's object or above it when the screen is built.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "scenes/UiFactory.h"

namespace scenes {

// The nearest component of type O on `o` or one of its parents.
template <class O>
O* FindAbove(engine::SceneObject* o) {
    for (; o; o = o->Parent())
        if (O* found = o->GetComponent<O>()) return found;
    return nullptr;
}

// A row bound to a controller that is not on its object or above it, or to a part its object
// lacks, is a fault of the table: reported with the object's name.
void CheckBinding(bool ok, const engine::SceneObject* o, const char* what);

// What a row's object offers a field of type Ref<T>: the object itself or its component.
template <class T>
T* PartOf(engine::SceneObject* o) {
    if constexpr (std::is_same_v<T, engine::SceneObject>)
        return o;
    else
        return o->GetComponent<T>();
}

// A controller field that a row's object fills.
struct FieldBinding {
    std::function<void(engine::SceneObject*)> fill;
    // Whether the field holds the object (the test of every table).
    std::function<bool(engine::SceneObject*)> holds;
};

// A field Ref<T> of the controller O.
template <class O, class T>
FieldBinding Field(engine::Ref<T> O::*field) {
    return {[field](engine::SceneObject* o) {
                O* owner = FindAbove<O>(o);
                CheckBinding(owner, o, "no controller above it holds its field");
                CheckBinding(PartOf<T>(o), o, "it lacks the part its field holds");
                if (owner) owner->*field = PartOf<T>(o);
            },
            [field](engine::SceneObject* o) {
                O* owner = FindAbove<O>(o);
                return owner && PartOf<T>(o) && (owner->*field).Get() == PartOf<T>(o);
            }};
}

// A list field of the controller O: each object of the row (a repeated row makes several)
// joins the list in order.
template <class O, class T>
FieldBinding Field(std::vector<engine::Ref<T>> O::*field) {
    return {[field](engine::SceneObject* o) {
                O* owner = FindAbove<O>(o);
                CheckBinding(owner, o, "no controller above it holds its list");
                if (owner) (owner->*field).emplace_back(PartOf<T>(o));
            },
            [field](engine::SceneObject* o) {
                O* owner = FindAbove<O>(o);
                if (!owner) return false;
                for (const auto& held : owner->*field)
                    if (held.Get() == PartOf<T>(o)) return true;
                return false;
            }};
}

// What a press (or a slider's change) runs: made for the built object, so that the controller
// is found once and held weakly; a press after the controller is gone does nothing.
using ClickBinding = std::function<std::function<void()>(engine::SceneObject*)>;
using ChangeBinding = std::function<std::function<void(float)>(engine::SceneObject*)>;

// A press calls O's operation with fixed arguments: Op(&MainMenu::OnBackClick, 2).
template <class O, class... Params, class... Args>
ClickBinding Op(void (O::*op)(Params...), Args... args) {
    return [op, args...](engine::SceneObject* o) -> std::function<void()> {
        O* owner = FindAbove<O>(o);
        CheckBinding(owner, o, "no controller above it takes its press");
        engine::Ref<O> self(owner);
        return [self, op, args...] {
            if (O* c = self.Get()) (c->*op)(args...);
        };
    };
}

// A press runs a small routine on the controller O.
template <class O>
ClickBinding Do(std::function<void(O&)> fn) {
    return [fn](engine::SceneObject* o) -> std::function<void()> {
        O* owner = FindAbove<O>(o);
        CheckBinding(owner, o, "no controller above it takes its press");
        engine::Ref<O> self(owner);
        return [self, fn] {
            if (O* c = self.Get()) fn(*c);
        };
    };
}

// A slider's change calls O's operation, which reads the slider itself.
template <class O>
ChangeBinding OnChange(void (O::*op)()) {
    return [op](engine::SceneObject* o) -> std::function<void(float)> {
        O* owner = FindAbove<O>(o);
        CheckBinding(owner, o, "no controller above it takes its change");
        engine::Ref<O> self(owner);
        return [self, op](float) {
            if (O* c = self.Get()) (c->*op)();
        };
    };
}

// A slider's change handed to a function of the value.
inline ChangeBinding OnChange(void (*fn)(float)) {
    return [fn](engine::SceneObject*) -> std::function<void(float)> { return fn; };
}

enum class RowKind {
    Element,  // a bare rectangle
    Canvas,
    Panel,   // a tinted box
    Text,    // `label` is its text
    Image,   // `label` is its picture
    Button,  // `label` is the text of its child "Text" (none when empty)
    Slider,
    Group,  // no object: its rows stand in the parent, for helpers that make several rows
};

struct Row {
    RowKind kind = RowKind::Element;
    std::string name;
    Rect rect = FullScreen();
    std::string label;
    int fontSize = 0;  // 0: the kind's usual size
    std::optional<engine::Color> color;
    std::optional<engine::Text::Align> align;
    bool active = true;
    bool raycast = true;
    std::optional<float> fill;
    float min = 0, max = 1, value = 0;  // a slider's range and start
    ClickBinding click;
    ChangeBinding change;
    // Components and settings a row's object needs beyond its kind, run before its fields.
    std::function<void(engine::SceneObject*)> setup;
    std::vector<FieldBinding> fields;
    // A repeated row makes `repeat()` objects named "name[i]"; "{n}" in the labels of its rows
    // reads i + 1.
    std::function<size_t()> repeat;
    std::vector<Row> children;

    Row Active(bool on) && { return std::move(*this).Set(&Row::active, on); }
    Row Off() && { return std::move(*this).Active(false); }
    Row Tint(engine::Color c) && { return std::move(*this).Set(&Row::color, c); }
    Row Size(int size) && { return std::move(*this).Set(&Row::fontSize, size); }
    Row Aligned(engine::Text::Align a) && { return std::move(*this).Set(&Row::align, a); }
    Row NoRaycast() && { return std::move(*this).Set(&Row::raycast, false); }
    Row Filled(float f) && { return std::move(*this).Set(&Row::fill, f); }
    // Runs after the set-up steps the row already has.
    Row Then(std::function<void(engine::SceneObject*)> fn) && {
        if (setup)
            fn = [first = std::move(setup), next = std::move(fn)](engine::SceneObject* o) {
                first(o);
                next(o);
            };
        return std::move(*this).Set(&Row::setup, std::move(fn));
    }
    Row Changes(ChangeBinding c) && { return std::move(*this).Set(&Row::change, std::move(c)); }
    Row Repeat(std::function<size_t()> count) && {
        return std::move(*this).Set(&Row::repeat, std::move(count));
    }
    Row Into(FieldBinding f) && {
        fields.push_back(std::move(f));
        return std::move(*this);
    }
    Row Holding(std::vector<Row> rows) && {
        for (Row& r : rows) children.push_back(std::move(r));
        return std::move(*this);
    }

  private:
    template <class M, class V>
    Row Set(M Row::*member, V&& v) && {
        this->*member = std::forward<V>(v);
        return std::move(*this);
    }
};

inline Row MakeRow(RowKind kind, std::string name, Rect r, std::string label = "",
                   std::vector<Row> children = {}) {
    Row row;
    row.kind = kind;
    row.name = std::move(name);
    row.rect = r;
    row.label = std::move(label);
    row.children = std::move(children);
    return row;
}
inline Row Element(std::string name, Rect r, std::vector<Row> children = {}) {
    return MakeRow(RowKind::Element, std::move(name), r, "", std::move(children));
}
inline Row CanvasRow(std::string name, std::vector<Row> children) {
    return MakeRow(RowKind::Canvas, std::move(name), FullScreen(), "", std::move(children));
}
inline Row Panel(std::string name, Rect r, std::vector<Row> children = {}) {
    return MakeRow(RowKind::Panel, std::move(name), r, "", std::move(children));
}
inline Row Label(std::string name, std::string text, Rect r, int size = 28) {
    return MakeRow(RowKind::Text, std::move(name), r, std::move(text)).Size(size);
}
inline Row Picture(std::string name, Rect r, std::string sprite = "") {
    return MakeRow(RowKind::Image, std::move(name), r, std::move(sprite));
}
inline Row Button(std::string name, std::string label, Rect r, ClickBinding click = {}) {
    Row row = MakeRow(RowKind::Button, std::move(name), r, std::move(label));
    row.click = std::move(click);
    return row;
}
inline Row SliderRow(std::string name, float min, float max, float value, Rect r) {
    Row row = MakeRow(RowKind::Slider, std::move(name), r);
    row.min = min;
    row.max = max;
    row.value = value;
    return row;
}
inline Row Group(std::vector<Row> rows) {
    return MakeRow(RowKind::Group, "", FullScreen(), "", std::move(rows));
}

}  // namespace scenes
