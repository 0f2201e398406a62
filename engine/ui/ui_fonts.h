#pragma once
// The shipped free fonts (DejaVu, from the Debian font packages, found at run time under
// /usr/share/fonts or $PURRSUIT_FONT_DIR) in one Dear ImGui atlas, with the glyphs of the game's
// texts and player names: Latin, Latin-1, Latin Extended-A and -B, general punctuation and the
// euro sign. Without them the atlas falls back to Dear ImGui's built-in font, with a warning.
struct ImFont;

#include "engine/ui/sprite_atlas.h"

namespace engine {

enum class FontStyle { Regular, Bold };

class UIFonts {
public:
    // Creates the Dear ImGui context and builds the atlas on first use; both live for the process.
    static void Ensure();
    // Starts building the atlas on a worker thread (a tenth of a second of rasterising), so it
    // is ready by the first frame while the window opens; Ensure takes it from there.
    static void Prepare();
    static ImFont* Get(FontStyle style);
    // The immediate-mode GUI's small font.
    static ImFont* Gui();
    // Pixel size the widget fonts were rasterised at; other sizes are scaled from it.
    static constexpr float kBaseSize = 48;
    static constexpr float kGuiSize = 16;
    // True when the DejaVu files were found.
    static bool shipped();
    // The atlas pixels; draw commands name textures by Texture*, the atlas included.
    static Texture* atlasTexture();
};

}  // namespace engine
