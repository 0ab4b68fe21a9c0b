/*
 * Draws one frame of the current world: first the objects in the scene, then the interface over
 * them. Each object's components are turned into renderer calls, with GPU meshes cached per filter
 * and per image and rebuilt only when their shape, sweep or level of detail changes. A cache entry
 * is marked while its owner is drawn, and a sweep after the object loop frees the unmarked ones.
 * The object list is cached too, and refreshed when the world's contents version moves.
 */
#include "platform/graphics/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/scene_camera.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/particles/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

namespace {

constexpr int kFewestSegments = 8;
constexpr int kRoundSegments = 24;

// The primitives whose segment count follows their size on screen. Disc and Ring are left out
// because primitiveData passes them no count.
bool isRound(MeshFilter::Primitive primitive) {
    return primitive == MeshFilter::Primitive::Sphere ||
           primitive == MeshFilter::Primitive::Capsule ||
           primitive == MeshFilter::Primitive::Cylinder;
}

// Sides enough for a round outline this many pixels across the radius: n sides stray
// r (1 - cos(pi / n)) inside the true outline, kept under half a pixel, up to the full count up
// close.
int roundSegments(float pixelRadius) {
    const float fewest = glm::pi<float>() / static_cast<float>(kFewestSegments);
    // Up to about 6.5 pixels eight sides are enough. Returning here also keeps a zero radius out
    // of the division below and the acos argument in range.
    if (pixelRadius * (1.0f - std::cos(fewest)) <= 0.5f) return kFewestSegments;
    // Solves r (1 - cos(pi / n)) = 0.5 for n. A radius of 30 pixels needs 17.2, so 18 sides; from
    // about 59 pixels on the cap of 24 holds.
    const float needed = glm::pi<float>() / std::acos(1.0f - 0.5f / pixelRadius);
    return std::min(static_cast<int>(std::ceil(needed)), kRoundSegments);
}

MeshData primitiveData(const MeshFilter& filter, int segments) {
    using P = MeshFilter::Primitive;
    // Two rings for every three segments, rounded down: 8 segments give 5 rings and 24 give 16.
    const int rings = segments * 2 / 3;
    switch (filter.primitive) {
        case P::Box:
            return MeshData::box(filter.size);
        case P::Sphere:
            return MeshData::sphere(filter.radius, segments, rings);
        case P::Capsule:
            return MeshData::capsule(filter.size.x * 0.5f, filter.size.y, segments, rings);
        case P::Cylinder:
            return MeshData::cylinder(filter.size.x * 0.5f, filter.size.y, segments);
        case P::Disc:
            return MeshData::disc(filter.radius);
        case P::Ring:
            return MeshData::ring(filter.innerRadius, filter.radius, filter.fill);
        case P::None:
            break;
    }
    return {};
}

HAlign horizontalOf(UiAlignment alignment) {
    switch (alignment) {
        case UiAlignment::UpperLeft:
        case UiAlignment::MiddleLeft:
        case UiAlignment::LowerLeft:
            return HAlign::Left;
        case UiAlignment::UpperRight:
        case UiAlignment::MiddleRight:
        case UiAlignment::LowerRight:
            return HAlign::Right;
        default:
            return HAlign::Centre;
    }
}

VAlign verticalOf(UiAlignment alignment) {
    switch (alignment) {
        case UiAlignment::UpperLeft:
        case UiAlignment::UpperCentre:
        case UiAlignment::UpperRight:
            return VAlign::Top;
        case UiAlignment::LowerLeft:
        case UiAlignment::LowerCentre:
        case UiAlignment::LowerRight:
            return VAlign::Bottom;
        default:
            return VAlign::Middle;
    }
}

}  // namespace

// Expects an item with a text, as it reads item.text without a check. Font size and outline are
// both in screen pixels, after the item's scale.
TextStyle interfaceTextStyle(const UiDrawItem& item) {
    TextStyle style;
    style.pixelSize = item.text->fontSize * item.pixelScale;
    style.weight = item.text->bold ? FontWeight::Bold : FontWeight::Regular;
    style.colour = item.colour;
    style.horizontal = horizontalOf(item.text->alignment);
    style.vertical = verticalOf(item.text->alignment);
    if (item.text->outline) {
        // The outline is 6% of the text size but at least 1.5 pixels, a floor that applies below
        // 25 pixels: text of 20 gets 1.5, text of 50 gets 3.
        style.outlineWidth = std::max(1.5f, style.pixelSize * 0.06f);
        // Takes the text's alpha, so a fading caption fades together with its outline.
        style.outlineColour = {0.1f, 0.05f, 0.15f, item.colour.a};
    }
    return style;
}

// Owns the mesh handles in both maps and gives them back through the renderer, which must
// therefore outlive it.
struct SceneRenderer::Impl {
    struct Uploaded {
        // Tested before the cached mesh is trusted: the map is keyed by address, and a new filter
        // may sit where a destroyed one was.
        Ref<MeshFilter> filter;
        MeshHandle mesh;
        std::uint64_t version = 0;
        float ringFill = -1;  // rings are rebuilt when their sweep changes
        int segments = 0;     // spheres and capsules, when their size on screen changes
        bool seen = false;
        // Says that mesh holds a live handle, even when the filter it was made for has gone.
        bool uploaded = false;
    };

    // The ring of an image drawn in the world, rebuilt when its fill changes.
    struct ImageRing {
        Ref<Image> image;
        MeshHandle mesh;
        float fill = -1;
        bool seen = false;
    };

    explicit Impl(Renderer& r) : renderer(r) {}
    ~Impl() {
        for (auto& [key, uploaded] : meshes)
            renderer.destroyMesh(uploaded.mesh);
        for (auto& [key, ring] : rings)
            renderer.destroyMesh(ring.mesh);
    }

    static bool underCanvas(const GameObject& object) {
        // The walk starts at the object itself, so an image on the canvas object counts as under
        // it.
        for (const Transform* t = &object.transform(); t; t = t->parent())
            if (t->gameObject().getComponent<Canvas>()) return true;
        return false;
    }

    // An image outside any canvas lies in its object's xz plane, one unit across before scale:
    // a radial fill is a ring sweeping clockwise from +z, a sprite faces the camera.
    void drawWorldImage(Image& image, const Transform& t, glm::vec3 cameraAt) {
        if (!image.sprite.empty()) {
            // Lifted slightly above the object's position, while the ring below is drawn exactly
            // in its plane.
            const glm::vec3 p = t.position() + glm::vec3(0, 0.05f, 0);
            renderer.sprite({image.sprite.name, {}}, p, 0.6f * t.lossyScale().x, cameraAt,
                            image.colour);
            return;
        }
        // In the world, an image without a sprite shows only as a radial ring; the other fill
        // methods draw nothing.
        if (image.fillMethod != Image::FillMethod::Radial360) return;
        ImageRing& ring = rings[&image];
        ring.seen = true;
        const float fill = image.fillAmount();
        if (!ring.image || ring.fill != fill) {
            const MeshData data = MeshData::ring(0.4f, 0.5f, fill);
            if (ring.image) {
                renderer.updateMesh(ring.mesh, data);
            } else {
                // A generation other than zero means the entry still holds the mesh of an earlier
                // image at this address, which has to be freed before its handle is overwritten.
                if (ring.mesh.generation) renderer.destroyMesh(ring.mesh);
                ring.mesh = renderer.createMesh(data);
            }
            ring.image = &image;
            ring.fill = fill;
        }
        // The false makes the ring unlit, so it keeps the image's colour whatever the scene's
        // light.
        renderer.draw(ring.mesh, {image.colour, false}, t.localToWorldMatrix());
    }

    // Each particle a picture turned to the camera, blended with the translucent meshes.
    void drawParticles(const ParticleEmitter& emitter, glm::vec3 cameraAt) {
        // An emitter with no sprite, or with an asset sprite, falls back to the soft disc; other
        // sprites are drawn by name.
        const Picture picture = emitter.sprite.empty() || emitter.sprite.isAsset()
                                    ? Picture{{}, renderer.softDisc()}
                                    : Picture{emitter.sprite.name, {}};
        for (const Particle& particle : emitter.particles())
            renderer.sprite(picture, particle.position, emitter.sizeOf(particle), cameraAt,
                            emitter.colourOf(particle));
    }

    // Returns the filter's mesh, uploading it first if the cached one is out of date. Calling it
    // also marks the entry as drawn this frame, which is what keeps dropUnseen from freeing it.
    MeshHandle meshOf(MeshFilter& filter, const Transform& t) {
        Uploaded& entry = meshes[&filter];
        entry.seen = true;
        // Stays 0 for shapes without adaptive detail, so their distance from the camera never
        // makes them stale.
        int segments = 0;
        // Triangles set by code win over the primitive, here and where the data is built.
        if (!filter.hasTriangles() && isRound(filter.primitive)) {
            // Mirrored objects have negative scale. The absolute values, and the largest of them
            // below, size the detail for the axis stretched most.
            const glm::vec3 scale = glm::abs(t.lossyScale());
            const float radius = filter.primitive == MeshFilter::Primitive::Sphere
                                     ? filter.radius
                                     : filter.size.x * 0.5f;
            segments = roundSegments(
                renderer.pixelRadius(t.position(), radius * std::max({scale.x, scale.y, scale.z})));
        }
        // Segment counts are compared rather than pixel radii, so a moving camera causes a rebuild
        // only when the count steps, not on every frame. Changes to other fields, such as size or
        // radius, are noticed only through version(), so code that edits them must call changed().
        const bool stale =
            !entry.filter || entry.version != filter.version() || entry.segments != segments ||
            (filter.primitive == MeshFilter::Primitive::Ring && entry.ringFill != filter.fill);
        if (!stale) return entry.mesh;
        const MeshData data = filter.hasTriangles()
                                  ? MeshData::fromTriangles(filter.vertices(), filter.triangles())
                                  : primitiveData(filter, segments);
        // The same live filter keeps its handle and only its contents are replaced.
        if (entry.uploaded && entry.filter) {
            renderer.updateMesh(entry.mesh, data);
        } else {
            // A new filter, possibly where a destroyed one used to live.
            if (entry.uploaded) renderer.destroyMesh(entry.mesh);
            entry.mesh = renderer.createMesh(data);
            entry.uploaded = true;
        }
        entry.filter = &filter;
        entry.version = filter.version();
        entry.ringFill = filter.fill;
        entry.segments = segments;
        return entry.mesh;
    }

    // Meshes of filters that are gone (or were not drawn this frame) go back to the GPU pool.
    void dropUnseen() {
        for (auto it = rings.begin(); it != rings.end();) {
            if (!it->second.seen || !it->second.image) {
                renderer.destroyMesh(it->second.mesh);
                // erase returns the next element, so the loop advances by hand only when it keeps
                // an entry.
                it = rings.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.seen || !it->second.filter) {
                renderer.destroyMesh(it->second.mesh);
                it = meshes.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
    }

    void drawWorld() {
        Camera camera;
        DirectionalLight light;
        // With no enabled camera the frame is still drawn, using the default Camera and
        // DirectionalLight.
        if (SceneCamera* main = SceneCamera::main()) {
            camera.position = main->transform().position();
            camera.rotation = main->transform().rotation();
            camera.verticalFov = main->fieldOfView;
            camera.nearPlane = main->nearPlane;
            camera.farPlane = main->farPlane;
            camera.background = main->background;
            light.direction = main->lightDirection;
        }
        renderer.begin(camera, light);
        gather();
        for (const Drawable& d : drawables) {
            const GameObject& object = *d.object;
            // The gathered list holds inactive objects as well, so activity and pending
            // destruction are tested on each frame, as is enabled() for each component below.
            if (!object.activeInHierarchy() || object.destroyPending()) continue;
            const Transform& t = object.transform();
            if (MeshRenderer* mr = d.meshRenderer; mr && mr->enabled()) {
                if (MeshFilter* filter = d.filter) {
                    if (filter->primitive != MeshFilter::Primitive::None || filter->hasTriangles())
                        renderer.draw(meshOf(*filter, t), {mr->material.colour, mr->material.lit},
                                      t.localToWorldMatrix());
                }
                if (mr->castShadow) {
                    const glm::vec3 p = t.position();
                    // The blob is placed on the ground plane y = 0 whatever the object's height,
                    // and is drawn even if the object has no filter.
                    renderer.blobShadow({p.x, 0.0f, p.z}, 0.6f * t.lossyScale().x, 0.45f);
                }
            }
            if (Image* image = d.worldImage; image && image->enabled())
                drawWorldImage(*image, t, camera.position);
            if (SpriteRenderer* sr = d.sprite; sr && sr->enabled() && !sr->sprite.empty()) {
                const glm::vec3 p = t.position();
                // Passing a point ahead of the object where the other sprites pass the camera's
                // position turns this sprite along the object's own forward axis.
                renderer.sprite({sr->sprite.name, {}}, p, sr->height, p + t.forward(), sr->colour);
            }
            if (ParticleEmitter* emitter = d.emitter; emitter && emitter->enabled())
                drawParticles(*emitter, camera.position);
        }
        dropUnseen();
    }

    // The objects that draw something in the world with the components that do it, looked up
    // again only when the world's contents change rather than every frame.
    void gather() {
        const World& world = World::current();
        // The list holds raw pointers, so it stays usable only as long as adding or removing
        // objects and components moves this version.
        if (gatheredVersion == world.contentsVersion()) return;
        gatheredVersion = world.contentsVersion();
        drawables.clear();
        for (const auto& object : world.objects()) {
            Drawable d{object.get(),
                       object->getComponent<MeshRenderer>(),
                       object->getComponent<MeshFilter>(),
                       object->getComponent<Image>(),
                       object->getComponent<SpriteRenderer>(),
                       object->getComponent<ParticleEmitter>()};
            // Images under a canvas are drawn by drawInterface; keeping them here would draw them
            // twice.
            if (d.worldImage && underCanvas(*object)) d.worldImage = nullptr;
            // A filter alone draws nothing, so it does not bring an object into the list.
            if (d.meshRenderer || d.worldImage || d.sprite || d.emitter) drawables.push_back(d);
        }
    }

    void drawInterface() {
        for (const UiDrawItem& item : buildUiDrawList()) {
            // An element scaled to nothing (a caption popping in) shows nothing yet.
            if (item.pixelScale < 1e-3f || item.rect.size.x < 0.5f || item.rect.size.y < 0.5f)
                continue;
            const Rect rect{item.rect.position, item.rect.size};
            if (item.image) {
                UiQuad quad;
                quad.rect = rect;
                quad.colour = item.colour;
                quad.rotation = item.rotation;
                // An asset sprite leaves the picture unset, and the quad is then drawn with its
                // colour and fill alone.
                if (!item.image->sprite.empty() && !item.image->sprite.isAsset())
                    quad.picture.emoji = item.image->sprite.name;
                switch (item.image->fillMethod) {
                    case Image::FillMethod::None:
                        quad.fill = FillMethod::None;
                        break;
                    case Image::FillMethod::Horizontal:
                        quad.fill = FillMethod::Horizontal;
                        break;
                    case Image::FillMethod::Radial360:
                        quad.fill = FillMethod::Radial;
                        break;
                }
                quad.fillAmount = item.image->fillAmount();
                renderer.quad(quad);
            } else if (item.text && !item.text->text.empty()) {
                renderer.text(item.text->text, rect, interfaceTextStyle(item));
            }
        }
    }

    struct Drawable {
        GameObject* object;
        MeshRenderer* meshRenderer;
        MeshFilter* filter;
        Image* worldImage;  // outside any canvas
        SpriteRenderer* sprite;
        ParticleEmitter* emitter;
    };

    Renderer& renderer;
    std::vector<Drawable> drawables;
    std::uint64_t gatheredVersion = 0;
    // The keys serve only as identities and are never dereferenced; whether the owner still lives
    // is asked of the Ref in the entry.
    std::unordered_map<const MeshFilter*, Uploaded> meshes;
    std::unordered_map<const Image*, ImageRing> rings;
};

SceneRenderer::SceneRenderer(Renderer& renderer) : impl_(std::make_unique<Impl>(renderer)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SceneRenderer::~SceneRenderer() = default;

// The order is fixed: drawWorld opens the frame with renderer.begin, the interface goes on top,
// and end closes the frame.
void SceneRenderer::draw() {
    impl_->drawWorld();
    impl_->drawInterface();
    impl_->renderer.end();
}

}  // namespace platform
