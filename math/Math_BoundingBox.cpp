/*
 * Builds axis-aligned boxes around other boxes. EncloseBoxes reduces its input to one minimum and
 * maximum, widens that by the margin into eight corners, and takes the planes from those corners,
 * so the corners must be complete first. MergeBoundingBoxes passes it a pair, held in the shared
 * scratch list or, when there is none, in a local array. Creating the list is therefore optional
 * and does not change the result of a merge.
 */
#include "math/Math_BoundingBox.h"

namespace Math {

namespace {

constexpr std::size_t ScratchBoxCount = 2;

BoundingBox* boxScratchList = nullptr;

struct Extent {
    Vector3D min;
    Vector3D max;
};

// Needs at least one box, because the first corner seeds both ends of the extent. That seed keeps
// min at or below max, so a value above max cannot also be below min and the else branches miss
// nothing: x values 2, 5, -1 give 2..2, then 2..5, then -1..5.
Extent CornerExtent(const BoundingBox* boxes, std::size_t count)
{
    Extent extent{boxes[0].corners[0], boxes[0].corners[0]};
    for (std::size_t i = 0; i < count; ++i) {
        for (const Vector3D& corner : boxes[i].corners) {
            if (corner.x > extent.max.x)
                extent.max.x = corner.x;
            else if (corner.x < extent.min.x)
                extent.min.x = corner.x;
            if (corner.y > extent.max.y)
                extent.max.y = corner.y;
            else if (corner.y < extent.min.y)
                extent.min.y = corner.y;
            if (corner.z > extent.max.z)
                extent.max.z = corner.z;
            else if (corner.z < extent.min.z)
                extent.min.z = corner.z;
        }
    }
    return extent;
}

// Plane through corner `through` whose normal is (corners[a] - through) x (corners[b] - through); the
// corner choice makes every normal point out of the box. Normals keep the length of the edge product.
void SetFacePlane(BoundingBox& box, int plane, int through, int a, int b)
{
    const Vector3D& origin = box.corners[through];
    box.planes[plane].SetPointNormal(origin, Cross(box.corners[a] - origin, box.corners[b] - origin));
}

}  // namespace

BoundingBox EncloseBoxes(const BoundingBox* boxes, std::size_t count, float margin)
{
    BoundingBox result;
    if (boxes == nullptr || count == 0)
        return result;
    if (margin < 0.0f)
        margin = 0.0f;

    const Extent extent = CornerExtent(boxes, count);
    // The margin widens both sides equally and so does not move the centre: 1..5 with margin 2
    // becomes -1..7, and the middle is 3 either way.
    result.center = Vector3D((extent.min.x + extent.max.x) / 2.0f, (extent.min.y + extent.max.y) / 2.0f,
                             (extent.min.z + extent.max.z) / 2.0f);

    const float hiX = extent.max.x + margin, hiY = extent.max.y + margin, hiZ = extent.max.z + margin;
    const float loX = extent.min.x - margin, loY = extent.min.y - margin, loZ = extent.min.z - margin;
    // Corners 0 to 3 go round the top and each corner i + 4 lies directly below corner i; the
    // index triples passed to SetFacePlane depend on this order.
    result.corners[0] = Vector3D(hiX, hiY, hiZ);
    result.corners[1] = Vector3D(loX, hiY, hiZ);
    result.corners[2] = Vector3D(loX, hiY, loZ);
    result.corners[3] = Vector3D(hiX, hiY, loZ);
    result.corners[4] = Vector3D(hiX, loY, hiZ);
    result.corners[5] = Vector3D(loX, loY, hiZ);
    result.corners[6] = Vector3D(loX, loY, loZ);
    result.corners[7] = Vector3D(hiX, loY, loZ);

    // For a box 2 wide and 3 deep the edges from corner 0 are (0, 0, -3) and (-2, 0, 0), whose
    // cross product is (0, 6, 0), pointing up. Swapping the last two indices would turn the normal
    // inward.
    SetFacePlane(result, BoxPlaneTop, 0, 3, 1);
    SetFacePlane(result, BoxPlaneBottom, 4, 5, 7);
    SetFacePlane(result, BoxPlaneNear, 4, 0, 5);
    SetFacePlane(result, BoxPlaneFar, 6, 2, 7);
    SetFacePlane(result, BoxPlaneRight, 4, 7, 0);
    SetFacePlane(result, BoxPlaneLeft, 5, 1, 6);
    return result;
}

BoundingBox MergeBoundingBoxes(const BoundingBox& a, const BoundingBox& b, float margin)
{
    // b read from the list's first slot would be overwritten before it is copied: use a local pair then.
    if (boxScratchList == nullptr || &b == &boxScratchList[0]) {
        const BoundingBox pair[ScratchBoxCount] = {a, b};
        return EncloseBoxes(pair, ScratchBoxCount, margin);
    }
    // Copying a first also covers an a that is the second slot, since it is read before that slot
    // is overwritten.
    boxScratchList[0] = a;
    boxScratchList[1] = b;
    return EncloseBoxes(boxScratchList, ScratchBoxCount, margin);
}

void CreateBoxScratchList()
{
    if (boxScratchList == nullptr)
        boxScratchList = new BoundingBox[ScratchBoxCount];
}

void DestroyBoxScratchList()
{
    delete[] boxScratchList;
    // Null sends later merges back to the local pair and lets the list be created again.
    boxScratchList = nullptr;
}

}  // namespace Math
