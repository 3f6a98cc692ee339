// Banner sizes the network serves: standard, custom, medium rectangle and anchored adaptive.
#pragma once

namespace sdk {

enum class Orientation { Landscape, Portrait };

struct AdSize {
    enum class Type { Standard, Custom, MediumRectangle, AnchoredAdaptive };
    // Passed as the width of an adaptive size: span the whole screen width.
    static constexpr int FullWidth = -1;

    Type type = Type::Standard;
    int width = 320;
    int height = 50;
    Orientation orientation = Orientation::Landscape;

    static AdSize Banner();
    static AdSize MediumRectangle();
    static AdSize Custom(int width, int height);
    // Reads the network's current screen; the height is the network's choice for that width.
    static AdSize AnchoredAdaptiveForCurrentOrientation(int width);

    bool operator==(const AdSize&) const = default;
};

}  // namespace sdk
