// Feeds arbitrary bytes to the network readers of game objects, sprites and texts. The first byte picks the
// reader (0 object snapshot, 1 object update, 2 sprite update, 3 text snapshot, 4 text update); the rest is the
// message. A refused message without script values leaves the object as it was; whatever the outcome, the
// object's own message is accepted by a fresh object.

#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int ReaderCount = 5;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

Core::Ptr<Zantra::GameObject> Make(int reader)
{
    if (reader == 2)
        return Core::Ptr<Zantra::GameObject>(new Zantra::Sprite());
    if (reader >= 3)
        return Core::Ptr<Zantra::GameObject>(new Zantra::Text());
    return Core::Ptr<Zantra::GameObject>(new Zantra::GameObject());
}

bool Receive(Zantra::GameObject& object, bool snapshot, Core::File& file)
{
    return snapshot ? object.NetworkLoad(file) : object.NetworkSyncReceive(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int reader = data[0] % ReaderCount;
    const bool snapshot = reader == 0 || reader == 3;
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        Core::Ptr<Zantra::GameObject> object = Make(reader);
        object->SetName(Core::String("before"));
        object->SetPosition(1.0f, 2.0f);
        Core::MemoryFile file(data + 1, size - 1);
        // A message whose object part asks for script values has that part applied before the script reads
        // them; any other refused message leaves the object as it was.
        if (!Receive(*object, snapshot, file) && !object->IsScriptEnabled()) {
            Check(object->GetName() == Core::String("before"));
            Check(object->GetPosition() == Math::Vector2D(1.0f, 2.0f));
            Check(!object->HasNetworkID());
        }
        // Either way the object is left whole: a fresh object accepts its own message.
        Core::MemoryFile sent;
        if (snapshot)
            object->NetworkSave(sent);
        else
            object->NetworkSyncSend(sent);
        Core::Ptr<Zantra::GameObject> copy = Make(reader);
        Check(Receive(*copy, snapshot, sent));
        Check(sent.GetBytesRemaining() == 0);
    }
    Check(Core::Object::GetLiveCount() == liveBefore);
    return 0;
}
