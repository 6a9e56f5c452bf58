// Compiled only for the precompiled header its target builds and other targets reuse.
