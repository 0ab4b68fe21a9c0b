// Draws the game's icon at every size a desktop asks for: a sneaky face peeking over a
// green stink cloud on the HUD's purple, in a rounded square. Run it after changing the
// drawing: make-icon assets/icons
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r, g, b, a;
};

// Signed distances in units of the icon's side (0..1, y down); negative inside.
float circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float roundedSquare(float x, float y, float half, float radius) {
    const float qx = std::abs(x - 0.5f) - half + radius;
    const float qy = std::abs(y - 0.5f) - half + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float cloud(float x, float y) {
    float d = circle(x, y, 0.5f, 0.75f, 0.17f);
    d = std::min(d, circle(x, y, 0.30f, 0.78f, 0.12f));
    d = std::min(d, circle(x, y, 0.70f, 0.78f, 0.12f));
    d = std::min(d, circle(x, y, 0.40f, 0.65f, 0.11f));
    d = std::min(d, circle(x, y, 0.61f, 0.64f, 0.10f));
    return std::max(d, y - 0.88f);
}

// Source-over blend of a shape whose edge is smoothed over about one pixel.
void paint(Colour& out, Colour c, float distance, float pixel) {
    const float cover = std::clamp(0.5f - distance / pixel, 0.0f, 1.0f) * c.a;
    out.r = c.r * cover + out.r * (1 - cover);
    out.g = c.g * cover + out.g * (1 - cover);
    out.b = c.b * cover + out.b * (1 - cover);
    out.a = cover + out.a * (1 - cover);
}

Colour shade(float x, float y, float pixel) {
    Colour out{0, 0, 0, 0};
    const Colour purple{0.42f, 0.26f, 0.78f, 1};
    const Colour dark{0.22f, 0.12f, 0.45f, 1};
    const Colour skin{1.0f, 0.80f, 0.62f, 1};
    const Colour hair{0.30f, 0.18f, 0.10f, 1};
    const Colour white{1, 1, 1, 1};
    const Colour green{0.55f, 0.85f, 0.25f, 1};
    const Colour greenDark{0.36f, 0.62f, 0.15f, 1};
    const Colour black{0.08f, 0.06f, 0.10f, 1};

    paint(out, dark, roundedSquare(x, y, 0.47f, 0.17f), pixel);
    paint(out, purple, roundedSquare(x, y - 0.015f, 0.445f, 0.15f), pixel);
    // The head, its hair and two wide eyes glancing sideways.
    paint(out, skin, circle(x, y, 0.5f, 0.45f, 0.25f), pixel);
    paint(out, hair, std::max(circle(x, y, 0.5f, 0.42f, 0.26f), y - 0.31f), pixel);
    for (float ex : {0.41f, 0.59f}) {
        paint(out, white, circle(x, y, ex, 0.42f, 0.075f), pixel);
        paint(out, black, circle(x, y, ex - 0.035f, 0.43f, 0.035f), pixel);
    }
    // The cloud hides the mouth: whoever did it is not saying.
    paint(out, greenDark, cloud(x, y - 0.02f), pixel);
    paint(out, green, cloud(x, y), pixel);
    paint(out, white, circle(x, y, 0.37f, 0.69f, 0.03f), pixel);
    return out;
}

bool write(const std::string& folder, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    const int samples = 4;  // per axis: the small sizes need supersampling to stay legible
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Colour sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const float x = (px + (sx + 0.5f) / samples) / size;
                    const float y = (py + (sy + 0.5f) / samples) / size;
                    const Colour c = shade(x, y, 1.0f / (size * samples));
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            const float n = samples * samples;
            const float a = sum.a / n;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            p[0] = byte(a > 0 ? sum.r / sum.a : 0);
            p[1] = byte(a > 0 ? sum.g / sum.a : 0);
            p[2] = byte(a > 0 ? sum.b / sum.a : 0);
            p[3] = byte(a);
        }
    }
    const std::string path = folder + "/sneaky-stink-" + std::to_string(size) + ".png";
    if (stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon OUTPUT_FOLDER\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        if (!write(argv[1], size)) return 1;
    return 0;
}
