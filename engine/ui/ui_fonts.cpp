#include "engine/ui/ui_fonts.h"

#include "engine/log/log.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {
namespace {
ImFont* regular = nullptr;
ImFont* bold = nullptr;
ImFont* gui = nullptr;
bool found = false;
std::shared_ptr<Texture2D> atlasPixels;

// Pairs of first and last code points, ended by 0.
const ImWchar kRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0100, 0x024F,  // Latin Extended-A and -B
    0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
    0x2030, 0x203A,  // per mille, primes, angle quotes
    0x20AC, 0x20AC,  // euro
    0x2122, 0x2122,  // trade mark
    0,
};

std::string findFont(const std::string& file) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    if (const char* env = std::getenv("PURRSUIT_FONT_DIR")) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts");
    for (auto& d : dirs) {
        std::error_code ec;
        if (fs::exists(d / file, ec)) return (d / file).string();
        for (fs::recursive_directory_iterator it(d, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            if (it->path().filename() == file) return it->path().string();
    }
    return {};
}

ImFont* load(ImFontAtlas* atlas, const std::string& path, float size, int oversample) {
    ImFontConfig cfg;
    cfg.OversampleH = oversample;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = oversample == 1;
    return atlas->AddFontFromFileTTF(path.c_str(), size, &cfg, kRanges);
}
}  // namespace

void UIFonts::Ensure() {
    if (ImGui::GetCurrentContext()) return;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImFontAtlas* atlas = io.Fonts;
    std::string regularPath = findFont("DejaVuSans.ttf"), boldPath = findFont("DejaVuSans-Bold.ttf");
    if (!regularPath.empty()) {
        gui = load(atlas, regularPath, kGuiSize, 2);
        regular = load(atlas, regularPath, kBaseSize, 1);
        bold = boldPath.empty() ? regular : load(atlas, boldPath, kBaseSize, 1);
    }
    found = regular && gui && bold;
    if (!found) {
        Log::Warning("UI fonts: DejaVuSans.ttf not found under /usr/share/fonts (install fonts-dejavu-core); "
                     "using the built-in font, which has no accented letters");
        atlas->Clear();
        gui = regular = bold = atlas->AddFontDefault();
    }
    io.FontDefault = gui;
    atlas->Build();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&px, &w, &h);
    // Texture2D keeps rows bottom first: the atlas goes in upside down, as every picture does.
    atlasPixels = Texture2D::Create(w, h);
    atlasPixels->name = "ui-font-atlas";
    auto& rows = atlasPixels->rgbaMutable();
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px + static_cast<size_t>(y) * stride, stride, rows.begin() + static_cast<long>(static_cast<size_t>(h - 1 - y) * stride));
    atlasPixels->Apply();
    atlas->SetTexID(static_cast<ImTextureID>(static_cast<Texture*>(atlasPixels.get())));
}

Texture* UIFonts::atlasTexture() {
    Ensure();
    return atlasPixels.get();
}

ImFont* UIFonts::Get(FontStyle style) {
    Ensure();
    return style == FontStyle::Bold ? bold : regular;
}

ImFont* UIFonts::Gui() {
    Ensure();
    return gui;
}

bool UIFonts::shipped() {
    Ensure();
    return found;
}

}  // namespace engine
