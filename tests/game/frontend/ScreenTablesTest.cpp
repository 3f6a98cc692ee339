// The screen tables against the objects they build and the names the scenario docs and scripts
// use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Scene.h"
#include "game/play/PlayScreenRig.h"
#include "scenes/ScreenBuilder.h"
#include "scenes/ScreenTables.h"

namespace {

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream in(path);
    for (std::string segment; std::getline(in, segment, '/');) out.push_back(segment);
    return out;
}

// A script's path names each further object as a descendant of the one before, not only as a
// child: the named segments appear in order along the built path, which ends at the last.
bool Names(const std::vector<std::string>& named, const std::vector<std::string>& built) {
    if (named.empty() || built.empty() || named.back() != built.back()) return false;
    size_t at = 0;
    for (const std::string& segment : built)
        if (at < named.size() && segment == named[at]) ++at;
    return at == named.size() && named.front() == built.front();
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || (c && std::strchr("_()[]/", c));
}

// The paths in a line that begin with one of the roots ("MainMenu/Canvas/TotalCash").
std::vector<std::string> PathsIn(const std::string& line, const std::vector<std::string>& roots) {
    std::vector<std::string> out;
    for (const std::string& root : roots) {
        const std::string start = root + "/";
        for (size_t at = line.find(start); at != std::string::npos; at = line.find(start, at + 1)) {
            if (at > 0 && !std::strchr(" \t`\"(:", line[at - 1])) continue;
            size_t end = at;
            while (end < line.size() && IsNameChar(line[end])) ++end;
            std::string p = line.substr(at, end - at);
            while (!p.empty() && p.back() == '/') p.pop_back();
            out.push_back(p);
        }
    }
    return out;
}

// The names in backticks in a line: a capital first, then name characters only.
std::vector<std::string> NamesIn(const std::string& line) {
    std::vector<std::string> out;
    for (size_t open = line.find('`'); open != std::string::npos;) {
        const size_t close = line.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string token = line.substr(open + 1, close - open - 1);
        if (!token.empty() && std::isupper(static_cast<unsigned char>(token[0])) &&
            std::all_of(token.begin(), token.end(), IsNameChar))
            out.push_back(token);
        open = line.find('`', close + 1);
    }
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

engine::SceneObject* FindNamed(engine::SceneObject* o, const std::string& name) {
    if (o->Name() == name) return o;
    for (engine::SceneObject* child : o->Children())
        if (engine::SceneObject* found = FindNamed(child, name)) return found;
    return nullptr;
}

// Each screen's scene loaded by the game's own scene list; checked right after the load, before
// any of its objects has started.
TEST(ScreenTables, EveryRowIsBuiltAndFillsItsFields) {
    testsupport::PlayScreenRig rig;
    rig.gm->SelectedLevel = &rig.gm->LevelsDataList[0];
    rig.gm->SelectedVehicle = &rig.gm->VehiclesDataList[0];
    int fields = 0;
    for (const scenes::ScreenEntry& screen : scenes::AllScreens()) {
        SCOPED_TRACE(screen.title);
        engine::SceneManager::LoadScene(screen.scene);
        rig.ctx.Frames(1);
        engine::SceneObject* root = nullptr;
        for (engine::SceneObject* top : engine::SceneManager::ActiveScene()->Roots())
            if (!root) root = FindNamed(top, screen.root);
        ASSERT_TRUE(root) << "no " << screen.root;
        scenes::VisitBuilt(
            root, screen.rows(),
            [&](const scenes::Row& row, engine::SceneObject* o, const std::string& path) {
                ASSERT_TRUE(o) << path << " is not built";
                for (const scenes::FieldBinding& field : row.fields) {
                    ++fields;
                    EXPECT_TRUE(field.holds(o)) << path << " is not in its field";
                }
                if (row.click) {
                    EXPECT_EQ(o->GetComponent<engine::Button>()->ListenerCount(), 1u)
                        << path << " is not bound to its operation";
                }
            });
    }
    EXPECT_GT(fields, 100);
}

TEST(ScreenTables, DocsListTheObjectsTheTablesBuild) {
    const std::string doc = ReadFile(RB_DOCS_DIR "/scenarios.md");
    const size_t begin = doc.find(scenes::kScreenListBegin);
    ASSERT_NE(begin, std::string::npos) << "docs/scenarios.md has no generated screen list";
    const size_t end = doc.find(scenes::kScreenListEnd, begin);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(doc.substr(begin, end + std::strlen(scenes::kScreenListEnd) + 1 - begin),
              scenes::ScreenObjectList())
        << "the screen list in docs/scenarios.md differs from the tables: run make docs";
}

// A path below a screen's root, in the docs or a script, names an object its table builds, or
// the label of a button that one builds.
TEST(ScreenTables, DocsAndScriptsNameOnlyBuiltScreenObjects) {
    std::vector<std::vector<std::string>> built;
    for (const std::string& p : scenes::ScreenObjectPaths()) built.push_back(Split(p));
    std::vector<std::filesystem::path> files = {RB_DOCS_DIR "/scenarios.md"};
    for (const auto& entry : std::filesystem::directory_iterator(RB_SCENARIO_DIR))
        if (entry.path().extension() == ".scn") files.push_back(entry.path());
    std::vector<std::string> roots;
    for (const scenes::ScreenEntry& screen : scenes::AllScreens()) roots.push_back(screen.root);
    int named = 0;
    for (const auto& file : files) {
        std::stringstream lines(ReadFile(file));
        for (std::string text; std::getline(lines, text);) {
            // A script may check that a name is not there.
            if (text.find("gone ") != std::string::npos ||
                text.find("not exists ") != std::string::npos)
                continue;
            for (const std::string& p : PathsIn(text, roots)) {
                ++named;
                std::vector<std::string> segments = Split(p);
                bool found = false;
                for (const auto& b : built) found = found || Names(segments, b);
                if (!found && segments.size() > 1 && segments.back() == "Text") {
                    segments.pop_back();
                    for (const auto& b : built) found = found || Names(segments, b);
                }
                EXPECT_TRUE(found) << file.filename().string() << " names " << p
                                   << ", which no screen table builds";
            }
        }
    }
    EXPECT_GT(named, 100);
}

// The short names in the lists of the menu's and the play screen's sections are screen objects.
TEST(ScreenTables, DocsListsNameBuiltScreenObjects) {
    std::vector<std::vector<std::string>> built;
    for (const std::string& p : scenes::ScreenObjectPaths()) built.push_back(Split(p));
    std::stringstream lines(ReadFile(RB_DOCS_DIR "/scenarios.md"));
    bool section = false, list = false;
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) section = line == "## Menu" || line == "## Play screen";
        if (line.rfind("- ", 0) == 0) list = true;
        if (line.empty()) list = false;
        if (!section || !list) continue;
        for (const std::string& token : NamesIn(line)) {
            const std::vector<std::string> segments = Split(token);
            bool found = false;
            for (const auto& b : built) {
                // Anywhere along a built path, ending where it ends.
                size_t at = 0;
                for (const std::string& segment : b)
                    if (at < segments.size() && segment == segments[at]) ++at;
                found = found || (at == segments.size() && b.back() == segments.back());
            }
            ++named;
            EXPECT_TRUE(found) << "docs/scenarios.md lists " << token
                               << ", which no screen table builds";
        }
    }
    EXPECT_GT(named, 30);
}

}  // namespace
