/*
 * Turns level triangles into a navigation mesh with Recast and answers path queries on it with
 * Detour. A build checks its input, voxelizes the triangles, strips the places an agent cannot
 * stand, outlines what is left as polygons and packs them into one Detour tile. A failing step
 * ends the build with a message instead of a mesh. Queries first snap their points to a polygon,
 * then search a polygon route and pull it tight into corners. The mesh, the query object and the
 * scratch buffers live together in Impl.
 */
#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/nav/nav_mesh_impl.h"

namespace platform {

namespace {

// The one flag bit that walkable polygons get; a filter has to include it for queries to see them.
constexpr unsigned short kWalkableFlag = 1;
// Half sizes in x, y and z: a point may be up to 2 units off the mesh along x or z and 4 in height
// and still snap.
constexpr float kSnapHalfExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kNearHalfExtents[3] = {0.5f, 4.0f, 0.5f};  // see polygonNear
// A route that overflows this or the corner limit is cut short and reported as Partial, not as a
// failure.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxPathCorners = 256;
// Nodes one search may open; when they run out, Detour returns the route to the best polygon found
// so far.
constexpr int kMaxQueryNodes = 2048;
// Keeps a too-fine cell size on a large level from allocating gigabytes.
constexpr long long kMaxGridCells = 4096LL * 4096LL;

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as floats");

// Keeps the first error Recast reports, so a failed build can say why.
class BuildContext : public rcContext {
  public:
    // Logging has to be on, or rcContext drops messages before they reach doLog.
    BuildContext() : rcContext(true) {}
    std::string error;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty()) error.assign(msg, len);
    }
};

// One overload per Recast type lets a single deleter serve each RecastPtr, so an early return from
// a build frees what it had made.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

NavMeshBuildResult failure(std::string_view reason) {
    return {std::nullopt, "navmesh build: " + std::string(reason)};
}

// The message can be empty: a failed allocation is caught before Recast is called and so logs
// nothing.
NavMeshBuildResult failure(const BuildContext& ctx) {
    return failure(ctx.error.empty() ? "Recast failed without a message" : ctx.error);
}

bool finite(float v) {
    return std::isfinite(v);
}

// Returns the first problem found, or an empty string. The range test on maxSlope needs no
// finite(): NaN and infinity both fail it. Recast and Detour do not check these values themselves,
// so the rest of the build relies on this passing.
std::string checkInput(std::span<const glm::vec3> vertices, std::span<const int> triangles,
                       const NavMeshBuildSettings& s) {
    if (!(finite(s.agentRadius) && s.agentRadius >= 0)) return "agentRadius must be >= 0";
    if (!(finite(s.agentHeight) && s.agentHeight > 0)) return "agentHeight must be > 0";
    if (!(finite(s.maxClimb) && s.maxClimb >= 0)) return "maxClimb must be >= 0";
    if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return "maxSlope must be in [0, 90) degrees";
    if (!(finite(s.cellSize) && s.cellSize > 0)) return "cellSize must be > 0";
    if (!(finite(s.cellHeight) && s.cellHeight > 0)) return "cellHeight must be > 0";
    if (triangles.empty()) return "no triangles";
    if (triangles.size() % 3 != 0) return "the triangle index count is not a multiple of 3";
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        if (!(finite(v.x) && finite(v.y) && finite(v.z)))
            return "vertex " + std::to_string(i) + " is not finite";
    }
    // An index out of range would make Recast read past the vertices. Dividing by 3 names the
    // triangle: index 7 belongs to triangle 2.
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size())
            return "triangle " + std::to_string(i / 3) + " uses vertex " +
                   std::to_string(triangles[i]) + " of " + std::to_string(vertices.size());
    }
    return {};
}

// Whole cells for a length; the slack keeps 0.3 / 0.1 from counting as 2.9999998 cells.
int cellsCovering(float length, float cell) {
    return static_cast<int>(std::ceil(length / cell - 1e-4f));
}
int cellsWithin(float length, float cell) {
    return static_cast<int>(std::floor(length / cell + 1e-4f));
}

rcConfig makeConfig(const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With cells of 0.2, a
    // radius of 0.5 becomes 3 cells and a climb of 0.5 becomes 2.
    cfg.walkableHeight = cellsCovering(s.agentHeight, s.cellHeight);
    cfg.walkableClimb = cellsWithin(s.maxClimb, s.cellHeight);
    cfg.walkableRadius = cellsCovering(s.agentRadius, s.cellSize);
    // Long borders are split about every 12 units, so 48 cells at a cell size of 0.25. A cell size
    // above 12 gives 0, which turns the splitting off.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Islands under about 1 m² go; regions under about 10 m² merge into their neighbours.
    const float cellArea = s.cellSize * s.cellSize;
    // Recast wants areas as cell counts: a cell size of 0.25 has cells of 0.0625, so the limits
    // become 16 and 160 cells.
    cfg.minRegionArea = static_cast<int>(std::ceil(1.0f / cellArea));
    cfg.mergeRegionArea = static_cast<int>(std::ceil(10.0f / cellArea));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The detail settings are in world units, unlike the cell counts above.
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    return cfg;
}

}  // namespace

// Detour's nearest polygon is the one with the least distance to the point, counting as none the
// climbing height of a polygon straight under or over it, and of equals the first in its tree
// order. A polygon outside a box of half width r about the point is more than r away, and the
// walk of a smaller box meets the rest in the same order: so when the small box finds one nearer
// than r, the full search would pick the same. Most points asked about lie on the mesh or near.
static dtPolyRef polygonNear(const dtNavMeshQuery& query, const dtQueryFilter& filter,
                             glm::vec3 point, float nearest[3]) {
    dtPolyRef ref = 0;
    bool over = false;
    if (dtStatusFailed(query.findNearestPoly(glm::value_ptr(point), kNearHalfExtents, &filter, &ref,
                                             nearest, &over)) ||
        ref == 0)
        return 0;
    const glm::vec3 gap = point - glm::make_vec3(nearest);
    float distance = glm::length(gap);
    if (over) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup will do, as the query has just returned this ref.
        query.getAttachedNavMesh()->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        // With a climb of 0.4, a point 0.7 above the polygon counts as 0.3 away and is accepted
        // below.
        distance = std::max(std::abs(gap.y) - tile->header->walkableClimb, 0.0f);
    }
    // At r or beyond, a polygon outside the small box could be as near or nearer, so 0 sends the
    // caller to the full search.
    return distance < kNearHalfExtents[0] ? ref : 0;
}

// Tries the small box first and the full one when that settles nothing. Returns 0 and leaves
// snapped alone when no polygon is within reach. The crowd snaps through here as well, so agents
// and paths agree on where a point lands.
dtPolyRef snapToNavMesh(const dtNavMeshQuery& query, const dtQueryFilter& filter, glm::vec3 point,
                        glm::vec3& snapped) {
    float nearest[3];
    dtPolyRef ref = polygonNear(query, filter, point, nearest);
    if (ref == 0 && (dtStatusFailed(query.findNearestPoly(glm::value_ptr(point), kSnapHalfExtents,
                                                          &filter, &ref, nearest)) ||
                     ref == 0))
        return 0;
    // The search box is clamped to the mesh bounds, so a point far outside still finds a polygon.
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(nearest[axis] - point[axis]) > kSnapHalfExtents[axis]) return 0;
    snapped = glm::make_vec3(nearest);
    return ref;
}

NavMeshBuildResult NavMesh::build(std::span<const glm::vec3> vertices,
                                  std::span<const int> triangles,
                                  const NavMeshBuildSettings& settings) {
    if (std::string problem = checkInput(vertices, triangles, settings); !problem.empty())
        return failure(problem);

    BuildContext ctx;
    rcConfig cfg = makeConfig(settings);
    // There is a first vertex: checkInput has seen at least one triangle, and its indices are in
    // range.
    const float* verts = glm::value_ptr(vertices.front());
    const int nv = static_cast<int>(vertices.size());
    const int* tris = triangles.data();
    const int nt = static_cast<int>(triangles.size() / 3);
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast indexes out of its grid when one side has no cells.
    if (cfg.width < 1 || cfg.height < 1)
        return failure("no walkable surface (no horizontal extent)");
    // Widened before multiplying, as 50000 x 50000 cells would already overflow an int.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells)
        return failure("the level is " + std::to_string(cfg.width) + " x " +
                       std::to_string(cfg.height) + " cells; raise cellSize");

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return failure("out of memory for the heightfield");
    // Triangles start out unwalkable and only those under the slope limit get marked. The steep
    // ones are rasterized all the same, so they still stand in the way as walls.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb))
        return failure(ctx);
    // This filter can make spans walkable again, such as a curb low enough to step on, so it runs
    // before the two that only take spans away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failure(ctx);
    // The compact form holds all that later steps need, so the voxels go early to keep peak memory
    // down.
    solid.reset();
    // Erosion pulls the walkable area back from walls and ledges by the agent's radius, which lets
    // paths treat the agent as a point. It must come before the regions are formed, and those in
    // turn need the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failure(ctx);

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failure(ctx);
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return failure(ctx);
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Samples heights from the compact field, so snapped points follow the ground rather than the
    // flat polygons.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return failure(ctx);
    // Recast does not count an empty mesh as an error, so it is caught here.
    if (polys->npolys == 0) return failure("no walkable surface");

    // Recast leaves the flags at 0, which Detour's filters reject.
    for (int i = 0; i < polys->npolys; ++i)
        if (polys->areas[i] != RC_NULL_AREA) polys->flags[i] = kWalkableFlag;

    // The params only borrow these arrays: polys and detail must live until dtCreateNavMeshData
    // has copied them.
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // World units straight from the settings, not the rounded cell counts. The climb ends up in
    // the tile header, where polygonNear reads it back.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Box searches walk this tree, and polygonNear's reasoning about ties depends on its fixed
    // order.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return failure("the walkable surface has too many vertices (" +
                       std::to_string(polys->nverts) + ") for one mesh; raise cellSize");

    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->polygonCount = polys->npolys;
    impl->mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns data once init succeeds. After a failure it is still
    // ours, hence the dtFree.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return failure("Detour refused the mesh data");
    }
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kMaxQueryNodes)))
        return failure("out of memory for the path query");
    // Scratch space sized once and reused by each calculatePath, three floats to a corner. As it
    // is shared, calls on the same mesh must not overlap.
    impl->pathPolys.resize(kMaxPathPolys);
    impl->pathCorners.resize(kMaxPathCorners * 3);
    return {NavMesh(std::move(impl)), {}};
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

const NavMeshBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}
int NavMesh::polygonCount() const {
    return impl_->polygonCount;
}

// Resets path first, so a false return leaves it empty and Invalid. Clearing keeps the vector's
// capacity, which spares allocations when the caller reuses one path.
bool NavMesh::calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) const {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    const dtNavMeshQuery& query = *impl_->query;
    glm::vec3 start, end;
    const dtPolyRef startRef = snapToNavMesh(query, impl_->filter, from, start);
    const dtPolyRef endRef = snapToNavMesh(query, impl_->filter, to, end);
    if (startRef == 0 || endRef == 0) return false;

    dtPolyRef* polys = impl_->pathPolys.data();
    int polyCount = 0;
    dtStatus status = query.findPath(startRef, endRef, glm::value_ptr(start), glm::value_ptr(end),
                                     &impl_->filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // A route cut off by the polygon limit ends short of endRef, so the first test catches it.
    bool complete = polys[polyCount - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (!complete) {
        // Head for the point of the last reached polygon closest to the goal.
        float closest[3];
        if (dtStatusFailed(query.closestPointOnPoly(polys[polyCount - 1], glm::value_ptr(end),
                                                    closest, nullptr)))
            return false;
        // The corners must end inside the polygons found, and the real goal lies outside them.
        end = glm::make_vec3(closest);
    }

    float* corners = impl_->pathCorners.data();
    int cornerCount = 0;
    // Pulls the route tight through the edges the polygons share. The start and end are corners
    // too, so a clear straight walk gives 2.
    status = query.findStraightPath(glm::value_ptr(start), glm::value_ptr(end), polys, polyCount,
                                    corners, nullptr, nullptr, &cornerCount, kMaxPathCorners);
    if (dtStatusFailed(status) || cornerCount == 0) return false;
    // The corners that did fit are still a valid beginning, so the path is kept as Partial.
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) complete = false;
    path.corners.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back(glm::make_vec3(corners + 3 * i));
    path.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
    return true;
}

}  // namespace platform
