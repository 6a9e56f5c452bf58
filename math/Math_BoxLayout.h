#pragma once

// Corner and plane order shared by bounding boxes, frusta and the debug box meshes.
//
//   corner   x  y  z        plane
//     0      +  +  +        0 top    (+y)
//     1      -  +  +        1 bottom (-y)
//     2      -  +  -        2 near   (+z; in camera space the near side)
//     3      +  +  -        3 far    (-z)
//     4      +  -  +        4 right  (+x)
//     5      -  -  +        5 left   (-x)
//     6      -  -  -
//     7      +  -  -

namespace Math {

constexpr int BoxCornerCount = 8;

enum BoxPlane : int {
    BoxPlaneTop = 0,
    BoxPlaneBottom,
    BoxPlaneNear,
    BoxPlaneFar,
    BoxPlaneRight,
    BoxPlaneLeft,
    BoxPlaneCount
};

}  // namespace Math
