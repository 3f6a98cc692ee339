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
            q.distanceFactor = 0.8f;
            q.renderScale = 0.8f;
            q.smoothTextures = false;
            break;
        default:
            q.shadowMapSize = 2048;
            q.shadowFilterTaps = 4;
            q.shadowRadius = 40;
            q.samples = 2;
            q.distanceFactor = 1;
            break;
    }
    return q;
}

}  // namespace engine
