#pragma once
// A small picture of each template's cat for the collection's entries, drawn offscreen from the
// cat models themselves: made when the collection first asks, one cat a frame so no frame
// stalls, and kept for the run. A renderer that changes (a headless run that starts drawing
// pixels for a screenshot) gets them drawn again into the same textures.
#include "engine/render/texture.h"
#include "engine/ui/sprite_atlas.h"

#include <vector>

namespace game {

class CatPictures {
public:
    static constexpr int kPixels = 192;
    // Far below the map, the encounter's stage and the detail panel's stage.
    static constexpr float kStageDepth = -4000;

    // One picture per template id, then a neutral one: the entries' picture rule never shows
    // the last picture for an id. The cats' pictures fill over the next frames.
    static const std::vector<engine::TextureRef>& Pictures();
    // Whether every cat has been drawn by the renderer in use.
    static bool Ready();
    // How many cats have been drawn since the pictures were made (for tests and the bench).
    static int drawnCount();
};

}  // namespace game
