#include "engine/ui/ui_fonts.h"

#include "engine/log/log.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>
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
    // The other fonts' atlases: their glyphs point into the same texture.
    std::vector<std::unique_ptr<ImFontAtlas>> others;
    ImFont *regular = nullptr, *bold = nullptr, *gui = nullptr;
    bool found = false;
    std::shared_ptr<Texture2D> pixels;
};

constexpr int kMaxTextureSize = 8192;

// One font rasterised into an atlas of its own; the fonts rasterise side by side on threads.
struct Part {
    std::unique_ptr<ImFontAtlas> atlas = std::make_unique<ImFontAtlas>();
    ImFont* font = nullptr;
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
};

// On a thread of its own, or on the caller's when no thread can be had.
template <typename F>
auto beside(F f) {
    try {
        return std::async(std::launch::async, std::move(f));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(f));
    }
}

Part rasterise(const std::string& path, float size, int oversample) {
    Part part;
    // The parts are stacked: no part needs rounding up to a power of two.
    part.atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    part.font = load(part.atlas.get(), path, size, oversample);
    if (part.font && part.atlas->Build()) part.atlas->GetTexDataAsAlpha8(&part.alpha, &part.width, &part.height);
    return part;
}

// The glyph coverage (white with that alpha: an Alpha8 texture); rows bottom first, as Texture2D
// keeps every picture. The part's rows start at `top` from the top.
void copyInto(Texture2D& pixels, const Part& part, int top) {
    const auto width = static_cast<size_t>(pixels.width()), partWidth = static_cast<size_t>(part.width);
    auto& rows = pixels.pixelsMutable();
    for (int y = 0; y < part.height; ++y)
        std::copy_n(part.alpha + static_cast<size_t>(y) * partWidth, partWidth,
                    rows.data() + static_cast<size_t>(pixels.height() - 1 - top - y) * width);
}

// The part's texture coordinates moved to where its rows lie in the shared texture.
void remap(Part& part, int top, int width, int height) {
    const float su = static_cast<float>(part.width) / static_cast<float>(width);
    const float sv = static_cast<float>(part.height) / static_cast<float>(height);
    const float ov = static_cast<float>(top) / static_cast<float>(height);
    auto u = [&](float v) { return v * su; };
    auto v = [&](float w) { return ov + w * sv; };
    for (ImFontGlyph& g : part.font->Glyphs) {
        g.U0 = u(g.U0), g.U1 = u(g.U1);
        g.V0 = v(g.V0), g.V1 = v(g.V1);
    }
    ImFontAtlas& a = *part.atlas;
    a.TexUvWhitePixel = {u(a.TexUvWhitePixel.x), v(a.TexUvWhitePixel.y)};
    for (ImVec4& line : a.TexUvLines) line = {u(line.x), v(line.y), u(line.z), v(line.w)};
    a.TexWidth = width;
    a.TexHeight = height;
    a.TexUvScale = {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)};
}

// Dear ImGui's built-in font alone, when the DejaVu files are missing.
BuiltAtlas builtIn() {
    BuiltAtlas b;
    Part part;
    part.font = part.atlas->AddFontDefault();
    part.atlas->Build();
    part.atlas->GetTexDataAsAlpha8(&part.alpha, &part.width, &part.height);
    b.pixels = Texture2D::Create(part.width, part.height, TextureFormat::Alpha8);
    copyInto(*b.pixels, part, 0);
    b.gui = b.regular = b.bold = part.font;
    b.atlas = std::move(part.atlas);
    return b;
}

// Needs no Dear ImGui context, so it may run on a worker thread while none exists. Each font
// rasterises on a thread of its own into an atlas of its own (one 48-pixel font alone takes as
// long as the rest); their pictures are stacked into one texture that all three draw from.
BuiltAtlas build() {
    const std::string regularPath = findFont("DejaVuSans.ttf"), boldPath = findFont("DejaVuSans-Bold.ttf");
    BuiltAtlas b;
    if (regularPath.empty()) {
        b = builtIn();
    } else {
        auto gui = beside([&] { return rasterise(regularPath, UIFonts::kGuiSize, 2); });
        auto bold = boldPath.empty() ? std::future<Part>() : beside([&] { return rasterise(boldPath, UIFonts::kBaseSize, 1); });
        // The regular font on this thread while the other two rasterise beside it.
        Part regularPart = rasterise(regularPath, UIFonts::kBaseSize, 1);
        std::vector<Part> parts;
        parts.push_back(gui.get());
        parts.push_back(std::move(regularPart));
        if (bold.valid()) parts.push_back(bold.get());
        int width = 0, height = 0;
        bool all = true;
        for (const Part& p : parts) {
            all = all && p.alpha;
            width = std::max(width, p.width);
            height += p.height;
        }
        // Beyond the largest texture the engine keeps, the built-in font is all there is.
        if (!all || height > kMaxTextureSize) {
            b = builtIn();
        } else {
            b.found = true;
            b.pixels = Texture2D::Create(width, height, TextureFormat::Alpha8);
            // A row copy each: a megabyte in all, less than starting a thread would cost.
            for (size_t i = 0, top = 0; i < parts.size(); top += static_cast<size_t>(parts[i].height), ++i) {
                copyInto(*b.pixels, parts[i], static_cast<int>(top));
                remap(parts[i], static_cast<int>(top), width, height);
            }
            b.gui = parts[0].font;
            b.regular = parts[1].font;
            b.bold = parts.size() > 2 ? parts[2].font : b.regular;
            b.atlas = std::move(parts[0].atlas);
            for (size_t i = 1; i < parts.size(); ++i) b.others.push_back(std::move(parts[i].atlas));
        }
    }
    b.pixels->name = "ui-font-atlas";
    b.pixels->Apply();
    // The texture holds the pixels now; the atlases keep only the glyph tables (megabytes less).
    std::vector<ImFontAtlas*> atlases{b.atlas.get()};
    for (auto& other : b.others) atlases.push_back(other.get());
    for (ImFontAtlas* atlas : atlases) {
        atlas->ClearTexData();
        atlas->ClearInputData();
        atlas->SetTexID(static_cast<ImTextureID>(static_cast<Texture*>(b.pixels.get())));
    }
    return b;
}

std::future<BuiltAtlas>& prepared() {
    static std::future<BuiltAtlas> f;
    return f;
}
}  // namespace

void UIFonts::Prepare() {
    if (ImGui::GetCurrentContext() || prepared().valid()) return;
    prepared() = beside(build);
}

void UIFonts::Ensure() {
    if (ImGui::GetCurrentContext()) return;
    BuiltAtlas b = prepared().valid() ? prepared().get() : build();
    if (!b.found)
        Log::Warning("UI fonts: DejaVuSans.ttf not found under /usr/share/fonts (install fonts-dejavu-core); "
                     "using the built-in font, which has no accented letters");
    // The context shares the atlas and never frees it; both live for the process.
    ImGui::CreateContext(b.atlas.release());
    for (auto& other : b.others) (void)other.release();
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
