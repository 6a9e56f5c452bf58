#pragma once
// The stages' camera "playerCamera": its x follows the player's in every frame in which the player is shown;
// its y stays where the level put it.
#include "framework/Zantra_Camera.h"

class playerCamera : public Zantra::Camera {
public:
    explicit playerCamera(float fieldOfView = DefaultFieldOfView) : Zantra::Camera(fieldOfView) {}
    playerCamera(const playerCamera& source) = default;
    playerCamera& operator=(const playerCamera&) = delete;
    ~playerCamera() override;

    playerCamera* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void Update(float dt) override;
};
