// The one builder of every screen table, and the walk that pairs a built screen with its rows.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scenes/FieldNames.h"
#include "scenes/ScreenTable.h"

namespace scenes {

// Makes the rows' objects under `parent` in order, with their parts, bindings and fields.
void BuildScreen(engine::SceneObject* parent, const std::vector<Row>& rows);

// Calls `visit` for every row that makes an object, with the object built for it under `parent`
// (null when none is there) and its path below `parent`.
using BuiltVisitor =
    std::function<void(const Row& row, engine::SceneObject* object, const std::string& path)>;
void VisitBuilt(engine::SceneObject* parent, const std::vector<Row>& rows,
                const BuiltVisitor& visit);

// The rows' object names as an indented tree (what the scenario docs list).
void PrintRows(std::ostream& out, const std::vector<Row>& rows, int depth = 0);

}  // namespace scenes
