/*
 * Queues meshes, pictures, lines and interface quads between begin() and end(), then draws them
 * all in end(). begin() fixes the camera, light, viewport and frustum for the frame and empties
 * the queues; each submission becomes a DrawItem, a pair of line vertices or an entry in the
 * interface batch. end() drops what is out of view, sorts the rest, and draws opaque items, lines,
 * translucent items and the interface in that order, because each stage relies on the depth and
 * colour left by the one before. All of it needs a successful init() first, which builds the
 * programs and buffers that the drawing helpers share through Impl.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/gl.h"
#include "platform/render/glyph_cache.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/shader_program.h"
#include "platform/render/shaders.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_batch.h"
#include "platform/render/window.h"

namespace platform {

namespace {

// The component counts must match the attributes init() sets up: position at location 0, colour at
// location 3.
struct LineVertex {
    glm::vec3 position;
    glm::vec4 colour;
};

// Positions are already in world space when they get here: addPicture() applies the model
// transform on the CPU.
struct PictureVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 colour;
};

// A marker, not a pool index: code must test for it before looking a mesh up, as dropUnseen() and
// drawTranslucent() do.
constexpr std::uint32_t kQuadMesh = ~0u;

// The unit quad every picture is, facing -z, as two triangles: corners and texture coordinates.
constexpr glm::vec2 kQuadCorners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                       {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
// v runs downwards, so the top corners take v = 0, the first row of a texture whose rows start at
// the top.
constexpr glm::vec2 kQuadUvs[6] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f},
                                   {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
constexpr float kQuadRadius = 0.70710678f;  // from its centre to a corner

// One queued draw. faceted and depth hold their defaults until dropUnseen() fills them in at
// end(), so nothing may sort on them earlier.
struct DrawItem {
    std::uint32_t mesh = kQuadMesh;  // a pool index, or the unit quad of a picture
    Material material;
    glm::mat4 model{1.0f};
    GLuint texture = 0;                        // 0: plain white
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // offset and extent
    bool cull = true;
    bool blend = false;    // pictures have soft edges and blend whatever the colour's alpha
    bool faceted = false;  // lit once per face: see the faceted program
    float depth = 0.0f;    // distance ahead of the camera, for sorting
};

// spare is the box's extent less the content's. It goes negative when the content is too wide, and
// centred content then overhangs both sides equally: -10 gives -5.
float alignOffset(float spare, HAlign alignment) {
    return alignment == HAlign::Left ? 0.0f : alignment == HAlign::Centre ? spare * 0.5f : spare;
}

float alignOffset(float spare, VAlign alignment) {
    return alignment == VAlign::Top ? 0.0f : alignment == VAlign::Middle ? spare * 0.5f : spare;
}

// The outline reaches its width past the glyphs on every side: the glyphs keep that much inside
// the box so that the outline stays in it too.
glm::vec2 outlineInset(glm::vec2 box, const TextStyle& style) {
    // The cap at a quarter of the box leaves at least half of it for glyphs, however thick the
    // outline. A 3-pixel outline in a box of 100 by 8 gives an inset of 3 across and 2 down.
    return glm::min(glm::vec2(std::max(style.outlineWidth, 0.0f)), box * 0.25f);
}

// Wrapped to the box's width and, when its lines are still taller than the box (or one glyph
// wider), set smaller in whole-pixel steps of a tenth, down to half the asked size. fitted is
// the style the layout was made with.
TextLayout fitLayout(GlyphCache& glyphs, std::string_view utf8, const TextStyle& style,
                     glm::vec2 box, TextStyle& fitted) {
    fitted = style;
    for (;;) {
        // Worked out again on every pass, because the outline shrinks along with the glyphs and so
        // frees some room.
        const glm::vec2 room = box - 2.0f * outlineInset(box, fitted);
        TextLayout layout = layoutText(glyphs, utf8, fitted, room.x);
        // Rounding down makes each positive size strictly smaller than the last, so the loop ends.
        // Asked for 32, it tries 32, 28, 25, 22, 19 and 17; the next would be 15, under half of
        // 32.
        const float smaller = std::floor(fitted.pixelSize * 0.9f);
        // When the next size down is not allowed, the current layout is returned even though it
        // overflows the box.
        if ((layout.size.y <= room.y && layout.size.x <= room.x) || smaller < 1.0f ||
            smaller < style.pixelSize * 0.5f)
            return layout;
        // Must come before pixelSize changes, since the ratio needs the old size: going from 32 to
        // 28 turns an outline of 4 into 3.5.
        fitted.outlineWidth *= smaller / fitted.pixelSize;
        fitted.pixelSize = smaller;
    }
}

}  // namespace

struct Renderer::Impl {
    explicit Impl(Window& w) : window(w) {}
    ~Impl();

    // Held by reference, so the window must outlive the renderer.
    Window& window;
    // Uniform locations belong to one program, so the lit and faceted programs each keep a set of
    // their own, though the names are the same.
    struct LitUniforms {
        GLint viewProjection, model, normalMatrix, colour, toLight, lightColour, ambient;
    };

    ShaderProgram lit;
    ShaderProgram faceted;
    ShaderProgram unlit;
    ShaderProgram ui;
    ShaderProgram plainUi;
    LitUniforms litUniforms{};
    LitUniforms facetedUniforms{};
    struct {
        GLint viewProjection, model, colour, uvRect, texture;
    } unlitUniforms{};
    struct {
        GLint screenSize, texture;
    } uiUniforms{};
    GLint plainUiScreenSize = -1;

    GpuResources resources;
    // A single white texel bound in place of texture 0, so that the unlit program can serve plain
    // colours as well as pictures.
    GLuint whiteTexture = 0;
    // Lives in the resource pool like any other texture, which is why the destructor does not
    // delete it by name.
    TextureHandle blobTexture;
    GLuint lineVao = 0;
    GLuint lineVbo = 0;
    GLuint pictureVao = 0;
    GLuint pictureVbo = 0;
    GlyphCache glyphs;
    UiBatch uiBatch;
    // Set as the last step of init(), so it stays false after a failed one and the asserts in
    // begin() and the create calls catch the misuse.
    bool ready = false;

    bool inFrame = false;
    Camera camera;
    DirectionalLight light;
    // Read once in begin(), so a window resized in mid-frame cannot give the projection, the text
    // and the viewport different sizes.
    glm::ivec2 viewport{0};
    glm::mat4 view{1.0f};
    glm::mat4 viewProjection{1.0f};
    std::array<glm::vec4, 6> frustum{};  // inward planes: ax + by + cz + d >= 0 inside
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> translucent;
    std::vector<LineVertex> lines;
    std::vector<PictureVertex> pictureVertices;

    void queue(DrawItem item);
    bool inView(glm::vec3 centre, float radius) const;
    // Drops the items wholly off screen and notes each one's mesh kind and distance ahead: of
    // its bounds' centre, or of its origin.
    void dropUnseen(std::vector<DrawItem>& items, bool depthOfBounds);
    std::optional<UiTexture> pictureTexture(const Picture& picture, int rasterSize,
                                            glm::vec2& aspectSize);
    // program holds the id of the GL program in use and is passed from call to call, so that
    // UseProgram runs only on a change. A helper that binds another program must store its id
    // here, or the next draw would set its uniforms on the wrong one.
    void drawItem(const DrawItem& item, GLuint& program);
    void addPicture(const DrawItem& item);
    void useUnlitWorldSpace(GLuint texture, GLuint& program);
    void drawPictures(GLuint texture, GLint first, GLsizei count, GLuint& program);
    void drawTranslucent(GLuint& program);
    void drawLines(GLuint& program);
};

// Names still 0 were never generated, as after an init() that failed early, and are passed over.
// This body runs before the members' own destructors, and needs the context current.
Renderer::Impl::~Impl() {
    if (whiteTexture != 0) gl::DeleteTextures(1, &whiteTexture);
    if (lineVbo != 0) gl::DeleteBuffers(1, &lineVbo);
    if (lineVao != 0) gl::DeleteVertexArrays(1, &lineVao);
    if (pictureVbo != 0) gl::DeleteBuffers(1, &pictureVbo);
    if (pictureVao != 0) gl::DeleteVertexArrays(1, &pictureVao);
}

Renderer::Renderer(Window& window) : impl_(std::make_unique<Impl>(window)) {}
Renderer::~Renderer() = default;

// Stops at the first failure and returns its message, leaving ready false. Shaders and fonts come
// first, so a failure there happens before the textures and buffers below are made.
std::optional<std::string> Renderer::init() {
    Impl& r = *impl_;
    assert(r.window.isOpen() && !r.ready);
    if (auto error = r.lit.build("lit", shaders::kLitVertex, shaders::kLitFragment)) return error;
    if (auto error =
            r.faceted.build("faceted", shaders::kFacetedVertex, shaders::kFacetedFragment)) {
        return error;
    }
    if (auto error = r.unlit.build("unlit", shaders::kUnlitVertex, shaders::kUnlitFragment)) {
        return error;
    }
    if (auto error = r.ui.build("ui", shaders::kUiVertex, shaders::kUiFragment)) return error;
    if (auto error = r.plainUi.build("plain ui", shaders::kUiVertex, shaders::kPlainUiFragment)) {
        return error;
    }
    if (auto error = r.glyphs.load()) return error;
    const auto litUniformsOf = [](const ShaderProgram& program) {
        return Impl::LitUniforms{
            program.uniform("u_viewProjection"), program.uniform("u_model"),
            program.uniform("u_normalMatrix"),   program.uniform("u_colour"),
            program.uniform("u_toLight"),        program.uniform("u_lightColour"),
            program.uniform("u_ambient")};
    };
    r.litUniforms = litUniformsOf(r.lit);
    r.facetedUniforms = litUniformsOf(r.faceted);
    r.unlitUniforms = {r.unlit.uniform("u_viewProjection"), r.unlit.uniform("u_model"),
                       r.unlit.uniform("u_colour"), r.unlit.uniform("u_uvRect"),
                       r.unlit.uniform("u_texture")};
    r.uiUniforms = {r.ui.uniform("u_screenSize"), r.ui.uniform("u_texture")};
    r.plainUiScreenSize = r.plainUi.uniform("u_screenSize");

    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &r.whiteTexture);
    gl::BindTexture(GL_TEXTURE_2D, r.whiteTexture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mip levels; with only level 0 uploaded the texture
    // would be incomplete and not sample as white.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    constexpr int kBlobSize = 64;
    std::vector<std::uint8_t> blob(kBlobSize * kBlobSize * 4, 0);
    for (int y = 0; y < kBlobSize; ++y) {
        for (int x = 0; x < kBlobSize; ++x) {
            // Maps texel centres to the range -1 to 1 about the middle: x = 0 gives 0.5 / 32 - 1 =
            // -0.984 and x = 63 gives 0.984.
            const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / (kBlobSize * 0.5f) - 1.0f;
            // Squared distance from the middle, capped at the rim. Without the cap a corner texel,
            // at about 1.94, would have its negative 1 - d2 squared back to a positive alpha of
            // 224, and the disc would show bright corners.
            const float d2 = std::min(glm::dot(p, p), 1.0f);
            // White, so the same soft disc serves tinted particles as well as black shadows.
            std::uint8_t* texel = &blob[(y * kBlobSize + x) * 4];
            texel[0] = texel[1] = texel[2] = 255;
            // Fades as (1 - d2) squared, which flattens out towards the rim so that no edge shows.
            // Halfway out d2 is 0.25, and the alpha is 255 * 0.5625, or 143.
            texel[3] = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - d2) * (1.0f - d2)));
        }
    }
    r.blobTexture = r.resources.createTexture(kBlobSize, kBlobSize, blob);

    gl::GenVertexArrays(1, &r.lineVao);
    gl::GenBuffers(1, &r.lineVbo);
    // The vertex array and the buffer are both bound before the attributes are described, since GL
    // records the pairing in the vertex array.
    gl::BindVertexArray(r.lineVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, r.lineVbo);
    const auto stride = static_cast<GLsizei>(sizeof(LineVertex));
    // Lines have no texture coordinates: they are drawn with the white texel, which reads the same
    // wherever it is sampled.
    gl::floatAttribute(0, 3, stride, offsetof(LineVertex, position));
    gl::floatAttribute(3, 4, stride, offsetof(LineVertex, colour));

    gl::GenVertexArrays(1, &r.pictureVao);
    gl::GenBuffers(1, &r.pictureVbo);
    gl::BindVertexArray(r.pictureVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, r.pictureVbo);
    const auto pictureStride = static_cast<GLsizei>(sizeof(PictureVertex));
    gl::floatAttribute(0, 3, pictureStride, offsetof(PictureVertex, position));
    gl::floatAttribute(2, 2, pictureStride, offsetof(PictureVertex, uv));
    gl::floatAttribute(3, 4, pictureStride, offsetof(PictureVertex, colour));
    // Unbound so that later attribute setup cannot alter the picture layout by accident.
    gl::BindVertexArray(0);

    r.uiBatch.init();
    r.ready = true;
    return std::nullopt;
}

MeshHandle Renderer::createMesh(const MeshData& data) {
    assert(impl_->ready);
    return impl_->resources.createMesh(data);
}

// A stale or empty handle stops a debug build and is ignored in a release one.
void Renderer::updateMesh(MeshHandle handle, const MeshData& data) {
    GpuMesh* mesh = impl_->resources.findMesh(handle);
    assert(mesh != nullptr && "updateMesh with a stale or empty handle");
    if (mesh != nullptr) impl_->resources.upload(*mesh, data);
}

void Renderer::destroyMesh(MeshHandle handle) {
    impl_->resources.destroyMesh(handle);
}

TextureHandle Renderer::createTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    assert(impl_->ready);
    return impl_->resources.createTexture(width, height, rgba);
}

void Renderer::destroyTexture(TextureHandle handle) {
    impl_->resources.destroyTexture(handle);
}

// Camera and light are copied, so the caller may change its own during the frame. The queues are
// emptied here rather than in end().
void Renderer::begin(const Camera& camera, const DirectionalLight& light) {
    Impl& r = *impl_;
    assert(r.ready && !r.inFrame);
    r.inFrame = true;
    r.glyphs.beginFrame();
    r.camera = camera;
    r.light = light;
    r.viewport = r.window.drawableSize();
    // A window of zero height, such as a minimised one, would otherwise divide by zero.
    const float aspect = r.viewport.y > 0
                             ? static_cast<float>(r.viewport.x) / static_cast<float>(r.viewport.y)
                             : 1.0f;
    r.view = viewMatrix(camera);
    r.viewProjection = projectionMatrix(camera, aspect) * r.view;
    // Each clip-space bound -w <= x, y, z <= w as a plane in the world.
    const glm::mat4 m = glm::transpose(r.viewProjection);
    // The transpose makes m[i] a row of the matrix, so dot(m[0], p) is clip x and dot(m[3], p) is
    // clip w. Then -w <= x becomes dot(m[3] + m[0], p) >= 0, and x <= w becomes dot(m[3] - m[0],
    // p) >= 0.
    for (int axis = 0; axis < 3; ++axis) {
        r.frustum[axis * 2] = m[3] + m[axis];
        r.frustum[axis * 2 + 1] = m[3] - m[axis];
    }
    // Scaled to a unit normal, so that a plane's value at a point is a distance in world units,
    // which inView() compares with a radius.
    for (glm::vec4& plane : r.frustum)
        plane /= glm::length(glm::vec3(plane));
    r.opaque.clear();
    r.translucent.clear();
    r.lines.clear();
    r.uiBatch.clear();
}

// Tests the sphere against each plane in turn: a centre 2 outside a plane still passes with radius
// 3 and fails with radius 1. A sphere just beyond a corner of the frustum can pass too, which
// costs a draw but never loses a visible item.
bool Renderer::Impl::inView(glm::vec3 centre, float radius) const {
    return std::all_of(frustum.begin(), frustum.end(), [&](const glm::vec4& plane) {
        return glm::dot(glm::vec3(plane), centre) + plane.w >= -radius;
    });
}

float Renderer::pixelRadius(glm::vec3 centre, float radius) const {
    const Impl& r = *impl_;
    assert(r.inFrame);
    // The camera looks along -z in view space, hence the sign. The near plane is the least
    // distance used, so a point at or behind the camera gives a large finite result instead of
    // dividing by zero or going negative.
    const float distance = std::max(-(r.view * glm::vec4(centre, 1.0f)).z, r.camera.nearPlane);
    // Pixels per unit of size at distance 1. A viewport 1000 pixels high with a 90 degree field of
    // view gives 500, so a ball of radius 1 at distance 10 spans 50 pixels.
    const float focal = static_cast<float>(r.viewport.y) * 0.5f /
                        std::tan(glm::radians(r.camera.verticalFov) * 0.5f);
    return radius * focal / distance;
}

// Picks the pass for meshes, sprites and shadows alike. An item with blend set goes to the
// translucent list even at alpha 1, and one at alpha 0 or below is not queued at all.
void Renderer::Impl::queue(DrawItem item) {
    assert(inFrame);
    if (item.material.colour.a <= 0.0f) return;
    (item.material.colour.a >= 1.0f && !item.blend ? opaque : translucent).push_back(item);
}

// Packs the kept items to the front in place. kept never passes the item being read, so nothing is
// overwritten unread, and the survivors stay in submission order, which the stable sorts in end()
// then preserve for ties.
void Renderer::Impl::dropUnseen(std::vector<DrawItem>& items, bool depthOfBounds) {
    std::size_t kept = 0;
    for (DrawItem& item : items) {
        glm::vec3 localCentre(0.0f);
        float localRadius = kQuadRadius;
        if (item.mesh != kQuadMesh) {
            const GpuMesh& mesh = resources.meshAt(item.mesh);
            if (mesh.indexCount == 0) continue;
            localCentre = mesh.boundsCentre;
            localRadius = mesh.boundsRadius;
            // Read here rather than in draw(), so that it agrees with the geometry present at
            // end().
            item.faceted = mesh.faceted;
        }
        const glm::vec3 centre(item.model * glm::vec4(localCentre, 1.0f));
        const glm::mat3 axes(item.model);
        // The longest axis gives the scale, so the sphere is not too small for a model stretched
        // one way: axes of 1, 3 and 2 turn a radius of 0.5 into 1.5.
        const float scale =
            std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
        if (!inView(centre, localRadius * scale)) continue;
        // model[3] is the translation column, the item's origin in the world. The sign is flipped
        // so that depth grows ahead of the camera.
        item.depth = -(view * (depthOfBounds ? glm::vec4(centre, 1.0f) : item.model[3])).z;
        items[kept++] = item;
    }
    items.resize(kept);
}

// The handle's generation is checked here and only its index is queued, so the mesh must stay
// alive until end().
void Renderer::draw(MeshHandle mesh, const Material& material, const glm::mat4& model) {
    if (impl_->resources.findMesh(mesh) == nullptr) {
        assert(false && "draw with a stale or empty mesh handle");
        return;
    }
    DrawItem item;
    item.mesh = mesh.index;
    item.material = material;
    item.model = model;
    impl_->queue(item);
}

// Resolves a picture to a texture and its uv range, and sets aspectSize to its pixel size, of
// which callers need only the proportions. No value means draw nothing, as for a missing glyph or
// a stale texture; a default UiTexture means plain colour.
std::optional<UiTexture> Renderer::Impl::pictureTexture(const Picture& picture, int rasterSize,
                                                        glm::vec2& aspectSize) {
    if (!picture.emoji.empty()) {
        const std::u32string codePoints = decodeUtf8(picture.emoji);
        // Only the first two code points reach pick(), with 0 for an absent second one; the rest
        // of the string is ignored.
        const char32_t next = codePoints.size() > 1 ? codePoints[1] : 0;
        const GlyphId id = glyphs.pick(codePoints[0], next, FontWeight::Regular);
        const Glyph* glyph = glyphs.glyph(id, rasterSize, 0);
        if (glyph == nullptr || glyph->size.x == 0) return std::nullopt;
        aspectSize = glyph->size;
        return UiTexture{glyph->place.texture, glyph->place.uvMin, glyph->place.uvMax};
    }
    // Generation 0 marks a default handle, which falls through to plain colour. A handle that was
    // once valid but no longer resolves hides the picture instead.
    if (picture.texture.generation != 0) {
        const GpuTexture* texture = resources.findTexture(picture.texture);
        if (texture == nullptr) return std::nullopt;
        aspectSize = texture->size;
        return UiTexture{texture->id, glm::vec2(0.0f), glm::vec2(1.0f)};
    }
    aspectSize = glm::vec2(1.0f);
    return UiTexture{};
}

void Renderer::sprite(const Picture& picture, glm::vec3 centre, float height, glm::vec3 toward,
                      glm::vec4 colour) {
    Impl& r = *impl_;
    glm::vec2 aspectSize{1.0f};
    // Rasterised about as tall as it shows, in powers of two so that particles growing or coming
    // closer reuse a few sizes; there are no mip levels, and it is never drawn much below half.
    const float shown = 2.0f * pixelRadius(centre, height * 0.5f);
    // A sprite showing 50 pixels tall takes 64 and one showing 10 takes 16. Anything over 64 takes
    // 128, and is stretched if it shows larger than that.
    int rasterSize = 16;
    while (rasterSize < 128 && static_cast<float>(rasterSize) < shown)
        rasterSize *= 2;
    const std::optional<UiTexture> texture = r.pictureTexture(picture, rasterSize, aspectSize);
    if (!texture) return;
    // With toward on the centre itself there is no direction to normalise, and the sprite faces -z
    // instead of filling its matrix with NaN.
    const glm::vec3 offset = toward - centre;
    const glm::vec3 facing =
        glm::length(offset) > 1e-6f ? glm::normalize(offset) : glm::vec3(0, 0, -1);
    // Seen from toward, the viewer looks along -facing; right is up x forward in this world.
    const glm::vec3 forward = -facing;
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Within about 2.6 degrees of vertical, world up and forward are nearly parallel and their
    // cross product is close to zero, so z serves as the up hint.
    if (std::abs(glm::dot(up, forward)) > 0.999f) up = {0.0f, 0.0f, 1.0f};
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    // Replaces the hint with the true up, square to both other axes. It needs no normalising,
    // being the cross product of two perpendicular unit vectors.
    up = glm::cross(forward, right);
    // A texture of 64 by 32 at height 2 comes out 4 wide.
    const float width = height * aspectSize.x / aspectSize.y;

    DrawItem item;
    item.material = {colour, false};
    // The columns carry the unit quad's x to right, y to up and its origin to centre, so the
    // lengths of the first two are the sprite's width and height.
    item.model = glm::mat4(glm::vec4(right * width, 0.0f), glm::vec4(up * height, 0.0f),
                           glm::vec4(facing, 0.0f), glm::vec4(centre, 1.0f));
    item.texture = texture->id;
    item.uvRect = {texture->uvMin, texture->uvMax - texture->uvMin};
    item.cull = false;
    item.blend = true;
    r.queue(item);
}

TextureHandle Renderer::softDisc() const {
    return impl_->blobTexture;
}

// Lines bypass queue(), so they are neither culled nor sorted. Vertices go in by pairs, as
// GL_LINES expects.
void Renderer::line(glm::vec3 from, glm::vec3 to, glm::vec4 colour) {
    assert(impl_->inFrame);
    impl_->lines.push_back({from, colour});
    impl_->lines.push_back({to, colour});
}

void Renderer::blobShadow(glm::vec3 ground, float radius, float opacity) {
    Impl& r = *impl_;
    const GpuTexture* texture = r.resources.findTexture(r.blobTexture);
    if (texture == nullptr || radius <= 0.0f) return;
    DrawItem item;
    item.material = {{0.0f, 0.0f, 0.0f, std::clamp(opacity, 0.0f, 1.0f)}, false};
    // The quad spans -0.5 to 0.5, so it is scaled by the diameter. Its x and y are laid along
    // world x and z to make it lie flat: a radius of 0.5 gives a quad 1 across.
    const float d = radius * 2.0f;
    // A centimetre up keeps it off the ground's depth values.
    item.model = glm::mat4(glm::vec4(d, 0, 0, 0), glm::vec4(0, 0, d, 0), glm::vec4(0, 1, 0, 0),
                           glm::vec4(ground + glm::vec3(0.0f, 0.01f, 0.0f), 1.0f));
    item.texture = texture->id;
    item.cull = false;
    item.blend = true;
    r.queue(item);
}

void Renderer::quad(const UiQuad& quad) {
    Impl& r = *impl_;
    assert(r.inFrame);
    glm::vec2 aspectSize{1.0f};
    // Rasterised at the height it shows. The lower bound keeps a very thin rectangle from asking
    // for size 0, and one taller than 256 stretches the 256-pixel raster.
    const int rasterSize = std::clamp(static_cast<int>(std::lround(quad.rect.size.y)), 1, 256);
    if (auto texture = r.pictureTexture(quad.picture, rasterSize, aspectSize)) {
        r.uiBatch.addQuad(quad, *texture);
    }
}

// Fits the text first, then places the glyphs in up to three passes, shadow, outline and fill. The
// interface batch keeps call order, so each pass covers the one before.
void Renderer::text(std::string_view utf8, const Rect& rect, const TextStyle& asked) {
    Impl& r = *impl_;
    assert(r.inFrame);
    TextStyle style;
    const TextLayout layout = fitLayout(r.glyphs, utf8, asked, rect.size, style);
    // Taken from the fitted style, not the asked one, to match the room fitLayout() laid the text
    // out in.
    const glm::vec2 inset = outlineInset(rect.size, style);
    const Rect inner{rect.position + inset, rect.size - 2.0f * inset};
    // Whole pixels keep the glyph rasters on the screen's grid; a fractional offset would blur
    // them.
    const float top =
        std::round(inner.position.y + alignOffset(inner.size.y - layout.size.y, style.vertical));
    // With a tint, every glyph takes that one colour, emoji included. Without it, text takes the
    // style's colour, while emoji are multiplied by white to keep their own colours and follow
    // only the style's alpha.
    auto emit = [&](const std::vector<PlacedGlyph>& glyphs, glm::vec2 shift,
                    const glm::vec4* tint) {
        for (const PlacedGlyph& g : glyphs) {
            const float left =
                std::round(inner.position.x +
                           alignOffset(inner.size.x - layout.lineWidths[g.line], style.horizontal));
            glm::vec4 colour = tint != nullptr ? *tint : style.colour;
            if (tint == nullptr && g.emoji) colour = {1.0f, 1.0f, 1.0f, style.colour.a};
            r.uiBatch.addRect(glm::vec2(left, top) + g.position + shift, g.size, colour,
                              {g.place.texture, g.place.uvMin, g.place.uvMax});
        }
    };
    if (style.shadowColour.a > 0.0f) {
        glm::vec4 shadow = style.shadowColour;
        // Scaled by the text's alpha so that both fade together: a shadow of 0.4 under text at 0.5
        // is drawn at 0.2.
        shadow.a *= style.colour.a;
        emit(layout.glyphs, style.shadowOffset, &shadow);
    }
    if (!layout.outlines.empty()) {
        glm::vec4 outline = style.outlineColour;
        outline.a *= style.colour.a;
        emit(layout.outlines, glm::vec2(0.0f), &outline);
    }
    emit(layout.glyphs, glm::vec2(0.0f), nullptr);
}

// Shares fitLayout() with text(), so the two agree on wrapping and shrinking. In the default
// infinite box the first layout fits, and the asked size is kept.
glm::vec2 Renderer::measureText(std::string_view utf8, const TextStyle& style, glm::vec2 box) {
    TextStyle fitted;
    return fitLayout(impl_->glyphs, utf8, style, box, fitted).size;
}

// Draws one mesh, setting culling per item since neighbours may differ. Pictures must not come
// here, as their mesh value is not a pool index.
void Renderer::Impl::drawItem(const DrawItem& item, GLuint& program) {
    const GpuMesh& mesh = resources.meshAt(item.mesh);
    if (mesh.indexCount == 0) return;
    if (item.cull) {
        gl::Enable(GL_CULL_FACE);
    } else {
        gl::Disable(GL_CULL_FACE);
    }
    if (item.material.lit) {
        const ShaderProgram& chosen = item.faceted ? faceted : lit;
        const LitUniforms& uniforms = item.faceted ? facetedUniforms : litUniforms;
        if (program != chosen.id()) {
            program = chosen.id();
            gl::UseProgram(program);
        }
        // The inverse transpose keeps normals square to the surface under uneven scaling: a model
        // stretched by 2 in x halves the normal's x. The model's upper 3 by 3 must be invertible.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        gl::UniformMatrix4fv(uniforms.model, 1, GL_FALSE, &item.model[0][0]);
        gl::UniformMatrix3fv(uniforms.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        gl::Uniform4fv(uniforms.colour, 1, &item.material.colour[0]);
    } else {
        if (program != unlit.id()) {
            program = unlit.id();
            gl::UseProgram(program);
        }
        gl::UniformMatrix4fv(unlitUniforms.model, 1, GL_FALSE, &item.model[0][0]);
        gl::Uniform4fv(unlitUniforms.colour, 1, &item.material.colour[0]);
        gl::Uniform4fv(unlitUniforms.uvRect, 1, &item.uvRect[0]);
        gl::BindTexture(GL_TEXTURE_2D, item.texture != 0 ? item.texture : whiteTexture);
    }
    gl::BindVertexArray(mesh.vao);
    gl::DrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

// Appends exactly six vertices per picture, a number that drawTranslucent() relies on when it
// counts its draws.
void Renderer::Impl::addPicture(const DrawItem& item) {
    const glm::vec4& uvRect = item.uvRect;
    for (int i = 0; i < 6; ++i) {
        const glm::vec4 corner = item.model * glm::vec4(kQuadCorners[i], 0.0f, 1.0f);
        pictureVertices.push_back({glm::vec3(corner),
                                   glm::vec2(uvRect) + kQuadUvs[i] * glm::vec2(uvRect.z, uvRect.w),
                                   item.material.colour});
    }
}

// Vertices already placed in the world and coloured: no model transform, no tint, the whole
// texture.
void Renderer::Impl::useUnlitWorldSpace(GLuint texture, GLuint& program) {
    if (program != unlit.id()) {
        program = unlit.id();
        gl::UseProgram(program);
    }
    // Set on every call, because drawItem() may have left a mesh's own transform, colour and uv
    // range in the same program.
    const glm::mat4 identity(1.0f);
    const glm::vec4 white(1.0f);
    const glm::vec4 wholeTexture(0.0f, 0.0f, 1.0f, 1.0f);
    gl::UniformMatrix4fv(unlitUniforms.model, 1, GL_FALSE, &identity[0][0]);
    gl::Uniform4fv(unlitUniforms.colour, 1, &white[0]);
    gl::Uniform4fv(unlitUniforms.uvRect, 1, &wholeTexture[0]);
    gl::BindTexture(GL_TEXTURE_2D, texture);
}

void Renderer::Impl::drawPictures(GLuint texture, GLint first, GLsizei count, GLuint& program) {
    // A mesh drawn just before may have left culling on, and a picture must show from both sides.
    gl::Disable(GL_CULL_FACE);
    useUnlitWorldSpace(texture != 0 ? texture : whiteTexture, program);
    gl::BindVertexArray(pictureVao);
    gl::DrawArrays(GL_TRIANGLES, first, count);
}

// Far to near. Pictures are all the same quad, so each run of them on one texture is a single
// draw, its corners placed here rather than by the vertex shader: particles come in hundreds.
void Renderer::Impl::drawTranslucent(GLuint& program) {
    // Two passes over the same sorted list: the first gathers the corners of every picture into
    // one upload, the second issues the draws. Both follow the same order, so a running offset is
    // enough to find each run's vertices.
    pictureVertices.clear();
    for (const DrawItem& item : translucent)
        if (item.mesh == kQuadMesh) addPicture(item);
    if (!pictureVertices.empty()) {
        gl::BindBuffer(GL_ARRAY_BUFFER, pictureVbo);
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(pictureVertices.size() * sizeof(PictureVertex)),
                       pictureVertices.data(), GL_STREAM_DRAW);
    }
    // Counts vertices, not items, and moves on only for pictures, as meshes put nothing in this
    // buffer.
    GLint first = 0;
    for (std::size_t i = 0; i < translucent.size();) {
        const DrawItem& item = translucent[i];
        if (item.mesh != kQuadMesh) {
            drawItem(item, program);
            ++i;
            continue;
        }
        // Only neighbours are merged, so the far-to-near order holds. Pictures on textures A, A,
        // B, then a mesh, then A make draws of 12 vertices at 0, 6 at 12, the mesh, and 6 at 18.
        std::size_t end = i + 1;
        while (end < translucent.size() && translucent[end].mesh == kQuadMesh &&
               translucent[end].texture == item.texture)
            ++end;
        const auto count = static_cast<GLsizei>((end - i) * 6);
        drawPictures(item.texture, first, count, program);
        first += count;
        i = end;
    }
}

// Runs after the opaque meshes, while depth is still tested and written, so those meshes can hide
// a line and a line can hide translucent items behind it.
void Renderer::Impl::drawLines(GLuint& program) {
    if (lines.empty()) return;
    useUnlitWorldSpace(whiteTexture, program);
    gl::BindVertexArray(lineVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)),
                   lines.data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
}

void Renderer::end() {
    Impl& r = *impl_;
    assert(r.inFrame);
    r.inFrame = false;

    gl::Viewport(0, 0, r.viewport.x, r.viewport.y);
    const glm::vec4& background = r.camera.background;
    gl::ClearColor(background.r, background.g, background.b, background.a);
    // Clearing obeys the depth mask, so with writes off the old depth values would survive into
    // this frame.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The shaders take the direction towards the light, the reverse of the way it travels. A zero
    // direction has no length to divide by and counts as light from straight above.
    const glm::vec3 toLight = glm::length(r.light.direction) > 0.0f
                                  ? -glm::normalize(r.light.direction)
                                  : glm::vec3(0.0f, 1.0f, 0.0f);
    for (const auto& [program, uniforms] :
         {std::pair{&r.lit, &r.litUniforms}, std::pair{&r.faceted, &r.facetedUniforms}}) {
        gl::UseProgram(program->id());
        gl::UniformMatrix4fv(uniforms->viewProjection, 1, GL_FALSE, &r.viewProjection[0][0]);
        gl::Uniform3fv(uniforms->toLight, 1, &toLight[0]);
        gl::Uniform3fv(uniforms->lightColour, 1, &r.light.colour[0]);
        gl::Uniform3fv(uniforms->ambient, 1, &r.light.ambient[0]);
    }
    gl::UseProgram(r.unlit.id());
    gl::UniformMatrix4fv(r.unlitUniforms.viewProjection, 1, GL_FALSE, &r.viewProjection[0][0]);
    gl::Uniform1i(r.unlitUniforms.texture, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    // Meshes carry no colour attribute; the unlit shader reads this constant instead.
    gl::VertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    // Must name the program bound just above, since the helpers skip UseProgram when the ids
    // agree.
    GLuint program = r.unlit.id();

    // Clockwise front faces: the view matrix mirrors the left-handed world into GL's.
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Disable(GL_BLEND);
    // Meshes are only looked at now, since the geometry present at end() is what is drawn.
    // Opaque meshes go near to far, so that what they hide fails the depth test unshaded;
    // translucent ones far to near by their origins, so a cone sorts with its neighbour.
    r.dropUnseen(r.opaque, true);
    r.dropUnseen(r.translucent, false);
    // One program after another: the smoothly lit, the faceted, the unlit; near to far in each.
    const auto programOrder = [](const DrawItem& item) {
        return !item.material.lit ? 2 : item.faceted ? 1 : 0;
    };
    // Program order outranks depth: a smoothly lit mesh at distance 9 is drawn before a faceted
    // one at distance 2. This keeps program switches down to two at most in the opaque pass.
    std::stable_sort(r.opaque.begin(), r.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (programOrder(a) != programOrder(b)) return programOrder(a) < programOrder(b);
        return a.depth < b.depth;
    });
    for (const DrawItem& item : r.opaque)
        r.drawItem(item, program);

    gl::Enable(GL_BLEND);
    // Expects colours already multiplied by alpha: red at alpha 0.25 arrives as 0.25 red and lets
    // 0.75 of what lies beneath through.
    gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    r.drawLines(program);

    // Translucent items are tested against the opaque depth but write none of their own, so where
    // two overlap or cross neither cuts a hole in the other.
    gl::DepthMask(GL_FALSE);
    // The sort is stable, so items at equal depth keep the order they were submitted in.
    std::stable_sort(r.translucent.begin(), r.translucent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    r.drawTranslucent(program);
    gl::DepthMask(GL_TRUE);

    // The interface lies over the scene whatever the depth there, and relies on the blending left
    // on from the passes above.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    const glm::vec2 screen(r.viewport);
    // Both interface programs get the screen size before the batch draws, since the batch receives
    // only their ids and switches between them.
    gl::UseProgram(r.plainUi.id());
    gl::Uniform2fv(r.plainUiScreenSize, 1, &screen[0]);
    gl::UseProgram(r.ui.id());
    gl::Uniform2fv(r.uiUniforms.screenSize, 1, &screen[0]);
    gl::Uniform1i(r.uiUniforms.texture, 0);
    r.uiBatch.draw({r.ui.id(), r.plainUi.id()});
    gl::BindVertexArray(0);
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// The software GL driver keeps some of its allocations past the end of a context, more or fewer
// with the timing of its threads: the leak checker of a sanitizer build leaves those alone.
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line: the leak checker passes over a leak when a frame of its allocation
    // stack matches one.
    return "leak:swrast_dri.so\nleak:libLLVM\n";
}
#endif
