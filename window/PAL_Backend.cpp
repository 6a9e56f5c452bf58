/*
 * Keeps one process-wide pointer to the installed backend, borrowed and never deleted here.
 */
#include "window/PAL_Backend.h"

namespace {

PAL::Backend* installedBackend = nullptr;

}  // namespace

PAL::Backend::~Backend() = default;

PAL::Backend* PAL::GetBackend()
{
    return installedBackend;
}

void PAL::SetBackend(Backend* backend)
{
    installedBackend = backend;
}
