#include "platform/desktop/RenderQuality.h"

namespace engine {

RenderQuality RenderQuality::ForLevel(int level) {
    RenderQuality q;
    q.level = level < 0 ? 0 : (level > 2 ? 2 : level);
    switch (q.level) {
        case 0:
            q.distanceFactor = 0.55f;
            q.renderScale = 0.6f;
            q.smoothTextures = false;
            break;
        case 1:
            q.shadowMapSize = 1024;
            q.shadowFilterTaps = 1;
            q.shadowRadius = 32;
            // The static scenery's part of the shadow pass cost some 1.5 ms a frame.
            q.staticShadowMargin = 12;
            q.distanceFactor = 0.8f;
            // At 80% the software driver still took some 18 ms a frame at level 15 with the
            // shadows: 70% keeps Medium inside a 60 Hz frame.
            q.renderScale = 0.7f;
            q.smoothTextures = false;
            // Its pixels cost the most (each takes a shadow lookup): at level 15 about 9 % of
            // the static blocks' shaded pixels go.
            q.hidingOrder = true;
            break;
        default:
            // Finer than Medium's 1024 over a larger box still, and 4 MB less than 2048.
            q.shadowMapSize = 1536;
            q.shadowFilterTaps = 4;
            q.shadowRadius = 40;
            q.samples = 2;
            q.bands = 4;
            q.distanceFactor = 1;
            break;
    }
    return q;
}

}  // namespace engine
