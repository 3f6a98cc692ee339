/*
 * Derives the docs' object list and the flat list of object paths from the screen tables alone,
 * without building a scene.
 */
#include <sstream>

#include "scenes/ScreenBuilder.h"
#include "scenes/ScreenTables.h"

namespace scenes {

std::string ScreenObjectList() {
    std::ostringstream out;
    out << kScreenListBegin << "\n";
    for (const ScreenEntry& screen : AllScreens()) {
        out << "\n"
            << screen.title << " (scene \"" << screen.scene << "\"):\n\n```\n"
            << screen.root << "\n";
        // Depth 1 indents the rows under the root's name, which was printed at the margin.
        PrintRows(out, screen.rows(), 1);
        out << "```\n";
    }
    out << "\n" << kScreenListEnd << "\n";
    return out.str();
}

std::vector<std::string> ScreenObjectPaths() {
    std::vector<std::string> paths;
    for (const ScreenEntry& screen : AllScreens()) {
        paths.push_back(screen.root);
        // With no objects the walk still names every row's path.
        VisitBuilt(nullptr, screen.rows(),
                   [&](const Row&, engine::SceneObject*, const std::string& path) {
                       // The walk's paths start below the root, so its name is put in front.
                       paths.push_back(screen.root + "/" + path);
                   });
    }
    return paths;
}

}  // namespace scenes
