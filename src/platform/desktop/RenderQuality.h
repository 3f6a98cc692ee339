// What each quality level draws, and the figures of a drawn frame. Plain data, no OpenGL, so
// the table can be checked without a window.
#pragma once

namespace engine {

struct RenderQuality {
    int level = 1;             // 0 Low, 1 Medium, 2 High
    int shadowMapSize = 0;     // texels a side; 0: no shadow pass
    int shadowFilterTaps = 0;  // depth-compare taps per pixel: 1 hard edge, more soft
    float shadowRadius = 0;    // metres around the view that cast and take shadows
    // Metres the kept shadow depth of the static scenery reaches past the sun's box on each
    // side: each frame then draws only the moving casters over a copy of it. 0: every caster
    // is drawn every frame.
    float staticShadowMargin = 0;
    int samples = 0;  // MSAA samples of the 3D pass; 0 for none
    // Horizontal bands a multisampled view is drawn in, one after another through one set of
    // band-sized sample buffers: their memory shrinks with the count, each band costs the
    // vertex work of the part of the scene it sees.
    int bands = 1;
    float distanceFactor = 1;  // the share of the camera's far distance that is drawn
    // The 3D view's resolution as a share of the window's, scaled up with linear filtering;
    // the UI is always drawn at the window's own size.
    float renderScale = 1;
    // Trilinear texture filtering; otherwise the nearest texel of the nearest mipmap level,
    // which a software rasteriser reads several times faster.
    bool smoothTextures = true;
    // The static blocks drawn in an order that hides more of them (BlockOrder): the roads and
    // the grass after what stands on them, fewer of their pixels shaded. Where a wall meets
    // the ground level with it, the edge pixel may then show the other one.
    bool hidingOrder = false;

    // Levels outside 0..2 read as the nearest one.
    static RenderQuality ForLevel(int level);
};

struct FrameStats {
    bool shadowPass = false;
    int shadowMapSize = 0;
    int shadowFilterTaps = 0;
    int samples = 0;
    int bands = 0;              // the multisampled view's, each drawn with the whole scene
    int width = 0, height = 0;  // pixels of the 3D view, before it is scaled to the window
    float drawDistance = 0;     // metres; fog ends here
    int drawCalls = 0;          // every draw of the 3D pass, shadow and sky included
    long triangles = 0;         // triangles the main pass sends (shadow pass not counted)
    long shadowTriangles = 0;
    int culled = 0;        // instances and static chunks left out by the view
    long targetBytes = 0;  // held by the shadow map and the view's own buffers
};

}  // namespace engine
