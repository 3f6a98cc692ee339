/*
 * Turns city and level JSON into layout structures and records what is wrong as LayoutErrors. Text
 * passes a size cap, then DocumentBuilder, which caps nesting; Reader takes typed, range-checked
 * members from the resulting document, and the Check functions compare a level's fields with each
 * other and with the city. The city must be loaded first, since levels are bounded by its extent
 * and tested against its roads and buildings. One fault withholds the whole city, while a faulty
 * level is dropped without taking the rest with it.
 */
#include "game/play/LayoutLoader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using engine::Vector3;
using nlohmann::json;

// A bus standing at its start pose must fit between the buildings.
constexpr float kBusWidth = 3.0f;
constexpr float kBusLength = 12.0f;
// Side of the square a worker takes up when CheckLevel tests it against buildings.
constexpr float kWorkerSize = 0.8f;
// How far outside a road's paved width a stop or the start may lie.
constexpr float kRoadReach = 1.0f;

// Bounds on every value, so that no sum, product or text made from them can overflow, and no
// file can make the game build more than it can draw.
constexpr size_t kMaxFileBytes = 2 << 20;  // the shipped files are about 14 kB
constexpr size_t kMaxDepth = 16;           // lists and objects within each other
constexpr size_t kMaxName = 64;
constexpr size_t kMaxNodes = 1000, kMaxRoads = 2000, kMaxBuildings = 2000, kMaxBoxes = 500,
                 kMaxGates = 50, kMaxLevels = 100, kMaxPickPoints = 16, kMaxWorkers = 32;
constexpr double kMaxAcross = 10000;  // metres from the city's origin on the ground plane
constexpr double kMaxHeight = 1000;
constexpr double kMaxYaw = 360;
constexpr double kMaxRoadWidth = 100, kMaxLaneWidth = 20, kMaxZoneSide = 100;
// The timer text shows at most "599:59"; a reward doubled and added stays far from overflow.
constexpr int kMaxLevelTime = 36000, kMaxLevelReward = 100000;
// Level positions may lie this far outside the city's content, no further.
constexpr double kExtentMargin = 10;

// The allowed range of each of a position's or size's three axes.
struct Bounds {
    double lo[3], hi[3];
    // Points at text without owning it, so the text must outlive the Bounds, as a literal does.
    const char* note = "";  // appended to the range in a fault, e.g. " (the city's extent)"
};
// Places in the city file get these fixed limits, because the city's own extent is known only once
// the city has been read.
constexpr Bounds kCityPlace{{-kMaxAcross, -kMaxHeight, -kMaxAcross},
                            {kMaxAcross, kMaxHeight, kMaxAcross}};
// Zero passes this range; ReadBox refuses it separately with its own message.
constexpr Bounds kBoxSize{{0, 0, 0}, {kMaxAcross, kMaxHeight, kMaxAcross}};

// One decimal for distances in faults, so 5.26 reads as 5.3.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// %g drops trailing zeros and shows six significant digits, enough for the largest fixed limit,
// 100000; a limit of 1000000 would read as 1e+06.
std::string Bound(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Text from the file quoted in a fault, cut so that no fault grows with the file.
std::string Cut(const std::string& text, size_t most = 40) {
    // The dots count towards most: at 40, a text of 41 bytes keeps 37 and gains three dots. A
    // value of most below 3 would make the unsigned subtraction wrap round.
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

// An empty parent means the top level, so the key stands alone; "roads[2]" and "width" give
// "roads[2].width".
std::string Join(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string Index(const std::string& field, size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

// Reads typed members out of JSON objects, recording a LayoutError for every fault.
class Reader {
  public:
    // Keeps a reference to the caller's list, which must outlive the reader and receives the
    // faults as they are found.
    Reader(std::vector<LayoutError>& errors, std::string file)
        : errors_(errors), file_(std::move(file)) {}

    // Labels the faults recorded from here on. ParseLevels calls it for each entry, so that one
    // level's label does not stick to the next.
    void SetLevel(int level, std::string where) {
        level_ = level;
        where_ = std::move(where);
    }
    // Compared before and after a level is read, this tells ParseLevels whether the level added
    // faults.
    size_t Count() const { return errors_.size(); }

    void Fail(const std::string& field, const std::string& message) {
        errors_.push_back({file_, level_, where_, field, message});
    }

    // The member `key` of `obj`; nullptr (and a fault when required) if it is absent.
    const json* Member(const json& obj, const std::string& key, const std::string& field,
                       bool required = true) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(field, "missing");
            return nullptr;
        }
        // The pointer looks into obj, so it holds only while the document lives.
        return &*it;
    }

    // Writes out only on success. An absent optional member counts as success and leaves the
    // caller's default in place.
    bool Int(const json& obj, const std::string& key, const std::string& parent, int& out, int lo,
             int hi, bool required = true) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field, required);
        if (!v) return !required;
        // Goes by how the number is written: 3.0 is held as floating point and is refused, though
        // its value is whole.
        if (!v->is_number_integer()) return Wrong(field, "a whole number", *v);
        std::int64_t n = 0;
        // The range test runs on 64 bits before the cast to int, so 4294967297 is refused instead
        // of being narrowed to 1.
        if (!WholeNumber(*v, n) || n < lo || n > hi) return OutOfRange(field, lo, hi, *v);
        out = static_cast<int>(n);
        return true;
    }

    bool Float(const json& obj, const std::string& key, const std::string& parent, float& out,
               double lo, double hi, bool required = true) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field, required);
        if (!v) return !required;
        return Float(*v, field, out, lo, hi);
    }

    // Read as a double and checked before narrowing: a double beyond float's range has no float.
    bool Float(const json& v, const std::string& field, float& out, double lo, double hi,
               const char* note = "") {
        if (!v.is_number()) return Wrong(field, "a number", v);
        double d = v.get<double>();
        // Phrased as "not in range" so that NaN, which fails both comparisons, would be refused as
        // well.
        if (!(d >= lo && d <= hi)) return OutOfRange(field, lo, hi, v, note);
        out = static_cast<float>(d);
        return true;
    }

    bool Positive(const json& obj, const std::string& key, const std::string& parent, float& out,
                  double hi) {
        if (!Float(obj, key, parent, out, 0, hi)) return false;
        // Float lets 0 through, and a tiny double such as 1e-60 becomes 0 when narrowed, so the
        // test is made on the stored float.
        if (!(out > 0)) {
            Fail(Join(parent, key), "must be more than 0");
            return false;
        }
        return true;
    }

    bool Text(const json& obj, const std::string& key, const std::string& parent,
              std::string& out) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field);
        if (!v) return false;
        return Name(*v, field, "text", out);
    }

    // A short text: names and ids, which faults quote.
    bool Name(const json& v, const std::string& field, const std::string& expected,
              std::string& out) {
        if (!v.is_string()) return Wrong(field, expected, v);
        // Taken by reference, so that an overlong string is measured without being copied first.
        const auto& text = v.get_ref<const std::string&>();
        if (text.size() > kMaxName) {
            Fail(field, "longer than " + std::to_string(kMaxName) + " characters: \"" +
                            Cut(text, 20) + "\"");
            return false;
        }
        out = text;
        return true;
    }

    // Absence is success and keeps the value the caller set beforehand, as with a road's traffic,
    // which starts as true.
    bool Bool(const json& obj, const std::string& key, const std::string& parent, bool& out) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field, false);
        if (!v) return true;
        if (!v->is_boolean()) return Wrong(field, "true or false", *v);
        out = v->get<bool>();
        return true;
    }

    // A list of exactly `count` numbers: a position (3) or a zone size (2), each axis within
    // its bounds.
    bool Numbers(const json& v, const std::string& field, float* out, size_t count,
                 const Bounds& b) {
        // The length is checked before anything is written, since callers give out room for just
        // count floats.
        if (!v.is_array() || v.size() != count) {
            return Wrong(field, count == 3 ? "[x, y, z]" : "[width, length]", v);
        }
        for (size_t i = 0; i < count; ++i) {
            // Stops at the first bad axis, which can leave earlier ones written; the callers use
            // out only after success.
            if (!Float(v[i], Index(field, i), out[i], b.lo[i], b.hi[i], b.note)) return false;
        }
        return true;
    }

    bool Vec(const json& obj, const std::string& key, const std::string& parent, Vector3& out,
             const Bounds& b) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field);
        if (!v) return false;
        float xyz[3];
        if (!Numbers(*v, field, xyz, 3, b)) return false;
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    }

    // Gives null for a missing, wrongly typed or overlong list with the fault already recorded, so
    // callers add none for it.
    const json* List(const json& obj, const std::string& key, const std::string& parent,
                     size_t most) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Wrong(field, "a list", *v);
            return nullptr;
        }
        return Within(*v, field, most) ? v : nullptr;
    }

    bool Within(const json& list, const std::string& field, size_t most) {
        if (list.size() <= most) return true;
        Fail(field, std::to_string(list.size()) + " entries, at most " + std::to_string(most));
        return false;
    }

    // The value of an integer member as int64, false when it does not fit.
    static bool WholeNumber(const json& v, std::int64_t& out) {
        // is_number_integer is also true for unsigned values, so these are taken first.
        // 9223372036854775808 is one above the largest int64 and is refused instead of wrapping to
        // a negative.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        out = v.get<std::int64_t>();
        return true;
    }

    const json* Object(const json& obj, const std::string& key, const std::string& parent) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field);
        if (!v) return nullptr;
        if (!v->is_object()) {
            Wrong(field, "an object", *v);
            return nullptr;
        }
        return v;
    }

    // Returns false, as OutOfRange does, so a caller can record the fault and fail in one return
    // statement.
    bool Wrong(const std::string& field, const std::string& expected, const json& found) {
        Fail(field, "expected " + expected + ", found " + Describe(found));
        return false;
    }

    bool OutOfRange(const std::string& field, double lo, double hi, const json& found,
                    const char* note = "") {
        Fail(field, "must be from " + Bound(lo) + " to " + Bound(hi) + note + ", found " +
                        Describe(found));
        return false;
    }

  private:
    // The value as JSON text, cut short; walks no further than the cut, however large the value.
    static std::string Describe(const json& v) {
        constexpr size_t kShown = 40;
        std::string text;
        Sketch(v, text, kShown);
        return Cut(text, kShown);
    }

    // Each level down adds a character first, so the walk is at most `most` deep.
    static void Sketch(const json& v, std::string& out, size_t most) {
        // One character past the limit is enough to stop at: it lets Cut see that the text was too
        // long and add the dots.
        if (out.size() > most) return;
        auto quoted = [&](const std::string& s) {
            // At most most + 1 bytes are copied from a long string. That cut may split a UTF-8
            // character, on which dump throws by default, hence the replace handler.
            out += json(s.substr(0, most + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
        };
        if (v.is_array()) {
            out += '[';
            for (size_t i = 0; i < v.size() && out.size() <= most; ++i) {
                if (i) out += ',';
                Sketch(v[i], out, most);
            }
            out += ']';
        } else if (v.is_object()) {
            out += '{';
            for (auto it = v.begin(); it != v.end() && out.size() <= most; ++it) {
                if (it != v.begin()) out += ',';
                quoted(it.key());
                out += ':';
                Sketch(it.value(), out, most);
            }
            out += '}';
        } else if (v.is_string()) {
            quoted(v.get_ref<const std::string&>());
        } else {
            // Numbers, booleans and null are short, so they are written whole.
            out += v.dump();
        }
    }

    std::vector<LayoutError>& errors_;
    std::string file_;
    // 0 with an empty where_ means the whole file, which is how a city is read throughout.
    int level_ = 0;
    std::string where_;
};

// Shared by ReadFile and ParseJson so that both refusals read alike; the cap of 2 << 20 comes out
// as 2097152.
const std::string kTooLarge = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";

// Reads at most one byte past the cap, so an oversized file is refused without being read whole.
bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    // Binary mode leaves line endings untouched, so the length compared with the cap is the file's
    // own.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Ending before the buffer is full is the normal case and sets the eof and fail bits, so only
    // bad counts as a read error.
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    // Trims the buffer to what was read. A file of exactly the cap passes; a longer one fills the
    // spare byte and fails the next test.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        error = kTooLarge;
        return false;
    }
    return true;
}

// Builds the document from the parser's events, as the library's own builder does, but stops
// at a nesting depth and knows where in the document each fault lies.
class DocumentBuilder final : public nlohmann::json_sax<json> {
  public:
    // Complete only once sax_parse has returned true; after a failure it is partly built.
    json root;
    std::string faultField, faultMessage;

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool string(string_t& v) override { return Put(std::move(v)); }
    bool binary(binary_t&) override { return Refuse("binary data"); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool key(string_t& k) override {
        // Kept until the value arrives and is stored under this name; Path reads it for a fault in
        // between.
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
        if (e.id == 406) {
            // A number beyond a double, such as 1e400: the library's text names the token.
            std::string what = e.what();
            // The token runs from the first quote to the closing one, which is then taken off, so
            // '1e400' gives 1e400.
            auto quote = what.find('\'');
            std::string token = quote == std::string::npos ? "" : what.substr(quote + 1);
            if (!token.empty() && token.back() == '\'') token.pop_back();
            return Refuse("number out of range: " + Cut(token));
        }
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        auto pos = what.find("] ");
        // faultField stays empty, so a syntax error is reported against the whole file, with the
        // library's own words for the position.
        faultMessage =
            "not valid JSON: " + Cut(pos == std::string::npos ? what : what.substr(pos + 2), 160);
        return false;
    }

  private:
    // Adds v to the innermost open container, or makes it the document when none is open. It
    // returns true so that the event methods can pass the result on.
    bool Put(json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
        } else {
            // Assignment replaces, so a key given twice keeps its last value.
            top[keys_.back()] = std::move(v);
        }
        return true;
    }

    bool Open(json&& container) {
        // Checked before anything is added: with 16 containers open, the seventeenth is refused.
        if (stack_.size() >= kMaxDepth) {
            return Refuse("lists and objects nested more than " + std::to_string(kMaxDepth) +
                          " deep");
        }
        Put(std::move(container));
        json* added = &root;
        if (!stack_.empty()) {
            json& top = *stack_.back();
            // Put moved the container into its parent, so the address is taken there. It holds
            // while the container is open, because the parent gains no entry until then and so
            // does not move its contents.
            added = top.is_array() ? &top.back() : &top[keys_.back()];
        }
        stack_.push_back(added);
        // Arrays get an unused empty key too, which keeps keys_ and stack_ the same length for
        // Path.
        keys_.emplace_back();
        return true;
    }

    bool Close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    // The path is taken at once, while the stacks still describe the place; returning false makes
    // the parser stop.
    bool Refuse(const std::string& message) {
        faultField = Path();
        faultMessage = message;
        return false;
    }

    // Where the value being read lies, e.g. "levels[3].LevelTime".
    std::string Path() const {
        std::string path;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const json& c = *stack_[i];
            if (c.is_array()) {
                // Below the top the value being read is the list's last entry; at the top it is
                // the next one.
                size_t at = i + 1 < stack_.size() ? c.size() - 1 : c.size();
                // For LevelTime in the fourth level, the list already holds 4 entries and gives
                // [3]. For a bad fourth item directly in a list, it holds 3 and gives [3] as well.
                path += "[" + std::to_string(at) + "]";
            } else {
                path = Join(path, Cut(keys_[i]));
            }
        }
        return path;
    }

    std::vector<json*> stack_;
    std::vector<std::string> keys_;  // per open object, the key of the value being read
};

// Parses JSON text; on failure records one fault for the whole file.
std::optional<json> ParseJson(std::string_view text, Reader& reader) {
    // Checked here as well as in ReadFile, because ParseCity and ParseLevels can be handed text
    // that did not come through it.
    if (text.size() > kMaxFileBytes) {
        reader.Fail("", kTooLarge);
        return std::nullopt;
    }
    DocumentBuilder builder;
    if (!json::sax_parse(text, &builder)) {
        reader.Fail(builder.faultField,
                    builder.faultMessage.empty() ? "not valid JSON" : builder.faultMessage);
        return std::nullopt;
    }
    // The callers look members up by name, so a list or a bare value at the top has nothing to
    // offer them.
    if (!builder.root.is_object()) {
        reader.Fail("", "expected a JSON object at the top");
        return std::nullopt;
    }
    // root is a member of a local, not a local itself, so without the move the return would copy
    // the whole document.
    return std::move(builder.root);
}

bool ReadBox(Reader& r, const json& v, const std::string& field, CityLayout::Box& box) {
    if (!v.is_object()) return r.Wrong(field, "an object", v);
    bool ok = r.Text(v, "name", field, box.Name);
    // The read stands to the left of && ok, so an earlier failure does not short-circuit it and
    // one load reports the faults of several fields together. The other readers keep this order
    // too.
    ok = r.Vec(v, "center", field, box.Center, kCityPlace) && ok;
    if (r.Vec(v, "size", field, box.Size, kBoxSize)) {
        if (!(box.Size.x > 0 && box.Size.y > 0 && box.Size.z > 0)) {
            r.Fail(Join(field, "size"), "every side must be more than 0");
            ok = false;
        }
    } else {
        ok = false;
    }
    // yaw is optional here, unlike in poses and zones; without it the box keeps its default.
    return r.Float(v, "yaw", field, box.Yaw, -kMaxYaw, kMaxYaw, false) && ok;
}

void ReadBoxes(Reader& r, const json& doc, const std::string& key,
               std::vector<CityLayout::Box>& out, size_t most) {
    const json* list = r.List(doc, key, "", most);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        CityLayout::Box box;
        // A box with a fault is left out, and the recorded fault makes ParseCity withhold the city
        // anyway.
        if (ReadBox(r, (*list)[i], Index(key, i), box)) out.push_back(std::move(box));
    }
}

bool ReadPose(Reader& r, const json& obj, const std::string& key, const Bounds& city,
              LevelLayout::Pose& pose) {
    const json* v = r.Object(obj, key, "");
    if (!v) return false;
    bool ok = r.Vec(*v, "position", key, pose.Position, city);
    return r.Float(*v, "yaw", key, pose.Yaw, -kMaxYaw, kMaxYaw) && ok;
}

bool ReadZone(Reader& r, const json& v, const std::string& field, const Bounds& city,
              LevelLayout::Zone& zone) {
    if (!v.is_object()) return r.Wrong(field, "an object", v);
    bool ok = r.Vec(v, "position", field, zone.Position, city);
    ok = r.Float(v, "yaw", field, zone.Yaw, -kMaxYaw, kMaxYaw) && ok;
    const json* size = r.Member(v, "size", Join(field, "size"));
    float wl[2];
    // A zone size has two numbers, so Numbers does not reach the third pair of limits.
    constexpr Bounds kZoneSize{{0, 0, 0}, {kMaxZoneSide, kMaxZoneSide, 0}};
    if (!size || !r.Numbers(*size, Join(field, "size"), wl, 2, kZoneSize)) return false;
    if (!(wl[0] > 0 && wl[1] > 0)) {
        r.Fail(Join(field, "size"), "width and length must be more than 0");
        return false;
    }
    // Width and length are stored only after both have passed; ok still carries a fault in the
    // position or yaw.
    zone.Width = wl[0];
    zone.Length = wl[1];
    return ok;
}

// Structure of one level entry; true when every field was read. Every position lies within the
// city's extent `city`.
bool ReadLevel(Reader& r, const json& v, const Bounds& city, LevelLayout& level) {
    // ok turns false at a fault and does not turn back, while reading goes on, so the result
    // speaks for the whole entry.
    bool ok = ReadPose(r, v, "LevelStartPosition", city, level.LevelStartPosition);
    if (const json* picks = r.List(v, "PickPoints", "", kMaxPickPoints)) {
        for (size_t i = 0; i < picks->size(); ++i) {
            LevelLayout::Zone zone;
            if (ReadZone(r, (*picks)[i], Index("PickPoints", i), city, zone)) {
                level.PickPoints.push_back(zone);
            } else {
                // Skipping a bad zone shifts the later ones to lower indexes. CheckLevel matches
                // by index, and the false set here keeps it from running on them.
                ok = false;
            }
        }
    } else {
        ok = false;
    }
    if (const json* groups = r.List(v, "ProtestorsObjects", "", kMaxPickPoints)) {
        for (size_t g = 0; g < groups->size(); ++g) {
            const json& group = (*groups)[g];
            std::string field = Index("ProtestorsObjects", g);
            if (!group.is_array()) {
                // Wrong returns false, so this records the fault and marks the level as failed in
                // one step.
                ok = r.Wrong(field, "a list of worker positions", group);
                continue;
            }
            if (!r.Within(group, field, kMaxWorkers)) {
                ok = false;
                continue;
            }
            std::vector<Vector3> workers;
            for (size_t w = 0; w < group.size(); ++w) {
                float xyz[3];
                if (r.Numbers(group[w], Index(field, w), xyz, 3, city)) {
                    workers.push_back({xyz[0], xyz[1], xyz[2]});
                } else {
                    ok = false;
                }
            }
            // A group short of a bad worker is still added, but ok is false by then and the level
            // will not be kept.
            level.ProtestorsObjects.push_back(std::move(workers));
        }
    } else {
        ok = false;
    }
    if (const json* drop = r.Member(v, "DropPoint", "DropPoint")) {
        ok = ReadZone(r, *drop, "DropPoint", city, level.DropPoint) && ok;
    } else {
        ok = false;
    }
    ok = r.Int(v, "NumberOfProtestorsPickPoints", "", level.NumberOfProtestorsPickPoints, 0,
               kMaxPickPoints) &&
         ok;
    ok = r.Int(v, "LevelTime", "", level.LevelTime, 1, kMaxLevelTime) && ok;
    ok = r.Int(v, "LevelReward", "", level.LevelReward, 0, kMaxLevelReward) && ok;
    // One more than the pick points, to leave room for the DropPoint at the end.
    if (const json* dest = r.List(v, "MapDestinations", "", kMaxPickPoints + 1)) {
        for (size_t i = 0; i < dest->size(); ++i) {
            std::string name;
            if (r.Name((*dest)[i], Index("MapDestinations", i),
                       "the name of a pick point or DropPoint", name)) {
                level.MapDestinations.push_back(std::move(name));
            } else {
                ok = false;
            }
        }
    } else {
        ok = false;
    }
    return ok;
}

// The place must lie on a road's paved width (with a little reach to the kerb).
void CheckOnRoad(Reader& r, const CityLayout& city, const std::string& field,
                 const Vector3& place) {
    auto spot = city.Roads.Nearest(place);
    if (!spot) {
        r.Fail(field, "the city has no roads");
        return;
    }
    // A road 8 m wide gives 8 / 2 + 1 = 5, so a distance of 5 passes and 5.2 is a fault.
    float reach = city.Roads.Roads()[spot->road].width / 2 + kRoadReach;
    if (spot->distance > reach) {
        r.Fail(field,
               Number(spot->distance) + " m from the nearest road, at most " + Number(reach));
    }
}

void CheckClear(Reader& r, const CityLayout& city, const std::string& field, const Vector3& center,
                float yaw, float width, float length) {
    // The building returned is named in the fault, so a footprint across several buildings still
    // yields one fault.
    if (const CityLayout::Box* b = city.BuildingAt(center, yaw, width, length)) {
        r.Fail(field, "inside building '" + b->Name + "'");
    }
}

// The relations the game relies on between a level's fields, and its place in the city.
void CheckLevel(Reader& r, const CityLayout& city, const LevelLayout& level) {
    // ParseLevels calls this only when ReadLevel succeeded, so the counts compared here are those
    // in the file, not what was left after skipping bad entries.
    const size_t picks = level.PickPoints.size();
    if (picks == 0) r.Fail("PickPoints", "a level needs at least one pick point");
    if (level.NumberOfProtestorsPickPoints != static_cast<int>(picks)) {
        r.Fail("NumberOfProtestorsPickPoints", std::to_string(level.NumberOfProtestorsPickPoints) +
                                                   ", but PickPoints has " + std::to_string(picks) +
                                                   " entries");
    }
    if (level.ProtestorsObjects.size() != picks) {
        r.Fail("ProtestorsObjects", std::to_string(level.ProtestorsObjects.size()) +
                                        " groups, expected " + std::to_string(picks) +
                                        " (one per pick point)");
    }
    if (level.MapDestinations.size() != picks + 1) {
        r.Fail("MapDestinations", std::to_string(level.MapDestinations.size()) +
                                      " entries, expected " + std::to_string(picks + 1) +
                                      " (pick points + 1)");
    } else {
        // For two pick points the names must be PickPoints[0], PickPoints[1], DropPoint. The
        // length test above keeps the index within MapDestinations.
        for (size_t i = 0; i <= picks; ++i) {
            std::string expected = i < picks ? Index("PickPoints", i) : "DropPoint";
            if (level.MapDestinations[i] != expected) {
                r.Fail(Index("MapDestinations", i),
                       "'" + level.MapDestinations[i] + "', expected '" + expected +
                           "' (the pick points in visiting order, then DropPoint)");
                break;  // the rest is usually shifted by the same fault
            }
        }
    }

    const auto& start = level.LevelStartPosition;
    CheckOnRoad(r, city, "LevelStartPosition", start.Position);
    // The start pose has no size in the file, so the bus's own 3 by 12 m is tested.
    CheckClear(r, city, "LevelStartPosition", start.Position, start.Yaw, kBusWidth, kBusLength);
    for (size_t i = 0; i < picks; ++i) {
        const auto& z = level.PickPoints[i];
        CheckOnRoad(r, city, Index("PickPoints", i), z.Position);
        CheckClear(r, city, Index("PickPoints", i), z.Position, z.Yaw, z.Width, z.Length);
    }
    const auto& drop = level.DropPoint;
    CheckOnRoad(r, city, "DropPoint", drop.Position);
    CheckClear(r, city, "DropPoint", drop.Position, drop.Yaw, drop.Width, drop.Length);
    // Runs over the groups themselves, since their number may differ from picks when the count
    // test above failed.
    for (size_t g = 0; g < level.ProtestorsObjects.size(); ++g) {
        const auto& group = level.ProtestorsObjects[g];
        for (size_t w = 0; w < group.size(); ++w) {
            // Workers have no yaw in the file, so 0 is passed. Unlike the start and the stops,
            // they are not required to be on a road.
            CheckClear(r, city, Index(Index("ProtestorsObjects", g), w), group[w], 0, kWorkerSize,
                       kWorkerSize);
        }
    }
}

// The box holding everything the city is made of, widened by a margin: no level position may lie
// beyond it.
Bounds CityExtent(const CityLayout& city) {
    Bounds b{{0, 0, 0}, {0, 0, 0}, " (the city's extent)"};
    bool any = false;
    auto add = [&](const Vector3& lo, const Vector3& hi) {
        const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
        for (int i = 0; i < 3; ++i) {
            // The first call sets the limits instead of widening them; otherwise the origin would
            // count as part of a city that lies wholly to one side of it.
            b.lo[i] = any ? std::min(b.lo[i], l[i]) : l[i];
            b.hi[i] = any ? std::max(b.hi[i], h[i]) : h[i];
        }
        any = true;
    };
    // A node is a point, so it serves as both its low and its high corner.
    for (int i = 0; i < city.Roads.NodeCount(); ++i) add(city.Roads.Node(i), city.Roads.Node(i));
    for (const auto* boxes : {&city.Buildings, &city.Walls, &city.Ground, &city.Water}) {
        for (const CityLayout::Box& box : *boxes) {
            // Half the diagonal covers the box whatever its yaw.
            float reach = std::hypot(box.Size.x, box.Size.z) / 2;
            // A box 30 by 40 m reaches 50 / 2 = 25 m from its centre on both ground axes. Yaw does
            // not change the height, so that takes the plain half.
            add({box.Center.x - reach, box.Center.y - box.Size.y / 2, box.Center.z - reach},
                {box.Center.x + reach, box.Center.y + box.Size.y / 2, box.Center.z + reach});
        }
    }
    for (const CityLayout::Gate& g : city.Gates) add(g.Position, g.Position);
    // With nothing to measure, the zeros in b would allow only the origin and its margin, so the
    // fixed limits are used.
    if (!any) return kCityPlace;
    for (int i = 0; i < 3; ++i) {
        // A city from -200 to 200 along an axis takes level positions from -210 to 210.
        b.lo[i] -= kExtentMargin;
        b.hi[i] += kExtentMargin;
    }
    return b;
}

}  // namespace

LayoutLoader::CityResult LayoutLoader::LoadCity(const std::string& path) {
    std::string text, error;
    if (!ReadFile(path, text, error)) return {std::nullopt, {{path, 0, "", "", error}}};
    return ParseCity(text, path);
}

LayoutLoader::CityResult LayoutLoader::ParseCity(std::string_view text, const std::string& file) {
    CityResult result;
    // The reader writes straight into result.Errors, so each return of result below carries the
    // faults found so far.
    Reader r(result.Errors, file);
    auto doc = ParseJson(text, r);
    if (!doc) return result;

    CityLayout city;
    if (const json* side = r.Member(*doc, "drivingSide", "drivingSide", false)) {
        // A value that is not a string equals neither word, so it ends in the same fault as a
        // misspelt one.
        if (*side == "left" || *side == "right") {
            city.DriveOnLeft = *side == "left";
        } else {
            r.Wrong("drivingSide", "\"left\" or \"right\"", *side);
        }
    }
    // Positive treats the key as required, so it is called only when the key is there; otherwise
    // the layout's own lane width stands.
    if (r.Member(*doc, "laneWidth", "laneWidth", false))
        r.Positive(*doc, "laneWidth", "", city.LaneWidth, kMaxLaneWidth);

    // From a node's id to the number AddNode gave it. Nodes are read before roads because roads
    // name their ends by id.
    std::map<std::string, int> nodeIndex;
    if (const json* nodes = r.List(*doc, "nodes", "", kMaxNodes)) {
        for (size_t i = 0; i < nodes->size(); ++i) {
            const json& n = (*nodes)[i];
            std::string field = Index("nodes", i);
            if (!n.is_object()) {
                r.Wrong(field, "an object", n);
                continue;
            }
            std::string id;
            Vector3 pos;
            bool ok = r.Text(n, "id", field, id);
            ok = r.Vec(n, "position", field, pos, kCityPlace) && ok;
            if (!ok) continue;
            // Without this test the later node would take over the id, and roads would join it
            // instead of the first.
            if (nodeIndex.count(id)) {
                r.Fail(Join(field, "id"), "'" + id + "' is used twice");
                continue;
            }
            nodeIndex[id] = city.Roads.AddNode(pos);
            // One name per AddNode call, in the same order, so the names line up with the nodes.
            city.NodeNames.push_back(id);
        }
    }
    if (const json* roads = r.List(*doc, "roads", "", kMaxRoads)) {
        if (roads->empty()) r.Fail("roads", "the city needs at least one road");
        for (size_t i = 0; i < roads->size(); ++i) {
            const json& rd = (*roads)[i];
            std::string field = Index("roads", i);
            if (!rd.is_object()) {
                r.Wrong(field, "an object", rd);
                continue;
            }
            std::string from, to;
            float width = 0;
            bool traffic = true;
            bool ok = r.Text(rd, "from", field, from);
            ok = r.Text(rd, "to", field, to) && ok;
            ok = r.Positive(rd, "width", field, width, kMaxRoadWidth) && ok;
            ok = r.Bool(rd, "traffic", field, traffic) && ok;
            if (!ok) continue;
            // A node skipped for a fault is not in nodeIndex, so roads that name it are reported
            // here as well.
            auto a = nodeIndex.find(from);
            auto b = nodeIndex.find(to);
            if (a == nodeIndex.end()) {
                r.Fail(Join(field, "from"), "unknown node '" + from + "'");
            } else if (b == nodeIndex.end()) {
                r.Fail(Join(field, "to"), "unknown node '" + to + "'");
            } else if (city.Roads.AddRoad(a->second, b->second, width, traffic) < 0) {
                r.Fail(field, "a road needs two different nodes");
            }
        }
    }
    ReadBoxes(r, *doc, "buildings", city.Buildings, kMaxBuildings);
    ReadBoxes(r, *doc, "walls", city.Walls, kMaxBoxes);
    ReadBoxes(r, *doc, "ground", city.Ground, kMaxBoxes);
    ReadBoxes(r, *doc, "water", city.Water, kMaxBoxes);
    // ReadBoxes has already reported a missing ground or one of the wrong type, so only the empty
    // list is left to catch. The optional lookup avoids a second "missing".
    if (const json* ground = r.Member(*doc, "ground", "ground", false);
        ground && ground->is_array() && ground->empty()) {
        r.Fail("ground", "the city needs ground to drive on");
    }
    if (const json* gates = r.List(*doc, "gates", "", kMaxGates)) {
        for (size_t i = 0; i < gates->size(); ++i) {
            const json& g = (*gates)[i];
            std::string field = Index("gates", i);
            if (!g.is_object()) {
                r.Wrong(field, "an object", g);
                continue;
            }
            CityLayout::Gate gate;
            bool ok = r.Text(g, "name", field, gate.Name);
            ok = r.Vec(g, "position", field, gate.Position, kCityPlace) && ok;
            ok = r.Float(g, "yaw", field, gate.Yaw, -kMaxYaw, kMaxYaw, false) && ok;
            ok = r.Positive(g, "width", field, gate.Width, kMaxRoadWidth) && ok;
            ok = r.Positive(g, "length", field, gate.Length, kMaxRoadWidth) && ok;
            if (ok) city.Gates.push_back(std::move(gate));
        }
    }
    // With a fault of whatever kind City stays empty, so callers must test it before use.
    if (result.Errors.empty()) result.City = std::move(city);
    return result;
}

LevelSet LayoutLoader::LoadLevels(const std::string& path, const CityLayout& city) {
    std::string text, error;
    if (!ReadFile(path, text, error)) {
        // An unreadable file gives a set with no levels and one fault for the whole file.
        LevelSet set;
        set.File = path;
        set.Errors.push_back({path, 0, "", "", error});
        return set;
    }
    return ParseLevels(text, path, city);
}

LevelSet LayoutLoader::ParseLevels(std::string_view text, const std::string& file,
                                   const CityLayout& city) {
    LevelSet set;
    set.File = file;
    Reader r(set.Errors, file);
    auto doc = ParseJson(text, r);
    if (!doc) return set;
    const json* list = r.List(*doc, "levels", "", kMaxLevels);
    if (!list) return set;
    // Worked out once for the whole list, as it depends on the city alone.
    const Bounds extent = CityExtent(city);

    // Two entries claiming one Id make both unplayable: neither can be trusted to be the level.
    std::map<std::int64_t, int> idCount;
    // A pass of its own, because a duplicate may come later than the entry it clashes with.
    // Entries without a whole-number Id are passed over here and reported by the next loop.
    for (const json& entry : *list) {
        auto it = entry.is_object() ? entry.find("Id") : entry.end();
        std::int64_t id = 0;
        if (entry.is_object() && it != entry.end() && Reader::WholeNumber(*it, id)) ++idCount[id];
    }

    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        // Until its Id is known, the entry goes by its place, such as levels[2], with level number
        // 0.
        r.SetLevel(0, Index("levels", i));
        if (!entry.is_object()) {
            r.Wrong("", "an object", entry);
            continue;
        }
        LevelLayout level;
        // Without a usable Id the other fields are left unread, so the entry yields just this
        // fault.
        if (!r.Int(entry, "Id", "", level.Id, 1, static_cast<int>(kMaxLevels))) continue;
        r.SetLevel(level.Id, "level " + std::to_string(level.Id));
        if (idCount[level.Id] > 1) {
            // Each claimant comes through here, so three entries with Id 7 give three faults and
            // no level 7.
            r.Fail("Id", "used by " + std::to_string(idCount[level.Id]) + " entries");
            continue;
        }
        // CheckLevel returns nothing, so a changed count is how its objections show. A level is
        // kept only if neither step added a fault, and the loop goes on to the next entry either
        // way.
        size_t before = r.Count();
        if (ReadLevel(r, entry, extent, level)) CheckLevel(r, city, level);
        if (r.Count() == before) set.Levels.push_back(std::move(level));
    }
    return set;
}
