#pragma once
// The engine's vector types are GLM's; the names read as the game's code expects.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    // Component-wise: a tint applied to a colour.
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    // Channel by channel, t not clamped (a tween may overshoot): the one colour blend.
    static Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // The low edges are inside and the high edges outside, so a point on the border of two
    // adjoining rectangles belongs to one of them. With x = 0 and width = 10, 0 is in and 10 is
    // out.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};
}  // namespace engine
