// The layer's networked additions, and the list of everything it holds that saved games re-link.

#include "framework/Zantra_Layer.h"

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_NetworkEngine.h"

namespace Zantra {

void Layer::AddGameObject(GameObject* object, bool networked, ZanPlayer* owner)
{
    if (object == nullptr || object->GetLayer() != nullptr || object->IsDestroyed())
        return;
    if (networked) {
        NetworkEngine* network = engines->network;
        if (network == nullptr || !network->AddNetworkObject(object, index, owner))
            return;
    }
    AddGameObject(object);
}

void Layer::GetHeldGameObjects(std::vector<GameObject*>& out) const
{
    GetGameObjects(out);
    for (const Core::Ptr<GameObject>& pending : pendingAdditions)
        out.push_back(pending.Get());
}

}  // namespace Zantra
