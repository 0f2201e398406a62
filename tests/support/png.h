#pragma once
// A PNG the game wrote, read back as 8-bit RGB rows from the top (as stb_image gives them).
#include <stb_image.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

struct RgbImage {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
    }
    std::array<unsigned char, 3> colour(int x, int y) const {
        const unsigned char* p = at(x, y);
        return {p[0], p[1], p[2]};
    }
};

inline bool LoadPng(const std::string& path, RgbImage& image) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.w, &image.h, &channels, 3);
    if (!data) return false;
    image.rgb.assign(data, data + static_cast<size_t>(image.w) * static_cast<size_t>(image.h) * 3);
    stbi_image_free(data);
    return true;
}

}  // namespace testing_support
