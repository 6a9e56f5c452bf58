#pragma once
// The one object creator of the level content: it turns an object row (Sugarloom_ContentRows.h) into its object,
// configured and added to its layer, by one fixed recipe per kind.
//
// Sprite: its animations in order; the object of the row's class from them; on the server of a network game or
// outside one, a collision object (actor, animation 0, frame 0; type; thickness; tile-map test; group; accepted
// groups in order; update on idle) registered in the layer's collision layer; then, always, name, collision
// actor index, opacity, playing, position, animation and frame (not forced), loop, speed, flips, lifetime,
// visible, rotation, scale, centre, z-order; the HUD flag in layer 0; under the same network condition, asked
// again, the rigid body (the centre becomes the centre of mass, then mass properties and integrator, gravity,
// velocity, angular velocity); last the layer takes it (not networked, no owner).
// Text: the object of the row's class from its text and font path; name, position, lifetime, visible,
// rotation, scale, centre, opacity, z-order; the HUD flag in layer 0; the layer takes it.
// Sound: a Zantra::Sound of the file; name, position, volume, pitch, lifetime; the layer takes it.
// Particle system: a line emitter; the system of the row's class, given the emitter; name, lifetime, z-order,
// position, rotation, scale, centre, visible; the particle settings in the order of ParticleColumn, the
// blend factors after the emission rate; local coordinates; warm-up; the HUD flag in layer 0; the layer takes
// it.
//
// Every setting is applied, defaults included. Objects are made by class name (Sugarloom_ClassRegistrations.h);
// a row whose class the game does not know as that kind, or that is not well formed, makes nothing.
#include "game/content/tables/Sugarloom_ContentRows.h"

#include "core/Core_String.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class GameObject;
class Layer;
}  // namespace Zantra

// The row's object, added to the layer; layerIndex is the layer's place in its level (0 is the HUD layer).
// Null when nothing was made. The layer owns the object.
Zantra::GameObject* CreateContentObject(const ContentRows::ObjectRow& row, Zantra::Layer& layer,
                                        std::uint32_t layerIndex);

// Starts decoding the sprite sheets, font pages and particle textures the rows' objects load, on the renderer's
// image workers, so that they are ready (or nearly) when the objects are made. Nothing else changes.
void PrefetchContentImages(ContentRows::List<ContentRows::ObjectRow> rows);

// Adds the files of the sounds that the rows' objects load whole when they are made or start (sound rows, and the
// effects of the game classes that load their own), each once, to files: a level reads them ahead.
void ListContentSounds(ContentRows::List<ContentRows::ObjectRow> rows, std::vector<Core::String>& files);

// Collision objects and rigid bodies are the server's in a network game: true outside one and on its server.
[[nodiscard]] bool ContentMayCollide();
