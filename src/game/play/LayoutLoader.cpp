#include "game/play/LayoutLoader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using engine::Vector3;
using nlohmann::json;

// A bus standing at its start pose must fit between the buildings.
constexpr float kBusWidth = 3.0f;
constexpr float kBusLength = 12.0f;
constexpr float kWorkerSize = 0.8f;
// How far outside a road's paved width a stop or the start may lie.
constexpr float kRoadReach = 1.0f;

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string Join(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string Index(const std::string& field, size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

// Reads typed members out of JSON objects, recording a LayoutError for every fault.
class Reader {
  public:
    Reader(std::vector<LayoutError>& errors, std::string file)
        : errors_(errors), file_(std::move(file)) {}

    void SetLevel(int level, std::string where) {
        level_ = level;
        where_ = std::move(where);
    }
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
        return &*it;
    }

    bool Int(const json& obj, const std::string& key, const std::string& parent, int& out,
             bool required = true) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field, required);
        if (!v) return !required;
        if (!v->is_number_integer()) return Wrong(field, "a whole number", *v);
        std::int64_t n = v->get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) {
            Fail(field, "out of range");
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }

    bool Float(const json& obj, const std::string& key, const std::string& parent, float& out,
               bool required = true) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field, required);
        if (!v) return !required;
        return Float(*v, field, out);
    }

    bool Float(const json& v, const std::string& field, float& out) {
        if (!v.is_number()) return Wrong(field, "a number", v);
        out = v.get<float>();
        if (!std::isfinite(out)) {
            Fail(field, "out of range");
            return false;
        }
        return true;
    }

    bool Positive(const json& obj, const std::string& key, const std::string& parent, float& out) {
        if (!Float(obj, key, parent, out)) return false;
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
        if (!v->is_string()) return Wrong(field, "text", *v);
        out = v->get<std::string>();
        return true;
    }

    bool Bool(const json& obj, const std::string& key, const std::string& parent, bool& out) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field, false);
        if (!v) return true;
        if (!v->is_boolean()) return Wrong(field, "true or false", *v);
        out = v->get<bool>();
        return true;
    }

    // A list of exactly `count` numbers: a position (3) or a zone size (2).
    bool Numbers(const json& v, const std::string& field, float* out, size_t count) {
        if (!v.is_array() || v.size() != count) {
            return Wrong(field, count == 3 ? "[x, y, z]" : "[width, length]", v);
        }
        for (size_t i = 0; i < count; ++i) {
            if (!Float(v[i], Index(field, i), out[i])) return false;
        }
        return true;
    }

    bool Vec(const json& obj, const std::string& key, const std::string& parent, Vector3& out) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field);
        if (!v) return false;
        float xyz[3];
        if (!Numbers(*v, field, xyz, 3)) return false;
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    }

    const json* List(const json& obj, const std::string& key, const std::string& parent) {
        std::string field = Join(parent, key);
        const json* v = Member(obj, key, field);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Wrong(field, "a list", *v);
            return nullptr;
        }
        return v;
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

    bool Wrong(const std::string& field, const std::string& expected, const json& found) {
        Fail(field, "expected " + expected + ", found " + Describe(found));
        return false;
    }

  private:
    static std::string Describe(const json& v) {
        std::string text = v.dump();
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return text;
    }

    std::vector<LayoutError>& errors_;
    std::string file_;
    int level_ = 0;
    std::string where_;
};

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    text = buf.str();
    return true;
}

// Parses JSON text; on failure records one fault for the whole file.
std::optional<json> ParseJson(std::string_view text, Reader& reader) {
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) {
            reader.Fail("", "expected a JSON object at the top");
            return std::nullopt;
        }
        return doc;
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        auto pos = what.find("] ");
        reader.Fail("",
                    "not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
        return std::nullopt;
    }
}

bool ReadBox(Reader& r, const json& v, const std::string& field, CityLayout::Box& box) {
    if (!v.is_object()) return r.Wrong(field, "an object", v);
    bool ok = r.Text(v, "name", field, box.Name);
    ok = r.Vec(v, "center", field, box.Center) && ok;
    if (r.Vec(v, "size", field, box.Size)) {
        if (!(box.Size.x > 0 && box.Size.y > 0 && box.Size.z > 0)) {
            r.Fail(Join(field, "size"), "every side must be more than 0");
            ok = false;
        }
    } else {
        ok = false;
    }
    return r.Float(v, "yaw", field, box.Yaw, false) && ok;
}

void ReadBoxes(Reader& r, const json& doc, const std::string& key,
               std::vector<CityLayout::Box>& out) {
    const json* list = r.List(doc, key, "");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        CityLayout::Box box;
        if (ReadBox(r, (*list)[i], Index(key, i), box)) out.push_back(std::move(box));
    }
}

bool ReadPose(Reader& r, const json& obj, const std::string& key, LevelLayout::Pose& pose) {
    const json* v = r.Object(obj, key, "");
    if (!v) return false;
    bool ok = r.Vec(*v, "position", key, pose.Position);
    return r.Float(*v, "yaw", key, pose.Yaw) && ok;
}

bool ReadZone(Reader& r, const json& v, const std::string& field, LevelLayout::Zone& zone) {
    if (!v.is_object()) return r.Wrong(field, "an object", v);
    bool ok = r.Vec(v, "position", field, zone.Position);
    ok = r.Float(v, "yaw", field, zone.Yaw) && ok;
    const json* size = r.Member(v, "size", Join(field, "size"));
    float wl[2];
    if (!size || !r.Numbers(*size, Join(field, "size"), wl, 2)) return false;
    if (!(wl[0] > 0 && wl[1] > 0)) {
        r.Fail(Join(field, "size"), "width and length must be more than 0");
        return false;
    }
    zone.Width = wl[0];
    zone.Length = wl[1];
    return ok;
}

// Structure of one level entry; true when every field was read.
bool ReadLevel(Reader& r, const json& v, LevelLayout& level) {
    bool ok = ReadPose(r, v, "LevelStartPosition", level.LevelStartPosition);
    if (const json* picks = r.List(v, "PickPoints", "")) {
        for (size_t i = 0; i < picks->size(); ++i) {
            LevelLayout::Zone zone;
            if (ReadZone(r, (*picks)[i], Index("PickPoints", i), zone)) {
                level.PickPoints.push_back(zone);
            } else {
                ok = false;
            }
        }
    } else {
        ok = false;
    }
    if (const json* groups = r.List(v, "ProtestorsObjects", "")) {
        for (size_t g = 0; g < groups->size(); ++g) {
            const json& group = (*groups)[g];
            std::string field = Index("ProtestorsObjects", g);
            if (!group.is_array()) {
                ok = r.Wrong(field, "a list of worker positions", group);
                continue;
            }
            std::vector<Vector3> workers;
            for (size_t w = 0; w < group.size(); ++w) {
                float xyz[3];
                if (r.Numbers(group[w], Index(field, w), xyz, 3)) {
                    workers.push_back({xyz[0], xyz[1], xyz[2]});
                } else {
                    ok = false;
                }
            }
            level.ProtestorsObjects.push_back(std::move(workers));
        }
    } else {
        ok = false;
    }
    if (const json* drop = r.Member(v, "DropPoint", "DropPoint")) {
        ok = ReadZone(r, *drop, "DropPoint", level.DropPoint) && ok;
    } else {
        ok = false;
    }
    ok = r.Int(v, "NumberOfProtestorsPickPoints", "", level.NumberOfProtestorsPickPoints) && ok;
    ok = r.Int(v, "LevelTime", "", level.LevelTime) && ok;
    ok = r.Int(v, "LevelReward", "", level.LevelReward) && ok;
    if (const json* dest = r.List(v, "MapDestinations", "")) {
        for (size_t i = 0; i < dest->size(); ++i) {
            const json& d = (*dest)[i];
            if (!d.is_string()) {
                ok = r.Wrong(Index("MapDestinations", i), "the name of a pick point or DropPoint",
                             d);
                continue;
            }
            level.MapDestinations.push_back(d.get<std::string>());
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
    float reach = city.Roads.Roads()[spot->road].width / 2 + kRoadReach;
    if (spot->distance > reach) {
        r.Fail(field,
               Number(spot->distance) + " m from the nearest road, at most " + Number(reach));
    }
}

void CheckClear(Reader& r, const CityLayout& city, const std::string& field, const Vector3& center,
                float yaw, float width, float length) {
    if (const CityLayout::Box* b = city.BuildingAt(center, yaw, width, length)) {
        r.Fail(field, "inside building '" + b->Name + "'");
    }
}

// The relations the game relies on between a level's fields, and its place in the city.
void CheckLevel(Reader& r, const CityLayout& city, const LevelLayout& level) {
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
    if (level.LevelTime <= 0) r.Fail("LevelTime", "must be more than 0");
    if (level.LevelReward < 0) r.Fail("LevelReward", "must not be negative");

    const auto& start = level.LevelStartPosition;
    CheckOnRoad(r, city, "LevelStartPosition", start.Position);
    CheckClear(r, city, "LevelStartPosition", start.Position, start.Yaw, kBusWidth, kBusLength);
    for (size_t i = 0; i < picks; ++i) {
        const auto& z = level.PickPoints[i];
        CheckOnRoad(r, city, Index("PickPoints", i), z.Position);
        CheckClear(r, city, Index("PickPoints", i), z.Position, z.Yaw, z.Width, z.Length);
    }
    const auto& drop = level.DropPoint;
    CheckOnRoad(r, city, "DropPoint", drop.Position);
    CheckClear(r, city, "DropPoint", drop.Position, drop.Yaw, drop.Width, drop.Length);
    for (size_t g = 0; g < level.ProtestorsObjects.size(); ++g) {
        const auto& group = level.ProtestorsObjects[g];
        for (size_t w = 0; w < group.size(); ++w) {
            CheckClear(r, city, Index(Index("ProtestorsObjects", g), w), group[w], 0, kWorkerSize,
                       kWorkerSize);
        }
    }
}

}  // namespace

LayoutLoader::CityResult LayoutLoader::LoadCity(const std::string& path) {
    std::string text, error;
    if (!ReadFile(path, text, error)) return {std::nullopt, {{path, 0, "", "", error}}};
    return ParseCity(text, path);
}

LayoutLoader::CityResult LayoutLoader::ParseCity(std::string_view text, const std::string& file) {
    CityResult result;
    Reader r(result.Errors, file);
    auto doc = ParseJson(text, r);
    if (!doc) return result;

    CityLayout city;
    if (const json* side = r.Member(*doc, "drivingSide", "drivingSide", false)) {
        if (*side == "left" || *side == "right") {
            city.DriveOnLeft = *side == "left";
        } else {
            r.Wrong("drivingSide", "\"left\" or \"right\"", *side);
        }
    }
    if (r.Member(*doc, "laneWidth", "laneWidth", false))
        r.Positive(*doc, "laneWidth", "", city.LaneWidth);

    std::map<std::string, int> nodeIndex;
    if (const json* nodes = r.List(*doc, "nodes", "")) {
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
            ok = r.Vec(n, "position", field, pos) && ok;
            if (!ok) continue;
            if (nodeIndex.count(id)) {
                r.Fail(Join(field, "id"), "'" + id + "' is used twice");
                continue;
            }
            nodeIndex[id] = city.Roads.AddNode(pos);
            city.NodeNames.push_back(id);
        }
    }
    if (const json* roads = r.List(*doc, "roads", "")) {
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
            ok = r.Positive(rd, "width", field, width) && ok;
            ok = r.Bool(rd, "traffic", field, traffic) && ok;
            if (!ok) continue;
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
    ReadBoxes(r, *doc, "buildings", city.Buildings);
    ReadBoxes(r, *doc, "walls", city.Walls);
    ReadBoxes(r, *doc, "ground", city.Ground);
    ReadBoxes(r, *doc, "water", city.Water);
    if (const json* ground = r.Member(*doc, "ground", "ground", false);
        ground && ground->is_array() && ground->empty()) {
        r.Fail("ground", "the city needs ground to drive on");
    }
    if (const json* gates = r.List(*doc, "gates", "")) {
        for (size_t i = 0; i < gates->size(); ++i) {
            const json& g = (*gates)[i];
            std::string field = Index("gates", i);
            if (!g.is_object()) {
                r.Wrong(field, "an object", g);
                continue;
            }
            CityLayout::Gate gate;
            bool ok = r.Text(g, "name", field, gate.Name);
            ok = r.Vec(g, "position", field, gate.Position) && ok;
            ok = r.Float(g, "yaw", field, gate.Yaw, false) && ok;
            ok = r.Positive(g, "width", field, gate.Width) && ok;
            ok = r.Positive(g, "length", field, gate.Length) && ok;
            if (ok) city.Gates.push_back(std::move(gate));
        }
    }
    if (result.Errors.empty()) result.City = std::move(city);
    return result;
}

LevelSet LayoutLoader::LoadLevels(const std::string& path, const CityLayout& city) {
    std::string text, error;
    if (!ReadFile(path, text, error)) {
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
    const json* list = r.List(*doc, "levels", "");
    if (!list) return set;

    // Two entries claiming one Id make both unplayable: neither can be trusted to be the level.
    std::map<int, int> idCount;
    for (const json& entry : *list) {
        auto it = entry.is_object() ? entry.find("Id") : entry.end();
        if (entry.is_object() && it != entry.end() && it->is_number_integer()) {
            ++idCount[it->get<int>()];
        }
    }

    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        r.SetLevel(0, Index("levels", i));
        if (!entry.is_object()) {
            r.Wrong("", "an object", entry);
            continue;
        }
        LevelLayout level;
        if (!r.Int(entry, "Id", "", level.Id)) continue;
        if (level.Id <= 0) {
            r.Fail("Id", "must be 1 or more");
            continue;
        }
        r.SetLevel(level.Id, "level " + std::to_string(level.Id));
        if (idCount[level.Id] > 1) {
            r.Fail("Id", "used by " + std::to_string(idCount[level.Id]) + " entries");
            continue;
        }
        size_t before = r.Count();
        if (ReadLevel(r, entry, level)) CheckLevel(r, city, level);
        if (r.Count() == before) set.Levels.push_back(std::move(level));
    }
    return set;
}
