#pragma once
// Emits from a random point of a disk, leaving outward from its centre. The distance from the centre is
// drawn uniformly, so points crowd toward the centre.
//
// Stored form: the emitter part; centre (2 floats); radius (float).
#include "framework/Zantra_RoundEmitter.h"

namespace Zantra {

class DiskEmitter : public RoundEmitter {
public:
    DiskEmitter();
    DiskEmitter(const Math::Vector2D& center, float radius);

    DiskEmitter* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

    void SetDisk(const Math::Vector2D& newCenter, float newRadius) { SetCenterAndRadius(newCenter, newRadius); }

protected:
    const char* GetScriptClassName() const override;
};

}  // namespace Zantra
