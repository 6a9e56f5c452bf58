#pragma once

#include "collision/Collision_ContactRecord.h"
#include "collision/Collision_RecordList.h"

#include <cstdint>

namespace Collision2D {

class RecordBudget;

// One other dynamic object whose shapes touched this object's shapes: inner LNS_C records (the partner's
// shape is a segment) and CIR_C records (the partner's shape is a circle), one per touching pair of shapes.
// Each list holds buffer_* records of which the first current*Number are this pass's; the record at index
// current*Number always exists for the next writer.
//
// Stored form: the base block; buffer_LineSegments, currentLineSegmentsNumber (int32), that many LNS_C
// records; buffer_Circles, currentCirclesNumber (int32), that many CIR_C records; deltaBuffer (int32).
class DGEO_C : public COLLISION_C {
public:
    static constexpr std::int32_t InitialBuffer = 5;
    static constexpr std::int32_t GrowthStep = 5;
    static constexpr std::uint32_t MinRecordBytes = BaseRecordBytes + 5 * 4;

    DGEO_C();

    // Counts the inner record at the current index and grows the list by deltaBuffer when it is full.
    void CommitLNS_C();
    void CommitCIR_C();

    LNS_C& CurrentLineSegment() { return lineSegments[static_cast<std::size_t>(currentLineSegmentsNumber)]; }
    CIR_C& CurrentCircle() { return circles[static_cast<std::size_t>(currentCirclesNumber)]; }

    void Save(Core::File& file) const override;
    [[nodiscard]] bool Load(Core::File& file) override;
    // As Load, drawing the inner lists from budget. The loaded records land in the first entries; the lists
    // keep the records they held before, followed by the stored buffer's worth.
    [[nodiscard]] bool Load(Core::File& file, RecordBudget& budget);

    RecordList<LNS_C> lineSegments;
    RecordList<CIR_C> circles;
    std::int32_t currentLineSegmentsNumber = 0;
    std::int32_t currentCirclesNumber = 0;
    std::int32_t deltaBuffer = GrowthStep;
    std::int32_t buffer_LineSegments = InitialBuffer;
    std::int32_t buffer_Circles = InitialBuffer;
};

}  // namespace Collision2D
