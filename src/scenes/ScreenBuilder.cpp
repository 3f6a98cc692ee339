/*
 * Turns screen tables into objects, and walks the same tables again to find what was built or to
 * print its names. BuildRows and BuildRow recurse through the rows, Make creates the object for
 * each one, and the row's set-up, listeners and fields follow before its children. Visit and
 * PrintRows repeat the builder's treatment of groups and repeated rows, so a change to naming or
 * nesting there has to be made in all three.
 */
#include "scenes/ScreenBuilder.h"

#include "engine/core/Assert.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace scenes {

using engine::SceneObject;

namespace {

// Replaces each "{n}" with `n`: "Car {n}" with 3 gives "Car 3". Zero means no repeated row
// encloses this one, and the text stays as written. The search resumes where the digits were put,
// and digits can't form the mark again, so the loop ends.
std::string WithNumber(std::string text, size_t n) {
    if (n == 0) return text;
    const std::string mark = "{n}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, mark.size(), std::to_string(n));
    return text;
}

// Creates the row's object through the factory, then applies only the settings the row gives, so
// an unset colour, alignment or fill keeps the factory's default.
SceneObject* Make(SceneObject* parent, const Row& row, const std::string& name, size_t n) {
    const std::string label = WithNumber(row.label, n);
    switch (row.kind) {
        case RowKind::Canvas:
            return MakeCanvas(name, parent);
        case RowKind::Panel: {
            SceneObject* o = MakePanel(parent, name, row.active, row.rect);
            if (row.color) o->GetComponent<engine::Image>()->color = *row.color;
            return o;
        }
        case RowKind::Text: {
            engine::Text* t = MakeText(parent, name, label, row.rect, row.fontSize);
            if (row.color) t->color = *row.color;
            if (row.align) t->align = *row.align;
            return t->Owner();
        }
        case RowKind::Image: {
            engine::Image* img = MakeImage(parent, name, row.rect, label);
            if (row.color) img->color = *row.color;
            img->raycastTarget = row.raycast;
            if (row.fill) img->SetFillAmount(*row.fill);
            return img->Owner();
        }
        case RowKind::Button: {
            // No click handler is passed, because BuildRow binds the press once the set-up has
            // run.
            engine::Button* b = MakeButton(parent, name, label, nullptr, row.rect);
            if (row.color) b->Owner()->GetComponent<engine::Image>()->color = *row.color;
            // A button row may set a size only with a label, since MakeButton creates the text
            // child only for a non-empty one.
            if (row.fontSize)
                b->Owner()->GetComponentInChildren<engine::Text>(true)->fontSize = row.fontSize;
            return b->Owner();
        }
        case RowKind::Slider: {
            engine::Slider* s = MakeSlider(parent, name, row.min, row.max, row.value, row.rect);
            if (row.color) s->Owner()->GetComponent<engine::Image>()->color = *row.color;
            return s->Owner();
        }
        // Groups are unfolded in BuildRow before they get here, so only bare elements reach the
        // call below.
        case RowKind::Element:
        case RowKind::Group:
            break;
    }
    return MakeElement(parent, name, row.rect);
}

// Declared early because BuildRow and BuildRows call each other.
void BuildRows(SceneObject* parent, const std::vector<Row>& rows, size_t n);

// Makes the row's object, or one for each repeat; a count of zero makes none. With a count of 3
// the names take indices 0 to 2 while the labels read 1 to 3. Rows inside a repeated row inherit
// its number unless they repeat themselves.
void BuildRow(SceneObject* parent, const Row& row, size_t n) {
    if (row.kind == RowKind::Group) return BuildRows(parent, row.children, n);
    const size_t count = row.repeat ? row.repeat() : 1;
    for (size_t i = 0; i < count; ++i) {
        const size_t number = row.repeat ? i + 1 : n;
        SceneObject* o = Make(parent, row, row.repeat ? Indexed(row.name, i) : row.name, number);
        // Set-up goes first: the bindings below look for their controller from this object
        // upwards, and the set-up may be what adds it.
        if (row.setup) row.setup(o);
        if (row.click) o->GetComponent<engine::Button>()->AddListener(row.click(o));
        if (row.change) o->GetComponent<engine::Slider>()->AddListener(row.change(o));
        for (const FieldBinding& f : row.fields) f.fill(o);
        // Panels already took their state in Make, so the call is skipped for them unless the
        // set-up changed it.
        if (o->ActiveSelf() != row.active) o->SetActive(row.active);
        BuildRows(o, row.children, number);
    }
}

void BuildRows(SceneObject* parent, const std::vector<Row>& rows, size_t n) {
    for (const Row& row : rows) BuildRow(parent, row, n);
}

// Looks at direct children only and returns the first match, so siblings need distinct names. A
// null parent gives null, which lets Visit go on below an object that isn't there.
SceneObject* ChildNamed(SceneObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (SceneObject* c : parent->Children())
        if (c->Name() == name) return c;
    return nullptr;
}

void Visit(SceneObject* parent, const std::vector<Row>& rows, const std::string& prefix,
           const BuiltVisitor& visit) {
    for (const Row& row : rows) {
        if (row.kind == RowKind::Group) {
            Visit(parent, row.children, prefix, visit);
            continue;
        }
        const size_t count = row.repeat ? row.repeat() : 1;
        for (size_t i = 0; i < count; ++i) {
            const std::string name = row.repeat ? Indexed(row.name, i) : row.name;
            SceneObject* o = ChildNamed(parent, name);
            // The path grows from the row names, not from the objects, so it is complete even when
            // `o` is null.
            const std::string path = prefix.empty() ? name : prefix + "/" + name;
            visit(row, o, path);
            Visit(o, row.children, path, visit);
        }
    }
}

}  // namespace

// `o` must not be null, as the message names it.
void CheckBinding(bool ok, const SceneObject* o, const char* what) {
    RB_ASSERT(ok, "screen row " + o->Name() + ": " + what);
}

// Number 0 leaves "{n}" untouched in rows outside a repeat.
void BuildScreen(SceneObject* parent, const std::vector<Row>& rows) { BuildRows(parent, rows, 0); }

void VisitBuilt(SceneObject* parent, const std::vector<Row>& rows, const BuiltVisitor& visit) {
    Visit(parent, rows, "", visit);
}

void PrintRows(std::ostream& out, const std::vector<Row>& rows, int depth) {
    for (const Row& row : rows) {
        if (row.kind == RowKind::Group) {
            PrintRows(out, row.children, depth);
            continue;
        }
        out << std::string(2 * static_cast<size_t>(depth), ' ');
        if (row.repeat) {
            const size_t count = row.repeat();
            out << Indexed(row.name, 0);
            // A repeated row takes one line, as a range from its first name to its last. The test
            // also keeps `count - 1` from wrapping at zero.
            if (count > 1) out << " to " << Indexed(row.name, count - 1);
        } else {
            out << row.name;
        }
        out << "\n";
        PrintRows(out, row.children, depth + 1);
    }
}

}  // namespace scenes
