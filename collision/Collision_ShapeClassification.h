#pragma once

// The classification codes of the math shapes' pair tests (LineSegment2D and Circle2D ClassifyTo...) that the
// plain tests of dynamic objects read, and the number of contact points each code hands back.
namespace Collision2D {

constexpr int ClassifyCrossing = 0;
constexpr int ClassifyCollinearOverlap = 19;
constexpr int ClassifyTangent = 13;
constexpr int ClassifyOneCrossing = 14;
constexpr int ClassifyTwoCrossings = 15;
constexpr int ClassifyInnerTangent = 27;
constexpr int ClassifyOuterTangent = 28;
// A ray or line that meets nothing, and a circle the moving point never reaches.
constexpr int ClassifyNoCrossing = 1;
// Where a point lies against a circle.
constexpr int PointOnCircle = 0;
constexpr int PointInsideCircle = 3;

// Points a segment or circle classification against a circle adds: 13 and 14 one, 15 two.
constexpr int CirclePointCount(int result)
{
    if (result == ClassifyTangent || result == ClassifyOneCrossing)
        return 1;
    return result == ClassifyTwoCrossings ? 2 : 0;
}

// Points a circle-against-circle classification adds: 27 and 28 one, 15 two.
constexpr int CircleCirclePointCount(int result)
{
    if (result == ClassifyInnerTangent || result == ClassifyOuterTangent)
        return 1;
    return result == ClassifyTwoCrossings ? 2 : 0;
}

}  // namespace Collision2D
