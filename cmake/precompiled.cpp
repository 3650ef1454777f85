// The translation unit of the precompiled header sets: it only carries the
// headers that cmake/Orvalia.cmake precompiles.
