#pragma once
// How a surface is drawn: a shader kind, a main colour, a main texture and named colour and
// float properties ("_Color" is the main colour; "_TintColor" multiplies it, as the overlay
// tints use it). Materials are shared (std::shared_ptr); a renderer's `material()` gives it its
// own copy first. A render queue of 2500 or more draws in the sorted, blended transparent pass.
#include "engine/math/types.h"
#include "engine/render/texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class ShaderKind {
    Lit,     // ambient + directional + point lights, fog
    Unlit,   // colour × texture, fog
    Sky      // gradient sky: "_TopColor", "_HorizonColor", "_BottomColor" (a solid sky: all equal)
};

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");
    // A sky material with the three gradient colours.
    static std::shared_ptr<Material> CreateSky(const Color& top, const Color& horizon, const Color& bottom,
                                               std::string name = "Sky");

    std::string name;
    ShaderKind shader;
    int renderQueue = RenderQueue::Geometry;
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};

    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    void SetColor(const std::string& property, const Color& c) { colors_[property] = c; }
    // White for a property never set.
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    float GetFloat(const std::string& property, float fallback = 0) const;

    bool transparent() const { return renderQueue >= 2500; }
    // Main colour × "_TintColor" (both white by default): what the shaders multiply with.
    Color effectiveColor() const;

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace engine
