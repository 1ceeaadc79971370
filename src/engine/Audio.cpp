/*
 * Passes dt to each AudioSource among the scene's components; idle ones ignore it.
 */
#include "Audio.h"

#include "AudioComponents.h"
#include "Scene.h"

namespace ew {

void AudioSystem::Update(Scene& scene, float dt) {
    (void)world_;
    for (Component* c : scene.AllComponents())
        if (auto* src = dynamic_cast<AudioSource*>(c)) src->Advance(dt);
}

} // namespace ew
