#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/glyph_atlas.h"
#include "platform/render/window.h"

namespace platform {
namespace {

constexpr int kSize = 256;
constexpr glm::vec4 kFirstFrameColour{0.42f, 0.18f, 0.78f, 1};

// One window and renderer for the whole suite: contexts are slow to make on a software driver.
class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Never closed: closing unloads the GL driver, and LeakSanitizer then reports the
        // driver's own caches as leaks it cannot trace (their module is gone).
        if (window_ == nullptr) window_ = new Window;
        if (!window_->isOpen()) {
            if (auto error =
                    window_->open({"render test", kSize, kSize, false, kFirstFrameColour})) {
                noContext_ = *error;
                return;
            }
            firstFrame_ = window_->readPixels();
        }
        renderer_ = std::make_unique<Renderer>(*window_);
        if (auto error = renderer_->init()) initError_ = *error;
    }
    static void TearDownTestSuite() { renderer_.reset(); }
    void SetUp() override {
        if (!noContext_.empty()) {
            GTEST_SKIP() << "no OpenGL ES 3 context, so nothing to render into: " << noContext_;
        }
        ASSERT_TRUE(initError_.empty()) << initError_;
        ASSERT_EQ(window_->drawableSize(), glm::ivec2(kSize, kSize));
    }

    Renderer& renderer() { return *renderer_; }
    Window& window() { return *window_; }

    static Camera blackCamera() {
        Camera camera;
        camera.background = {0, 0, 0, 1};
        return camera;
    }
    // Straight down from 10 m with +z at the top of the screen.
    static Camera topDownCamera() {
        Camera camera = blackCamera();
        camera.position = {0, 10, 0};
        camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        return camera;
    }
    // Where a ground point shows under topDownCamera, by plain trigonometry.
    static glm::ivec2 topDownPixel(float x, float z) {
        const float half = 10.0f * std::tan(glm::radians(30.0f));
        return {static_cast<int>((0.5f + 0.5f * x / half) * kSize),
                static_cast<int>((0.5f - 0.5f * z / half) * kSize)};
    }

    static Window* window_;
    static std::unique_ptr<Renderer> renderer_;
    static std::string noContext_;
    static std::string initError_;
    static Pixels firstFrame_;  // what the window showed when it opened, before any drawing
};

Window* RenderTest::window_ = nullptr;
Pixels RenderTest::firstFrame_;
std::unique_ptr<Renderer> RenderTest::renderer_;
std::string RenderTest::noContext_;
std::string RenderTest::initError_;

void expectColour(const Pixels& pixels, glm::ivec2 at, glm::ivec3 expected, int tolerance = 4) {
    const glm::u8vec4 p = pixels.at(at.x, at.y);
    EXPECT_NEAR(p.r, expected.r, tolerance) << "at " << at.x << "," << at.y;
    EXPECT_NEAR(p.g, expected.g, tolerance) << "at " << at.x << "," << at.y;
    EXPECT_NEAR(p.b, expected.b, tolerance) << "at " << at.x << "," << at.y;
}

struct Box {
    glm::ivec2 min{kSize, kSize};
    glm::ivec2 max{-1, -1};
    int count = 0;
    bool empty() const { return count == 0; }
    glm::vec2 centre() const { return glm::vec2(min + max) * 0.5f; }
};

template <class Predicate>
Box inkBox(const Pixels& pixels, Predicate inked) {
    Box box;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (!inked(pixels.at(x, y))) continue;
            box.min = glm::min(box.min, glm::ivec2(x, y));
            box.max = glm::max(box.max, glm::ivec2(x, y));
            ++box.count;
        }
    }
    return box;
}

bool bright(glm::u8vec4 p) {
    return p.r > 128 && p.g > 128 && p.b > 128;
}

// The game's window shows its splash colour from the start, not black while it gets ready.
TEST_F(RenderTest, AWindowShowsItsFirstFrameColourBeforeAnythingIsDrawn) {
    const glm::ivec3 expected = glm::ivec3(glm::vec3(kFirstFrameColour) * 255.0f + 0.5f);
    for (const glm::ivec2 at :
         {glm::ivec2(0, 0), glm::ivec2(kSize / 2, kSize / 2), glm::ivec2(kSize - 1, kSize - 1)})
        expectColour(firstFrame_, at, expected);
}

// The camera looks along +z with +x to the right and +y up, as the scenes expect; a face
// turned to the light shows the material's own colour.
TEST_F(RenderTest, LitBoxShowsItsColourWhereTheWorldPutsIt) {
    const MeshHandle box = renderer().createMesh(MeshData::box(glm::vec3(1.0f)));
    const glm::vec3 colour{0.8f, 0.2f, 0.1f};
    DirectionalLight light;
    light.direction = {0, 0, 1};
    light.colour = glm::vec3(0.6f);
    light.ambient = glm::vec3(0.4f);
    struct Case {
        glm::vec3 position;
        glm::ivec2 pixel;
    };
    // 1.5 m off axis at 5 m shows at 0.5 +- 0.5 * 0.3 / tan(30 deg) of the view.
    const int off = static_cast<int>((0.5f + 0.5f * 0.3f / std::tan(glm::radians(30.0f))) * kSize);
    for (const Case& c :
         {Case{{1.5f, 0, 5}, {off, kSize / 2}}, Case{{-1.5f, 0, 5}, {kSize - off, kSize / 2}},
          Case{{0, 1.5f, 5}, {kSize / 2, kSize - off}}}) {
        SCOPED_TRACE(c.position.x);
        renderer().begin(blackCamera(), light);
        renderer().draw(box, {glm::vec4(colour, 1.0f), true},
                        glm::translate(glm::mat4(1.0f), c.position));
        renderer().end();
        const Pixels pixels = window().readPixels();
        expectColour(pixels, c.pixel, glm::ivec3(colour * 255.0f + 0.5f));
        expectColour(pixels, {kSize / 2, kSize / 2}, {0, 0, 0});
    }
    renderer().destroyMesh(box);
}

// Only what lies wholly out of view is skipped: a long box whose middle is far to the side still
// shows the end it reaches into view with, and so does a mesh that grows into view between its
// submission and the end of the frame.
TEST_F(RenderTest, MeshesReachingIntoViewFromTheSideStillShow) {
    const MeshHandle box = renderer().createMesh(MeshData::box(glm::vec3(1.0f)));
    DirectionalLight light;
    light.direction = {0, 0, 1};
    light.colour = glm::vec3(0.6f);
    light.ambient = glm::vec3(0.4f);
    const Material red{{0.8f, 0.2f, 0.1f, 1.0f}, true};
    const glm::mat4 aside = glm::translate(glm::mat4(1.0f), {7.0f, 0, 5});
    // Ten metres long, from 2 m to 12 m right of the axis; the view reaches 2.6 m at its face.
    renderer().begin(blackCamera(), light);
    renderer().draw(box, red, glm::scale(aside, {10.0f, 1.0f, 1.0f}));
    renderer().end();
    expectColour(window().readPixels(), {kSize - 4, kSize / 2}, {204, 51, 26});

    renderer().begin(blackCamera(), light);
    renderer().draw(box, red, aside);
    renderer().updateMesh(box, MeshData::box({10.0f, 1.0f, 1.0f}));
    renderer().end();
    expectColour(window().readPixels(), {kSize - 4, kSize / 2}, {204, 51, 26});
    renderer().destroyMesh(box);
}

// The cone is submitted before the floor and must still land on top of it, half see-through;
// rebuilding its mesh shows the new shape at once.
TEST_F(RenderTest, TranslucentConeBlendsOverFloorAndRebuilds) {
    const MeshHandle floor = renderer().createMesh(MeshData::box({20.0f, 0.1f, 20.0f}));
    auto cone = [](float radius) {
        std::vector<glm::vec3> vertices = {{0, 0, 0}};
        std::vector<int> triangles;
        for (int i = 0; i < 33; ++i) {
            const float angle = glm::radians(-45.0f + 90.0f * static_cast<float>(i) / 32.0f);
            vertices.push_back({std::sin(angle) * radius, 0, std::cos(angle) * radius});
            if (i > 0) triangles.insert(triangles.end(), {0, i, i + 1});
        }
        return MeshData::fromTriangles(vertices, triangles);
    };
    const MeshHandle fan = renderer().createMesh(cone(3.0f));
    const glm::mat4 coneAt = glm::translate(glm::mat4(1.0f), {0, 0.05f, 0});
    const glm::mat4 floorAt = glm::translate(glm::mat4(1.0f), {0, -0.05f, 0});
    auto frame = [&] {
        renderer().begin(topDownCamera(), {});
        renderer().draw(fan, {{1, 0, 0, 0.5f}, false}, coneAt);
        renderer().draw(floor, {{0.5f, 0.5f, 0.5f, 1}, false}, floorAt);
        renderer().end();
        return window().readPixels();
    };
    Pixels pixels = frame();
    expectColour(pixels, topDownPixel(0, 2), {191, 64, 64});
    expectColour(pixels, topDownPixel(0, -2), {128, 128, 128});

    renderer().updateMesh(fan, cone(1.0f));
    pixels = frame();
    expectColour(pixels, topDownPixel(0, 2), {128, 128, 128});
    expectColour(pixels, topDownPixel(0, 0.7f), {191, 64, 64});

    // A nearer translucent layer submitted first still blends over the farther one.
    const MeshHandle disc = renderer().createMesh(MeshData::disc(2.0f));
    renderer().begin(topDownCamera(), {});
    renderer().draw(disc, {{0, 0, 1, 0.5f}, false}, glm::translate(glm::mat4(1.0f), {0, 1, 0}));
    renderer().draw(fan, {{1, 0, 0, 0.5f}, false}, coneAt);
    renderer().draw(floor, {{0.5f, 0.5f, 0.5f, 1}, false}, floorAt);
    renderer().end();
    expectColour(window().readPixels(), topDownPixel(0, 0.5f), {96, 32, 159});
    renderer().destroyMesh(disc);
    renderer().destroyMesh(fan);
    renderer().destroyMesh(floor);
}

// Pictures switch to their own shader whatever was drawn before them; after lit meshes alone,
// with no line in between, keeping the lit one would show them as flat squares.
TEST_F(RenderTest, BlobShadowSpriteAndLineShowOnTheFloor) {
    struct Case {
        const char* name;
        bool litFloor;
        bool line;
    };
    const MeshHandle floor = renderer().createMesh(MeshData::box({20.0f, 0.1f, 20.0f}));
    const Camera camera = topDownCamera();
    // Straight down at 0.6 over 0.4 ambient: the lit top face shows its own colour too.
    DirectionalLight light;
    light.direction = {0, -1, 0};
    light.colour = glm::vec3(0.6f);
    light.ambient = glm::vec3(0.4f);
    for (const Case& c : {Case{"unlit floor and a line", false, true},
                          Case{"lit floor and no line", true, false}}) {
        SCOPED_TRACE(c.name);
        renderer().begin(camera, light);
        renderer().draw(floor, {{0.8f, 0.8f, 0.8f, 1}, c.litFloor},
                        glm::translate(glm::mat4(1.0f), {0, -0.05f, 0}));
        renderer().blobShadow({0, 0, 0}, 1.5f, 0.6f);
        if (c.line) renderer().line({-4, 0.1f, 3}, {4, 0.1f, 3}, {1, 0, 0, 1});
        renderer().sprite({"\u2B50", {}}, {2.5f, 1, -2.5f}, 1.5f, camera.position);
        renderer().end();
        const Pixels pixels = window().readPixels();

        expectColour(pixels, topDownPixel(0, 0), {82, 82, 82});
        expectColour(pixels, topDownPixel(1.6f, 0), {204, 204, 204});
        // Inside the shadow's square but outside its disc: bare floor.
        expectColour(pixels, topDownPixel(1.3f, 1.3f), {204, 204, 204});
        if (c.line) {
            const int lineRow = topDownPixel(0, 3).y;
            int red = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                const glm::u8vec4 p = pixels.at(kSize / 2, lineRow + dy);
                if (p.r > 200 && p.g < 60) ++red;
            }
            EXPECT_GE(red, 1);
        }
        // The star is yellow: strong red and green, little blue.
        const Box star =
            inkBox(pixels, [](glm::u8vec4 p) { return p.r > 200 && p.g > 150 && p.b < 100; });
        ASSERT_FALSE(star.empty());
        const glm::ivec2 expected = topDownPixel(2.5f * 10 / 9, -2.5f * 10 / 9);
        EXPECT_NEAR(star.centre().x, expected.x, 6);
        EXPECT_NEAR(star.centre().y, expected.y, 6);
    }
    renderer().destroyMesh(floor);
}

// Pictures layer far to near whatever their textures: a red one nearest, half see-through, over
// a blue one over another red, submitted near first. Drawing the reds together would put the
// blue on top.
TEST_F(RenderTest, PicturesOnDifferentTexturesLayerByDistance) {
    const std::vector<std::uint8_t> red = {255, 0, 0, 255};
    const std::vector<std::uint8_t> blue = {0, 0, 255, 255};
    const TextureHandle redTexture = renderer().createTexture(1, 1, red);
    const TextureHandle blueTexture = renderer().createTexture(1, 1, blue);
    const Camera camera = topDownCamera();
    renderer().begin(camera, {});
    renderer().sprite({{}, redTexture}, {0, 3, 0}, 2, camera.position, {1, 1, 1, 0.5f});
    renderer().sprite({{}, blueTexture}, {0, 2, 0}, 2, camera.position);
    renderer().sprite({{}, redTexture}, {0, 1, 0}, 2, camera.position);
    renderer().end();
    expectColour(window().readPixels(), {kSize / 2, kSize / 2}, {128, 0, 128});
    renderer().destroyTexture(redTexture);
    renderer().destroyTexture(blueTexture);
}

struct FillCase {
    const char* name;
    FillMethod fill;
    float amount;
    float rotation;
    bool topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(RenderTest, FillsCoverTheirShareOfTheQuad) {
    const FillCase cases[] = {
        {"radial quarter", FillMethod::Radial, 0.25f, 0, false, true, false, false},
        {"radial half", FillMethod::Radial, 0.5f, 0, false, true, false, true},
        {"radial three quarters", FillMethod::Radial, 0.75f, 0, false, true, true, true},
        {"horizontal half", FillMethod::Horizontal, 0.5f, 0, true, false, true, false},
        {"horizontal half turned left", FillMethod::Horizontal, 0.5f, 90, false, false, true, true},
        {"radial empty", FillMethod::Radial, 0.0f, 0, false, false, false, false},
        {"no fill", FillMethod::None, 0.0f, 0, true, true, true, true},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        renderer().begin(blackCamera(), {});
        UiQuad quad;
        quad.rect = {{28, 28}, {200, 200}};
        quad.fill = c.fill;
        quad.fillAmount = c.amount;
        quad.rotation = c.rotation;
        renderer().quad(quad);
        renderer().end();
        const Pixels pixels = window().readPixels();
        auto lit = [&](int x, int y) { return pixels.at(x, y).r > 128; };
        EXPECT_EQ(lit(78, 78), c.topLeft);
        EXPECT_EQ(lit(178, 78), c.topRight);
        EXPECT_EQ(lit(78, 178), c.bottomLeft);
        EXPECT_EQ(lit(178, 178), c.bottomRight);
        EXPECT_FALSE(lit(10, 128)) << "outside the rectangle";
    }
}

TEST_F(RenderTest, TextInkFollowsAlignment) {
    struct Case {
        HAlign horizontal;
        VAlign vertical;
    };
    const Rect rect{{16, 16}, {224, 224}};
    TextStyle style;
    style.pixelSize = 40;
    for (const Case& c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Centre, VAlign::Middle},
                          Case{HAlign::Right, VAlign::Bottom}}) {
        SCOPED_TRACE(static_cast<int>(c.horizontal));
        style.horizontal = c.horizontal;
        style.vertical = c.vertical;
        renderer().begin(blackCamera(), {});
        renderer().text("Hd", rect, style);
        renderer().end();
        const Pixels pixels = window().readPixels();
        const Box ink = inkBox(pixels, bright);
        ASSERT_FALSE(ink.empty());
        const glm::vec2 measured = renderer().measureText("Hd", style);
        EXPECT_LE(ink.max.x - ink.min.x + 1, measured.x);
        EXPECT_LE(ink.max.y - ink.min.y + 1, measured.y);
        // H and d both reach from the baseline to about 0.73 em: ink sits above the descent.
        switch (c.horizontal) {
            case HAlign::Left:
                EXPECT_NEAR(ink.min.x, 16, 6);
                break;
            case HAlign::Centre:
                EXPECT_NEAR(ink.centre().x, 128, 3);
                break;
            case HAlign::Right:
                EXPECT_NEAR(ink.max.x, 239, 6);
                break;
        }
        switch (c.vertical) {
            case VAlign::Top:
                EXPECT_NEAR(ink.min.y, 16 + 0.2f * 40, 5);
                break;
            case VAlign::Middle:
                EXPECT_NEAR(ink.centre().y, 128 - 0.05f * 40, 5);
                break;
            case VAlign::Bottom:
                EXPECT_NEAR(ink.max.y, 239 - 0.24f * 40, 5);
                break;
        }
    }
}

TEST_F(RenderTest, OutlineAndShadowDrawAroundTheGlyphs) {
    auto draw = [&](const TextStyle& style) {
        Camera camera = blackCamera();
        camera.background = {0.5f, 0.5f, 0.5f, 1};
        renderer().begin(camera, {});
        renderer().text("O", {{0, 0}, {kSize, kSize}}, style);
        renderer().end();
        const Pixels pixels = window().readPixels();
        return std::pair{inkBox(pixels, [](glm::u8vec4 p) { return p.r > 230; }),
                         inkBox(pixels, [](glm::u8vec4 p) { return p.r < 25; })};
    };
    TextStyle style;
    style.pixelSize = 96;
    style.horizontal = HAlign::Centre;
    style.vertical = VAlign::Middle;
    style.colour = {1, 1, 1, 1};
    const auto [plainWhite, plainDark] = draw(style);
    EXPECT_FALSE(plainWhite.empty());
    EXPECT_TRUE(plainDark.empty());

    style.outlineWidth = 4;
    const auto [outlinedWhite, outline] = draw(style);
    ASSERT_FALSE(outline.empty());
    EXPECT_NEAR(outline.min.x, plainWhite.min.x - 4, 2);
    EXPECT_NEAR(outline.max.x, plainWhite.max.x + 4, 2);

    style.outlineWidth = 0;
    style.shadowColour = {0, 0, 0, 1};
    style.shadowOffset = {6, 6};
    const auto [shadowedWhite, shadow] = draw(style);
    ASSERT_FALSE(shadow.empty());
    EXPECT_NEAR(shadow.max.x, plainWhite.max.x + 6, 2);
    EXPECT_NEAR(shadow.max.y, plainWhite.max.y + 6, 2);
}

// Text too long for its box wraps at spaces, a word too long for a line is cut, and no ink,
// outline included, falls outside the box; each wrapped line is centred on its own. Lines still
// too tall for the box are set smaller.
TEST_F(RenderTest, LongTextWrapsInsideANarrowBoxWithEachLineCentred) {
    const struct {
        const char* text;
        Rect box;
        int lines;  // 0: too many for the box, so set smaller
    } cases[] = {
        {"Sneak in, do your business, and don't get caught!", {{64, 8}, {128, 240}}, 6},
        {"Supercalifragilistic", {{100, 40}, {56, 200}}, 6},
        {"Sneak in, do your business, and don't get caught!", {{64, 80}, {128, 100}}, 0},
    };
    TextStyle style;
    style.pixelSize = 22;
    style.weight = FontWeight::Bold;
    style.horizontal = HAlign::Centre;
    style.vertical = VAlign::Top;
    style.outlineWidth = 3;
    const float lineHeight = renderer().measureText("A", style).y;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Camera camera = blackCamera();
        camera.background = {0.5f, 0.5f, 0.5f, 1};
        renderer().begin(camera, {});
        renderer().text(c.text, c.box, style);
        renderer().end();
        const Pixels pixels = window().readPixels();
        auto inked = [](glm::u8vec4 p) { return p.r > 140 || p.r < 110; };
        const Box ink = inkBox(pixels, inked);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.min.x, c.box.position.x);
        EXPECT_LT(ink.max.x, c.box.position.x + c.box.size.x);
        EXPECT_GE(ink.min.y, c.box.position.y);
        EXPECT_LT(ink.max.y, c.box.position.y + c.box.size.y);
        if (c.lines == 0) {
            EXPECT_LE(renderer().measureText(c.text, style, c.box.size).y, c.box.size.y);
            continue;
        }
        EXPECT_EQ(renderer().measureText(c.text, style, c.box.size).y, c.lines * lineHeight);

        const float middle = c.box.position.x + c.box.size.x * 0.5f;
        for (int line = 0; line < c.lines; ++line) {
            SCOPED_TRACE(line);
            const int top = static_cast<int>(c.box.position.y + line * lineHeight);
            Box row;
            for (int y = top + 4; y < top + static_cast<int>(lineHeight) - 4; ++y)
                for (int x = 0; x < kSize; ++x)
                    if (inked(pixels.at(x, y))) {
                        row.min = glm::min(row.min, glm::ivec2(x, y));
                        row.max = glm::max(row.max, glm::ivec2(x, y));
                        ++row.count;
                    }
            ASSERT_FALSE(row.empty());
            EXPECT_NEAR(row.centre().x, middle, 4);
        }
    }
}

// Text drawn red on black can only light the red channel; emoji bring their own colours.
TEST_F(RenderTest, EmojiBringTheirOwnColoursIntoTextRuns) {
    TextStyle style;
    style.pixelSize = 48;
    style.colour = {1, 0, 0, 1};
    style.horizontal = HAlign::Centre;
    style.vertical = VAlign::Middle;
    // The last one the text font has too; U+FE0F asks for the emoji.
    for (const char* icon : {"\U0001F4A8", "\U0001F92E", "\U0001F4A9", "\U0001F5DD\uFE0F", "\u2B50",
                             "\U0001FA99", "\u2705", "\u26A1\uFE0F"}) {
        SCOPED_TRACE(icon);
        renderer().begin(blackCamera(), {});
        renderer().text(std::string("a") + icon + "b", {{0, 0}, {kSize, kSize}}, style);
        renderer().end();
        const Pixels pixels = window().readPixels();
        const Box colourful = inkBox(pixels, [](glm::u8vec4 p) { return p.g > 100 || p.b > 100; });
        EXPECT_GT(colourful.count, 100);
        EXPECT_NEAR(colourful.centre().x, 128, 8) << "the emoji sits between the letters";
        EXPECT_GT(renderer().measureText(std::string("a") + icon + "b", style).x,
                  renderer().measureText("ab", style).x + 0.8f * style.pixelSize);
    }
}

// Filling the atlas past its first page mid-frame must leave glyphs placed earlier intact.
TEST_F(RenderTest, GlyphsPlacedBeforeTheAtlasGrowsStillDraw) {
    TextStyle style;
    style.pixelSize = 27;
    const Rect rect{{8, 8}, {240, 60}};
    auto frame = [&](bool crowd) {
        renderer().begin(blackCamera(), {});
        renderer().text("Sneaky 9", rect, style);
        if (crowd) {
            TextStyle big;
            for (int size = 20; size <= 160; size += 4) {
                big.pixelSize = static_cast<float>(size);
                renderer().text("ABCDEFGHIJKLMNOPQRSTUVWXYZ", {{0, 1000}, {10, 10}}, big);
            }
        }
        renderer().end();
        return window().readPixels();
    };
    const Pixels crowded = frame(true);
    const Pixels alone = frame(false);
    EXPECT_FALSE(inkBox(alone, bright).empty());
    EXPECT_EQ(crowded.rgba, alone.rgba);
}

// The texts of a scene that is gone give their pages back, a full atlas empties its stalest page
// rather than growing, and a big glyph takes a page of its own size.
TEST_F(RenderTest, GlyphAtlasFreesIdlePagesAndRecyclesWhenFull) {
    GlyphAtlas atlas;
    atlas.init();
    const int cell = atlas.pageSize() / 5 - 2;  // 25 to a page
    const std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(cell) * cell * 4, 255);
    std::optional<int> recycled;
    auto fill = [&](int count) {
        std::vector<AtlasPlace> places;
        for (int i = 0; i < count; ++i) {
            const auto place = atlas.insert(cell, cell, bitmap.data(), recycled);
            if (!place) break;
            places.push_back(*place);
        }
        return places;
    };

    atlas.beginFrame();
    const std::vector<AtlasPlace> launch = fill(60);
    ASSERT_EQ(launch.size(), 60u);
    EXPECT_EQ(atlas.pageCount(), 3);
    EXPECT_FALSE(recycled);

    // The next scene draws a text of its own every frame; the launch scene's pages go idle.
    atlas.beginFrame();
    const AtlasPlace level = fill(1).front();
    std::vector<int> freed;
    for (int frame = 0; frame <= GlyphAtlas::kIdleFrames; ++frame) {
        for (int page : atlas.beginFrame())
            freed.push_back(page);
        atlas.touch(level.page);
    }
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.bytes(), static_cast<std::size_t>(atlas.pageSize()) * atlas.pageSize() * 4);

    // Full in one frame: no page to spare. The next frame empties the stalest one instead.
    atlas.clear();
    atlas.beginFrame();
    EXPECT_EQ(fill(1000).size(), 25u * GlyphAtlas::kMaxSharedPages);
    EXPECT_EQ(atlas.pageCount(), GlyphAtlas::kMaxSharedPages);
    atlas.beginFrame();
    const std::vector<AtlasPlace> next = fill(1);
    ASSERT_EQ(next.size(), 1u);
    ASSERT_TRUE(recycled);
    EXPECT_EQ(next.front().page, *recycled);
    EXPECT_EQ(atlas.pageCount(), GlyphAtlas::kMaxSharedPages);

    const std::size_t before = atlas.bytes();
    const std::vector<std::uint8_t> big(400 * 300 * 4, 255);
    ASSERT_TRUE(atlas.insert(400, 300, big.data(), recycled));
    EXPECT_EQ(atlas.pageCount(), GlyphAtlas::kMaxSharedPages + 1);
    EXPECT_EQ(atlas.bytes() - before, 402u * 302u * 4u);
}

// Glyphs whose page was freed while unused are rasterised again when a text needs them.
TEST_F(RenderTest, TextDrawsAgainAfterItsAtlasPageWasFreed) {
    TextStyle style;
    style.pixelSize = 40;
    style.horizontal = HAlign::Centre;
    style.vertical = VAlign::Middle;
    auto frame = [&](const char* text) {
        renderer().begin(blackCamera(), {});
        renderer().text(text, {{0, 0}, {kSize, kSize}}, style);
        renderer().end();
        return window().readPixels();
    };
    const Pixels first = frame("Stink \U0001F4A8");
    EXPECT_FALSE(inkBox(first, bright).empty());
    for (int i = 0; i <= GlyphAtlas::kIdleFrames + 1; ++i) {
        renderer().begin(blackCamera(), {});
        renderer().end();
    }
    EXPECT_EQ(frame("Stink \U0001F4A8").rgba, first.rgba);
}

TEST_F(RenderTest, SavePngWritesTheBackBuffer) {
    renderer().begin(blackCamera(), {});
    renderer().end();
    const std::string path = ::testing::TempDir() + "render_test_frame.png";
    ASSERT_EQ(window().savePng(path), std::nullopt);
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> header(24);
    file.read(reinterpret_cast<char*>(header.data()), 24);
    ASSERT_TRUE(file);
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[2], 'N');
    // IHDR width and height, big-endian.
    EXPECT_EQ((header[18] << 8) | header[19], kSize);
    EXPECT_EQ((header[22] << 8) | header[23], kSize);
    std::remove(path.c_str());
    EXPECT_NE(window().savePng("/nonexistent-dir/frame.png"), std::nullopt);
}

}  // namespace
}  // namespace platform
