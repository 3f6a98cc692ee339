// The shipped city and levels load and hold together; every broken copy of a good file gives its
// own fault, naming the file, the level and the field, and leaves the other levels playable.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/play/LayoutLoader.h"

namespace {

using engine::Vector3;
using nlohmann::json;

// Both directories come from the build as macros. kData holds the city and levels the game ships
// with, and kFixtures holds a small city and level made to be broken by the fault tests.
const std::string kData = RB_DATA_DIR;
const std::string kFixtures = std::string(RB_FIXTURE_DIR) + "/layout/";
constexpr int kLevelCount = 15;

// Each error starts on a new line, so a list of several reads as a column under the failure
// message. An empty list gives an empty string.
std::string AllText(const std::vector<LayoutError>& errors) {
    std::string text;
    for (const auto& e : errors) text += "\n  " + e.Text();
    return text;
}

// EXPECT is used because an ASSERT cannot return from a function that yields a value. A failed
// load is recorded with its errors, and an empty city is returned so that the caller still has an
// object to work with.
CityLayout LoadOrFail(const std::string& path) {
    auto result = LayoutLoader::LoadCity(path);
    EXPECT_TRUE(result.City) << AllText(result.Errors);
    return result.City ? std::move(*result.City) : CityLayout{};
}

// Heading (unit, ground plane) of the route where it reaches the road spot nearest `place`.
Vector3 HeadingInto(const pkg::RoadGraph& roads, const std::vector<Vector3>& path,
                    const Vector3& place) {
    // A stop may lie beside the road while the route's points lie on it, so the place is first
    // moved to its nearest road point. The result is dereferenced unchecked: the graph must have a
    // road.
    Vector3 spot = roads.Nearest(place)->point;
    // Searches from the end, because the arrival is the last time the route touches the spot. The
    // index is lowered after the test, so a path of 3 points visits 2 and then 1, path[i - 1]
    // exists at each step, and an empty path skips the loop.
    for (size_t i = path.size(); i-- > 1;) {
        if (Vector3::Distance(path[i], spot) < 1e-2f) {
            Vector3 d = path[i] - path[i - 1];
            // Height is dropped before normalizing, so a slope does not lower the dot product with
            // a heading on the flat.
            d.y = 0;
            return d.Normalized();
        }
    }
    // With no point within 1 cm of the spot the heading is the zero vector. Its dot product with
    // any heading is 0, which fails the caller's 0.99 check.
    return {};
}

// The mirror of HeadingInto: it searches from the front and takes the segment that leaves the
// spot. Testing i + 1 < size(), not i < size() - 1, keeps an empty path from wrapping the unsigned
// size round to a huge number.
Vector3 HeadingOutOf(const pkg::RoadGraph& roads, const std::vector<Vector3>& path,
                     const Vector3& place) {
    Vector3 spot = roads.Nearest(place)->point;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (Vector3::Distance(path[i], spot) < 1e-2f) {
            Vector3 d = path[i + 1] - path[i];
            d.y = 0;
            return d.Normalized();
        }
    }
    return {};
}

Vector3 Forward(const LevelLayout::Pose& pose) { return pose.Rotation() * Vector3::Forward(); }

// Loads the shipped files once for the whole suite, since the tests here just read them. The city
// must come first, because the levels are checked against it.
struct Shipped : ::testing::Test {
    static void SetUpTestSuite() {
        city = new CityLayout(LoadOrFail(kData + "/city.json"));
        levels = new LevelSet(LayoutLoader::LoadLevels(kData + "/levels.json", *city));
    }
    static void TearDownTestSuite() {
        delete levels;
        delete city;
    }
    static CityLayout* city;
    static LevelSet* levels;
};
CityLayout* Shipped::city = nullptr;
LevelSet* Shipped::levels = nullptr;

TEST_F(Shipped, EveryLevelLoadsAndIsValid) {
    EXPECT_TRUE(levels->Errors.empty()) << AllText(levels->Errors);
    EXPECT_EQ(levels->Levels.size(), static_cast<size_t>(kLevelCount));
    // The ids must be exactly 1 to 15: the size check above rules out extra levels and this loop
    // rules out gaps. On failure Fault(id) says why that level was refused.
    for (int id = 1; id <= kLevelCount; ++id) EXPECT_TRUE(levels->Find(id)) << levels->Fault(id);
    EXPECT_FALSE(city->Water.empty());
    EXPECT_FALSE(city->Gates.empty());
}

// Walks the levels in playing order. Pick points and rewards may stay equal from one level to the
// next but must not fall.
TEST_F(Shipped, LevelsGrowAndPayForTheSecondBusInAFewLevels) {
    size_t previousPicks = 0;
    int previousReward = 0, coins = 0, levelsToSecondBus = 0;
    for (int id = 1; id <= kLevelCount; ++id) {
        const LevelLayout* l = levels->Find(id);
        ASSERT_TRUE(l);
        EXPECT_GE(l->PickPoints.size(), previousPicks) << "level " << id;
        EXPECT_GE(l->LevelReward, previousReward) << "level " << id;
        previousPicks = l->PickPoints.size();
        previousReward = l->LevelReward;
        coins += l->LevelReward;
        // Records the first level at which the summed rewards reach 3000; the test for 0 keeps
        // later levels from overwriting it. With 500 a level the sum would reach 3000 at level 6.
        // If it is not reached, the value stays 0 and the lower bound of 3 below fails.
        if (coins >= 3000 && levelsToSecondBus == 0) levelsToSecondBus = id;
    }
    EXPECT_EQ(levels->Find(1)->PickPoints.size(), 1u);
    EXPECT_GE(levels->Find(kLevelCount)->PickPoints.size(), 3u);
    EXPECT_GE(levelsToSecondBus, 3);
    EXPECT_LE(levelsToSecondBus, 8);
}

// Each stop is reached along the shortest road route heading the way the stop faces, and the
// bus leaves the start and each pick point forwards: the minimap route, the arrow and a driver
// keeping to the lane all agree. The time allows the whole route at a slow 6 m/s with 15 s for
// each stop and 20 s to spare.
TEST_F(Shipped, RoutesFollowTheLanesAndTheTimeLeavesAMargin) {
    for (const LevelLayout& l : levels->Levels) {
        SCOPED_TRACE("level " + std::to_string(l.Id));
        // The pose each leg starts from: first the start position, then each stop in turn. A Zone
        // is also a Pose, so one pointer serves for both.
        const LevelLayout::Pose* here = &l.LevelStartPosition;
        float length = 0;
        for (const std::string& name : l.MapDestinations) {
            SCOPED_TRACE(name);
            const LevelLayout::Zone* stop = l.Destination(name);
            ASSERT_TRUE(stop);
            auto path = city->Roads.Route(here->Position, stop->Position);
            ASSERT_FALSE(path.empty());
            length += pkg::RoadGraph::Length(path);
            // Both vectors have length 1, so the dot product is the cosine of the angle between
            // them, and 0.99 allows about 8 degrees. A stop turned to face the oncoming lane would
            // give about -1.
            EXPECT_GT(Vector3::Dot(HeadingOutOf(city->Roads, path, here->Position), Forward(*here)),
                      0.99f);
            EXPECT_GT(Vector3::Dot(HeadingInto(city->Roads, path, stop->Position), Forward(*stop)),
                      0.99f);
            here = stop;
        }
        // A route of 600 m with 3 destinations needs 100 + 45 + 20 = 165 s. MapDestinations counts
        // the drop point too, so it also gets its 15 s.
        float needed = length / 6.0f + 15.0f * l.MapDestinations.size() + 20.0f;
        EXPECT_GE(static_cast<float>(l.LevelTime), needed) << "route " << length << " m";
    }
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string, which json::parse then rejects with an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Builds JSON text directly, so lists of 100,000 entries need no document in memory. ListOf(3,
// "0") gives [0,0,0], and a count of 0 gives [].
std::string ListOf(size_t n, const std::string& item) {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out + "]";
}

// Lists nested n deep with nothing in the innermost: Deep(2) gives [[]].
std::string Deep(size_t n) { return Repeat("[", n) + Repeat("]", n); }

// The document with the value at `pointer` replaced by raw text, which need not be a value a
// JSON library can hold (1e400, a list nested 100,000 deep).
std::string Edited(json doc, const std::string& pointer, const std::string& raw) {
    // A marker string holds the place while the document is turned into text. The document is
    // passed by value, so the caller's copy is untouched. The marker must not occur elsewhere in
    // it, because the first match is the one replaced.
    doc[json::json_pointer(pointer)] = "@edit@";
    std::string text = doc.dump(1);
    // The 8 characters are the 6 of the marker and its two quotes. Taking the quotes out as well
    // lets the raw text stand as a bare value: 1e400 yields "LevelTime": 1e400, not a string.
    text.replace(text.find("\"@edit@\""), 8, raw);
    return text;
}

// The good fixture's level, once as level 1 (the one the cases break) and once as level 2.
json TwoLevels() {
    // The level is copied out before the insert, which shifts the array it came from. Putting the
    // copy in front means that paths under /levels/0 break level 1, while level 2 moves to index 1
    // and stays good.
    json doc = json::parse(ReadAll(kFixtures + "levels_good.json"));
    json first = doc["levels"][0];
    first["Id"] = 1;
    doc["levels"].insert(doc["levels"].begin(), first);
    return doc;
}

// A broken copy of a good file: the base with a JSON Patch (RFC 6902) applied.
struct Broken {
    // The field must match exactly. The message is compared as a part of the level faults' text,
    // but as the whole of the city faults' text.
    const char* name;
    const char* patch;
    const char* field;
    const char* message;
};

// The base is left unchanged, so one base serves several cases. A patch whose path does not exist
// throws, so a mistyped case cannot pass unnoticed as an unbroken file.
std::string Patched(const json& base, const char* patch) {
    return base.patch(json::parse(patch)).dump(1);
}

TEST(LevelFaults, EachBrokenCopyNamesFileLevelAndField) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    // A second pick point for the three count cases. Each raises the pick points or their declared
    // number to 2 and brings some of the other lists along, so that just one count is left wrong.
    const char* secondPick = R"({"position": [103, 0, 40], "yaw": 0, "size": [5, 14]})";
    const std::string addPick =
        std::string(R"({"op": "add", "path": "/levels/0/PickPoints/-", "value": )") + secondPick +
        "}";
    const std::string twoPicks =
        R"({"op": "replace", "path": "/levels/0/NumberOfProtestorsPickPoints", "value": 2})";
    // Here the number, the pick points and the worker groups all become 2, while the destinations
    // stay at 2 where 3 are needed.
    const std::string destinationCount = "[" + twoPicks + ", " + addPick +
                                         R"(, {"op": "add", "path": "/levels/0/ProtestorsObjects/-",
                                               "value": []}])";
    // Adding at index 1 inserts before the drop point, so the destinations are complete and in
    // order. The single worker group is then the one thing that disagrees.
    const std::string groupCount = "[" + twoPicks + ", " + addPick +
                                   R"(, {"op": "add", "path": "/levels/0/MapDestinations/1",
                                         "value": "PickPoints[1]"}])";
    const std::string pickPointCount = "[" + twoPicks + "]";
    // A case must leave a single fault, so linked fields are changed together: with no pick
    // points, the groups are emptied, the declared number is 0 and the drop point is the sole
    // destination. The c_str() pointers stay valid because the strings above outlive this array.
    const Broken cases[] = {
        {"missing level time", R"([{"op": "remove", "path": "/levels/0/LevelTime"}])", "LevelTime",
         "missing"},
        {"level time as text",
         R"([{"op": "replace", "path": "/levels/0/LevelTime", "value": "90"}])", "LevelTime",
         "expected a whole number, found \"90\""},
        {"destination count", destinationCount.c_str(), "MapDestinations",
         "2 entries, expected 3 (pick points + 1)"},
        {"destination order",
         R"([{"op": "replace", "path": "/levels/0/MapDestinations", "value": ["DropPoint", "PickPoints[0]"]}])",
         "MapDestinations[0]", "'DropPoint', expected 'PickPoints[0]'"},
        {"group count", groupCount.c_str(), "ProtestorsObjects", "1 groups, expected 2"},
        {"pick point count", pickPointCount.c_str(), "NumberOfProtestorsPickPoints",
         "2, but PickPoints has 1 entries"},
        {"no pick points",
         R"([{"op": "replace", "path": "/levels/0/PickPoints", "value": []},
             {"op": "replace", "path": "/levels/0/ProtestorsObjects", "value": []},
             {"op": "replace", "path": "/levels/0/NumberOfProtestorsPickPoints", "value": 0},
             {"op": "replace", "path": "/levels/0/MapDestinations", "value": ["DropPoint"]}])",
         "PickPoints", "at least one pick point"},
        {"pick in building",
         R"([{"op": "replace", "path": "/levels/0/PickPoints/0/position", "value": [7, 0, 50]},
             {"op": "replace", "path": "/levels/0/PickPoints/0/size/0", "value": 30}])",
         "PickPoints[0]", "inside building 'Block'"},
        {"worker in building",
         R"([{"op": "add", "path": "/levels/0/ProtestorsObjects/0/-", "value": [30, 0, 50]}])",
         "ProtestorsObjects[0][2]", "inside building 'Block'"},
        {"pick off road",
         R"([{"op": "replace", "path": "/levels/0/PickPoints/0/position", "value": [50, 0, -40]}])",
         "PickPoints[0]", "40.0 m from the nearest road, at most 7.0"},
        {"zone size", R"([{"op": "replace", "path": "/levels/0/PickPoints/0/size/0", "value": 0}])",
         "PickPoints[0].size", "must be more than 0"},
        {"position shape",
         R"([{"op": "replace", "path": "/levels/0/LevelStartPosition/position", "value": [-2, 20]}])",
         "LevelStartPosition.position", "expected [x, y, z]"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSet set =
            LayoutLoader::ParseLevels(Patched(TwoLevels(), c.patch), "levels.json", city);
        // Exactly one error is required, so a fault must not bring follow-on errors with it. The
        // check also guards the index below.
        ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
        const LayoutError& e = set.Errors[0];
        EXPECT_EQ(e.Level, 1);
        EXPECT_EQ(e.Field, c.field);
        EXPECT_NE(e.Message.find(c.message), std::string::npos) << e.Message;
        EXPECT_EQ(e.Text(), std::string("levels.json: level 1: ") + c.field + ": " + e.Message);
        EXPECT_FALSE(set.Find(1));
        EXPECT_EQ(set.Fault(1), e.Text());
        EXPECT_TRUE(set.Find(2)) << "the valid level beside it still loads";
    }
}

TEST(LevelFaults, WholeFileFaultsStopEveryLevel) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    struct Case {
        std::string file;
        const char* message;
    };
    // A file cut short in the middle of its first level.
    const std::string cut = ::testing::TempDir() + "levels_cut_short.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(cut, std::ios::binary) << TwoLevels().dump(1).substr(0, 200);
    const Case cases[] = {
        {cut, "not valid JSON: parse error at line"},
        {kFixtures + "levels_missing.json", "cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LevelSet set = LayoutLoader::LoadLevels(c.file, city);
        EXPECT_TRUE(set.Levels.empty());
        ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
        // The file name is directly followed by the message, with no level or field between.
        // Asking about level 2 shows that a fault of the whole file answers for each level.
        EXPECT_NE(set.Fault(2).find(c.file + ": " + c.message), std::string::npos) << set.Fault(2);
    }
    std::filesystem::remove(cut);
    LevelSet good = LayoutLoader::LoadLevels(kFixtures + "levels_good.json", city);
    // A loaded level has an empty fault, and an id that the file does not hold still gets a text
    // of its own.
    EXPECT_EQ(good.Fault(2), "");
    EXPECT_EQ(good.Fault(7), kFixtures + "levels_good.json: level 7: not in the file");
}

TEST(LevelFaults, TwoEntriesWithOneIdAreBothRefused) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    // A JSON Patch copy into an array inserts, so the ids become 1, 1, 2. Neither of the first two
    // may win: each entry gets an error, and level 2 is unaffected.
    const char* patch = R"([{"op": "copy", "from": "/levels/0", "path": "/levels/1"}])";
    LevelSet set = LayoutLoader::ParseLevels(Patched(TwoLevels(), patch), "levels.json", city);
    EXPECT_FALSE(set.Find(1));
    EXPECT_TRUE(set.Find(2));
    ASSERT_EQ(set.Errors.size(), 2u) << AllText(set.Errors);
    EXPECT_EQ(set.Errors[0].Text(), "levels.json: level 1: Id: used by 2 entries");
}

TEST(CityFaults, ABrokenCityNamesTheField) {
    const json base = json::parse(ReadAll(kFixtures + "city.json"));
    const Broken cases[] = {
        {"unknown node", R"([{"op": "replace", "path": "/roads/2/to", "value": "E"}])",
         "roads[2].to", "unknown node 'E'"},
        {"no ground", R"([{"op": "remove", "path": "/ground"}])", "ground", "missing"},
        {"flat building", R"([{"op": "replace", "path": "/buildings/0/size/1", "value": 0}])",
         "buildings[0].size", "every side must be more than 0"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = LayoutLoader::ParseCity(Patched(base, c.patch), "city.json");
        EXPECT_FALSE(result.City);
        ASSERT_EQ(result.Errors.size(), 1u) << AllText(result.Errors);
        // A city fault has no level part, and here the message is compared in full.
        EXPECT_EQ(result.Errors[0].Text(), std::string("city.json: ") + c.field + ": " + c.message);
    }
}

// Like Broken, but the new value is JSON source text to be spliced in by Edited. The raw text and
// the field are strings because some cases build them with Repeat, ListOf or Deep.
struct Edit {
    const char* pointer;
    std::string raw;
    std::string field;
    const char* message;
};

// Values the game cannot hold or show: each refuses level 1 alone, in a short message.
TEST(LevelFaults, ValuesOutOfRangeRefuseTheLevel) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    const std::string pick = TwoLevels()["levels"][0]["PickPoints"][0].dump();
    // The numbers sit at the edges of the types: 2147483647 is the largest 32-bit int,
    // 18446744073709551615 the largest unsigned 64-bit value, and 1e39 is beyond a float while
    // 1e38 still fits. The long strings and lists test that a message quotes just the start of a
    // bad value.
    const Edit cases[] = {
        {"/levels/0/LevelReward", "2000000000", "LevelReward",
         "must be from 0 to 100000, found 2000000000"},
        {"/levels/0/LevelTime", "2147483647", "LevelTime", "must be from 1 to 36000"},
        {"/levels/0/LevelTime", "18446744073709551615", "LevelTime", "must be from 1 to 36000"},
        {"/levels/0/LevelStartPosition/position/1", "1e38", "LevelStartPosition.position[1]",
         "must be from -14.5 to 20 (the city's extent), found 1e+38"},
        {"/levels/0/ProtestorsObjects/0/0/0", "-1e6", "ProtestorsObjects[0][0][0]",
         "(the city's extent)"},
        {"/levels/0/PickPoints/0/size/1", "1e39", "PickPoints[0].size[1]", "must be from 0 to 100"},
        {"/levels/0/DropPoint/yaw", "1e30", "DropPoint.yaw", "must be from -360 to 360"},
        {"/levels/0/LevelTime", "\"" + Repeat("x", 1000000) + "\"", "LevelTime",
         "expected a whole number, found \"xxxx"},
        {"/levels/0/LevelTime", ListOf(100000, "0"), "LevelTime",
         "expected a whole number, found [0,0,0"},
        {"/levels/0/PickPoints", ListOf(1000, pick), "PickPoints", "1000 entries, at most 16"},
        {"/levels/0/ProtestorsObjects/0", ListOf(1000, "[-7.5, 0, 60]"), "ProtestorsObjects[0]",
         "1000 entries, at most 32"},
        {"/levels/0/MapDestinations/0", "\"" + Repeat("P", 100000) + "\"", "MapDestinations[0]",
         "longer than 64 characters"},
    };
    for (const Edit& c : cases) {
        // The trace shows the first 40 characters, since some values are a million long.
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.raw.substr(0, 40));
        LevelSet set =
            LayoutLoader::ParseLevels(Edited(TwoLevels(), c.pointer, c.raw), "levels.json", city);
        // A list of 1000 entries must give one error about its length, not one for each entry.
        ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
        const LayoutError& e = set.Errors[0];
        EXPECT_EQ(e.Level, 1);
        EXPECT_EQ(e.Field, c.field);
        EXPECT_NE(e.Message.find(c.message), std::string::npos) << e.Message;
        EXPECT_LT(e.Text().size(), 200u) << "the message is cut short";
        EXPECT_FALSE(set.Find(1));
        EXPECT_TRUE(set.Find(2)) << "the valid level beside it still loads";
    }
}

// Faults the reader meets before it knows the levels: the whole file is refused, naming where.
TEST(LevelFaults, UnreadableValuesRefuseTheFile) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    // The 101 copies share one id, so a single error about the count shows that the length is
    // checked before the ids.
    const std::string level = TwoLevels()["levels"][1].dump();
    // The depth counts from the root: the root object is 1, the levels list 2, the level 3 and the
    // LevelTime list 4. Thirteen steps further in is 17, the first beyond 16. The last case adds
    // 3145728 spaces, which are valid JSON but exceed the limit of 2097152 bytes.
    const Edit cases[] = {
        {"/levels/0/LevelTime", "1e400", "levels[0].LevelTime", "number out of range: 1e400"},
        {"/levels/0/LevelTime", Repeat("9", 1000) + "e400", "levels[0].LevelTime",
         "number out of range: 9999"},
        {"/levels/0/LevelTime", Deep(100000), "levels[0].LevelTime" + Repeat("[0]", 13),
         "lists and objects nested more than 16 deep"},
        {"/levels", ListOf(101, level), "levels", "101 entries, at most 100"},
        // The parser quotes everything it read since the last token, blank lines included.
        {"/levels/0/LevelTime", std::string(5000, '\n') + ".", "", "not valid JSON: parse error"},
        {"/levels/0/LevelTime", "90" + std::string(3 << 20, ' '), "",
         "the file is larger than 2097152 bytes"},
    };
    for (const Edit& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.raw.substr(0, 40));
        LevelSet set =
            LayoutLoader::ParseLevels(Edited(TwoLevels(), c.pointer, c.raw), "levels.json", city);
        EXPECT_TRUE(set.Levels.empty());
        ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
        // Level 0 marks a fault that belongs to no single level.
        EXPECT_EQ(set.Errors[0].Level, 0);
        EXPECT_EQ(set.Errors[0].Field, c.field);
        // Position 0 means that the message must begin with the expected text, which is stricter
        // than finding it somewhere inside.
        EXPECT_EQ(set.Errors[0].Message.find(c.message), 0u) << set.Errors[0].Message;
        EXPECT_LT(set.Errors[0].Text().size(), 300u) << "the message is cut short";
        EXPECT_EQ(set.Fault(2), set.Errors[0].Text());
    }
}

TEST(LevelFaults, AnOversizedFileIsNotReadWhole) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    const std::string path = ::testing::TempDir() + "levels_oversized.json";
    // About 40 MiB of blanks, some 20 times the limit, and otherwise valid JSON, so size is the
    // sole ground for refusal.
    std::ofstream(path, std::ios::binary)
        << Edited(TwoLevels(), "/levels/0/LevelTime", "90" + std::string(40 << 20, ' '));
    LevelSet set = LayoutLoader::LoadLevels(path, city);
    // Removed before the checks, so a failing assertion does not leave the big file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
    EXPECT_EQ(set.Errors[0].Text(), path + ": the file is larger than 2097152 bytes");
}

TEST(CityFaults, ValuesOutOfRangeRefuseTheCity) {
    const json city = json::parse(ReadAll(kFixtures + "city.json"));
    const std::string building = city["buildings"][0].dump();
    // The same depth limit applies here, but walls sits directly under the root: the root is 1,
    // the walls list 2, and fifteen steps further in is 17. The 2001 buildings are one more than
    // allowed.
    const Edit cases[] = {
        {"/buildings", ListOf(2001, building), "buildings", "2001 entries, at most 2000"},
        {"/nodes/1/position/0", "1e6", "nodes[1].position[0]",
         "must be from -10000 to 10000, found 1000000.0"},
        {"/buildings/0/size/1", "1e38", "buildings[0].size[1]", "must be from 0 to 1000"},
        {"/roads/0/width", "1e9", "roads[0].width", "must be from 0 to 100"},
        {"/laneWidth", "1e30", "laneWidth", "must be from 0 to 20"},
        {"/gates/0/yaw", "1e20", "gates[0].yaw", "must be from -360 to 360"},
        {"/buildings/0/name", "\"" + Repeat("B", 1000) + "\"", "buildings[0].name",
         "longer than 64 characters"},
        {"/nodes/0/position/0", "1e400", "nodes[0].position[0]", "number out of range: 1e400"},
        {"/walls", Deep(100000), "walls" + Repeat("[0]", 15),
         "lists and objects nested more than 16 deep"},
    };
    for (const Edit& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.raw.substr(0, 40));
        auto result = LayoutLoader::ParseCity(Edited(city, c.pointer, c.raw), "city.json");
        EXPECT_FALSE(result.City);
        // A node refused leaves its roads pointing at nothing: the first fault is the cause.
        ASSERT_FALSE(result.Errors.empty());
        // Checks the first error alone, so the order of the errors matters: the cause must be
        // reported ahead of what follows from it.
        EXPECT_EQ(result.Errors[0].Field, c.field);
        EXPECT_EQ(result.Errors[0].Message.find(c.message), 0u) << result.Errors[0].Message;
        EXPECT_LT(result.Errors[0].Text().size(), 300u) << "the message is cut short";
    }
}

}  // namespace
