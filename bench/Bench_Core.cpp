// Pool allocation against the heap, alone and with four threads sharing the pools (each thread takes blocks
// from its own cache and takes the memory mutex only to move a batch between its cache and the pools), and the
// object stream writing and reading 100,000 small objects. Read the results as ratios within one run.

#include "core/Core_Base.h"
#include "core/Core_ClassRegistration.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_ObjectRef.h"
#include "core/Core_Ptr.h"
#include "core/Core_Startup.h"
#include "core/Core_String.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int ObjectsPerBatch = 64;  // live at once per thread, so the free lists see real churn
constexpr int StreamObjects = 100000;

template <std::size_t Bytes>
struct Blob : Core::Base {
    unsigned char payload[Bytes - sizeof(void*)];
};

template <std::size_t Bytes>
void BM_PoolNewDelete(benchmark::State& state)
{
    static_assert(sizeof(Blob<Bytes>) == Bytes);
    Blob<Bytes>* objects[ObjectsPerBatch];
    for (auto _ : state) {
        for (auto& object : objects)
            object = new Blob<Bytes>();
        benchmark::DoNotOptimize(objects);
        for (auto* object : objects)
            delete object;
    }
    state.SetItemsProcessed(state.iterations() * ObjectsPerBatch);
}

template <std::size_t Bytes>
void BM_MallocFree(benchmark::State& state)
{
    void* blocks[ObjectsPerBatch];
    for (auto _ : state) {
        for (auto& block : blocks)
            block = std::malloc(Bytes);
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * ObjectsPerBatch);
}

BENCHMARK_TEMPLATE(BM_PoolNewDelete, 16)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MallocFree, 16)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PoolNewDelete, 64)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MallocFree, 64)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PoolNewDelete, 256)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MallocFree, 256)->Threads(1)->Threads(4)->UseRealTime();

// A small object: two numbers, a short name and a reference to a shared group.
class Item : public Core::Object {
public:
    void Save(Core::File& file) override
    {
        file.WriteInt32(index);
        file.WriteFloat(weight);
        file << name;
        file.WriteObject(group.Get());
    }
    bool Load(Core::File& file) override
    {
        file.ReadInt32(index);
        file.ReadFloat(weight);
        file >> name;
        return Core::ReadObjectRefPtr(file, group);
    }
    const char* GetTypeName() const override { return "BenchCore::Item"; }
    std::size_t GetSize() const override { return sizeof(Item); }

    std::int32_t index = 0;
    float weight = 0.0f;
    Core::String name;
    Core::Ptr<Core::Object> group;
};

CORE_REGISTER_CLASS(Item, "BenchCore::Item");

std::vector<Core::Ptr<Item>> MakeItems()
{
    Core::Ptr<Core::Object> group(new Core::Object());
    std::vector<Core::Ptr<Item>> items;
    for (int i = 0; i < StreamObjects; ++i) {
        Core::Ptr<Item> item(new Item());
        item->index = i;
        item->weight = static_cast<float>(i) * 0.5f;
        item->name = "item";
        item->group = group;
        items.push_back(item);
    }
    return items;
}

void BM_ObjectStreamWrite(benchmark::State& state)
{
    const std::vector<Core::Ptr<Item>> items = MakeItems();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Core::MemoryFile file;
        for (const Core::Ptr<Item>& item : items)
            file.WriteObject(item.Get());
        bytes = file.GetBuffer().GetSize();
        benchmark::DoNotOptimize(file.GetBuffer().GetData());
    }
    state.SetItemsProcessed(state.iterations() * StreamObjects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Includes releasing the objects read, which the stream holds until it is destroyed.
void BM_ObjectStreamRead(benchmark::State& state)
{
    Core::MemoryFile written;
    for (const Core::Ptr<Item>& item : MakeItems())
        written.WriteObject(item.Get());
    const Core::MemoryBuffer& buffer = written.GetBuffer();
    for (auto _ : state) {
        Core::MemoryFile file(buffer.GetData(), buffer.GetSize());
        for (int i = 0; i < StreamObjects; ++i)
            benchmark::DoNotOptimize(file.ReadObject());
        if (file.HasFailed())
            state.SkipWithError("stream failed");
    }
    state.SetItemsProcessed(state.iterations() * StreamObjects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.GetSize()));
}

BENCHMARK(BM_ObjectStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectStreamRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Core start-up activates the memory mutex that the pools' batches are moved under.
    Core::Startup startup;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
