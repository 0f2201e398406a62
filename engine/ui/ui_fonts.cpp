#include "engine/ui/ui_fonts.h"

#include "engine/log/log.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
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

struct BuiltAtlas {
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont *regular = nullptr, *bold = nullptr, *gui = nullptr;
    bool found = false;
    std::shared_ptr<Texture2D> pixels;
};

// Needs no Dear ImGui context, so it may run on a worker thread while none exists.
BuiltAtlas build() {
    BuiltAtlas b;
    b.atlas = std::make_unique<ImFontAtlas>();
    ImFontAtlas* atlas = b.atlas.get();
    std::string regularPath = findFont("DejaVuSans.ttf"), boldPath = findFont("DejaVuSans-Bold.ttf");
    if (!regularPath.empty()) {
        b.gui = load(atlas, regularPath, UIFonts::kGuiSize, 2);
        b.regular = load(atlas, regularPath, UIFonts::kBaseSize, 1);
        b.bold = boldPath.empty() ? b.regular : load(atlas, boldPath, UIFonts::kBaseSize, 1);
    }
    b.found = b.regular && b.gui && b.bold;
    if (!b.found) {
        atlas->Clear();
        b.gui = b.regular = b.bold = atlas->AddFontDefault();
    }
    atlas->Build();
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsAlpha8(&alpha, &w, &h);
    // White with the glyph coverage as alpha, as Dear ImGui's own RGBA form of the atlas; rows
    // bottom first, as Texture2D keeps every picture.
    b.pixels = Texture2D::Create(w, h);
    b.pixels->name = "ui-font-atlas";
    auto& rows = b.pixels->rgbaMutable();
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = alpha + static_cast<size_t>(y) * static_cast<size_t>(w);
        uint8_t* dst = rows.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x, dst += 4) {
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = src[x];
        }
    }
    b.pixels->Apply();
    // The texture holds the pixels now; the atlas keeps only the glyph tables (megabytes less).
    atlas->ClearTexData();
    atlas->ClearInputData();
    atlas->SetTexID(static_cast<ImTextureID>(static_cast<Texture*>(b.pixels.get())));
    return b;
}

std::future<BuiltAtlas>& prepared() {
    static std::future<BuiltAtlas> f;
    return f;
}
}  // namespace

void UIFonts::Prepare() {
    if (ImGui::GetCurrentContext() || prepared().valid()) return;
    prepared() = std::async(std::launch::async, build);
}

void UIFonts::Ensure() {
    if (ImGui::GetCurrentContext()) return;
    BuiltAtlas b = prepared().valid() ? prepared().get() : build();
    if (!b.found)
        Log::Warning("UI fonts: DejaVuSans.ttf not found under /usr/share/fonts (install fonts-dejavu-core); "
                     "using the built-in font, which has no accented letters");
    // The context shares the atlas and never frees it; both live for the process.
    ImGui::CreateContext(b.atlas.release());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    gui = b.gui;
    regular = b.regular;
    bold = b.bold;
    found = b.found;
    atlasPixels = std::move(b.pixels);
    io.FontDefault = gui;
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
