// The shipped city and levels load and hold together; every broken fixture gives its own fault,
// naming the file, the level and the field, and leaves the other levels playable.
#include <gtest/gtest.h>

#include <cmath>

#include "game/play/LayoutLoader.h"

namespace {

using engine::Vector3;

const std::string kData = RB_DATA_DIR;
const std::string kFixtures = std::string(RB_FIXTURE_DIR) + "/layout/";
constexpr int kLevelCount = 15;

std::string AllText(const std::vector<LayoutError>& errors) {
    std::string text;
    for (const auto& e : errors) text += "\n  " + e.Text();
    return text;
}

CityLayout LoadOrFail(const std::string& path) {
    auto result = LayoutLoader::LoadCity(path);
    EXPECT_TRUE(result.City) << AllText(result.Errors);
    return result.City ? std::move(*result.City) : CityLayout{};
}

// Heading (unit, ground plane) of the route where it reaches the road spot nearest `place`.
Vector3 HeadingInto(const pkg::RoadGraph& roads, const std::vector<Vector3>& path,
                    const Vector3& place) {
    Vector3 spot = roads.Nearest(place)->point;
    for (size_t i = path.size(); i-- > 1;) {
        if (Vector3::Distance(path[i], spot) < 1e-2f) {
            Vector3 d = path[i] - path[i - 1];
            d.y = 0;
            return d.Normalized();
        }
    }
    return {};
}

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
    for (int id = 1; id <= kLevelCount; ++id) EXPECT_TRUE(levels->Find(id)) << levels->Fault(id);
    EXPECT_FALSE(city->Water.empty());
    EXPECT_FALSE(city->Gates.empty());
}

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
        const LevelLayout::Pose* here = &l.LevelStartPosition;
        float length = 0;
        for (const std::string& name : l.MapDestinations) {
            SCOPED_TRACE(name);
            const LevelLayout::Zone* stop = l.Destination(name);
            ASSERT_TRUE(stop);
            auto path = city->Roads.Route(here->Position, stop->Position);
            ASSERT_FALSE(path.empty());
            length += pkg::RoadGraph::Length(path);
            EXPECT_GT(Vector3::Dot(HeadingOutOf(city->Roads, path, here->Position), Forward(*here)),
                      0.99f);
            EXPECT_GT(Vector3::Dot(HeadingInto(city->Roads, path, stop->Position), Forward(*stop)),
                      0.99f);
            here = stop;
        }
        float needed = length / 6.0f + 15.0f * l.MapDestinations.size() + 20.0f;
        EXPECT_GE(static_cast<float>(l.LevelTime), needed) << "route " << length << " m";
    }
}

struct BrokenLevel {
    const char* file;
    const char* field;
    const char* message;
};

TEST(LevelFaults, EachBrokenCopyNamesFileLevelAndField) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    const BrokenLevel cases[] = {
        {"levels_missing_level_time.json", "LevelTime", "missing"},
        {"levels_level_time_text.json", "LevelTime", "expected a whole number, found \"90\""},
        {"levels_destination_count.json", "MapDestinations",
         "2 entries, expected 3 (pick points + 1)"},
        {"levels_destination_order.json", "MapDestinations[0]",
         "'DropPoint', expected 'PickPoints[0]'"},
        {"levels_group_count.json", "ProtestorsObjects", "1 groups, expected 2"},
        {"levels_pick_point_count.json", "NumberOfProtestorsPickPoints",
         "2, but PickPoints has 1 entries"},
        {"levels_no_pick_points.json", "PickPoints", "at least one pick point"},
        {"levels_pick_in_building.json", "PickPoints[0]", "inside building 'Block'"},
        {"levels_worker_in_building.json", "ProtestorsObjects[0][2]", "inside building 'Block'"},
        {"levels_pick_off_road.json", "PickPoints[0]", "40.0 m from the nearest road, at most 7.0"},
        {"levels_zone_size.json", "PickPoints[0].size", "must be more than 0"},
        {"levels_position_shape.json", "LevelStartPosition.position", "expected [x, y, z]"},
    };
    for (const BrokenLevel& c : cases) {
        SCOPED_TRACE(c.file);
        LevelSet set = LayoutLoader::LoadLevels(kFixtures + c.file, city);
        ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
        const LayoutError& e = set.Errors[0];
        EXPECT_EQ(e.Level, 1);
        EXPECT_EQ(e.Field, c.field);
        EXPECT_NE(e.Message.find(c.message), std::string::npos) << e.Message;
        EXPECT_EQ(e.Text(), kFixtures + c.file + ": level 1: " + c.field + ": " + e.Message);
        EXPECT_FALSE(set.Find(1));
        EXPECT_EQ(set.Fault(1), e.Text());
        EXPECT_TRUE(set.Find(2)) << "the valid level beside it still loads";
    }
}

TEST(LevelFaults, WholeFileFaultsStopEveryLevel) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"levels_not_json.json", "not valid JSON: parse error at line"},
        {"levels_missing.json", "cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LevelSet set = LayoutLoader::LoadLevels(kFixtures + c.file, city);
        EXPECT_TRUE(set.Levels.empty());
        ASSERT_EQ(set.Errors.size(), 1u) << AllText(set.Errors);
        EXPECT_NE(set.Fault(2).find(kFixtures + c.file + ": " + c.message), std::string::npos)
            << set.Fault(2);
    }
    LevelSet good = LayoutLoader::LoadLevels(kFixtures + "levels_good.json", city);
    EXPECT_EQ(good.Fault(2), "");
    EXPECT_EQ(good.Fault(7), kFixtures + "levels_good.json: level 7: not in the file");
}

TEST(LevelFaults, TwoEntriesWithOneIdAreBothRefused) {
    const CityLayout city = LoadOrFail(kFixtures + "city.json");
    LevelSet set = LayoutLoader::LoadLevels(kFixtures + "levels_duplicate_id.json", city);
    EXPECT_FALSE(set.Find(1));
    EXPECT_TRUE(set.Find(2));
    ASSERT_EQ(set.Errors.size(), 2u) << AllText(set.Errors);
    EXPECT_EQ(set.Errors[0].Text(),
              kFixtures + "levels_duplicate_id.json: level 1: Id: used by 2 entries");
}

TEST(CityFaults, ABrokenCityNamesTheField) {
    const BrokenLevel cases[] = {
        {"city_unknown_node.json", "roads[2].to", "unknown node 'E'"},
        {"city_no_ground.json", "ground", "missing"},
        {"city_flat_building.json", "buildings[0].size", "every side must be more than 0"},
    };
    for (const BrokenLevel& c : cases) {
        SCOPED_TRACE(c.file);
        auto result = LayoutLoader::LoadCity(kFixtures + c.file);
        EXPECT_FALSE(result.City);
        ASSERT_EQ(result.Errors.size(), 1u) << AllText(result.Errors);
        EXPECT_EQ(result.Errors[0].Text(), kFixtures + c.file + ": " + c.field + ": " + c.message);
    }
}

}  // namespace
