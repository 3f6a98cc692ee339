// The name of the bus on the showroom's stand, on a text of the showroom panel.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class ShowroomName : public engine::Component {
  public:
    std::vector<std::string> Names;  // by bus Id - 1

    // "Bus 2: Metro Liner"; "Bus 2" with no name given.
    static std::string Label(int id, const std::vector<std::string>& names);

    void Update() override;
};
